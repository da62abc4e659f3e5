#include <gtest/gtest.h>

#include <zelkit/frame/error.h>
#include <zelkit/harvest/zcontentlist.h>
#include <zelkit/platform/browser_error_page_p.h>
#include "qstring_printer.h"
#include "support/temp_dir.h"

using namespace zelkit;

namespace {

QByteArray engineFile(const QStringList& lines) {
    QByteArray out;
    for (const QString& l : lines) out += l.toUtf8() + "\r\n";
    return out;
}

struct Reported {
    QString element, value;
    bool mustBePresent;
    bool foundDuringEvent;
};

// A control with the markers of the generated pages below and a record of its errors.
struct Harvester {
    zContentList c;
    std::vector<Reported> errors;
    QStringList rawLines;
    Harvester() {
        c.Reglas("<ol>", "</ol>", "<li>", "</li>");
        c.ContentParserError.connect(
            [this](QString& element, const QString& value, bool must, const QString& source) {
                errors.push_back({element, value, must, c.ContentParserErrorFound()});
                EXPECT_FALSE(source.isEmpty());
                element = "changed by the host";
            });
        c.ExtractedLineWithoutFiltering.connect([this](QString& line) {
            rawLines << line;
            line = "changed";
        });
    }
    QStringList items() { return c.results().lstResults().items(); }
};

// A result page: the items between <li> and </li>, padded past the size tests.
QString page(const QStringList& items, const QString& extra = {}) {
    QString p = "<html><body><p>" + QString(120, 'x') + "</p>" + extra + "<ol>";
    for (const QString& i : items) p += "<li>" + i + "</li>";
    return p + "</ol></body></html>";
}

}  // namespace

TEST(zContentList, LoadEngineReplacesAllNineValues) {
    zktest::TempDir dir;
    const QString first = dir.write(
        "a.engine",
        engineFile({"///INICIOAREA///<ol>", "///FINAREA///</ol>", "///INICIOREGLA///<li>",
                    "///FINREGLA///</li>", "///BASICURL///http://h/s?q=#KEYWORD#",
                    "///PARAM_SITE///+site:#SITE#", "///PARAM_PAGING///&p=#BYPAGE#",
                    "///PAGEMUSTCONTAIN///Results", "///PAGEMUSTNOTCONTAIN///captcha##"}));
    const QString second = dir.write("b.engine", engineFile({"///BASICURL///http://other/"}));
    zContentList c;
    c.LoadEngine(first);
    EXPECT_EQ(c.engineValue("FINREGLA"), "</li>");
    EXPECT_EQ(c.engineValue("PAGEMUSTNOTCONTAIN"), "captcha,");
    EXPECT_EQ(c.engineValue("PARAM_SITE"), "+site:#SITE#");
    c.LoadEngine(second);
    for (const char* key : {"INICIOAREA", "FINAREA", "INICIOREGLA", "FINREGLA", "PARAM_SITE",
                            "PARAM_PAGING", "PAGEMUSTCONTAIN", "PAGEMUSTNOTCONTAIN"}) {
        EXPECT_EQ(c.engineValue(key), "") << key;
    }
    EXPECT_EQ(c.engineValue("BASICURL"), "http://other/");
    c.LoadEngine(dir.file("missing.engine"));
    EXPECT_EQ(c.engineValue("BASICURL"), "");
}

TEST(zContentList, ReglasSetsOnlyTheFourMarkers) {
    zktest::TempDir dir;
    zContentList c;
    c.LoadEngine(dir.write("e.engine", engineFile({"///BASICURL///u", "///INICIOAREA///old"})));
    c.Reglas("a", "b", "c", "d");
    EXPECT_EQ(c.engineValue("INICIOAREA"), "a");
    EXPECT_EQ(c.engineValue("FINREGLA"), "d");
    EXPECT_EQ(c.engineValue("BASICURL"), "u");
}

