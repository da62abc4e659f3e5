// Fetches a page into memory with zHTTP and downloads it to a file with zTools: both block
// while yielding to the event loop, and both stop at the transfer limits.
//
//   example_transfer_page [URL]
//
// Without an address it serves examples/sample-page.html itself and fetches that.
#include <QCoreApplication>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>

#include <zelkit/net/zhttp.h>
#include <zelkit/tools/ztools.h>
#include "local_site.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    std::unique_ptr<LocalSite> site;
    QString url;
    if (argc > 1) {
        url = QString::fromLocal8Bit(argv[1]);
    } else {
        site = std::make_unique<LocalSite>(ZELKIT_EXAMPLES_DIR);
        url = QString::fromStdString(site->address() + "/sample-page.html");
    }

    // Into memory: the page, "TIMEOUT", or "ERROR <number> - <description>".
    zelkit::zHTTP http;
    http.GetHTMLBasic(url, QString(), QString());
    const QString page = http.RetrievedHTML().toString();
    if (page == QLatin1String("TIMEOUT") || page.startsWith(QLatin1String("ERROR "))) {
        std::fprintf(stderr, "example_transfer_page: %s: %s\n", qPrintable(url), qPrintable(page));
        return 1;
    }
    const qsizetype start = page.indexOf(QLatin1String("<title>"));
    const qsizetype end = page.indexOf(QLatin1String("</title>"));
    if (start >= 0 && end > start)
        std::printf("title: %s\n", qPrintable(page.mid(start + 7, end - start - 7)));

    // To a file: written under a temporary name and renamed into place once complete.
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("page.html"));
    zelkit::zTools tools;
    tools.DownloadPage(url, file);
    QFile saved(file);
    if (!saved.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "example_transfer_page: the download of %s failed\n", qPrintable(url));
        return 1;
    }
    std::printf("downloaded: %s\n",
                saved.size() == page.toUtf8().size() ? "the same page" : "another page");
    return 0;
}
