#pragma once

#include <QJsonObject>
#include <QString>

namespace zelkit::cli {

// A batch event as a JSON Lines record: {"event": NAME, "line": N, "address": A} and the event's
// own fields. Every record has both keys, so a filter on them never fails: the line (the script
// line that raised it, from 1) is null when it is 0 (not known), the address (the page the
// browser was on) when it is empty.
QJsonObject batchEventRecord(const QString& event, int line, const QString& address,
                             QJsonObject fields = {});

}  // namespace zelkit::cli
