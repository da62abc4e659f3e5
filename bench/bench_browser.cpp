// Form round trips through zBrowser on loopback: open a form page, fill five fields, submit
// and read the answer, 200 times with the lite engine (pauses scaled to 0) in one browser and
// in a new browser per site, beside Python's mechanize doing the same against the same server,
// and shorter runs of the webengine engine.
//   bench_browser [ROUNDS]   (default 200)
#include <httplib.h>
#include <unistd.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QProcess>
#include <cstdio>
#include <thread>

#include <zelkit/browser/zbrowser.h>
#include <zelkit/platform/clock.h>
#include <zelkit/platform/yield_p.h>
#include "browser_ready.h"
#include "count_argument.h"

namespace {

std::string formPage() {
    std::string page =
        "<html><head><title>Bench</title></head><body><form action=\"/submit\" "
        "method=\"post\">";
    for (int k = 0; k < 5; ++k) page += "<input type=\"text\" name=\"f" + std::to_string(k) + "\">";
    return page + "<input type=\"submit\" name=\"go\" value=\"Send\"></form></body></html>";
}

// One round trip: open the form, fill five fields, submit, read; false when it went wrong.
bool roundTrip(zelkit::zBrowser& b, const QString& base, int i) {
    b.Navigate2(base + "/form");
    if (!waitReady(b)) return false;
    auto doc = b.WebBrowser1().Document();
    for (int k = 0; k < 5; ++k)
        doc->setValue(doc->formElement(0, k), QStringLiteral("value %1-%2").arg(i).arg(k));
    b.setReady(false);
    b.SubmitForm(0, "autodetect");
    if (!waitReady(b)) return false;
    return b.GetSourceCode().contains(QStringLiteral("f4=value %1-4").arg(i));
}

// Seconds for `rounds` round trips, each in a browser of its own (as a host that drives many
// sites makes one per site), or a negative number when one went wrong.
double runNewBrowsers(const QString& engine, const QString& base, int rounds) {
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < rounds; ++i) {
        zelkit::zBrowser b(zelkit::platform::createBrowser(engine));
        if (!roundTrip(b, base, i)) return -1;
    }
    return double(t.nsecsElapsed()) / 1e9;
}

// Seconds for `rounds` round trips, or a negative number when one went wrong.
double runZBrowser(const QString& engine, const QString& base, int rounds) {
    zelkit::zBrowser b(zelkit::platform::createBrowser(engine));
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < rounds; ++i) {
        if (!roundTrip(b, base, i)) return -1;
    }
    return double(t.nsecsElapsed()) / 1e9;
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = countArgument(argc, argv, 200, "bench_browser [ROUNDS]   (default 200)");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Chromium refuses to start as root with its sandbox; the bench loads only its own pages.
    if (::geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QApplication app(argc, argv);
    zelkit::platform::setPauseScale(0);

    httplib::Server server;
    server.set_tcp_nodelay(true);
    // mechanize asks for plain bodies and the lite engine, as browsers do, for compressed ones;
    // cpp-httplib would spend more time compressing than either client spends on a page, so
    // the server sends every client the same plain bytes.
    server.set_pre_routing_handler([](const httplib::Request& req, httplib::Response&) {
        const_cast<httplib::Request&>(req).headers.erase("Accept-Encoding");
        return httplib::Server::HandlerResponse::Unhandled;
    });
    const std::string page = formPage();
    server.Get("/form", [&](const httplib::Request&, httplib::Response& res) {
        res.set_content(page, "text/html");
    });
    server.Post("/submit", [](const httplib::Request& req, httplib::Response& res) {
        std::string body = "<html><body><ul>";
        for (const auto& [k, v] : req.params) body += "<li>" + k + "=" + v + "</li>";
        res.set_content(body + "</ul></body></html>", "text/html");
    });
    const int port = server.bind_to_any_port("127.0.0.1");
    std::thread thread([&] { server.listen_after_bind(); });
    while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const QString base = QStringLiteral("http://127.0.0.1:%1").arg(port);

    const double lite = runZBrowser("lite", base, rounds);
    std::printf("lite:      %d sites in %.3f s = %.1f sites/s\n", rounds, lite, rounds / lite);
    const double liteNew = runNewBrowsers("lite", base, rounds);
    std::printf("lite, new browser per site: %d sites in %.3f s = %.1f sites/s\n", rounds, liteNew,
                rounds / liteNew);

    QProcess py;
    py.start("/usr/bin/python3", {ZK_MECHANIZE_SCRIPT, base, QString::number(rounds)});
    // The server answers from its own thread while this one waits for Python.
    py.waitForFinished(600000);
    const QByteArray out = py.readAllStandardOutput().trimmed();
    bool ok = false;
    const double mech = out.toDouble(&ok);
    if (py.exitCode() == 0 && ok) {
        std::printf("mechanize: %d sites in %.3f s = %.1f sites/s\n", rounds, mech, rounds / mech);
        std::printf("lite / mechanize: %.2fx\n", mech / lite);
    } else {
        std::printf("mechanize: did not run (%s)\n",
                    (py.readAllStandardError() + out).trimmed().constData());
    }

    QString reason;
    if (zelkit::platform::webEngineUsable(&reason)) {
        const int webRounds = std::min(rounds, 50);
        const double web = runZBrowser("webengine", base, webRounds);
        std::printf("webengine: %d sites in %.3f s = %.1f sites/s\n", webRounds, web,
                    webRounds / web);
        const double webNew = runNewBrowsers("webengine", base, webRounds);
        std::printf("webengine, new browser per site: %d sites in %.3f s = %.1f sites/s\n",
                    webRounds, webNew, webRounds / webNew);
    } else {
        std::printf("webengine: not run (%s)\n", reason.toUtf8().constData());
    }
    server.stop();
    thread.join();
    return lite < 0 || liteNew < 0 ? 1 : 0;
}
