#include <signal.h>
#include <unistd.h>

#include <QApplication>
#include <QCoreApplication>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>

#include <zelkit/engines/browser.h>
#include <zelkit/platform/staged_file_p.h>
#include "cli.h"
#include "keep_until_exit.h"
#include "sandbox_choice.h"
#include "temporary_folder.h"

namespace {
// Ctrl-C or a kill in the middle of a download must not leave its ".part" file behind, nor a
// command its temporary folder.
extern "C" void onInterrupt(int sig) {
    zelkit::platform::StagedFile::removeLiveFiles();
    zelkit::cli::TemporaryFolder::removeLiveFolders();
    _exit(128 + sig);
}
void removePartialFilesOnInterrupt() {
    struct sigaction sa {};
    sa.sa_handler = onInterrupt;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
}
}  // namespace

int main(int argc, char** argv) {
    removePartialFilesOnInterrupt();
    // The command and its options say which application it runs on: a widget one for the
    // webengine engine or a window, else a core one.
    const auto need = zelkit::cli::applicationFor(QStringList(argv + 1, argv + argc));
    std::unique_ptr<QCoreApplication> app;
    if (need.widgets) {
        const bool display = !qEnvironmentVariableIsEmpty("DISPLAY") ||
                             !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
        if (!need.window || !display) {
            if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
                qputenv("QT_QPA_PLATFORM", "offscreen");
        }
        if (need.webengine) zelkit::cli::applySandboxChoice(need.noSandbox, std::cerr);
        // Before the application object, as Qt WebEngine wants; a failure is reported by the
        // command when it asks for the engine.
        if (need.webengine) zelkit::platform::loadBrowserEngine(QStringLiteral("webengine"));
        app = std::make_unique<QApplication>(argc, argv);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    QStringList args = app->arguments();
    args.removeFirst();
    zelkit::cli::Io io{std::cin, std::cout, std::cerr};
    const int code = zelkit::cli::run(args, io);
    std::cout.flush();
    // A command has closed what it wrote when it returns. Without a widget application (and
    // the Chromium processes one may have started) the tool ends here and leaves freeing its
    // memory and unloading Qt to the system, which does it at once; so does a command that
    // kept something large until the end.
    if (!need.widgets || zelkit::cli::anythingKeptUntilExit()) {
        std::fflush(nullptr);
        std::quick_exit(code);
    }
    return code;
}
