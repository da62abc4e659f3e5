#pragma once

#include <QJsonObject>
#include <QStringList>

#include "cli.h"

namespace zelkit::cli {

// Writes one JSON Lines record: the object as compact JSON (keys sorted, so equal records are
// equal lines and shard outputs merge by plain line comparison) and a line end.
void printJsonLine(Io& io, const QJsonObject& record);
// One {"item": ...} record per item: the records of the list, results and extract commands.
void printJsonItems(Io& io, const QStringList& items);

}  // namespace zelkit::cli
