// zHTTP::WriteHTML through a real server: the bytes of the page's text (RetrievedHTML after
// GetHTML) in the file code page, on a regular file and on a pipe; failures write nothing.
#include <zelkit/net/zhttp.h>

#include <gtest/gtest.h>
#include <unistd.h>

#include <QFile>
#include <thread>

#include <zelkit/platform/codepage_p.h>

#include "support/limit_site.h"
#include "support/long_page.h"
#include "support/loopback_server.h"
#include "support/ports.h"
#include "support/temp_dir.h"

using zelkit::zHTTP;
using zelkit::platform::CodePage;

namespace {

struct CodePageScope {
    CodePage page = zelkit::platform::fileCodePage();
    ~CodePageScope() { zelkit::platform::setFileCodePage(page); }
};

const QByteArray kBefore = "kept\n";

// WriteHTML into a file that holds a line already: what follows the line, and the outcome.
std::pair<QByteArray, bool> toFile(zHTTP& http, const QString& url, const QString& path,
                                   bool refuse = false) {
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(kBefore);
    const bool ok = http.WriteHTML(f, url, {}, {}, {}, {}, {}, {}, refuse);
    f.close();
    f.open(QIODevice::ReadOnly);
    const QByteArray all = f.readAll();
    EXPECT_TRUE(all.startsWith(kBefore)) << "the file's line stays";
    return {all.mid(kBefore.size()), ok};
}

// WriteHTML into a pipe read to its end by another thread.
std::pair<QByteArray, bool> toPipe(zHTTP& http, const QString& url, bool refuse = false) {
    int fds[2];
    EXPECT_EQ(::pipe(fds), 0);
    QByteArray got;
    std::thread reader([&] {
        char buffer[65536];
        for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;) got.append(buffer, n);
        ::close(fds[0]);
    });
    QFile w;
    w.open(fds[1], QIODevice::WriteOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle);
    const bool ok = http.WriteHTML(w, url, {}, {}, {}, {}, {}, {}, refuse);
    w.close();
    reader.join();
    return {got, ok};
}

struct Page {
    const char* path;
    const char* type;
    QByteArray body;
    std::vector<qsizetype> cuts = {};  // sent as chunks cut there
};

TEST(HttpWrite, WritesTheBytesOfThePagesTextToAFileAndAPipe) {
    // Past libcurl's first pieces, so a late invalid byte makes a written page be rewritten.
    const QByteArray big =
        zktest::longPage("caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80 text\n", 300000);
    const std::vector<Page> pages = {
        {"/labelled", "text/html; charset=utf-8", "caf\xC3\xA9 \xE2\x82\xAC"},
        {"/labelled-invalid", "text/html; charset=utf-8", "caf\xC3\xA9 \xFF \xC0\x80 x"},
        {"/utf8-mark", "text/html; charset=iso-8859-1",
         "\xEF\xBB\xBF\xEF\xBB\xBF"
         "caf\xC3\xA9"},
        {"/utf16-mark", "text/html", QByteArray("\xFF\xFEh\0i\0=\xD8\0\xDE", 10)},
        {"/unlabelled", "text/html", big},
        {"/unlabelled-early", "text/html", "\x93hi\x94 " + big},
        {"/unlabelled-late", "text/html", big + "\x93hi\x94"},
        {"/windows-1252", "text/html; charset=windows-1252", "\x93hi\x94 caf\xE9"},
        {"/split", "text/plain", "a \xE2\x82\xAC b \xF0\x9F\x98\x80 c", {3, 4, 9, 11}},
        {"/split-labelled", "text/plain; charset=utf-8", big, {100001, 200002}},
        {"/empty", "text/html", ""},
    };
    zktest::LoopbackServer site;
    for (const Page& page : pages) {
        site.server.Get(page.path, [&page](const httplib::Request&, httplib::Response& res) {
            if (page.cuts.empty()) {
                res.set_content(page.body.toStdString(), page.type);
                return;
            }
            res.set_chunked_content_provider(page.type, [&page](size_t, httplib::DataSink& sink) {
                qsizetype at = 0;
                for (const qsizetype cut : page.cuts) {
                    sink.write(page.body.constData() + at, size_t(cut - at));
                    at = cut;
                }
                sink.write(page.body.constData() + at, size_t(page.body.size() - at));
                sink.done();
                return true;
            });
        });
    }
    CodePageScope restore;
    zktest::TempDir dir;
    for (const CodePage codePage : {CodePage::Utf8, CodePage::Windows1252}) {
        zelkit::platform::setFileCodePage(codePage);
        for (const Page& page : pages) {
            const std::string what =
                std::string(page.path) + (codePage == CodePage::Utf8 ? " / utf-8" : " / 1252");
            zHTTP http;
            http.GetHTML(site.url(page.path), {}, {}, {}, {}, {}, {});
            const QByteArray expected =
                zelkit::platform::encodeForFile(http.RetrievedHTML().toString());
            const auto [file, fileOk] = toFile(http, site.url(page.path), dir.file("page"));
            EXPECT_TRUE(fileOk) << what;
            EXPECT_TRUE(file == expected)
                << what << ": " << file.size() << " bytes, not " << expected.size();
            EXPECT_EQ(http.RetrievedHTML().toString(), "") << what;
            const auto [piped, pipeOk] = toPipe(http, site.url(page.path));
            EXPECT_TRUE(pipeOk) << what;
            EXPECT_TRUE(piped == expected)
                << what << ": " << piped.size() << " bytes, not " << expected.size();
        }
    }
}

