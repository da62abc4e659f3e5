// Real pages that nobody here wrote, read by both engines with scripting off: the same links,
// forms and fields on every page. CI reads the small sample under tests/fixtures/corpus; with
// ZK_PARITY_CORPUS naming a folder (tests/parity_corpus.sh), every HTML page below it.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <iostream>

#include <zelkit/engines/browser.h>
#include "support/engines.h"
#include "support/loopback_server.h"
#include "support/temp_dir.h"
#include "support/wait.h"

using zelkit::platform::Browser;
using zelkit::platform::BrowserObject;

namespace {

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

// What the comparison reads of a page: where it stands, its links, and each form's fields.
QStringList pageReport(Browser& b) {
    QStringList out{"at " + b.LocationURL()};
    auto d = b.Document();
    if (!d) return out;
    // Every link, read in one pass (one script call on webengine).
    const QStringList links = d->linkAddresses();
    out << QStringLiteral("links %1").arg(links.size());
    for (const QString& link : links) out << "link " + link;
    for (int f = 0; f < d->formsLength(); ++f) {
        out << QStringLiteral("form %1").arg(f);
        for (int i = 0; i < d->formLength(f); ++i) {
            const int e = d->formElement(f, i);
            out << "  field " + d->tagName(e) + " " + d->name(e) + " " + d->type(e) + " = " +
                       d->value(e);
        }
    }
    return out;
}

// The first line where two reports part, for the message.
QString firstDifference(const QStringList& a, const QStringList& b) {
    for (qsizetype i = 0; i < std::max(a.size(), b.size()); ++i) {
        const QString x = i < a.size() ? a[i] : "(nothing)";
        const QString y = i < b.size() ? b[i] : "(nothing)";
        if (x != y)
            return QStringLiteral("line %1: lite \"%2\", webengine \"%3\"").arg(i).arg(x, y);
    }
    return {};
}

TEST(EngineParity, RealPagesReadTheSameWithScriptingOff) {
    ZK_REQUIRE_WEBENGINE();
    const QString root = qEnvironmentVariableIsEmpty("ZK_PARITY_CORPUS")
                             ? zktest::fixture("corpus")
                             : qEnvironmentVariable("ZK_PARITY_CORPUS");
    QStringList pages;
    QDirIterator it(root, {"*.html", "*.htm"}, QDir::Files,
                    QDirIterator::Subdirectories | QDirIterator::FollowSymlinks);
    while (it.hasNext()) pages << QDir(root).relativeFilePath(it.next());
    pages.sort();
    ASSERT_FALSE(pages.isEmpty()) << "no pages under " << root.toStdString();

    zktest::LoopbackServer server;
    ASSERT_TRUE(server.server.set_mount_point("/", root.toStdString()));
    auto lite = zelkit::platform::createBrowser("lite");
    auto web = zelkit::platform::createBrowser("webengine");
    lite->setJavaScriptEnabled(false);
    web->setJavaScriptEnabled(false);
    int differing = 0;
    qsizetype lines = 0;
    for (const QString& page : pages) {
        std::cerr << "reading " << page.toStdString() << std::endl;
        const QString url = server.url("/" + page);
        ASSERT_TRUE(load(*lite, url)) << page.toStdString();
        ASSERT_TRUE(load(*web, url)) << page.toStdString();
        const QStringList a = pageReport(*lite), b = pageReport(*web);
        lines += a.size();
        if (a == b) continue;
        ++differing;
        std::cout << "DIFFERS " << page.toStdString() << ": " << firstDifference(a, b).toStdString()
                  << std::endl;
    }
    std::cout << pages.size() << " pages (" << lines << " lines of links and fields), " << differing
              << " differ" << std::endl;
    EXPECT_EQ(differing, 0);
}

}  // namespace
