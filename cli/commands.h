#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <functional>
#include <initializer_list>
#include <vector>

#include <zelkit/extract/extract_walk.h>

#include "cli.h"
#include "io.h"
#include "options.h"

namespace zelkit::cli {

// The application object a command runs on.
enum class AppNeed {
    Core,                 // a QCoreApplication
    Widgets,              // a QApplication
    WidgetsForWebEngine,  // a QApplication when its --engine is webengine
};

// A command of the tool, as its cmd_*.cpp file registers it.
struct Command {
    const char* name;
    const char* summary;  // its line in `zelkit --help`
    QString usage;        // `zelkit NAME --help` and `zelkit help NAME` print it
    AppNeed app = AppNeed::Core;
    std::vector<Option> options = {};  // those it takes besides --help
    // Runs the command on its parsed, checked words; returns the exit code.
    std::function<int(const Args& args, Io& io)> run;
};

// Adds commands to the tool, from a file's static initialisation:
// const bool registered = addCommands({{.name = "extract", ...}});
bool addCommands(std::initializer_list<Command> commands);

// The markers and options of an extraction walk, and its outcome (zelkit::walkPage).
using WalkOptions = ExtractWalk;
using WalkResult = ExtractWalkResult;
using zelkit::walkPage;

// The same walk over a page's bytes as read (a file's byte order mark included), for what
// `zelkit extract` prints: each item as its UTF-8 bytes, views into `page`.
struct WalkBytesResult {
    std::vector<QByteArrayView> items;
    QString missing;
    std::vector<QByteArray> kept;  // the items' bytes when the page was walked as text
};
WalkBytesResult walkPageBytes(QByteArray& page, const WalkOptions& options);

}  // namespace zelkit::cli
