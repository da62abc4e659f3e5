#include <gtest/gtest.h>
#include <httplib.h>

#include <QDir>
#include <QFile>
#include <atomic>
#include <set>
#include <thread>

#include <zelkit/platform/http_client_p.h>
#include "support/env_scope.h"
#include "support/gate.h"
#include "support/limit_site.h"
#include "support/loopback_server.h"
#include "support/temp_dir.h"

using namespace zelkit::platform;

using zktest::LoopbackServer;

TEST(HttpClient, SendsHeadersInOrderAndReturnsBodyAndStatus) {
    LoopbackServer srv;
    std::string seenHeaders;
    srv.server.Get("/page", [&](const httplib::Request& req, httplib::Response& res) {
        seenHeaders = req.get_header_value("X-One") + "|" + req.get_header_value("X-Two");
        res.status = 201;
        res.set_header("X-Back", "yes");
        res.set_content("hello", "text/plain");
    });
    HttpRequest rq;
    rq.url = srv.url("/page");
    rq.headers = {{"X-One", "1"}, {"X-Two", "two words"}};
    const HttpResponse r = httpRequest(rq);
    EXPECT_TRUE(r.ok());
    EXPECT_EQ(r.curlError, "");
    EXPECT_EQ(r.status, 201);
    EXPECT_EQ(r.body, "hello");
    EXPECT_EQ(seenHeaders, "1|two words");
    bool found = false;
    for (const auto& [n, v] : r.headers) found |= (n == "X-Back" && v == "yes");
    EXPECT_TRUE(found);
}

TEST(HttpClient, PostsBodyAndUsesCustomVerbs) {
    LoopbackServer srv;
    srv.server.Post("/p", [](const httplib::Request& req, httplib::Response& res) {
        res.set_content("got:" + req.body, "text/plain");
    });
    srv.server.Put("/p", [](const httplib::Request& req, httplib::Response& res) {
        res.set_content("put:" + req.body, "text/plain");
    });
    HttpRequest rq;
    rq.url = srv.url("/p");
    rq.method = "POST";
    rq.body = "a=1&b=2";
    rq.hasBody = true;
    EXPECT_EQ(httpRequest(rq).body, "got:a=1&b=2");
    rq.method = "PUT";
    EXPECT_EQ(httpRequest(rq).body, "put:a=1&b=2");
}

TEST(HttpClient, RefusesHeaderValuesWithLineBreaks) {
    HttpRequest rq;
    rq.url = "http://127.0.0.1:1/";
    rq.headers = {{"X-Evil", "a\r\nHost: elsewhere"}};
    const HttpResponse r = httpRequest(rq);
    EXPECT_EQ(r.curlCode, 43);
    EXPECT_FALSE(r.curlError.isEmpty());
}

TEST(HttpClient, ErrorsCarryCurlNumberAndPlainMessage) {
    // Port 1 on loopback refuses the connection.
    HttpRequest rq;
    rq.url = "http://user:secret@127.0.0.1:1/x";
    const HttpResponse r = httpRequest(rq);
    EXPECT_EQ(r.curlCode, 7);
    EXPECT_FALSE(r.curlError.contains("secret"));
    EXPECT_FALSE(r.curlError.contains("127.0.0.1"));

    rq.url = "file:///etc/passwd";
    EXPECT_EQ(httpRequest(rq).curlCode, 1);  // unsupported protocol
}

TEST(HttpClient, TotalTimeLimitStopsASlowServer) {
    zktest::Gate release;  // outlives the server, whose handler waits at it
    LoopbackServer srv;
    srv.server.Get("/slow", [&](const httplib::Request&, httplib::Response& res) {
        release.wait(std::chrono::seconds(2));
        res.set_content("late", "text/plain");
    });
    HttpRequest rq;
    rq.url = srv.url("/slow");
    rq.totalTimeoutMs = 100;
    const HttpResponse r = httpRequest(rq);
    release.open();
    EXPECT_EQ(r.curlCode, 28);
}

