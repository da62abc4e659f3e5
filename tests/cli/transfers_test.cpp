// What the transfer commands tell their user: the cause of a network failure, the one status
// rule of fetch, get and download, and downloads that resume.
#include <gtest/gtest.h>
#include <httplib.h>

#include <QDir>
#include <QStringList>
#include <mutex>

#include "cli/cli_support.h"
#include "support/clock_scope.h"
#include "support/loopback_server.h"
#include "support/ports.h"
#include "support/temp_dir.h"

using zktest::runCli;

namespace {

// Ten bytes, and the resume rows depend on that length: four bytes on disk leave "456789" to
// fetch, and offset 10 is the first one past the end.
const std::string kBody = "0123456789";

// A site that answers, fails, redirects, dies in the middle of a body and serves a file with
// and without byte ranges.
struct TransferSite {
    TransferSite() {
        http.server.Get("/page", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("hello", "text/plain");
        });
        http.server.Get("/empty", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("", "text/plain");
        });
        for (const int status : {404, 500}) {
            http.server.Get("/" + std::to_string(status),
                            [status](const httplib::Request&, httplib::Response& res) {
                                res.status = status;
                                res.set_content("error page", "text/html");
                            });
        }
        http.server.Get("/moved", [](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("/404");
        });
        http.server.Get("/dies", [](const httplib::Request& req, httplib::Response& res) {
            ignoreRanges(req);
            res.set_content_provider(1000, "application/octet-stream",
                                     [](size_t, size_t, httplib::DataSink& sink) {
                                         sink.write("partial", 7);
                                         return false;
                                     });
        });
        // 206 for bytes the request did not ask for.
        http.server.Get("/wrong-range",
                        [this](const httplib::Request& req, httplib::Response& res) {
                            noteRange(req);
                            ignoreRanges(req);
                            res.status = 206;
                            res.set_header("Content-Range", "bytes 0-9/10");
                            res.set_content(kBody, "application/octet-stream");
                        });
        // The rest of the file, cut off after 7 bytes.
        http.server.Get("/range-dies", [this](const httplib::Request& req, httplib::Response& res) {
            noteRange(req);
            res.set_content_provider(1000, "application/octet-stream",
                                     [](size_t, size_t, httplib::DataSink& sink) {
                                         sink.write("partial", 7);
                                         return false;
                                     });
        });
        // cpp-httplib answers a range request for a fixed body with 206.
        http.server.Get("/file", [this](const httplib::Request& req, httplib::Response& res) {
            noteRange(req);
            res.set_content(kBody, "application/octet-stream");
        });
        // Nothing past the asked start (416) of a file of 20 bytes.
        http.server.Get("/of-20", [this](const httplib::Request& req, httplib::Response& res) {
            noteRange(req);
            ignoreRanges(req);
            res.status = 416;
            res.set_header("Content-Range", "bytes */20");
        });
        // A server without ranges: the whole file comes with 200.
        http.server.Get("/no-ranges", [this](const httplib::Request& req, httplib::Response& res) {
            noteRange(req);
            ignoreRanges(req);
            res.set_content(kBody, "application/octet-stream");
        });
    }
    // cpp-httplib cuts the body to the ranges the request holds once the handler returns.
    static void ignoreRanges(const httplib::Request& req) {
        const_cast<httplib::Request&>(req).ranges.clear();
    }
    void noteRange(const httplib::Request& req) {
        const std::lock_guard lock(mutex);
        ranges.push_back(req.get_header_value("Range"));
    }
    std::vector<std::string> seenRanges() {
        const std::lock_guard lock(mutex);
        return ranges;
    }
    QString url(const char* path) const { return http.url(path); }

    std::mutex mutex;
    std::vector<std::string> ranges;
    // Declared last and so destroyed first, while the mutex and the list its handlers use still
    // exist.
    zktest::LoopbackServer http;
};

// The whole text expected on standard error, with its line end, so a second message would fail the
// comparison.
std::string statusLine(const QString& url, int status) {
    return QString("zelkit: %1: HTTP status %2\n").arg(url).arg(status).toStdString();
}

