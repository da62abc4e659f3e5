/*
 * Drives a zContentList control from its settings to its finished list and checks the values and
 * events along the way. An engine file supplies the URL templates, the page checks and the item
 * markers, while Reglas sets the markers alone. ProcessData first tests the page as a whole and
 * reports a problem through ContentParserError; otherwise it announces the raw items, cleans them,
 * offers the surviving snippets to BeforeAddingItem and adds them to the results list. Harvester
 * holds a control wired up this way and records its events. Where both are used, LoadEngine has to
 * run before Reglas, because it overwrites the markers too.
 */
#include <gtest/gtest.h>

#include <zelkit/frame/error.h>
#include <zelkit/harvest/zcontentlist.h>
#include <zelkit/platform/browser_error_page_p.h>
#include "support/temp_dir.h"

using namespace zelkit;

namespace {

// Ends each line with CR LF, the last one included. A line such as "///PARAM_SITE///" with nothing
// behind the key stands for an empty value.
QByteArray engineFile(const QStringList& lines) {
    QByteArray out;
    for (const QString& l : lines) out += l.toUtf8() + "\r\n";
    return out;
}

// One ContentParserError as the handler received it. foundDuringEvent is the control's
// ContentParserErrorFound() read while the handler was still running, so a test can tell when that
// flag is set.
struct Reported {
    QString element, value;
    bool mustBePresent;
    bool foundDuringEvent;
};

// A control with the markers of the generated pages below and a record of its errors.
struct Harvester {
    // The handlers connected in the constructor capture this, so a Harvester has to stay where it
    // was built.
    zContentList c;
    std::vector<Reported> errors;
    QStringList rawLines;
    Harvester() {
        c.Reglas("<ol>", "</ol>", "<li>", "</li>");
        c.ContentParserError.connect(
            [this](QString& element, const QString& value, bool must, const QString& source) {
                // Copies the arguments before element is overwritten below, so the tests compare
                // against the name the control supplied and not the one the host wrote.
                errors.push_back({element, value, must, c.ContentParserErrorFound()});
                EXPECT_FALSE(source.isEmpty());
                element = "changed by the host";
            });
        // The raw text is stored first and then overwritten through the reference. Since the tests
        // expect items made from the page's own text, a control that took over the host's value
        // would fail them.
        c.ExtractedLineWithoutFiltering.connect([this](QString& line) {
            rawLines << line;
            line = "changed";
        });
    }
    QStringList items() { return c.results().lstResults().items(); }
};

// A result page: the items between <li> and </li>, padded past the size tests.
QString page(const QStringList& items, const QString& extra = {}) {
    // The 120 filler characters alone lift the page over the 100-character minimum, even with no
    // items. The text in extra lands before the opening list tag and so outside the harvested
    // area; items go in unescaped and may carry markup.
    QString p = "<html><body><p>" + QString(120, 'x') + "</p>" + extra + "<ol>";
    for (const QString& i : items) p += "<li>" + i + "</li>";
    return p + "</ol></body></html>";
}

}  // namespace

// The second file names only BASICURL, so the other eight values must come back empty and not keep
// what the first file set. A file that does not exist raises no error and empties BASICURL as
// well.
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
    // The double hash at the end of the value in the file is read back as one comma, while the
    // single hashes around SITE in the next check stay as they are.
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
    // The arguments are area start, area end, rule start and rule end. "a" replaces the "old" that
    // came from the file, and BASICURL, which is not a marker, keeps its "u".
    c.Reglas("a", "b", "c", "d");
    EXPECT_EQ(c.engineValue("INICIOAREA"), "a");
    EXPECT_EQ(c.engineValue("FINREGLA"), "d");
    EXPECT_EQ(c.engineValue("BASICURL"), "u");
}

