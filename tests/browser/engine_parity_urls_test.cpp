// The URL standard's test data (fixtures/urltests) as links on both engines: pages whose
// <base href> is each entry's base, one page per base, and each entry's input as a link. lite
// gives the standard's answer on every link (for an address that does not parse, the
// attribute as written), and webengine gives lite's answer but where Chromium departs.
#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QSet>
#include <iostream>

#include <zelkit/engines/browser.h>
#include <zelkit/engines/lite_url_p.h>
#include "support/engines.h"
#include "support/loopback_server.h"
#include "support/wait.h"

using zelkit::platform::Browser;
using zelkit::platform::BrowserObject;

namespace {

const auto* const kEnvironment =
    ::testing::AddGlobalTestEnvironment(new zktest::BrowserEnvironment);

// Entries on which Chromium 102 departs from the URL standard though the address parses, by
// reason: the input, or "INPUT on BASE" for an entry with a base.
const std::vector<const char16_t*> kChromiumDepartures = {
    // A scheme Chromium does not know: it keeps what follows the scheme as written (no host read
    // from it, nothing in it encoded, no dot segments taken out, a backslash kept, but "'"
    // encoded in the query), and reads "abc:x" on an abc: base as relative.
    u"test-a-colon-slash-slash.html on a://",
    u"test-a-colon-slash-slash-b.html on a://b",
    u"abc:rootless on abc://host/path",
    u"abc:/rooted on abc://host/path",
    u"abc:rootless on abc:/path",
    u"non-special://test:@test/x",
    u"non-special://:@test/x",
    u"notspecial://host/?'",
    u"about:/../",
    u"data:/../",
    u"javascript:/../",
    u"mailto:/../",
    u"nonspecial:/..//",
    u"nonspecial:/a/..//",
    u"nonspecial:/..//path",
    u"nonspecial:/a/..//path",
    u"non-special://[1:2:0:0:5:0:0:0]/",
    u"non-special://[1:2:0:0:0:0:0:3]/",
    u"foo:// !\"$%&'()*+,-.;<=>@[\\]^_`{|}~@host/",
    u"foo://joe: !\"$%&'()*+,-.:;<=>@[\\]^_`{|}~@host/",
    u"foo://host/ !\"$%&'()*+,-./:;<=>@[\\]^_`{|}~",
    u"foo://host/dir/? !\"$%&'()*+,-./:;<=>?@[\\]^_`{|}~",
    u"data://test/a/../b",
    u"javascript://test/a/../b",
    u"mailto://test/a/../b",
    u"intent://test/a/../b",
    u"urn://test/a/../b",
    u"turn://test/a/../b",
    u"stun://test/a/../b",
    u"\\a on foo://foo/a",
    u"\\/a on foo://foo/a",
    u"\\\\a on foo://foo/a",
    u" on nonspecial:/..//p",
    u"path on nonspecial:/..//p",
    u"../path on nonspecial:/.//p",
    u"/.//path on nonspecial:/p",
    u"/..//path on nonspecial:/p",
    u"..//path on nonspecial:/p",
    u"a/..//path on nonspecial:/p",
    u"../i on sc:///pa/pa",
    u"/i on sc:///pa/pa",
    u"/// on sc://x/",
    u"//// on sc://x/",
    u"////x/ on sc://x/",
    u"x on sc://\u00F1",
    u"#x on sc://\u00F1",
    u"?x on sc://\u00F1",
    // A space before "?" or "#" at the end of an opaque path is written %20 by a later rule than
    // Chromium 102's.
    u"non-special:opaque  ?hi",
    u"non-special:opaque  #hi",
    u"non-special:opaque \t\t  \t#hi",
    u"non-special:opaque \t\t  #hi",
    u"non-special:opaque\t\t  \r #hi",
    // Schemes of Chromium's own: mailto keeps "#" in its query, chrome-extension is a web scheme
    // with no port.
    u"mailto://example.com:8080/pathname?search#hash",
    u"chrome-extension://x:0",
    // A path of a web address: Chromium decodes an encoded letter, digit or "." ("%41" as "A",
    // "%2e" as ".").
    u"http://example.com/foo/%2e%2",
    u"http://example.com/foo/%2e./%2e%2e/.%2e/%2e.bar",
    u"http://example.com/foo%41%7a",
    u"http://example.com/foo%00%51",
    u"http://www/foo%2Ehtml",
    // A host of a web address: Chromium encodes the punctuation the standard keeps.
    u"http://!\"$&'()*+,-.;=_`{}~/",
    u"wss://!\"$&'()*+,-.;=_`{}~/",
    // Chromium encodes "'" in user info and "|" in a path.
    u"wss:// !\"$%&'()*+,-.;<=>@[]^_`{|}~@host/",
    u"wss://joe: !\"$%&'()*+,-.:;<=>@[]^_`{|}~@host/",
    u"wss://host/ !\"$%&'()*+,-./:;<=>@[\\]^_`{|}~",
    // International names: Chromium 102 maps "\u00DF" to "ss" (transitional processing).
    u"https://fa\u00DF.ExAmPlE/",
    // file: on Linux: Chromium has no Windows drive letters ("C|" and "C:" stay path text, "|"
    // encoded), keeps a "localhost" host and merges the empty segments at the start of a path.
    u"file:///w|m",
    u"file:///w||m",
    u"file:///w|/m",
    u"file:C|/m/",
    u"file:C||/m/",
    u"file:\\\\//",
    u"file:\\\\\\\\",
    u"file:\\\\\\\\?fox",
    u"file:\\\\\\\\#guppy",
    u"file:\\\\localhost//",
    u"file://\\/localhost//cat",
    u"file://localhost//a//../..//",
    u"file:/C|/",
    u"file://C|/",
    u"file://localhost//a//../..//foo",
    u"file://localhost////foo",
    u"file:////foo",
    u"file://loC\U0001D400\U0001D40B\U0001D407\U0001D428\U0001D42C\U0001D42D/usr/bin",
    u"file:////one/two on file:///",
    u"////one/two on file:///",
    u"/\\//\\/a/../ on file:///",
    u".. on file:///C:/",
    u"/ on file:///C:/a/b",
    u"//d: on file:///C:/a/b",
    u"//d:/.. on file:///C:/a/b",
    u"/c|/foo/bar on file:///c:/baz/qux",
    u"/////mouse on file:///elephant",
    u"file:c:\\foo\\bar.html on file:///tmp/mock/path",
    u"  File:c|////foo\\bar.html on file:///tmp/mock/path",
    u"C|/foo/bar on file:///tmp/mock/path",
    u"/C|\\foo\\bar on file:///tmp/mock/path",
    u"//C|/foo/bar on file:///tmp/mock/path",
    u"file://localhost on file:///tmp/mock/path",
    u"file://localhost/ on file:///tmp/mock/path",
    u"file://localhost/test on file:///tmp/mock/path",
    u"/ on file://h/C:/a/b",
    u"C|/ on file://host/",
    u"//C:/ on file://host/",
    u"file://C:/ on file://host/",
    u"C| on file://host/D:/dir1/dir2/file",
    u"C| on file://host/dir/file",
    u"C|# on file://host/dir/file",
    u"C|? on file://host/dir/file",
    u"C|/ on file://host/dir/file",
    u"C|\n/ on file://host/dir/file",
    u"C|\\ on file://host/dir/file",
    u"C|a on file://host/dir/file",
    u"\\/localhost//pig on file://lion/",
    u"//localhost//pig on file://lion/",
    u".. on file://x/C:/",
    // Chromium ignores a <base href> with a data: address: links resolve against the page's.
    u"#x on data:,",
    // Chromium resolves no link against a <base href> of about:blank: the link's href is empty.
    u"#x:y on about:blank",
};

// The base of the pages for the entries the data reads without a base: an address with no
// place for a relative one, so that an input reads there as it reads on its own (or the entry
// is left out).
const char* const kNoBase = "about:blank";

// Links on one page: webengine walks the page for every link it is asked for.
constexpr int kLinksPerPage = 100;

struct Entry {
    QString input, base;
    bool ownBase;  // false: the data gives none, the page's stands in