TEST(CliTransfers, AStatusOf400OrMoreFailsFetchGetAndDownloadAlike) {
    zktest::ManualClockScope noWaiting;
    TransferSite site;
    zktest::TempDir dir;
    // A target that already exists, to show that a failed download neither empties nor replaces
    // it.
    const QString kept = dir.write("kept.html", "as it was");
    struct Row {
        const char* path;
        int status;
        // The page that gave the status. For /moved it is /404, and the message has to name that
        // one.
        const char* finalPath;
    };
    for (const Row& row :
         {Row{"/404", 404, "/404"}, Row{"/500", 500, "/500"}, Row{"/moved", 404, "/404"}}) {
        const QString url = site.url(row.path);
        const std::string message = statusLine(site.url(row.finalPath), row.status);
        // Five command lines for each of the three addresses: to standard output, to a new file,
        // and over an existing file.
        for (const QStringList& args :
             {QStringList{"fetch", url}, QStringList{"fetch", url, "--out", dir.file("new.html")},
              QStringList{"get", url}, QStringList{"download", url, dir.file("new.html")},
              QStringList{"download", url, kept}}) {
            const auto r = runCli(args);
            const std::string what = args.join(' ').toStdString();
            EXPECT_EQ(r.code, 1) << what;
            EXPECT_EQ(r.out, "") << what;
            EXPECT_EQ(r.err, message) << what;
        }
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"kept.html"})
        << "nothing written, no temporary file left";
    EXPECT_EQ(dir.read("kept.html"), "as it was");

    // Below 400 the page is the result.
    EXPECT_EQ(runCli({"get", site.url("/page")}).out, "hello");
    // A failure prints nothing either, so only the exit code tells an empty page from a failed
    // one.
    const auto empty = runCli({"get", site.url("/empty")});
    EXPECT_EQ(empty.code, 0) << "an empty page is a page: " << empty.err;
    EXPECT_EQ(empty.out, "");
    EXPECT_EQ(runCli({"fetch", site.url("/page")}).out, "hello");
    EXPECT_EQ(runCli({"download", site.url("/page"), dir.file("page.txt")}).code, 0);
    EXPECT_EQ(dir.read("page.txt"), "hello");
}

TEST(CliTransfers, NetworkFailuresNameCurlsCodeItsMessageAndTheHost) {
    zktest::ManualClockScope noWaiting;
    TransferSite site;
    zktest::TempDir dir;
    // Connections to this port are refused, which gives every command below the same cause to
    // report.
    const int closed = zktest::closedPort();
    const QString dead = QString("http://127.0.0.1:%1/x").arg(closed);
    const std::string refused =
        QString("zelkit: 127.0.0.1:%1: curl error 7: Couldn't connect to server\n")
            .arg(closed)
            .toStdString();
    // The message names host and port but not the path, so one text serves both rows that ask for
    // /dies.
    const std::string partial =
        QString("zelkit: 127.0.0.1:%1: curl error 18: Transferred a partial file\n")
            .arg(site.http.port())
            .toStdString();
    // An engine file that points at the dead port, so that harvest runs into the same refusal as
    // fetch.
    const QString engine =
        dir.write("dead.engine",
                  "///BASICURL///" + dead.toUtf8() + "?q=#KEYWORD#\r\n///PAGEMUSTCONTAIN///R\r\n");
    struct Row {
        QStringList args;
        std::string message;  // the first line on stderr
    };
    // The research commands take a base address, so chopped(2) cuts the "/x" off the dead one and
    // leaves scheme, host and port.
    const std::vector<Row> rows = {
        {{"fetch", dead}, refused},
        {{"get", dead}, refused},
        {{"download", dead, dir.file("out.bin")}, refused},
        {{"harvest", "--engine", engine, "--topic", "t"}, refused},
        {{"research", "dog", "hats", "--meta-base", dead.chopped(2)}, refused},
        {{"research", "definitions", "hats", "--search-base", dead.chopped(2), "--rules", "<ol>",
          "</ol>", "<li>", "</li>"},
         refused},  // loaded in the lite engine
        {{"get", site.url("/dies")}, partial},
        {{"download", site.url("/dies"), dir.file("out.bin")}, partial},
    };
    for (const Row& row : rows) {
        const auto r = runCli(row.args);
        const std::string what = row.args.join(' ').toStdString();
        EXPECT_EQ(r.code, 1) << what;
        // Only the first line is compared, since a command may print more after it. Without any
        // line end, npos + 1 wraps to 0 and the empty string fails the comparison.
        EXPECT_EQ(r.err.substr(0, r.err.find('\n') + 1), row.message) << what << ": " << r.err;
    }
    // Neither failed download may leave out.bin or a partial file behind; the engine file is the
    // one the test wrote itself.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"dead.engine"});
}