TEST(zContentList, ConstructUrlToDownload) {
    zktest::TempDir dir;
    struct Row {
        // The topic is put in double quotes and a non-empty keyword follows after a space, outside
        // them: red shoes with cheap gives "red shoes" cheap. Each #KEYWORD# in basic is replaced,
        // but only in this exact case. With an empty basic, the site and paging parts are still
        // built.
        QString basic, site, paging, topic, keyword;
        // An unset variant and an empty string both leave the site part out. With a.example the
        // template becomes +site:a.example and stands before the paging part.
        QVariant domain;
        // Counts from zero, and 0 leaves the paging part out. Page 2 turns #BYPAGE# into 3 and
        // #BYPAGE-1# into 2; page 3 turns #BYNEXT10# into 3 * 10 + 1 = 31.
        int16_t pageNo;
        QString expected;
    } rows[] = {
        {.basic = "/search?q=#KEYWORD#",
         .site = "",
         .paging = "",
         .topic = "red shoes",
         .keyword = "",
         .domain = {},
         .pageNo = 0,
         .expected = "/search?q=\"red shoes\""},
        {.basic = "/search?q=#KEYWORD#",
         .site = "",
         .paging = "",
         .topic = "red shoes",
         .keyword = "cheap",
         .domain = {},
         .pageNo = 0,
         .expected = "/search?q=\"red shoes\" cheap"},
        {.basic = "/s?q=#KEYWORD#&again=#KEYWORD#",
         .site = "",
         .paging = "",
         .topic = "x",
         .keyword = "",
         .domain = {},
         .pageNo = 0,
         .expected = "/s?q=\"x\"&again=\"x\""},
        {.basic = "/s?q=#KEYWORD#",
         .site = "",
         .paging = "&start=#BYNEXT10#",
         .topic = "t",
         .keyword = "",
         .domain = {},
         .pageNo = 3,
         .expected = "/s?q=\"t\"&start=31"},
        {.basic = "/s?q=#KEYWORD#",
         .site = "",
         .paging = "&start=#BYNEXT10#",
         .topic = "t",
         .keyword = "",
         .domain = {},
         .pageNo = 0,
         .expected = "/s?q=\"t\""},
        {.basic = "/s?q=#KEYWORD#",
         .site = "",
         .paging = "&p=#BYPAGE#&o=#BYPAGE-1#",
         .topic = "t",
         .keyword = "",
         .domain = {},
         .pageNo = 2,
         .expected = "/s?q=\"t\"&p=3&o=2"},
        {.basic = "/s?q=#KEYWORD#",
         .site = "+site:#SITE#",
         .paging = "",
         .topic = "t",
         .keyword = "",
         .domain = QString(""),
         .pageNo = 0,
         .expected = "/s?q=\"t\""},
        {.basic = "/s?q=#KEYWORD#",
         .site = "+site:#SITE#",
         .paging = "",
         .topic = "t",
         .keyword = "",
         .domain = {},
         .pageNo = 0,
         .expected = "/s?q=\"t\""},
        {.basic = "/s?q=#KEYWORD#",
         .site = "+site:#SITE#",
         .paging = "&p=#BYPAGE#",
         .topic = "t",
         .keyword = "",
         .domain = QString("a.example"),
         .pageNo = 1,
         .expected = "/s?q=\"t\"+site:a.example&p=2"},
        {.basic = "",
         .site = "+site:#SITE#",
         .paging = "&p=#BYPAGE#",
         .topic = "t",
         .keyword = "",
         .domain = QString("a.example"),
         .pageNo = 1,
         .expected = "+site:a.example&p=2"},
        // exact comparison
        {.basic = "/s?q=#keyword#",
         .site = "",
         .paging = "",
         .topic = "t",
         .keyword = "",
         .domain = {},
         .pageNo = 0,
         .expected = "/s?q=#keyword#"},
    };
    for (const Row& r : rows) {
        zContentList c;
        // A new control loads each row's engine text, so no template carries over from the row
        // before.
        c.LoadEngine(dir.write("e.engine",
                               engineFile({"///BASICURL///" + r.basic, "///PARAM_SITE///" + r.site,
                                           "///PARAM_PAGING///" + r.paging})));
        EXPECT_EQ(c.ConstructUrlToDownload(r.topic, r.keyword, r.domain, r.pageNo).toString(),
                  r.expected)
            << r.basic.toStdString() << " page " << r.pageNo;
    }
}

// #BYPAGE# is the page number plus one, worked out in 16 bits. 32766 gives 32767, the largest
// value that fits; 32767 would need 32768, so the call raises Error number 6 instead of wrapping
// to a negative page.
TEST(zContentList, PageNumber32767OverflowsByPage) {
    zktest::TempDir dir;
    zContentList c;
    c.LoadEngine(
        dir.write("e.engine", engineFile({"///BASICURL///u", "///PARAM_PAGING///&p=#BYPAGE#"})));
    EXPECT_EQ(c.ConstructUrlToDownload("t", "", {}, 32766).toString(), "u&p=32767");
    try {
        c.ConstructUrlToDownload("t", "", {}, 32767);
        // Reached only when the call above returns normally; without it, a missing overflow error
        // would let the test pass.
        ADD_FAILURE() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(e.number(), 6);
    }
}

TEST(zContentList, DownloadedFileLivesInTheLibraryFolder) {
    zContentList c;
    const QString path = c.GetFullPathOfDownloadedFile();
    // Only the end of the path is compared, so the test does not depend on where the library
    // folder lies.
    EXPECT_TRUE(path.endsWith("/oddld.htm")) << path.toStdString();
    (void)c.IsConnected();  // answers without touching the network
}

