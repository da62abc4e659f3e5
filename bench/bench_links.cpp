// Reading the links of big pages through zBrowser on loopback, as `zelkit browse URL links`
// does: load a page of N plain links and list its web links, on each engine, for pages of
// 1,000, 10,000 and 100,000 links (and the largest given). The time should grow as the page:
// a tenfold page within twelve times the time.
//   bench_links [LARGEST]   (default 100000)
#include <httplib.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <thread>

#include <zelkit/browser/zbrowser.h>
#include <zelkit/frame/list_model.h>
#include <zelkit/platform/clock.h>
#include "browser_ready.h"
#include "count_argument.h"

namespace {

std::string linksPage(int n) {
    std::string page = "<html><head><title>Links</title></head><body>";
    page.reserve(size_t(n) * 40 + 100);
    for (int i = 0; i < n; ++i)
        page += "<a href=\"/page/" + std::to_string(i) + "\">link " + std::to_string(i) + "</a>\n";
    return page + "</body></html>";
}

// Seconds from asking for the page to holding its links, or a negative number when the page
// did not come or its links are not all there.
double readLinks(const QString& engine, const QString& base, int n) {
    zelkit::zBrowser b(zelkit::platform::createBrowser(engine));
    QElapsedTimer t;
    t.start();
    b.Navigate2(base + "/links/" + QString::number(n));
    if (!waitReady(b)) return -1;
    zelkit::ListModel list;
    QString none;
    bool toEvent = false;
    b.GetPageLinks2(list, none, none, none, none, none, none, toEvent);
    const double s = double(t.nsecsElapsed()) / 1e9;
    return list.items().size() == n ? s : -1;
}

}  // namespace

int main(int argc, char** argv) {
    const int largest =
        countArgument(argc, argv, 100'000, "bench_links [LARGEST]   (default 100000)");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Chromium refuses to start as root with its sandbox; the bench loads only its own pages.
    if (::geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QApplication app(argc, argv);
    zelkit::platform::setPauseScale(0);

    httplib::Server server;
    server.set_tcp_nodelay(true);
    server.set_pre_routing_handler([](const httplib::Request& req, httplib::Response&) {
        const_cast<httplib::Request&>(req).headers.erase("Accept-Encoding");
        return httplib::Server::HandlerResponse::Unhandled;
    });
    server.Get(R"(/links/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
        res.set_content(linksPage(std::stoi(req.matches[1])), "text/html; charset=utf-8");
    });
    const int port = server.bind_to_any_port("127.0.0.1");
    std::thread thread([&] { server.listen_after_bind(); });
    while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const QString base = QStringLiteral("http://127.0.0.1:%1/").arg(port).chopped(1);

    std::vector<int> sizes;
    for (int n = 1000; n <= largest; n *= 10) sizes.push_back(n);
    if (sizes.empty() || sizes.back() != largest) sizes.push_back(largest);

    bool failed = false;
    QStringList engines{"lite"};
    QString reason;
    if (zelkit::platform::webEngineUsable(&reason))
        engines << "webengine";
    else
        std::printf("webengine: not run (%s)\n", reason.toUtf8().constData());
    for (const QString& engine : engines) {
        readLinks(engine, base, 10);  // the engine's start is no part of a page's time
        double previous = 0;
        for (int n : sizes) {
            const double s = readLinks(engine, base, n);
            if (s < 0) {
                std::printf("%-9s %7d links: failed\n", engine.toUtf8().constData(), n);
                failed = true;
                continue;
            }
            std::printf("%-9s %7d links: %7.3f s", engine.toUtf8().constData(), n, s);
            if (previous > 0) std::printf("  (%.1fx the time of the page before)", s / previous);
            std::printf("\n");
            std::fflush(stdout);
            previous = s;
        }
    }
    server.stop();
    thread.join();
    return failed ? 1 : 0;
}