TEST(HttpWrite, AFailureWritesNothingAndGivesTheOutcomeOfGetHTML) {
    zktest::LoopbackServer site;
    zktest::serveEndless(site, "/endless");
    site.server.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
        res.status = 404;
        res.set_content("not here", "text/html");
    });
    zktest::SilentPort silent;
    const QString silentUrl = QString("http://127.0.0.1:%1/").arg(silent.port());
    const zktest::LimitsScope limits(zktest::smallLimits());
    zktest::TempDir dir;
    struct Row {
        QString url;
        bool refuse;
    };
    const Row rows[] = {
        {site.url("/endless"), false},  // well past the page limit: written, then taken back
        {silentUrl, false},
        {QString("http://127.0.0.1:%1/").arg(zktest::closedPort()), false},
        {site.url("/missing"), true},
    };
    for (const Row& row : rows) {
        zHTTP http;
        http.setWaitLimitMs(300);
        http.GetHTML(row.url, {}, {}, {}, {}, {}, {});
        const QString outcome = row.refuse ? QString("ERROR 22 - HTTP response code said error")
                                           : http.RetrievedHTML().toString();
        EXPECT_TRUE(outcome.startsWith("ERROR ") || outcome == "TIMEOUT") << outcome.toStdString();
        const auto [file, fileOk] = toFile(http, row.url, dir.file("page"), row.refuse);
        EXPECT_FALSE(fileOk);
        EXPECT_EQ(file, "") << row.url.toStdString();
        EXPECT_EQ(http.RetrievedHTML().toString(), outcome);
        const auto [piped, pipeOk] = toPipe(http, row.url, row.refuse);
        EXPECT_FALSE(pipeOk);
        EXPECT_EQ(piped, "") << row.url.toStdString();
        EXPECT_EQ(http.RetrievedHTML().toString(), outcome);
    }
    // Without refusing, an error page is a page, as for GetHTML.
    zHTTP http;
    EXPECT_EQ(toFile(http, site.url("/missing"), dir.file("page")).first, "not here");
}

TEST(HttpWrite, ADeviceThatCannotTakeThePageIsAWriteError) {
    zktest::LoopbackServer site;
    site.server.Get("/page", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("a page", "text/html");
    });
    QFile full("/dev/full");
    ASSERT_TRUE(full.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
    zHTTP http;
    EXPECT_FALSE(http.WriteHTML(full, site.url("/page"), {}, {}, {}, {}, {}, {}));
    EXPECT_EQ(http.RetrievedHTML().toString(),
              "ERROR 23 - Failed writing received data to disk/application");
    EXPECT_NE(full.error(), QFileDevice::NoError);
    EXPECT_EQ(full.errorString(), "No space left on device");
}

}  // namespace
