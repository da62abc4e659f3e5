// zelkit-gallery: shows the library's visual controls on one window.
//   zelkit-gallery                       opens the window
//   zelkit-gallery --screenshot FILE.png renders the window offscreen to FILE.png and exits
//   --size WxH                           resizes the window once shown (the controls follow)
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPixmap>
#include <cstdio>
#include <cstring>

#include "engine_chatter.h"
#include "gallery_window.h"

int main(int argc, char** argv) {
    const char* screenshot = nullptr;
    int width = 0, height = 0;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::puts("usage: zelkit-gallery [--screenshot FILE.png] [--size WxH]");
            return 0;
        }
        if (std::strcmp(argv[i], "--screenshot") == 0) {
            if (i + 1 >= argc) {
                std::fputs("zelkit-gallery: --screenshot needs a file name\n", stderr);
                return 2;
            }
            screenshot = argv[++i];
        } else if (std::strcmp(argv[i], "--size") == 0) {
            if (i + 1 >= argc || std::sscanf(argv[i + 1], "%dx%d", &width, &height) != 2 ||
                width <= 0 || height <= 0) {
                std::fputs("zelkit-gallery: --size needs a size such as 1024x700\n", stderr);
                return 2;
            }
            ++i;
        } else if (std::strncmp(argv[i], "--", 2) == 0) {
            std::fprintf(stderr, "zelkit-gallery: unknown option %s\n", argv[i]);
            return 2;
        }  // single-dash options are Qt's own
    }
    // A screenshot needs no display.
    if (screenshot && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Offscreen there is no OpenGL: the browser draws in software rather than trying and
    // falling back.
    if (screenshot && qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND"))
        qputenv("QT_QUICK_BACKEND", "software");

    // Chromium will not start as root with its sandbox on.
    if (geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");

    gallery::quietenEngineChatter();
    QApplication app(argc, argv);
    QApplication::setStyle("Fusion");
    gallery::GalleryWindow window;
    window.show();
    if (width > 0) window.resize(width, height);
    if (!screenshot) return app.exec();

    window.prepareScreenshot();
    // Give the browser up to ten seconds to show its page.
    QElapsedTimer waited;
    waited.start();
    while (!window.browserReady() && waited.elapsed() < 10000) {
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    for (int i = 0; i < 20; ++i) QApplication::processEvents(QEventLoop::AllEvents, 20);
    const QImage image = window.grab().toImage();
    if (!image.save(QString::fromLocal8Bit(screenshot), "PNG")) {
        std::fprintf(stderr, "zelkit-gallery: cannot write %s\n", screenshot);
        return 1;
    }
    return 0;
}