TEST(HttpClient, ProxyAppliesToPlainHttpOnly) {
    LoopbackServer proxy;
    std::string target;
    proxy.server.Get(R"(.*)", [&](const httplib::Request& req, httplib::Response& res) {
        target = req.target;
        res.set_content("via proxy", "text/plain");
    });
    HttpRequest rq;
    rq.url = "http://example.invalid/some/page";
    rq.proxy = QStringLiteral("127.0.0.1:%1").arg(proxy.port());
    const HttpResponse r = httpRequest(rq);
    EXPECT_EQ(r.body, "via proxy");
    EXPECT_EQ(target, "http://example.invalid/some/page");

    // An https:// address ignores the proxy: port 1 refuses the direct connection, and the
    // proxy never sees a request.
    target.clear();
    rq.url = "https://127.0.0.1:1/";
    EXPECT_EQ(httpRequest(rq).curlCode, 7);
    EXPECT_EQ(target, "");
}

TEST(HttpClient, EncodesOnlyWhatCurlRefuses) {
    struct Row {
        const char* in;
        const char* out;
    } rows[] = {
        {"http://h/a b", "http://h/a%20b"},
        {"http://h/\"q\"<t>", "http://h/%22q%22%3Ct%3E"},
        {"http://h/%41?x=1&y=[2]#f", "http://h/%41?x=1&y=[2]#f"},
        {"http://h/\xc3\xa9\t", "http://h/%C3%A9%09"},
        {"http://u:p@b\xc3\xbc"
         "cher.example:8080/b\xc3\xbc"
         "ch",
         "http://u:p@xn--bcher-kva.example:8080/b%C3%BCch"},
    };
    for (const auto& row : rows) EXPECT_EQ(encodeUrl(QString::fromUtf8(row.in)), row.out) << row.in;
}

TEST(HttpClient, RequestWithSpacesReachesServerEncoded) {
    LoopbackServer srv;
    std::string path;
    srv.server.Get(R"(/a.*)", [&](const httplib::Request& req, httplib::Response& res) {
        path = req.path;
        res.set_content("ok", "text/plain");
    });
    HttpRequest rq;
    rq.url = srv.url("/a b");
    EXPECT_EQ(httpRequest(rq).body, "ok");
    EXPECT_EQ(path, "/a b");  // cpp-httplib decodes the path again
}

TEST(HttpClient, DownloadReplacesFileOnlyOnSuccess) {
    zktest::TempDir dir;
    LoopbackServer srv;
    srv.server.Get("/file", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(std::string(100000, 'x'), "application/octet-stream");
    });
    srv.server.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
        res.status = 404;
        res.set_content("not here", "text/plain");
    });
    srv.server.Get("/broken", [](const httplib::Request&, httplib::Response& res) {
        // Promises more than it sends, so the transfer ends short.
        res.set_content_provider(1000000, "application/octet-stream",
                                 [](size_t offset, size_t, httplib::DataSink& sink) {
                                     if (offset > 0) return false;
                                     sink.write(std::string(1000, 'y').data(), 1000);
                                     return true;
                                 });
    });
    const QString target = dir.write("out.bin", "old");

    HttpRequest rq;
    rq.outputPath = target;
    rq.url = srv.url("/missing");
    HttpResponse r = httpRequest(rq);
    EXPECT_EQ(r.status, 404);
    EXPECT_FALSE(r.fileWritten);
    EXPECT_EQ(dir.read("out.bin"), "old");

    rq.url = srv.url("/broken");
    r = httpRequest(rq);
    EXPECT_NE(r.curlCode, 0);
    EXPECT_FALSE(r.fileWritten);
    EXPECT_EQ(dir.read("out.bin"), "old");

    rq.url = srv.url("/file");
    r = httpRequest(rq);
    EXPECT_TRUE(r.ok());
    EXPECT_TRUE(r.fileWritten);
    EXPECT_TRUE(r.body.isEmpty());
    EXPECT_EQ(dir.read("out.bin"), QByteArray(100000, 'x'));
    // No temporary file is left behind.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"out.bin"});
}

