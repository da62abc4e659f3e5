#include <signal.h>
#include <unistd.h>

#include <QApplication>
#include <QCoreApplication>
#include <iostream>
#include <memory>

#include <zelkit/platform/staged_file_p.h>
#include "cli.h"

namespace {
// Ctrl-C or a kill in the middle of a download must not leave its ".part" file behind.
extern "C" void onInterrupt(int sig) {
    zelkit::platform::StagedFile::removeLiveFiles();
    _exit(128 + sig);
}
void removePartialFilesOnInterrupt() {
    struct sigaction sa {};
    sa.sa_handler = onInterrupt;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
}

// The webengine browser needs a widget application; everything else runs on a
// plain core application.
bool wantsWidgets(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "webengine" || a == "--engine=webengine" || a == "--show") return true;
    }
    return false;
}
bool wantsWindow(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--show") return true;
    }
    return false;
}
}  // namespace

int main(int argc, char** argv) {
    removePartialFilesOnInterrupt();
    std::unique_ptr<QCoreApplication> app;
    if (wantsWidgets(argc, argv)) {
        const bool display = !qEnvironmentVariableIsEmpty("DISPLAY") ||
                             !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
        if (!wantsWindow(argc, argv) || !display) {
            if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
                qputenv("QT_QPA_PLATFORM", "offscreen");
        }
        // Chromium will not start as root with its sandbox on.
        if (geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX")) {
            qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
        }
        app = std::make_unique<QApplication>(argc, argv);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    QStringList args = app->arguments();
    args.removeFirst();
    zelkit::cli::Io io{std::cin, std::cout, std::cerr};
    const int code = zelkit::cli::run(args, io);
    std::cout.flush();
    return code;
}
