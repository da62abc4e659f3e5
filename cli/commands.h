#pragma once

#include <QString>
#include <QStringList>
#include <functional>

#include "cli.h"

namespace zelkit::cli {

// A command of the tool: takes the words after its name, returns the exit code.
using CommandFn = std::function<int(const QStringList& args, Io& io)>;

// Adds a command to the tool (see ZELKIT_CLI_COMMAND).
bool addCommand(const char* name, const char* summary, CommandFn run);

// Registers a command from its own cmd_*.cpp file:
// ZELKIT_CLI_COMMAND(extract, "cut items out of a page", cmdExtract)
#define ZELKIT_CLI_COMMAND(name, summary, fn) \
    static const bool zk_cli_registered_##name = ::zelkit::cli::addCommand(#name, summary, fn);

// The markers and options of an extraction walk.
struct WalkOptions {
    QString areaStart, areaEnd, ruleStart, ruleEnd;
    bool ruleIn = false;
    int addChars = 0;
};

// The outcome of a walk: the items cut, or the message of the marker that was missing.
struct WalkResult {
    QStringList items;
    QString missing;  // "" when the walk ended normally
};

// Walks `page` with a zParser in the calling order its clients use.
WalkResult walkPage(const QString& page, const WalkOptions& options);

}  // namespace zelkit::cli
