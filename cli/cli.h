#pragma once

#include <QString>
#include <QStringList>
#include <iosfwd>

namespace zelkit::cli {

// Where a command reads and writes: stdout for results, stderr for messages.
struct Io {
    std::istream& in;
    std::ostream& out;
    std::ostream& err;
};

// The application object a command line needs: a widget one (that may show a window) or a
// core one. A wrong command line needs a core one, to say what is wrong.
struct Application {
    bool widgets = false;
    bool window = false;
    bool webengine = false;  // its browser engine is webengine
    bool noSandbox = false;  // --no-sandbox: Chromium may run without its sandbox
};
Application applicationFor(const QStringList& args);

// Runs `zelkit ARGS...` (args without the program name) and returns the exit
// code: 0 success, 1 the job failed, 2 bad arguments or unreadable input.
int run(const QStringList& args, Io& io);

// The bytes of an example file built into the tool ("engines/sample-search.engine",
// "batch/signup.batch", ...: names under examples/), nullptr for another name.
const char* exampleFile(const char* name);

}  // namespace zelkit::cli
