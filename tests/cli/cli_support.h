#pragma once

#include <QStringList>
#include <sstream>
#include <string>

#include "cli.h"

namespace zktest {

// The outcome of one in-process run of the zelkit tool.
struct CliRun {
    int code;
    std::string out, err;
};

inline CliRun runCli(const QStringList& args, const std::string& input = {}) {
    std::istringstream in(input);
    std::ostringstream out, err;
    zelkit::cli::Io io{in, out, err};
    const int code = zelkit::cli::run(args, io);
    return {code, out.str(), err.str()};
}

}  // namespace zktest
