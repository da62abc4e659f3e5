#include <zelkit/net/zhttp.h>

#include <gtest/gtest.h>

#include <QTimer>
#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <thread>

#include "support/ftp_server.h"
#include "support/gate.h"
#include "support/limit_site.h"
#include "support/ports.h"
#include "support/temp_dir.h"
#include "support/wait.h"

using zelkit::zHTTP;
using zktest::LoopbackServer;

namespace {

using Headers = std::map<std::string, std::string>;

// Headers as they arrived, without the server's own bookkeeping entries.
Headers received(const httplib::Request& req) {
    Headers h;
    for (const auto& [name, value] : req.headers) {
        if (name == "REMOTE_ADDR" || name == "REMOTE_PORT" || name == "LOCAL_ADDR" ||
            name == "LOCAL_PORT")
            continue;
        h[name] = value;
    }
    return h;
}

// An origin server that records the headers of the last request.
struct Origin {
    Origin() {
        http.server.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content("not here", "text/html");
        });
        http.server.Get("/latin", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("caf\xE9", "text/html; charset=windows-1252");
        });
        http.server.Get("/utf8", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("caf\xC3\xA9", "text/html");
        });
        http.server.Get(".*", [this](const httplib::Request& req, httplib::Response& res) {
            const std::lock_guard lock(mutex);
            headers = received(req);
            res.set_content("page " + req.path, "text/html");
        });
    }
    Headers last() {
        const std::lock_guard lock(mutex);
        return headers;
    }
    std::mutex mutex;
    Headers headers;
    LoopbackServer http;  // last, so the server stops before the state its handlers use goes
};

// A forwarding proxy: takes the absolute address of each request and fetches it itself.
struct Proxy {
    Proxy() {
        http.server.Get(".*", [this](const httplib::Request& req, httplib::Response& res) {
            {
                const std::lock_guard lock(mutex);
                targets.push_back(req.target);
            }
            const std::string prefix = "http://";
            const std::string rest = req.target.substr(prefix.size());
            const std::string hostPort = rest.substr(0, rest.find('/'));
            httplib::Client origin("http://" + hostPort);
            httplib::Headers forward;
            for (const auto& [name, value] : received(req))
                if (name != "Host" && name != "Proxy-Connection") forward.emplace(name, value);
            auto answer = origin.Get(rest.substr(hostPort.size()), forward);
            res.set_content(answer ? "via proxy: " + answer->body : "proxy failed", "text/html");
        });
    }
    std::vector<std::string> seen() {
        const std::lock_guard lock(mutex);
        return targets;
    }
    std::mutex mutex;
    std::vector<std::string> targets;
    LoopbackServer http;
};

QString text(const zHTTP& h) {
    return h.RetrievedHTML().toString();
}

TEST(Http, SendsTheFourDefaultHeadersAndNoContentOpt) {
    Origin origin;
    zHTTP http;
    http.GetHTML(origin.http.url("/a page"), "", "", "", "", "", "");
    EXPECT_EQ(text(http), "page /a page");
    const Headers expected = {
        {"Host", "127.0.0.1:" + std::to_string(origin.http.port())},
        {"User-Agent", "Opera/9.80 (Windows NT 5.1) Presto/2.12.388 Version/12.10"},
        {"Accept",
         "text/html, application/xml;q=0.9, application/xhtml+xml, image/png, image/webp, "
         "image/jpeg, image/gif, image/x-xbitmap, */*;q=0.1"},
        {"Language", "s-En, en;q=0.9, en;q=0.8"},
        {"Charset", "ISO-8859-1,utf-8;q=0.7,*;q=0.7"},
    };
    EXPECT_EQ(origin.last(), expected);
}

