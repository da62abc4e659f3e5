// The start-up floor: a program that links Qt Core, Gui, Widgets and Network as the zelkit
// tool does, prints a line and exits. `zelkit --help` can start no faster than this.
#include <QApplication>
#include <QNetworkAccessManager>
#include <cstdio>

int main(int argc, char** argv) {
    // Referenced, so the linker keeps every library the tool links.
    if (argc > 99) {
        QApplication app(argc, argv);
        QNetworkAccessManager manager;
        return app.exec();
    }
    std::puts("usage: bare_qt");
    return 0;
}
