#include <QCoreApplication>
#include <iostream>

#include "cli.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments();
    args.removeFirst();
    zelkit::cli::Io io{std::cin, std::cout, std::cerr};
    const int code = zelkit::cli::run(args, io);
    std::cout.flush();
    return code;
}