TEST(Http, GivenHeaderValuesReplaceTheDefaults) {
    Origin origin;
    zHTTP http;
    http.GetHTML(origin.http.url("/"), "", "UA/1", "text/plain", "de", "utf-8", "no-cache");
    const Headers h = origin.last();
    EXPECT_EQ(h.at("User-Agent"), "UA/1");
    EXPECT_EQ(h.at("Accept"), "text/plain");
    EXPECT_EQ(h.at("Language"), "de");
    EXPECT_EQ(h.at("Charset"), "utf-8");
    EXPECT_EQ(h.at("Content-Opt"), "no-cache");

    http.GetHTMLBasic(origin.http.url("/basic"), "", "Basic/2");
    EXPECT_EQ(text(http), "page /basic");
    EXPECT_EQ(origin.last().at("User-Agent"), "Basic/2");
    EXPECT_EQ(origin.last().at("Language"), "s-En, en;q=0.9, en;q=0.8");
    EXPECT_EQ(origin.last().count("Content-Opt"), 0u);

    // A line break in a value would smuggle in a header of its own: the request is refused.
    http.GetHTML(origin.http.url("/"), "", "UA\r\nX-Evil: 1", "", "", "", "");
    EXPECT_TRUE(text(http).startsWith("ERROR ")) << text(http).toStdString();
    EXPECT_EQ(origin.last().count("X-Evil"), 0u);
}

TEST(Http, TheBodyArrivesWhateverTheStatusAndIsDecodedByItsCharset) {
    Origin origin;
    zHTTP http;
    http.GetHTML(origin.http.url("/missing"), "", "", "", "", "", "");
    EXPECT_EQ(text(http), "not here");
    http.GetHTML(origin.http.url("/latin"), "", "", "", "", "", "");
    EXPECT_EQ(text(http), QString::fromUtf8("caf\xC3\xA9"));
    http.GetHTML(origin.http.url("/utf8"), "", "", "", "", "", "");
    EXPECT_EQ(text(http), QString::fromUtf8("caf\xC3\xA9"));
}

TEST(Http, ProxyIsUsedOnlyWhenSwitchedOnAndGiven) {
    Origin origin;
    Proxy proxy;
    const QString viaProxy = QString("127.0.0.1:%1").arg(proxy.http.port());
    zHTTP http;
    EXPECT_FALSE(http.UseProxy());

    http.GetHTML(origin.http.url("/direct"), viaProxy, "", "", "", "", "");
    EXPECT_EQ(text(http), "page /direct");
    EXPECT_TRUE(proxy.seen().empty());

    QStringList announced;
    http.PropertyChanged.connect([&](const QString& n) { announced << n; });
    http.setUseProxy(true);
    EXPECT_EQ(announced, QStringList({"UseProxy"}));
    http.GetHTML(origin.http.url("/far"), "", "", "", "", "", "");
    EXPECT_EQ(text(http), "page /far") << "no proxy given: direct";

    http.GetHTML(origin.http.url("/far"), viaProxy, "Agent/3", "", "", "", "");
    EXPECT_EQ(text(http), "via proxy: page /far");
    ASSERT_EQ(proxy.seen().size(), 1u);
    EXPECT_EQ(proxy.seen()[0], origin.http.url("/far").toStdString());
    EXPECT_EQ(origin.last().at("User-Agent"), "Agent/3") << "headers pass through the proxy";

    // An https:// address never goes to the "http=" proxy.
    http.GetHTML(QString("https://127.0.0.1:%1/").arg(zktest::closedPort()), viaProxy, "", "", "",
                 "", "");
    EXPECT_TRUE(text(http).startsWith("ERROR 7 - ")) << text(http).toStdString();
    EXPECT_EQ(proxy.seen().size(), 1u);
}

