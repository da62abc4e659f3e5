#include "cli.h"

#include <map>
#include <ostream>

#include <zelkit/frame/error.h>
#include "args.h"
#include "commands.h"

namespace zelkit::cli {

namespace {
struct Command {
    QString summary;
    CommandFn run;
};

std::map<QString, Command>& commands() {
    static std::map<QString, Command> table;
    return table;
}

void usage(Io& io) {
    io.out << "usage: zelkit COMMAND [ARGS...]   (zelkit COMMAND --help for details)\n\n";
    for (const auto& [name, c] : commands()) {
        io.out << "  " << name.leftJustified(13).toStdString() << " " << c.summary.toStdString()
               << '\n';
    }
}
}  // namespace

bool addCommand(const char* name, const char* summary, CommandFn run) {
    commands()[name] = Command{summary, std::move(run)};
    return true;
}

int run(const QStringList& args, Io& io) {
    if (args.isEmpty()) {
        usage(io);
        return 2;
    }
    if (args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
        usage(io);
        return 0;
    }
    auto it = commands().find(args[0]);
    if (it == commands().end()) {
        io.err << "zelkit: unknown command " << args[0].toStdString()
               << " (zelkit --help lists them)\n";
        return 2;
    }
    const std::string name = args[0].toStdString();
    try {
        return it->second.run(args.mid(1), io);
    } catch (const UsageError& e) {
        io.err << "zelkit " << name << ": " << e.what() << '\n';
        return 2;
    } catch (const std::exception& e) {
        io.err << "zelkit " << name << ": " << e.what() << '\n';
        return 1;
    }
}

}  // namespace zelkit::cli