TEST(zContentList, ConstructUrlToDownload) {
    zktest::TempDir dir;
    struct Row {
        QString basic, site, paging, topic, keyword;
        QVariant domain;
        int16_t pageNo;
        QString expected;
    } rows[] = {
        {"/search?q=#KEYWORD#", "", "", "red shoes", "", {}, 0, "/search?q=\"red shoes\""},
        {"/search?q=#KEYWORD#",
         "",
         "",
         "red shoes",
         "cheap",
         {},
         0,
         "/search?q=\"red shoes\" cheap"},
        {"/s?q=#KEYWORD#&again=#KEYWORD#", "", "", "x", "", {}, 0, "/s?q=\"x\"&again=\"x\""},
        {"/s?q=#KEYWORD#", "", "&start=#BYNEXT10#", "t", "", {}, 3, "/s?q=\"t\"&start=31"},
        {"/s?q=#KEYWORD#", "", "&start=#BYNEXT10#", "t", "", {}, 0, "/s?q=\"t\""},
        {"/s?q=#KEYWORD#", "", "&p=#BYPAGE#&o=#BYPAGE-1#", "t", "", {}, 2, "/s?q=\"t\"&p=3&o=2"},
        {"/s?q=#KEYWORD#", "+site:#SITE#", "", "t", "", QString(""), 0, "/s?q=\"t\""},
        {"/s?q=#KEYWORD#", "+site:#SITE#", "", "t", "", {}, 0, "/s?q=\"t\""},
        {"/s?q=#KEYWORD#", "+site:#SITE#", "&p=#BYPAGE#", "t", "", QString("a.example"), 1,
         "/s?q=\"t\"+site:a.example&p=2"},
        {"", "+site:#SITE#", "&p=#BYPAGE#", "t", "", QString("a.example"), 1,
         "+site:a.example&p=2"},
        {"/s?q=#keyword#", "", "", "t", "", {}, 0, "/s?q=#keyword#"},  // exact comparison
    };
    for (const Row& r : rows) {
        zContentList c;
        c.LoadEngine(dir.write("e.engine",
                               engineFile({"///BASICURL///" + r.basic, "///PARAM_SITE///" + r.site,
                                           "///PARAM_PAGING///" + r.paging})));
        EXPECT_EQ(c.ConstructUrlToDownload(r.topic, r.keyword, r.domain, r.pageNo).toString(),
                  r.expected)
            << r.basic.toStdString() << " page " << r.pageNo;
    }
}

TEST(zContentList, PageNumber32767OverflowsByPage) {
    zktest::TempDir dir;
    zContentList c;
    c.LoadEngine(
        dir.write("e.engine", engineFile({"///BASICURL///u", "///PARAM_PAGING///&p=#BYPAGE#"})));
    EXPECT_EQ(c.ConstructUrlToDownload("t", "", {}, 32766).toString(), "u&p=32767");
    try {
        c.ConstructUrlToDownload("t", "", {}, 32767);
        ADD_FAILURE() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(e.number(), 6);
    }
}

TEST(zContentList, DownloadedFileLivesInTheLibraryFolder) {
    zContentList c;
    const QString path = c.GetFullPathOfDownloadedFile();
    EXPECT_TRUE(path.endsWith("/oddld.htm")) << path.toStdString();
    (void)c.IsConnected();  // answers without touching the network
}

TEST(zContentList, ProcessDataHarvestsCleanedItems) {
    Harvester h;
    int beforeAdding = 0;
    h.c.BeforeAddingItem.connect([&](const QString&, QString&) { ++beforeAdding; });
    h.c.ProcessData(page({"<b>Red</b> shoes on sale!", "", "Blue well-known hats.",
                          "Click here to win", "Green socks forever!"}));
    EXPECT_TRUE(h.errors.empty());
    EXPECT_FALSE(h.c.ContentParserErrorFound());
    EXPECT_EQ(h.items(),
              QStringList({"Red shoes on sale.", "Blue well known hats.", "Green socks forever."}));
    // Raw lines come before cleaning; the empty item raises nothing; the host's change is ignored.
    EXPECT_EQ(h.rawLines, QStringList({"<b>Red</b> shoes on sale!", "Blue well-known hats.",
                                       "Click here to win", "Green socks forever!"}));
    EXPECT_EQ(beforeAdding, 3);

    // The same page again adds nothing: every snippet is already there.
    h.c.ProcessData(
        page({"<b>Red</b> shoes on sale!", "Blue well-known hats.", "Green socks forever!"}));
    EXPECT_EQ(h.items().size(), 3);
}

TEST(zContentList, TheLastItemIsHarvestedOnce) {
    for (const bool watched : {false, true}) {
        Harvester h;
        int clicks = 0;
        if (watched) h.c.Click.connect([&] { ++clicks; });
        h.c.ProcessData(page({"Only one!"}));
        h.c.ProcessData(page({"Alpha!", "Beta!"}));
        EXPECT_EQ(h.items(), QStringList({"Only one.", "Alpha.", "Beta."}));
        EXPECT_EQ(h.rawLines.size(), 3);
        if (watched) {
            EXPECT_GT(clicks, 0);
        }
    }
}

