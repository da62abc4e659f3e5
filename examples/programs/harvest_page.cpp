// Harvests the titles of a results page: fetches it with zHTTP and cuts every item between
// two markers with zParser.
//
//   example_harvest_page [URL]
//
// Without an address it serves examples/sample-page.html itself and harvests that.
#include <QCoreApplication>
#include <QString>
#include <cstdio>
#include <memory>

#include <zelkit/extract/zparser.h>
#include <zelkit/net/zhttp.h>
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

    zelkit::zHTTP http;
    http.GetHTMLBasic(url, QString(), QString());
    const QString page = http.RetrievedHTML().toString();
    if (page == QLatin1String("TIMEOUT") || page.startsWith(QLatin1String("ERROR "))) {
        std::fprintf(stderr, "example_harvest_page: %s: %s\n", qPrintable(url), qPrintable(page));
        return 1;
    }

    // The area is the results list, each item a title inside it.
    zelkit::zParser p;
    p.Reset();
    p.setCurrentPosition(0);
    p.setSource(page);
    p.setStartingAreaCode(QStringLiteral("<ol class=\"results\">"));
    if (!p.StartingAreaCodeFound()) return 1;
    p.setEndingAreaCode(QStringLiteral("</ol>"));
    if (!p.EndingAreaCodeFound()) return 1;
    int items = 0;
    while (!p.EndOfArea()) {
        p.setStartingRuleAddChars(0);
        p.setStartingRuleCode(QStringLiteral("<h3>"));
        if (!p.StartingRuleCodeFound()) break;
        p.setEndingRuleCode(QStringLiteral("</h3>"));
        if (!p.EndingRuleCodeFound()) break;
        p.setStartingRuleCodeIn(false);
        p.Extract();
        if (p.EndOfArea()) break;
        std::printf("%s\n", qPrintable(p.ExtractedText().toString()));
        ++items;
    }
    return items > 0 ? 0 : 1;
}
