#include <ostream>

#include "args.h"
#include "commands.h"

namespace zelkit::cli {

static int cmdDemo(const QStringList& args, Io& io) {
    const Args a(args, {}, {"--help"});
    if (a.has("--help")) {
        io.out << "usage: zelkit demo\nHarvests the article titles of a bundled sample page.\n";
        return 0;
    }
    a.expectPositional(0, 0);
    WalkOptions o;
    o.areaStart = "<ol class=\"results\">";
    o.areaEnd = "</ol>";
    o.ruleStart = "<h3>";
    o.ruleEnd = "</h3>";
    const WalkResult r = walkPage(QString::fromUtf8(samplePage()), o);
    io.err << "zelkit demo: " << r.items.size() << " items from the sample page\n";
    for (const QString& item : r.items) printLine(io, item);
    return r.missing.isEmpty() ? 0 : 1;
}

ZELKIT_CLI_COMMAND(demo, "harvest items from the bundled sample page", cmdDemo)

}  // namespace zelkit::cli