TEST(zContentList, ProcessDataReportsPageProblemsInOrder) {
    const QString host = QString::fromLatin1(platform::kBrowserErrorHost);
    const QString pad(150, 'x');
    struct Row {
        QString mustContain, mustNotContain, page;
        QString element, value;
        bool mustBePresent;
    } rows[] = {
        {"", "", QString(99, 'x'), "NavigationError", "(Less than 100 chars found on page)", false},
        {"Results", "", QString(99, 'x'), "PageMustContain", "Results", true},
        {"Results", "captcha", "captcha" + pad, "PageMustContain", "Results", true},
        {"", "captcha", "captcha" + pad, "PageMustNotContain", "captcha", false},
        {"", "", host + QString(499 - host.size(), 'x'), "NavigationError",
         host + " (and less than 500 chars)", false},
        {"", "", host + " Error 404" + QString(500 - host.size() - 10, 'x'), "NavigationError",
         "Error 404", false},
        {"", "", "Page Not Found " + pad, "NavigationError", "Page Not Found", false},
        {"", "", "<h1>404 Not Found</h1>" + pad, "NavigationError", "404 Not Found", false},
        {"", "", "You don't have permission to access this" + pad, "NavigationError",
         "don't have permission to access", false},
        {"", "", "Access denied" + pad, "NavigationError", "accesss denied", false},
        {"", "", "The requested URL could not be retrieved" + pad, "NavigationError",
         "The requested URL could not be retrieved", false},
        {"", "", "<h1>ERROR</h1>" + pad, "NavigationError", "<h1>ERROR</h1>", false},
        {"", "", "Our systems have detected unusual traffic from your computer network." + pad,
         "NavigationError", "unusual traffic from your computer network", false},
        {"", "", pad + "<ul><li>a</li></ul>", "InicioDeArea", "<ol>", true},
        {"", "", pad + "<ol><li>a</li>", "FinDeArea", "</ol>", true},
        {"", "", pad + "<ol><p>a</p></ol>", "InicioDeRegla", "<li>", true},
        {"", "", pad + "<ol><li>an item that never ends</ol>", "FinDeRegla", "</li>", true},
    };
    zktest::TempDir dir;
    for (const Row& r : rows) {
        Harvester h;
        h.c.LoadEngine(
            dir.write("e.engine", engineFile({"///PAGEMUSTCONTAIN///" + r.mustContain,
                                              "///PAGEMUSTNOTCONTAIN///" + r.mustNotContain})));
        h.c.Reglas("<ol>", "</ol>", "<li>", "</li>");
        h.c.ProcessData(r.page);
        ASSERT_EQ(h.errors.size(), 1u) << r.element.toStdString();
        EXPECT_EQ(h.errors[0].element, r.element);
        EXPECT_EQ(h.errors[0].value, r.value) << r.element.toStdString();
        EXPECT_EQ(h.errors[0].mustBePresent, r.mustBePresent);
        EXPECT_FALSE(h.errors[0].foundDuringEvent);  // set only after the handler returns
        EXPECT_TRUE(h.c.ContentParserErrorFound());
    }
}

TEST(zContentList, BoundariesOfTheSizeTests) {
    const QString host = QString::fromLatin1(platform::kBrowserErrorHost);
    Harvester h;
    h.c.ProcessData(QString(100, 'x'));  // passes the size test, then misses the area
    ASSERT_EQ(h.errors.size(), 1u);
    EXPECT_EQ(h.errors[0].element, "InicioDeArea");
    h.errors.clear();
    h.c.ProcessData(host + QString(500 - host.size(), 'x'));
    ASSERT_EQ(h.errors.size(), 1u);
    EXPECT_EQ(h.errors[0].element, "InicioDeArea");
    h.errors.clear();
    h.c.ProcessData("ACCESS DENIED" + QString(150, 'x'));  // only in capitals: no row matches
    ASSERT_EQ(h.errors.size(), 1u);
    EXPECT_EQ(h.errors[0].element, "InicioDeArea");
    // The browser's own error page is recognised.
    h.errors.clear();
    h.c.ProcessData(platform::browserErrorPage("http://a.example/", "Connection refused"));
    ASSERT_EQ(h.errors.size(), 1u);
    EXPECT_EQ(h.errors[0].value, host + " (and less than 500 chars)");
}

TEST(zContentList, AMissingRuleAfterTheFirstPassEndsQuietly) {
    Harvester h;
    h.c.ProcessData(page({"First one!"}, {}).replace("</ol>", "<p>tail</p></ol>"));
    EXPECT_TRUE(h.errors.empty());
    EXPECT_FALSE(h.c.ContentParserErrorFound());
    EXPECT_EQ(h.items(), QStringList({"First one."}));
    // An error found earlier is cleared by the next call.
    h.c.ProcessData("short");
    EXPECT_TRUE(h.c.ContentParserErrorFound());
    h.c.ProcessData(page({"Second!"}));
    EXPECT_FALSE(h.c.ContentParserErrorFound());
}

TEST(zContentList, BeforeAddingItemCanReplaceOrSkip) {
    Harvester h;
    h.c.BeforeAddingItem.connect([](const QString& item, QString& newValue) {
        if (item.startsWith("Drop")) newValue = "skip";
        if (item.startsWith("Swap")) newValue = "host text";
    });
    h.c.ProcessData(page({"Keep me!", "Drop me!", "Swap me!"}));
    EXPECT_EQ(h.items(), QStringList({"Keep me.", "host text."}));
}
