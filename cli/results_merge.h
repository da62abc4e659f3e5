#pragma once

#include <QStringList>

#include "cli.h"

namespace zelkit::cli {

// Prints the lines of the files (- is standard input) in their order, each distinct line once,
// where it first appears: the outputs of a job's shares joined in one pass. A line is compared
// as its bytes without a final CR; empty lines are left out. Returns the exit code.
int mergeLines(const QStringList& files, Io& io);

}  // namespace zelkit::cli