    QString key() const { return ownBase ? input + " on " + base : input; }
};

struct Page {
    QString base;
    std::vector<Entry> entries;
};

QString escaped(const QString& s) {
    return s.toHtmlEscaped();
}

// The entries an attribute can hold, by base (NUL and lone surrogates it cannot), in pages.
std::vector<Page> pages() {
    QFile f(QStringLiteral(ZK_FIXTURES "/urltests/urltestdata.json"));
    if (!f.open(QIODevice::ReadOnly)) return {};
    QMap<QString, std::vector<Entry>> byBase;
    for (const QJsonValue& v : QJsonDocument::fromJson(f.readAll()).array()) {
        if (!v.isObject()) continue;
        const QJsonObject e = v.toObject();
        const QString input = e["input"].toString();
        const bool ownBase = !e["base"].isNull();
        QString base = e["base"].toString();
        // An attribute holds no NUL or lone surrogate, and both engines' parsers read a
        // noncharacter as U+FFFD.
        bool representable = true;
        for (qsizetype i = 0; i < input.size(); ++i) {
            char32_t c = input[i].unicode();
            if (input[i].isHighSurrogate() && i + 1 < input.size() &&
                input[i + 1].isLowSurrogate()) {
                c = QChar::surrogateToUcs4(input[i], input[i + 1]);
                ++i;
            } else if (input[i].isSurrogate()) {
                c = 0;
            }
            representable = representable && c != 0 && !QChar::isNonCharacter(c);
        }
        if (!representable) continue;
        if (base.isEmpty()) {
            const auto alone = zelkit::lite::parseUrl(input);
            const auto there = zelkit::lite::parseUrl(input, kNoBase);
            if (alone.has_value() != there.has_value() || (alone && alone->href != there->href))
                continue;
            base = kNoBase;
        }
        byBase[base].push_back({input, base, ownBase});
    }
    std::vector<Page> out;
    for (auto it = byBase.begin(); it != byBase.end(); ++it) {
        for (size_t i = 0; i < it->size(); i += kLinksPerPage) {
            Page p{it.key(), {}};
            for (size_t j = i; j < std::min(it->size(), i + kLinksPerPage); ++j)
                p.entries.push_back((*it)[j]);
            out.push_back(std::move(p));
        }
    }
    return out;
}

std::string html(const Page& p) {
    QString out = "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><base href=\"" +
                  escaped(p.base) + "\"></head><body>";
    for (const Entry& e : p.entries) out += "<a href=\"" + escaped(e.input) + "\">x</a>\n";
    return (out + "</body></html>").toStdString();
}

// Loads `url` and waits for the top-level completion.
bool load(Browser& b, const QString& url) {
    bool done = false;
    const auto c = b.DocumentComplete.connect([&](BrowserObject o, const QString&) {
        if (o == b.Object()) done = true;
    });
    b.Navigate2(url);
    const bool ok = zktest::waitUntil([&] { return done; });
    b.DocumentComplete.disconnect(c);
    return ok;
}

QStringList links(Browser& b) {
    QStringList out;
    auto d = b.Document();
    if (!d) return out;
    for (int i = 0; i < d->linksLength(); ++i) out << d->href(d->link(i));
    return out;
}

std::string quoted(const QString& s) {
    return QJsonDocument(QJsonArray{s}).toJson(QJsonDocument::Compact).toStdString();
}

TEST(EngineParity, UrlStandardEntriesAsLinks) {
    ZK_REQUIRE_WEBENGINE();
    const std::vector<Page> all = pages();
    ASSERT_GT(all.size(), 60u);
    zktest::LoopbackServer server;
    for (size_t i = 0; i < all.size(); ++i) {
        server.server.Get("/" + std::to_string(i),
                          [page = html(all[i])](const httplib::Request&, httplib::Response& res) {
                              res.set_content(page, "text/html; charset=utf-8");
                          });
    }
    auto lite = zelkit::platform::createBrowser("lite");
    auto web = zelkit::platform::createBrowser("webengine");
    QSet<QString> departed;
    for (const char16_t* d : kChromiumDepartures) departed << QStringView(d).toString();
    int entries = 0, unparsable = 0, departures = 0, agreeing = 0;
    for (size_t i = 0; i < all.size(); ++i) {
        const QString url = server.url("/" + QString::number(i));
        ASSERT_TRUE(load(*lite, url));
        ASSERT_TRUE(load(*web, url));
        const QStringList a = links(*lite), b = links(*web);
        ASSERT_EQ(a.size(), qsizetype(all[i].entries.size()));
        ASSERT_EQ(b.size(), a.size());
        for (qsizetype k = 0; k < a.size(); ++k) {
            const Entry& e = all[i].entries[size_t(k)];
            ++entries;
            const auto parts = zelkit::lite::parseUrl(e.input, e.base);
            const std::string where = quoted(e.input) + " on " + quoted(e.base);
            EXPECT_EQ(a[k], parts ? parts->href : e.input) << where;
            if (!parts) {
                ++unparsable;
                continue;
            }
            agreeing += b[k] == a[k];
            const bool listed = departed.remove(e.key());
            departures += listed;
            if (listed)
                EXPECT_NE(b[k], a[k]) << where << " is listed, but Chromium now agrees";
            else
                EXPECT_EQ(b[k], a[k]) << where;
        }
    }
    EXPECT_TRUE(departed.isEmpty())
        << "listed but not among the entries: " << departed.values().join(", ").toStdString();
    std::cout << entries << " entries as links, " << unparsable << " unparsable; of the others "
              << agreeing << " alike on both engines, " << departures
              << " listed Chromium departures" << std::endl;
}

}  // namespace
