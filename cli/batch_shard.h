#pragma once

#include <QString>
#include <QStringList>

#include "shard.h"

namespace zelkit::cli {

// The lines of a batch script (as the runner loads them) with one share's site lines left in.
// A site line opens an address; the lines after it up to the next site line (its extract, the
// conditions on it, messages, pauses) go with it, so conditions are kept whole. Section headers,
// the lines before the first site line and the exit and useragent commands stay in every share.
// Site lines are counted over the lines that run: the section's when one is named (without
// its "?"), else all. A line left out becomes the comment "//", so every line keeps its number.
QStringList shardScriptLines(const QStringList& lines, const QString& section, Shard shard);

}  // namespace zelkit::cli