TEST(HttpClient, ProgressCallbackCanAbort) {
    LoopbackServer srv;
    srv.server.Get("/big", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(std::string(2000000, 'z'), "application/octet-stream");
    });
    HttpRequest rq;
    rq.url = srv.url("/big");
    qint64 seen = 0;
    rq.onProgress = [&](qint64 got, qint64) {
        seen = got;
        return got == 0;
    };
    const HttpResponse r = httpRequest(rq);
    EXPECT_EQ(r.curlCode, 42);
    EXPECT_GT(seen, 0);
}

TEST(HttpClient, DecodesTheEncodingTheCallerAskedFor) {
    LoopbackServer srv;
    std::string askedFor;
    srv.server.Get("/z", [&](const httplib::Request& req, httplib::Response& res) {
        askedFor = req.get_header_value("Accept-Encoding");
        // qCompress gives a 4-byte length and then a zlib stream, which is HTTP's "deflate".
        const QByteArray packed = qCompress(QByteArray("squeezed text"), 9).mid(4);
        res.set_header("Content-Encoding", "deflate");
        res.set_content(packed.toStdString(), "text/plain");
    });
    HttpRequest rq;
    rq.url = srv.url("/z");
    rq.headers = {{"Accept-Encoding", "deflate"}};
    const HttpResponse r = httpRequest(rq);
    EXPECT_EQ(askedFor, "deflate");
    EXPECT_EQ(r.body, "squeezed text");
}

TEST(HttpClient, IgnoresProxyVariablesOfTheEnvironment) {
    LoopbackServer srv;
    srv.server.Get("/direct", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("direct", "text/plain");
    });
    const zktest::EnvScope proxy{{"http_proxy", "http://127.0.0.1:1"}};
    HttpRequest rq;
    rq.url = srv.url("/direct");
    const HttpResponse r = httpRequest(rq);
    EXPECT_EQ(r.body, "direct");
}

TEST(HttpClient, SendsNoHeadersOfItsOwn) {
    LoopbackServer srv;
    std::set<std::string> names;
    auto record = [&](const httplib::Request& req, httplib::Response& res) {
        names.clear();
        for (const auto& [name, value] : req.headers) {
            if (name.rfind("REMOTE_", 0) != 0 && name.rfind("LOCAL_", 0) != 0) names.insert(name);
        }
        res.set_content("ok", "text/plain");
    };
    srv.server.Get("/h", record);
    srv.server.Post("/h", record);
    HttpRequest rq;
    rq.url = srv.url("/h");
    httpRequest(rq);
    EXPECT_EQ(names, (std::set<std::string>{"Host"}));

    rq.method = "POST";
    rq.body = "a=1";
    rq.hasBody = true;
    rq.headers = {{"Accept", "text/html"}};
    EXPECT_EQ(httpRequest(rq).body, "ok");
    EXPECT_EQ(names, (std::set<std::string>{"Host", "Accept", "Content-Length", "Content-Type"}));

    rq.body = QByteArray(2'000'000, 'b');  // large enough for libcurl to want "Expect"
    rq.headers = {{"Content-Type", "application/octet-stream"}};
    EXPECT_EQ(httpRequest(rq).body, "ok");
    EXPECT_EQ(names, (std::set<std::string>{"Host", "Content-Length", "Content-Type"}));
}

