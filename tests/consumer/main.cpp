// A program outside the tree that uses the installed package.
//   consumer lite        uses the library without ever asking for the webengine engine, and
//                        checks that Qt WebEngine is not mapped into it;
//   consumer webengine   creates a webengine browser and loads a page from 127.0.0.1.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QApplication>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>

#include <zelkit/engines/browser.h>
#include <zelkit/extract/zparser.h>
#include <zelkit/frame/component.h>
#include <zelkit/frame/error.h>
#include <zelkit/frame/text_helpers.h>
#include <zelkit/platform/codepage.h>
#include <zelkit/platform/dialogs.h>
#include <zelkit/platform/yield.h>

namespace {
// Whether a library whose path holds `part` is mapped into this process.
bool mapped(const std::string& part) {
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);)
        if (line.find(part) != std::string::npos) return true;
    return false;
}

// A one-page HTTP site on 127.0.0.1: every request gets the same page.
class OnePageSite {
  public:
    OnePageSite() {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        if (bind(fd_, reinterpret_cast<sockaddr*>(&a), len) != 0 || listen(fd_, 8) != 0 ||
            getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len) != 0)
            return;
        port_ = ntohs(a.sin_port);
        thread_ = std::thread([this] {
            for (;;) {
                const int c = accept(fd_, nullptr, nullptr);
                if (c < 0) return;
                char request[4096];
                (void)!read(c, request, sizeof request);
                const std::string body =
                    "<html><head><title>t</title></head><body><p id=x>served on loopback</p>"
                    "</body></html>";
                const std::string answer =
                    "HTTP/1.0 200 OK\r\nContent-Type: text/html\r\nConnection: close\r\n"
                    "Content-Length: " +
                    std::to_string(body.size()) + "\r\n\r\n" + body;
                (void)!write(c, answer.data(), answer.size());
                close(c);
            }
        });
    }
    ~OnePageSite() {
        shutdown(fd_, SHUT_RDWR);
        close(fd_);
        if (thread_.joinable()) thread_.join();
    }
    QString url() const { return QStringLiteral("http://127.0.0.1:%1/").arg(port_); }
    bool up() const { return port_ != 0; }

  private:
    int fd_ = -1;
    int port_ = 0;
    std::thread thread_;
};

int lite() {
    zelkit::zParser p;
    p.setSource("<b>x</b>");
    p.setStartingAreaCode("<b>");
    const bool made = zelkit::ComponentFactory::create("Zelkit.zParser") != nullptr;
    // The shared helpers, the code page and the dialogs are part of the installed API.
    const bool helpers = zelkit::SplitText("a,b,,c", ",").size() == 4;
    zelkit::platform::setFileCodePage(zelkit::platform::CodePage::Windows1252);
    const bool codePage =
        zelkit::platform::fileCodePage() == zelkit::platform::CodePage::Windows1252;
    auto scripted = std::make_shared<zelkit::platform::ScriptedDialogs>();
    scripted->queueAnswer(zelkit::platform::msgbox::No);
    zelkit::platform::setDialogs(scripted);
    const bool dialogs =
        zelkit::platform::dialogs().messageBox("?", zelkit::platform::msgbox::YesNo, "t") ==
        zelkit::platform::msgbox::No;
    zelkit::platform::setDialogs(nullptr);
    zelkit::platform::yieldEvents();
    const bool lite = zelkit::platform::createBrowser("lite") != nullptr;
    const bool noWebEngine = !mapped("WebEngine");
    std::printf(
        "parser %d, factory %d, helpers %d, code page %d, dialogs %d, lite %d, "
        "Qt WebEngine not mapped %d\n",
        int(p.StartingAreaCodeFound()), int(made), int(helpers), int(codePage), int(dialogs),
        int(lite), int(noWebEngine));
    return p.StartingAreaCodeFound() && made && helpers && codePage && dialogs && lite &&
                   noWebEngine
               ? 0
               : 1;
}

int webengine(int argc, char** argv) {
    // Before the application object, as Qt WebEngine wants.
    QString reason;
    if (!zelkit::platform::loadBrowserEngine("webengine", &reason)) {
        std::printf("the webengine engine cannot be loaded: %s\n", qPrintable(reason));
        return 1;
    }
    QApplication app(argc, argv);
    OnePageSite site;
    if (!site.up()) return 1;
    try {
        auto browser = zelkit::platform::createBrowser("webengine");
        bool complete = false;
        browser->DocumentComplete.connect([&](zelkit::platform::BrowserObject o, const QString&) {
            if (o == browser->Object()) complete = true;
        });
        browser->Navigate2(site.url());
        // A cold Chromium on a busy machine takes a while: wait for the page, not a duration.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(3);
        QTimer tick;  // wakes the loop below to look at the clock
        tick.start(100);
        while (!complete && std::chrono::steady_clock::now() < deadline)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        const auto doc = browser->Document();
        const bool served = complete && doc && doc->innerHTML().contains("served on loopback");
        std::printf("complete %d, page %d, Qt WebEngine mapped %d\n", int(complete), int(served),
                    int(mapped("WebEngine")));
        return served ? 0 : 1;
    } catch (const zelkit::Error& e) {
        std::printf("webengine: %s\n", e.what());
        return 1;
    }
}
}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "lite") return lite();
    if (mode == "webengine") return webengine(argc, argv);
    std::fprintf(stderr, "usage: consumer lite|webengine\n");
    return 2;
}
