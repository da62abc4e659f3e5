#include "cli.h"

#include <functional>
#include <ostream>

#include "args.h"
#include "commands.h"
#include "frame/error.h"

namespace zelkit::cli {

namespace {
struct Command {
    const char* name;
    const char* summary;
    std::function<int(const QStringList&, Io&)> run;
};

const std::vector<Command>& commands() {
    static const std::vector<Command> table = {
        {"demo", "harvest items from the bundled sample page", cmdDemo},
        {"extract", "cut items out of a page between area and rule markers", cmdExtract},
        {"settings", "read and write settings files", cmdSettings},
        {"ini", "read values and sections of INI files", cmdIni},
        {"tag", "read <name>value</name> tags", cmdTag},
    };
    return table;
}

void usage(Io& io) {
    io.out << "usage: zelkit COMMAND [ARGS...]   (zelkit COMMAND --help for details)\n\n";
    for (const Command& c : commands()) io.out << "  " << c.name << "\t" << c.summary << '\n';
}
}  // namespace

int run(const QStringList& args, Io& io) {
    if (args.isEmpty()) {
        usage(io);
        return 2;
    }
    if (args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
        usage(io);
        return 0;
    }
    for (const Command& c : commands()) {
        if (args[0] != c.name) continue;
        try {
            return c.run(args.mid(1), io);
        } catch (const UsageError& e) {
            io.err << "zelkit " << c.name << ": " << e.what() << '\n';
            return 2;
        } catch (const Error& e) {
            io.err << "zelkit " << c.name << ": " << e.what() << '\n';
            return 1;
        } catch (const std::exception& e) {
            io.err << "zelkit " << c.name << ": " << e.what() << '\n';
            return 1;
        }
    }
    io.err << "zelkit: unknown command " << args[0].toStdString() << " (zelkit --help lists them)\n";
    return 2;
}

}  // namespace zelkit::cli
