#include <ostream>

#include "args.h"
#include "commands.h"
#include "harvest_demo.h"

namespace zelkit::cli {

static int cmdDemo(const QStringList& args, Io& io) {
    const Args a(args, {}, {"--help"});
    if (a.has("--help")) {
        io.out << "usage: zelkit demo\n"
                  "Starts a sample search site on 127.0.0.1, harvests three of its result pages\n"
                  "with the example engine, prints the cleaned snippets and composes one text.\n";
        return 0;
    }
    a.expectPositional(0, 0);
    return runHarvestDemo(io);
}

ZELKIT_CLI_COMMAND(demo, "harvest a sample search site on 127.0.0.1 and compose a text", cmdDemo)

}  // namespace zelkit::cli