// A body beyond its limit fails as it arrives, in memory and in a file, whether it announces
// its size, announces none, or inflates from a small compressed answer; a file never keeps
// part of it, and no temporary file is left.
TEST(HttpClientLimits, BodiesStopAtTheirSizeLimit) {
    LoopbackServer srv;
    zktest::serveEndless(srv, "/endless");
    zktest::serveAnnounced(srv, "/announced", size_t(10) << 30);
    zktest::serveInflating(srv, "/inflating", qsizetype(64) << 20);
    srv.server.Get("/fits", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(std::string(1 << 20, 'f'), "text/plain");  // exactly the limit
    });
    const zktest::LimitsScope limits(zktest::smallLimits());
    zktest::TempDir dir;
    for (const char* path : {"/endless", "/announced", "/inflating", "/fits"}) {
        for (const bool toFile : {false, true}) {
            SCOPED_TRACE(std::string(path) + (toFile ? " to a file" : " in memory"));
            HttpRequest rq;
            rq.url = srv.url(path);
            rq.headers = {{"Accept-Encoding", "deflate"}};
            if (toFile) rq.outputPath = dir.file("out.bin");
            const HttpResponse r = httpRequest(rq);
            if (std::string(path) == "/fits") {
                EXPECT_TRUE(r.ok()) << r.curlError.toStdString();
                EXPECT_EQ(toFile ? dir.read("out.bin").size() : r.body.size(), 1 << 20);
                QFile::remove(dir.file("out.bin"));
                continue;
            }
            EXPECT_EQ(r.curlCode, kTooLargeCode);
            EXPECT_TRUE(r.curlError.contains("limit of 1048576 bytes"))
                << r.curlError.toStdString();
            EXPECT_TRUE(r.body.isEmpty());
            EXPECT_FALSE(r.fileWritten);
            EXPECT_TRUE(QDir(dir.path()).isEmpty()) << "no file and no .part file";
        }
    }

    // A request's own limit wins over the library's.
    HttpRequest own;
    own.url = srv.url("/fits");
    own.maxBodyBytes = 1000;
    EXPECT_EQ(httpRequest(own).curlCode, kTooLargeCode);
}

// A download slower than the minimum rate over the window gives up and leaves no file; one
// above it completes. The server sets the pace on the library's clock.
TEST(HttpClientLimits, DownloadsBelowTheMinimumRateGiveUp) {
    zktest::ServerClockScope clock;
    LoopbackServer srv;
    zktest::serveTrickle(srv, "/trickle", clock.clock(), 2, 2000);  // 2 bytes a second
    zktest::ReceivedBytes received;
    zktest::serveSteady(srv, "/steady", clock.clock(), 64 * 1024, 32, received);  // 64 KiB a second
    zelkit::platform::TransferLimits l;
    l.minBytesPerSecond = 1024;
    l.rateWindowMs = 5'000;
    const zktest::LimitsScope limits(l);
    zktest::TempDir dir;

    // The steady body first: the trickle's server thread may go on moving the clock for a
    // moment after the transfer gave up on it.
    HttpRequest rq;
    rq.url = srv.url("/steady");
    rq.outputPath = dir.file("steady.bin");
    rq.onProgress = [&received](qint64 got, qint64) {
        received.set(got);
        return true;
    };
    const HttpResponse steady = httpRequest(rq);
    rq.onProgress = nullptr;
    EXPECT_TRUE(steady.ok()) << steady.curlError.toStdString();
    EXPECT_EQ(dir.read("steady.bin").size(), 32 * 64 * 1024);
    ASSERT_TRUE(QFile::remove(dir.file("steady.bin")));

    rq.url = srv.url("/trickle");
    rq.outputPath = dir.file("slow.bin");
    const HttpResponse slow = httpRequest(rq);
    EXPECT_EQ(slow.curlCode, kTooSlowCode);
    EXPECT_EQ(slow.curlError.toStdString(),
              "Operation too slow: less than 1024 bytes/sec transferred over 5000 ms");
    EXPECT_TRUE(QDir(dir.path()).isEmpty()) << "no file and no .part file";

    // A page kept in memory has its own time limit instead.
    HttpRequest page;
    page.url = srv.url("/trickle");
    page.maxBodyBytes = 20;
    EXPECT_EQ(httpRequest(page).curlCode, kTooLargeCode) << "read on past the rate window";
}
