#include <algorithm>
#include <ostream>
#include <stdexcept>

#include <zelkit/net/zhttp.h>
#include <zelkit/platform/codepage_p.h>
#include <zelkit/platform/paths_p.h>
#include <zelkit/platform/staged_file_p.h>
#include "commands.h"
#include "transfer_report.h"

namespace zelkit::cli {

namespace {
const QString kFetchUsage =
    QString(
        "usage: zelkit fetch URL [--proxy HOST:PORT] [--user-agent UA] [--accept A]\n"
        "                    [--language L] [--charset C] [--content-opt X] [--out FILE]\n"
        "Fetches the page with one GET and prints it (or writes it to FILE; --out - is standard\n"
        "output). Header values that are not given take the fetcher's defaults; --proxy is used\n"
        "for http:// addresses. No page came when the answer took too long (curl error 28) or\n"
        "was larger than 256 MiB once decoded (curl error 63).\n") +
    kHttpFailureRule;

// Hands the page over in encoded slices, so a large page is never held twice.
template <class Sink>
void forEachSlice(const QString& text, Sink sink) {
    constexpr qsizetype kSlice = 1 << 20;
    for (qsizetype at = 0; at < text.size();) {
        qsizetype n = std::min(kSlice, text.size() - at);
        if (at + n < text.size() && text.at(at + n - 1).isHighSurrogate()) --n;  // keep pairs
        sink(platform::encodeForFile(QStringView(text).mid(at, n)));
        at += n;
    }
}

int cmdFetch(const Args& a, Io& io) {
    a.expectPositional(1, 1);
    requireAddress(a.positional()[0]);
    if (a.has("--out") && a.value("--out") != QLatin1String("-"))
        requireWritableFolder(a.value("--out"));
    if (a.has("--proxy") && a.value("--proxy").isEmpty()) throw UsageError("--proxy is empty");

    const TransferReport report;
    zHTTP http;
    http.InitProperties();
    http.setUseProxy(a.has("--proxy"));
    http.GetHTML(a.positional()[0], a.value("--proxy"), a.value("--user-agent"),
                 a.value("--accept"), a.value("--language"), a.value("--charset"),
                 a.value("--content-opt"));
    const QString outcome = http.RetrievedHTML().toString();
    if (const int failed = reportHttpFailure(report, io)) return failed;
    if (a.has("--out") && a.value("--out") != QLatin1String("-")) {
        const QString path = platform::normalizePath(a.value("--out"));
        platform::StagedFile file(path);
        bool ok = file.open();
        forEachSlice(outcome, [&](const QByteArray& bytes) {
            ok = ok && file.write(bytes.constData(), size_t(bytes.size()));
        });
        if (!ok || !file.commit())
            throw std::runtime_error(writeFailure(a.value("--out"), file.error()).toStdString());
        return 0;
    }
    forEachSlice(outcome, [&](const QByteArray& bytes) {
        io.out.write(bytes.constData(), std::streamsize(bytes.size()));
    });
    return 0;
}

const bool registered = addCommands({{
    .name = "fetch",
    .summary = "fetch a page over HTTP (zHTTP)",
    .usage = kFetchUsage,
    .options = {opt::out,
                {"--proxy", "HOST:PORT"},
                {"--user-agent", "UA"},
                {"--accept", "A"},
                {"--language", "L"},
                {"--charset", "C"},
                {"--content-opt", "X"}},
    .run = cmdFetch,
}});
}  // namespace

}  // namespace zelkit::cli
