// The apply pass of a form values file (30 lines over a page of 300 inputs) on each engine:
// LoadFormValues as it runs now (the page read and written in one go), beside the same pass
// made of one call per element and line, as a script-driven engine would answer it otherwise.
//   bench_form_values [ROUNDS]   (default 20)
#include <httplib.h>
#include <unistd.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <thread>

#include <zelkit/browser/zbrowser.h>
#include <zelkit/platform/clock.h>
#include <zelkit/platform/yield_p.h>
#include "browser_ready.h"

namespace {

constexpr int kInputs = 300, kLines = 30;

// The pass one element and one line at a time.
void perCallPass(zelkit::platform::BrowserDocument& doc, const QStringList& names) {
    const int all = doc.allLength();
    for (int j = 1; j < all; ++j) {
        if (doc.tagName(j) != QLatin1String("INPUT")) continue;
        // Every comparison is a call of its own. Each of the 270 inputs without a line costs 30
        // name() calls and the 30 matching ones cost 1 to 30, which makes 8,565 in all, besides 30
        // setValue calls.
        for (const QString& n : names) {
            if (doc.name(j) != n) continue;
            doc.setValue(j, QStringLiteral("v"));
            break;
        }
    }
}

// One browser and one loaded page serve all the timings, so loading is never measured. rounds must
// be at least 1, as each figure is divided by it.
void run(const QString& engine, const QString& url, const QString& file, const QStringList& names,
         int rounds) {
    zelkit::zBrowser b(zelkit::platform::createBrowser(engine));
    b.Navigate2(url);
    if (!waitReady(b)) {
        std::printf("%s: the page did not load\n", engine.toUtf8().constData());
        return;
    }
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < rounds; ++i) b.LoadFormValues(file);
    const double pass = double(t.nsecsElapsed()) / 1e6 / rounds;
    auto doc = b.WebBrowser1().Document();
    t.restart();
    for (int i = 0; i < rounds; ++i) (void)doc->tagNamesAndNames();
    const double read = double(t.nsecsElapsed()) / 1e6 / rounds;
    t.restart();
    // One small call gives the base cost of asking the engine anything, to set against the
    // thousands that perCallPass makes.
    for (int i = 0; i < rounds; ++i) (void)doc->allLength();
    const double one = double(t.nsecsElapsed()) / 1e6 / rounds;
    std::vector<std::pair<int, QString>> writes;
    // Indexes 1, 11 and so on up to 291 spread the 30 writes through the page; they are positions
    // among all elements, not among the inputs.
    for (int k = 0; k < kLines; ++k) writes.emplace_back(1 + k * 10, QStringLiteral("w"));
    t.restart();
    for (int i = 0; i < rounds; ++i) {
        size_t done = 0;
        doc->setValues(writes, done);
    }
    const double write = double(t.nsecsElapsed()) / 1e6 / rounds;
    std::printf(
        "%-9s whole-page read %8.2f ms   write of %d values %8.2f ms   one small call "
        "%8.2f ms\n",
        engine.toUtf8().constData(), read, kLines, write, one);
    t.restart();
    for (int i = 0; i < rounds; ++i) perCallPass(*doc, names);
    const double perCall = double(t.nsecsElapsed()) / 1e6 / rounds;
    std::printf("%-9s LoadFormValues %8.2f ms   one call per element and line %8.2f ms\n",
                engine.toUtf8().constData(), pass, perCall);
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 20;
    // Qt picks its platform when QApplication is made, so the variable has to be set first; a
    // value from outside is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Chromium will not start as root with its sandbox, so only root without a setting of its own
    // gets this.
    if (::geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QApplication app(argc, argv);
    zelkit::platform::setPauseScale(0);

    std::string page = "<html><head><title>Bench</title></head><body><form>";
    for (int k = 0; k < kInputs; ++k) page += "<input name=\"f" + std::to_string(k) + "\">";
    page += "</form></body></html>";
    QTemporaryDir dir;
    QStringList names;
    QByteArray values;
    for (int k = 0; k < kLines; ++k) {
        // The step is 300 / 30 = 10, so k = 3 gives the name f30 and the line "f30,value 3", and
        // the matches are spread over the whole page.
        names << QStringLiteral("f%1").arg(k * (kInputs / kLines));
        values += names.back().toUtf8() + ",value " + QByteArray::number(k) + "\r\n";
    }
    const QString file = dir.filePath("values.txt");
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly)) return 1;
    f.write(values);
    // Closing flushes the lines, so LoadFormValues finds the complete file although f stays in
    // scope.
    f.close();

    httplib::Server server;
    server.Get("/form", [&](const httplib::Request&, httplib::Response& res) {
        res.set_content(page, "text/html");
    });
    // Binding before the thread starts makes the port known here, in time for the URL.
    const int port = server.bind_to_any_port("127.0.0.1");
    std::thread thread([&] { server.listen_after_bind(); });
    while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const QString url = QStringLiteral("http://127.0.0.1:%1/form").arg(port);

    run("lite", url, file, names, rounds);
    QString reason;
    // The webengine run gets a tenth of the rounds but at least one: the default 20 becomes 2.
    if (zelkit::platform::webEngineUsable(&reason))
        run("webengine", url, file, names, std::max(1, rounds / 10));
    else
        std::printf("webengine: not run (%s)\n", reason.toUtf8().constData());
    // stop() lets listen_after_bind return; without it join() would keep waiting. The join also
    // ensures that page outlives the thread serving it.
    server.stop();
    thread.join();
    return 0;
}
