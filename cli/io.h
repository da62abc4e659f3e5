#pragma once

#include <QString>

#include "cli.h"

namespace zelkit::cli {

// The text of a file, or of standard input for "-" (raises UsageError when unreadable).
QString readInput(const QString& path, Io& io);
// Fails with UsageError unless the file exists and can be read.
void requireReadable(const QString& path);
void printLine(Io& io, const QString& line);
void printError(Io& io, const QString& line);

}  // namespace zelkit::cli
