#include <ostream>

#include "args.h"
#include "commands.h"
#include "net/zhttp.h"
#include "platform/codepage.h"
#include "platform/paths.h"

namespace zelkit::cli {

namespace {
const char* kFetchUsage =
    "usage: zelkit fetch URL [--proxy HOST:PORT] [--user-agent UA] [--accept A]\n"
    "                    [--language L] [--charset C] [--content-opt X] [--out FILE]\n"
    "Fetches the page with one GET and prints it (or writes it to FILE). Header values\n"
    "that are not given take the fetcher's defaults; --proxy is used for http:// addresses.\n"
    "Exits 1 with TIMEOUT or the ERROR text on stderr when no page came.\n";
}  // namespace

static int cmdFetch(const QStringList& args, Io& io) {
    const Args a(args,
                 {"--proxy", "--user-agent", "--accept", "--language", "--charset", "--content-opt",
                  "--out"},
                 {"--help"});
    if (a.has("--help")) {
        io.out << kFetchUsage;
        return 0;
    }
    a.expectPositional(1, 1);
    if (a.has("--proxy") && a.value("--proxy").isEmpty()) throw UsageError("--proxy is empty");

    zHTTP http;
    http.InitProperties();
    http.setUseProxy(a.has("--proxy"));
    http.GetHTML(a.positional()[0], a.value("--proxy"), a.value("--user-agent"),
                 a.value("--accept"), a.value("--language"), a.value("--charset"),
                 a.value("--content-opt"));
    const QString outcome = http.RetrievedHTML().toString();
    if (outcome == "TIMEOUT" || outcome.startsWith("ERROR ")) {
        printError(io, outcome);
        return 1;
    }
    if (a.has("--out")) {
        if (platform::replaceFileContents(platform::normalizePath(a.value("--out")),
                                          platform::encodeForFile(outcome)) != 0)
            throw UsageError("cannot write " + a.value("--out"));
        return 0;
    }
    const QByteArray page = outcome.toUtf8();
    io.out.write(page.constData(), std::streamsize(page.size()));
    return 0;
}

ZELKIT_CLI_COMMAND(fetch, "fetch a page over HTTP (zHTTP)", cmdFetch)

}  // namespace zelkit::cli
