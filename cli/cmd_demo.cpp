#include <ostream>

#include <zelkit/platform/paths_p.h>
#include "commands.h"
#include "harvest_demo.h"
#include "sample_search_site.h"
#include "temporary_folder.h"

namespace zelkit::cli {

namespace {
// The batch part of the demo: signs up on the sample site's form with the
// example script and form values, printing the runner's events.
int runBatchDemo(Io& io) {
    TemporaryFolder work;
    if (!work.isValid()) {
        printError(io, "zelkit demo: no temporary folder for the batch files");
        return 1;
    }
    for (const char* name : {"signup.batch", "signup.txt", "welcome.txt"}) {
        const QByteArray bytes(exampleFile((QByteArray("batch/") + name).constData()));
        if (platform::writeWholeFile(work.filePath(name), bytes) != 0) {
            printError(io, QString("zelkit demo: cannot write ") + name);
            return 1;
        }
    }
    SampleSearchSite site;
    io.err << "zelkit demo: batch examples/batch/signup.batch against http://"
           << site.address().toStdString() << "/signup.html\n";
    printLine(io, "");
    return run(
        {"batch", work.filePath("signup.batch") + "?signup", "--forms", work.path(), "--param1",
         "http://" + site.address(), "--param2", "demo", "--pause-scale", "0.05"},
        io);
}

int cmdDemo(const Args& a, Io& io) {
    a.expectPositional(0, 0);
    // The batch part runs even after a failed harvest; results 1 and 0 give 1, 0 and 2 give 2.
    const int harvest = runHarvestDemo(io);
    const int batch = runBatchDemo(io);
    return harvest != 0 ? harvest : batch;
}

const bool registered = addCommands({{
    .name = "demo",
    .summary = "harvest a sample site on 127.0.0.1, then run a sign-up batch on it",
    .usage = "usage: zelkit demo\n"
             "Starts a sample site on 127.0.0.1, harvests three of its result pages with\n"
             "the example engine, prints the cleaned snippets and composes one text; then\n"
             "runs the example batch script that signs up on the site's form, printing\n"
             "the batch events.\n"
             "Exits 0 when both parts ran through, 1 when one failed.\n",
    .run = cmdDemo,
}});
}  // namespace

}  // namespace zelkit::cli