TEST(CliTransfers, GetRefusesAnAddressThatCannotBeSentAtOnce) {
    zktest::ManualClockScope clock;
    // Both addresses are refused as wrong arguments, with exit code 2, although the text has the
    // form of a curl error. A network failure exits with 1.
    for (const auto& [url, message] :
         {std::pair{"http://[oops/", "curl error 3: URL using bad/illegal format or missing URL"},
          std::pair{"ftp://127.0.0.1/x", "curl error 1: Unsupported protocol"}}) {
        const int64_t start = clock.clock().monotonicNs();
        const auto r = runCli({"get", url});
        EXPECT_EQ(r.code, 2) << url;
        EXPECT_EQ(r.err, std::string("zelkit: ") + url + ": " + message + "\n");
        // The limit is 10 ms on the manual clock, far below one sleep loop of 278 ms, so even a
        // single pause would be noticed.
        EXPECT_LT(clock.clock().monotonicNs() - start, 10'000'000) << "no attempt, no pause";
    }
}

TEST(CliTransfers, GetAndHarvestTakeThePauseScale) {
    zktest::ManualClockScope clock;
    const QString dead = QString("http://127.0.0.1:%1/").arg(zktest::closedPort());
    const int64_t start = clock.clock().monotonicNs();
    // At scale 0.5 a loop of 278 ms takes 139 ms. Three attempts with two loops each make 834 ms,
    // which is 3 * 278; without the scale it would be 1668 ms.
    EXPECT_EQ(runCli({"get", dead, "--pause-scale", "0.5"}).code, 1);
    // Three attempts, each between two sleep loops of 278 ms, at half their length.
    EXPECT_NEAR(double(clock.clock().monotonicNs() - start) / 1e6, 3 * 278, 10);
    // The scale has an open lower and a closed upper bound: 0 is just outside, and 101 lies above
    // the 100 still allowed. The engine file "e" is never created, yet the complaint is about the
    // scale.
    for (const QStringList& args :
         {QStringList{"get", dead, "--pause-scale", "0"},
          QStringList{"harvest", "--engine", "e", "--topic", "t", "--pause-scale", "101"}}) {
        const auto r = runCli(args);
        EXPECT_EQ(r.code, 2) << args.join(' ').toStdString();
        EXPECT_NE(r.err.find("--pause-scale needs a number greater than 0 and at most 100"),
                  std::string::npos)
            << r.err;
    }
}

TEST(CliTransfers, ContinueResumesWithARangeOrStartsOver) {
    TransferSite site;
    zktest::TempDir dir;
    struct Row {
        const char* path;
        QByteArray have;
        std::string range;  // the Range header the server saw
        int code;
        QByteArray after;
    };
    const std::vector<Row> rows = {
        {.path = "/file", .have = "0123", .range = "bytes=4-", .code = 0, .after = "0123456789"},
        // The server sends the whole file: it replaces what was there.
        {.path = "/no-ranges",
         .have = "xxxx",
         .range = "bytes=4-",
         .code = 0,
         .after = "0123456789"},
        // Nothing past the end (416): the file stays as it is.
        {.path = "/file",
         .have = "0123456789",
         .range = "bytes=10-",
         .code = 0,
         .after = "0123456789"},
        // 416 from a server whose file is longer or shorter than FILE: FILE is not that
        // file whole; it is kept and the download fails.
        {.path = "/of-20", .have = "0123", .range = "bytes=4-", .code = 1, .after = "0123"},
        {.path = "/file",
         .have = "0123456789ab",
         .range = "bytes=12-",
         .code = 1,
         .after = "0123456789ab"},
        // A range the request did not ask for is refused, the file kept.
        {.path = "/wrong-range", .have = "0123", .range = "bytes=4-", .code = 1, .after = "0123"},
        // What came before the answer died stays appended, for the next resume.
        {.path = "/range-dies",
         .have = "0123",
         .range = "bytes=4-",
         .code = 1,
         .after = "0123partial"},
        // No file yet: a plain download.
        {.path = "/file", .have = "", .range = "", .code = 0, .after = "0123456789"},
    };
    for (const Row& row : rows) {
        const QString file = dir.file("resumed.bin");
        QFile::remove(file);
        if (!row.have.isEmpty()) dir.write("resumed.bin", row.have);
        site.ranges.clear();
        const auto r = runCli({"download", site.url(row.path), file, "--continue"});
        EXPECT_EQ(r.code, row.code) << row.path << " " << row.have.constData() << ": " << r.err;
        EXPECT_EQ(dir.read("resumed.bin"), row.after) << row.path << " " << row.have.constData();
        EXPECT_EQ(site.seenRanges(), std::vector<std::string>{row.range}) << row.path;
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"resumed.bin"});

    // A resumed download that dies keeps what came, ready to be resumed again.
    const QString file = dir.write("resumed.bin", "0123");
    const auto died = runCli({"download", site.url("/dies"), file, "--continue"});
    EXPECT_EQ(died.code, 1);
    EXPECT_EQ(dir.read("resumed.bin"), "0123") << "a 200 answer that died replaced nothing";
}

}  // namespace
