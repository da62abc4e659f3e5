#pragma once

#include <QStringList>

#include "cli.h"

namespace zelkit::cli {

// Prints each item on a line, as printLine does, writing the output in large blocks.
void printLines(Io& io, const QStringList& lines);

}  // namespace zelkit::cli
