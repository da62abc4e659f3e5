#pragma once

#include "cli.h"

namespace zelkit::cli {

// The harvest demo: starts the sample search site on 127.0.0.1, loads the
// example engine, harvests three result pages through the harvest command's
// own code path, prints the snippets and composes one text from them.
// Returns the exit code.
int runHarvestDemo(Io& io);

}  // namespace zelkit::cli