TEST(zContentList, ProcessDataHarvestsCleanedItems) {
    Harvester h;
    int beforeAdding = 0;
    h.c.BeforeAddingItem.connect([&](const QString&, QString&) { ++beforeAdding; });
    // The last character of an item is dropped and a full stop added, so "sale!" becomes "sale."
    // and "hats." comes out unchanged. The hyphen in well-known turns into a space.
    h.c.ProcessData(page({"<b>Red</b> shoes on sale!", "", "Blue well-known hats.",
                          "Click here to win", "Green socks forever!"}));
    EXPECT_TRUE(h.errors.empty());
    EXPECT_FALSE(h.c.ContentParserErrorFound());
    EXPECT_EQ(h.items(),
              QStringList({"Red shoes on sale.", "Blue well known hats.", "Green socks forever."}));
    // Raw lines come before cleaning; the empty item raises nothing; the host's change is ignored.
    EXPECT_EQ(h.rawLines, QStringList({"<b>Red</b> shoes on sale!", "Blue well-known hats.",
                                       "Click here to win", "Green socks forever!"}));
    // Four raw lines but three calls: "Click here to win" is dropped before the event, so the host
    // never sees it as a snippet.
    EXPECT_EQ(beforeAdding, 3);

    // The same page again adds nothing: every snippet is already there.
    h.c.ProcessData(
        page({"<b>Red</b> shoes on sale!", "Blue well-known hats.", "Green socks forever!"}));
    // The cleaned snippets have no full stop yet while the stored items do, so the duplicate check
    // has to match "Red shoes on sale" with "Red shoes on sale." for the count to stay at 3.
    EXPECT_EQ(h.items().size(), 3);
}

TEST(zContentList, TheLastItemIsHarvestedOnce) {
    // Runs with and without a Click listener, because the search for duplicates makes items
    // current and so raises Click when someone listens. The harvested list must be the same either
    // way.
    for (const bool watched : {false, true}) {
        Harvester h;
        int clicks = 0;
        if (watched) h.c.Click.connect([&] { ++clicks; });
        h.c.ProcessData(page({"Only one!"}));
        h.c.ProcessData(page({"Alpha!", "Beta!"}));
        EXPECT_EQ(h.items(), QStringList({"Only one.", "Alpha.", "Beta."}));
        // Items add up over both calls, 1 + 2 = 3. A last item extracted twice would not show in
        // the list, where the duplicate check hides it, but it would make a fourth raw line here.
        EXPECT_EQ(h.rawLines.size(), 3);
        if (watched) {
            EXPECT_GT(clicks, 0);
        }
    }
}

