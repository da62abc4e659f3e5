/*
 * Runs the tool's entry point on in-memory streams, handing tests its exit code, stdout and stderr
 * as strings.
 */
#include "cli/cli_support.h"

#include <sstream>

#include "cli.h"

namespace zktest {

CliRun runCli(const QStringList& args, const std::string& input) {
    std::istringstream in(input);
    std::ostringstream out, err;
    zelkit::cli::Io io{in, out, err};
    const int code = zelkit::cli::run(args, io);
    return {code, out.str(), err.str()};
}

}  // namespace zktest
