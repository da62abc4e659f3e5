// A batch script of 100 site lines on loopback through zBrowser's lite engine: each line opens
// a sign-up page, fills it from a form values file, finds the form by its text and submits it.
// Beside it, Python's mechanize runs the same steps against the same server. The runner's pauses
// are scaled (0.01, 0.001 and 0.0001 of a second each), as a host that drives many sites would
// set them; every site line waits through about seven of them (page completions, the form
// lookup, the values load, the waits for the two pages).
//   bench_batch [SITES]   (default 100)
#include <httplib.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <atomic>
#include <cstdio>
#include <thread>

#include <zelkit/browser/zbrowser.h>
#include <zelkit/platform/clock.h>
#include "count_argument.h"

namespace {

const char* kPage =
    "<html><head><title>Sign up</title></head><body>"
    "<form action=\"/search\" method=\"get\"><input name=\"q\"><input type=\"submit\"></form>"
    "<form id=\"regform\" action=\"/register\" method=\"post\">"
    "<input type=\"hidden\" name=\"token\" value=\"t-42\"><input name=\"user\">"
    "<input name=\"email\"><input type=\"password\" name=\"pass\">"
    "<select name=\"country\"><option value=\"\">Choose</option><option value=\"fr\">France"
    "</option><option value=\"de\">Germany</option></select>"
    "<input type=\"checkbox\" name=\"terms\" value=\"yes\"><textarea name=\"bio\"></textarea>"
    "<input type=\"submit\" name=\"send\" value=\"Sign up\"></form></body></html>";

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(bytes);
}

// Seconds for one batch of `sites` site lines, or a negative number when it went wrong.
double runBatch(const QString& base, const QString& folder, int sites, double scale,
                std::atomic<int>& welcomes) {
    QByteArray script;
    for (int i = 0; i < sites; ++i)
        script += QStringLiteral("%1/signup?site=%2;signup.txt;/regform/;autodetect\r\n")
                      .arg(base)
                      .arg(i)
                      .toUtf8();
    writeFile(folder + "/bench.batch", script);
    zelkit::platform::setPauseScale(scale);
    zelkit::zBrowser b;
    bool complete = false;
    b.BatchComplete.connect([&] { complete = true; });
    welcomes = 0;
    QElapsedTimer t;
    t.start();
    b.BatchNavigate(folder + "/bench.batch", folder, true, "", "", "");
    const double seconds = double(t.nsecsElapsed()) / 1e9;
    return complete && welcomes == sites ? seconds : -seconds;
}

}  // namespace

int main(int argc, char** argv) {
    const int sites = countArgument(argc, argv, 100, "bench_batch [SITES]   (default 100)");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const QString folder = dir.path();
    writeFile(folder + "/signup.txt",
              "user,site\r\nemail,site@example.test\r\npass,change-me\r\ncountry,de\r\n"
              "terms,#CHECK#\r\nbio,Made by the batch bench, line by line.\r\n");

    httplib::Server server;
    server.set_tcp_nodelay(true);
    // Both clients get the same plain bytes (see bench_browser).
    server.set_pre_routing_handler([](const httplib::Request& req, httplib::Response&) {
        const_cast<httplib::Request&>(req).headers.erase("Accept-Encoding");
        return httplib::Server::HandlerResponse::Unhandled;
    });
    std::atomic<int> welcomes{0};
    server.Get("/signup", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(kPage, "text/html");
    });
    server.Post("/register", [&](const httplib::Request& req, httplib::Response& res) {
        const bool ok = req.get_param_value("terms") == "yes" &&
                        req.get_param_value("country") == "de" &&
                        req.get_param_value("token") == "t-42";
        if (ok) ++welcomes;
        res.set_content(
            ok ? "<html><body>Welcome, <b>" + req.get_param_value("user") + "</b>!</body></html>"
               : std::string("<html><body>Sign-up <b>failed</b></body></html>"),
            "text/html");
    });
    const int port = server.bind_to_any_port("127.0.0.1");
    std::thread thread([&] { server.listen_after_bind(); });
    while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const QString base = QStringLiteral("http://127.0.0.1:%1").arg(port);

    int failures = 0;
    double lite01 = 0;
    for (double scale : {0.01, 0.001, 0.0001}) {
        const double s = runBatch(base, folder, sites, scale, welcomes);
        if (s < 0) ++failures;
        if (scale == 0.01) lite01 = s;
        std::printf("lite, pauses x%-5g: %d sites in %.3f s = %.1f sites/s%s\n", scale, sites,
                    std::abs(s), sites / std::abs(s), s < 0 ? " (WRONG RESULT)" : "");
    }

    QProcess py;
    py.start("/usr/bin/python3",
             {ZK_BATCH_MECHANIZE_SCRIPT, base, QString::number(sites), folder + "/signup.txt"});
    py.waitForFinished(600000);
    const QByteArray out = py.readAllStandardOutput().trimmed();
    bool ok = false;
    const double mech = out.toDouble(&ok);
    if (py.exitCode() == 0 && ok) {
        std::printf("mechanize:          %d sites in %.3f s = %.1f sites/s\n", sites, mech,
                    sites / mech);
        std::printf("lite (pauses x0.01) / mechanize: %.2fx\n", mech / lite01);
    } else {
        std::printf("mechanize: did not run (%s)\n",
                    (py.readAllStandardError() + out).trimmed().constData());
    }
    server.stop();
    thread.join();
    return failures == 0 ? 0 : 1;
}
