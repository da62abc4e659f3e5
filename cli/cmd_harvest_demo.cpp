/*
 * Runs a whole harvest against a sample search site that it starts itself. The bundled engine is
 * copied to a temporary folder with the site's address put in, loaded into a list and harvested
 * for three pages, and one text is then composed from the same list. The steps must keep this
 * order, because the engine copy needs the running site's address and the composing needs the
 * harvested snippets.
 */
#include <ostream>

#include <zelkit/harvest/zcontentlist.h>
#include <zelkit/platform/paths_p.h>
#include "commands.h"
#include "harvest_demo.h"
#include "harvest_job.h"
#include "progress.h"
#include "sample_search_site.h"
#include "temporary_folder.h"

namespace zelkit::cli {

namespace {

// The address the example engine is written for; the demo points it at its own site.
const char* kEngineAddress = "127.0.0.1:8631";

}  // namespace

int runHarvestDemo(Io& io) {
    const QString engine = "examples/engines/sample-search.engine";
    QByteArray bytes(exampleFile("engines/sample-search.engine"));
    SampleSearchSite site;
    TemporaryFolder work;
    const QString local = work.filePath("sample-search.engine");
    // This comes before the write because LoadEngine reads the copy from disk, not these bytes.
    bytes.replace(kEngineAddress, site.address().toLatin1());
    if (!work.isValid() || platform::writeWholeFile(local, bytes) != 0) {
        printError(io, "zelkit demo: cannot write a working copy of the engine");
        return 1;
    }
    io.err << "zelkit demo: sample search site on http://" << site.address().toStdString()
           << "/, engine " << engine.toStdString() << "\n";

    zContentList list;
    list.LoadEngine(local);
    ProgressLine line(io.err, stderrIsTerminal(io));
    reportParserErrors(list, io, line, "harvest-demo");
    const HarvestRequest rq{"herb garden", {}, {}, 3};
    io.err << "zelkit demo: "
           << list.ConstructUrlToDownload(rq.topic, {}, {}, 1).toString().toStdString()
           << " is page 2\n";
    // The result is kept, not returned at once, so snippets gathered before a failure are still
    // printed.
    const bool failed = harvestPages(list, rq, io, line);
    const QStringList snippets = list.results().lstResults().items();
    io.err << "zelkit demo: " << snippets.size() << " snippets from " << rq.pages << " pages\n";
    for (const QString& s : snippets) printLine(io, s);

    const QString text = list.PickRandomContent(rq.topic);
    printLine(io, "");
    printLine(io, "Composed: " + text);
    // This reads as (failed || text.isEmpty()) ? 1 : 0, so a harvest that went well but composed
    // nothing also exits 1.
    return failed || text.isEmpty() ? 1 : 0;
}

namespace {
int cmdHarvestDemo(const Args& a, Io& io) {
    a.expectPositional(0, 0);
    return runHarvestDemo(io);
}

const bool registered = addCommands({{
    .name = "harvest-demo",
    .summary = "harvest a bundled sample search site (loopback only)",
    .usage = "usage: zelkit harvest-demo\nStarts a sample search site on 127.0.0.1, harvests "
             "three of its result pages\nwith examples/engines/sample-search.engine and "
             "composes a text from the snippets.\nExits 0 when done, 1 when a part failed.\n",
    .run = cmdHarvestDemo,
}});
}  // namespace

}  // namespace zelkit::cli