TEST(zContentList, ProcessDataReportsPageProblemsInOrder) {
    // The rows pad this text to an exact page size. At 499 characters the short-page message is
    // expected; at 500 the page is searched for known error texts instead, the 10 subtracted there
    // being the length of " Error 404".
    const QString host = QString::fromLatin1(platform::kBrowserErrorHost);
    const QString pad(150, 'x');
    // Some rows have two problems at once and fix which is reported. A page of 99 characters that
    // also lacks "Results" gives PageMustContain, so that check comes before the size test; a page
    // lacking "Results" and holding "captcha" shows that required text is checked before forbidden
    // text.
    struct Row {
        // An empty mustContain or mustNotContain switches that check off, which lets the other
        // rows get as far as the later tests.
        QString mustContain, mustNotContain, page;
        QString element, value;
        // True when the reported text was needed and is missing, as with the markers; false when
        // the page holds something unwanted or is too short.
        bool mustBePresent;
    } rows[] = {
        {.mustContain = "",
         .mustNotContain = "",
         .page = QString(99, 'x'),
         .element = "NavigationError",
         .value = "(Less than 100 chars found on page)",
         .mustBePresent = false},
        {.mustContain = "Results",
         .mustNotContain = "",
         .page = QString(99, 'x'),
         .element = "PageMustContain",
         .value = "Results",
         .mustBePresent = true},
        {.mustContain = "Results",
         .mustNotContain = "captcha",
         .page = "captcha" + pad,
         .element = "PageMustContain",
         .value = "Results",
         .mustBePresent = true},
        {.mustContain = "",
         .mustNotContain = "captcha",
         .page = "captcha" + pad,
         .element = "PageMustNotContain",
         .value = "captcha",
         .mustBePresent = false},
        {.mustContain = "",
         .mustNotContain = "",
         .page = host + QString(499 - host.size(), 'x'),
         .element = "NavigationError",
         .value = host + " (and less than 500 chars)",
         .mustBePresent = false},
        {.mustContain = "",
         .mustNotContain = "",
         .page = host + " Error 404" + QString(500 - host.size() - 10, 'x'),
         .element = "NavigationError",
         .value = "Error 404",
         .mustBePresent = false},
        {.mustContain = "",
         .mustNotContain = "",
         .page = "Page Not Found " + pad,
         .element = "NavigationError",
         .value = "Page Not Found",
         .mustBePresent = false},
        {.mustContain = "",
         .mustNotContain = "",
         .page = "<h1>404 Not Found</h1>" + pad,
         .element = "NavigationError",
         .value = "404 Not Found",
         .mustBePresent = false},
        {.mustContain = "",
         .mustNotContain = "",
         .page = "You don't have permission to access this" + pad,
         .element = "NavigationError",
         .value = "don't have permission to access",
         .mustBePresent = false},
        {.mustContain = "",
         .mustNotContain = "",
         .page = "Access denied" + pad,
         .element = "NavigationError",
         .value = "accesss denied",
         .mustBePresent = false},
        {.mustContain = "",
         .mustNotContain = "",
         .page = "The requested URL could not be retrieved" + pad,
         .element = "NavigationError",
         .value = "The requested URL could not be retrieved",
         .mustBePresent = false},
        {.mustContain = "",
         .mustNotContain = "",
         .page = "<h1>ERROR</h1>" + pad,
         .element = "NavigationError",
         .value = "<h1>ERROR</h1>",
         .mustBePresent = false},
        {.mustContain = "",
         .mustNotContain = "",
         .page = "Our systems have detected unusual traffic from your computer network." + pad,
         .element = "NavigationError",
         .value = "unusual traffic from your computer network",
         .mustBePresent = false},
        {.mustContain = "",
         .mustNotContain = "",
         .page = pad + "<ul><li>a</li></ul>",
         .element = "InicioDeArea",
         .value = "<ol>",
         .mustBePresent = true},
        {.mustContain = "",
         .mustNotContain = "",
         .page = pad + "<ol><li>a</li>",
         .element = "FinDeArea",
         .value = "</ol>",
         .mustBePresent = true},
        {.mustContain = "",
         .mustNotContain = "",
         .page = pad + "<ol><p>a</p></ol>",
         .element = "InicioDeRegla",
         .value = "<li>",
         .mustBePresent = true},
        {.mustContain = "",
         .mustNotContain = "",
         .page = pad + "<ol><li>an item that never ends</ol>",
         .element = "FinDeRegla",
         .value = "</li>",
         .mustBePresent = true},
    };
    zktest::TempDir dir;
    for (const Row& r : rows) {
        Harvester h;
        h.c.LoadEngine(
            dir.write("e.engine", engineFile({"///PAGEMUSTCONTAIN///" + r.mustContain,
                                              "///PAGEMUSTNOTCONTAIN///" + r.mustNotContain})));
        // The engine file just loaded has no marker lines, so LoadEngine emptied the ones set by
        // the Harvester constructor. Without this second call the marker rows would have nothing
        // to look for.
        h.c.Reglas("<ol>", "</ol>", "<li>", "</li>");
        h.c.ProcessData(r.page);
        // Exactly one error shows that ProcessData stops at the first problem. It must be an
        // ASSERT, since the lines below read errors[0].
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
    // Exactly 500 characters with the host text in them: no longer short enough for the browser
    // error message, so the page goes on to the area search and fails there.
    h.c.ProcessData(host + QString(500 - host.size(), 'x'));
    ASSERT_EQ(h.errors.size(), 1u);
    EXPECT_EQ(h.errors[0].element, "InicioDeArea");
    h.errors.clear();
    h.c.ProcessData("ACCESS DENIED" + QString(150, 'x'));  // only in capitals: no row matches
    ASSERT_EQ(h.errors.size(), 1u);
    EXPECT_EQ(h.errors[0].element, "InicioDeArea");
    // The browser's own error page is recognised.
    h.errors.clear();
    // The page made by the library itself has to contain the host text and stay under 500
    // characters, or this would report something else. A longer browserErrorPage therefore breaks
    // the recognition.
    h.c.ProcessData(platform::browserErrorPage("http://a.example/", "Connection refused"));
    ASSERT_EQ(h.errors.size(), 1u);
    EXPECT_EQ(h.errors[0].value, host + " (and less than 500 chars)");
}

TEST(zContentList, AMissingRuleAfterTheFirstPassEndsQuietly) {
    Harvester h;
    // Puts text without a rule start behind the last item but inside the area. The search for a
    // further item fails there, which is the normal end; a missing rule start is an error only
    // when the area has yielded no item yet, as in the InicioDeRegla row above.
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
    // newValue decides what happens to the snippet: left alone it keeps the snippet, "skip" drops
    // it, and other text takes its place. The item arrives cleaned but without its full stop,
    // which is added afterwards to the host's text as well.
    h.c.BeforeAddingItem.connect([](const QString& item, QString& newValue) {
        if (item.startsWith("Drop")) newValue = "skip";
        if (item.startsWith("Swap")) newValue = "host text";
    });
    h.c.ProcessData(page({"Keep me!", "Drop me!", "Swap me!"}));
    EXPECT_EQ(h.items(), QStringList({"Keep me.", "host text."}));
}