TEST(Http, ASilentServerGivesTimeoutAfterTheLimit) {
    zktest::SilentPort silent;
    zHTTP http;
    EXPECT_EQ(http.WaitLimitMs(), 20'000);
    http.setWaitLimitMs(300);
    http.GetHTML(QString("http://127.0.0.1:%1/").arg(silent.port()), "", "", "", "", "", "");
    EXPECT_EQ(text(http), "TIMEOUT");
}

TEST(Http, FailuresGiveCurlsNumberAndPlainTextOnly) {
    Origin origin;
    zHTTP http;
    const int refused = zktest::closedPort();
    http.GetHTML(origin.http.url("/first"), "", "", "", "", "", "");
    ASSERT_EQ(text(http), "page /first");

    http.GetHTML(QString("http://127.0.0.1:%1/x").arg(refused), "", "", "", "", "", "");
    EXPECT_EQ(text(http), "ERROR 7 - Couldn't connect to server");

    http.GetHTML("", "", "", "", "", "", "");
    EXPECT_TRUE(text(http).startsWith("ERROR 3 - ")) << text(http).toStdString();

    // Neither the address nor the proxy's credentials are echoed.
    http.setUseProxy(true);
    http.GetHTML("http://user:pagepass@127.0.0.1:1/",
                 QString("bob:proxypass@127.0.0.1:%1").arg(refused), "", "", "", "", "");
    EXPECT_TRUE(text(http).startsWith("ERROR 7 - ")) << text(http).toStdString();
    EXPECT_FALSE(text(http).contains("pass"));
    EXPECT_FALSE(text(http).contains("127.0.0.1"));

    http.GetHTMLBasic("", "", "");
    EXPECT_TRUE(text(http).startsWith("ERROR 7 - ")) << "an empty address leaves the outcome";
}

TEST(Http, CertificatesAreVerified) {
    // A server whose certificate no authority signed (a test fixture, valid for 127.0.0.1).
    LoopbackServer tls(zktest::fixture("net/selfsigned.crt"),
                       zktest::fixture("net/selfsigned.key"));
    ASSERT_NE(tls.port(), 0) << "the certificate or key did not load";
    tls.server.Get("/", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("secret page", "text/html");
    });
    zHTTP http;
    http.GetHTML(tls.url("/"), "", "", "", "", "", "");
    EXPECT_TRUE(text(http).startsWith("ERROR 60 - ")) << text(http).toStdString();
}

TEST(Http, APageBeyondTheSizeLimitGivesAnErrorText) {
    LoopbackServer srv;
    zktest::serveEndless(srv, "/endless");
    zktest::serveAnnounced(srv, "/announced", size_t(10) << 30);
    const zktest::LimitsScope limits(zktest::smallLimits());
    for (const char* path : {"/endless", "/announced"}) {
        zHTTP http;
        http.GetHTML(srv.url(path), {}, {}, {}, {}, {}, {});
        EXPECT_EQ(http.RetrievedHTML().toString().toStdString(),
                  "ERROR 63 - Maximum file size exceeded: the body is larger than the limit of "
                  "1048576 bytes")
            << path;
    }
}

}  // namespace

TEST(Http, FetchesInAWorkerThreadWhileTheGuiThreadGoesOn) {
    // What the class documents: a zHTTP may live in another thread, so the thread of a window
    // runs its events while a fetch waits for its answer.
    zktest::Gate answer;
    LoopbackServer site;
    site.server.Get("/late", [&](const httplib::Request&, httplib::Response& res) {
        answer.wait(std::chrono::milliseconds(zktest::kGenerousMs));
        res.set_content("late page", "text/html");
    });
    std::atomic<bool> fetched = false;
    QString page;
    std::thread worker([&] {
        zHTTP http;
        http.GetHTMLBasic(site.url("/late"), QString(), QString());
        page = http.RetrievedHTML().toString();
        fetched = true;
    });
    bool ran = false;
    QTimer::singleShot(0, [&] { ran = true; });
    EXPECT_TRUE(zktest::waitUntil([&] { return ran; })) << "this thread's events run";
    EXPECT_FALSE(fetched) << "while the fetch still waits";
    answer.open();
    worker.join();
    EXPECT_EQ(page, "late page");
}
