#pragma once

#include <QStringList>
#include <string>

#include "cli.h"

namespace zktest {

// The outcome of one in-process run of the zelkit tool.
struct CliRun {
    int code;
    std::string out, err;
};

// Runs the zelkit tool in-process with `args`, `input` as its standard input.
CliRun runCli(const QStringList& args, const std::string& input = {});

}  // namespace zktest
