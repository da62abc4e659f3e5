/*
 * Keeps a table of commands by name and carries out one command line with it. Commands enter the
 * table through addCommands; run calls dispatch, which answers help and version itself or hands
 * parsed arguments to the command found, and turns exceptions into exit codes. Around that, run
 * watches whether the output arrived. applicationFor parses the same arguments on its own and
 * stays silent about errors, which dispatch reports when it parses them again.
 */
#include "cli.h"

#include <unistd.h>

#include <iostream>
#include <map>
#include <ostream>

#include <zelkit/frame/error.h>
#include <zelkit/zelkit_version.h>
#include "commands.h"

namespace zelkit::cli {

namespace {
// A static inside the function exists from the first call on, so commands can be added during the
// static initialization of other files, whatever their order.
std::map<QString, Command>& commands() {
    static std::map<QString, Command> table;
    return table;
}

const Command* commandNamed(const QString& name) {
    const auto it = commands().find(name);
    return it == commands().end() ? nullptr : &it->second;
}

void usage(std::ostream& to) {
    to << "usage: zelkit COMMAND [ARGS...]   (zelkit COMMAND --help for details)\n"
          "       zelkit help COMMAND | --help | --version\n\n";
    for (const auto& [name, c] : commands()) {
        to << "  " << name.leftJustified(13).toStdString() << " " << c.summary << '\n';
    }
    to << "\nExit codes: 0 done; 1 the job failed (a look-up that found nothing, a failed "
          "transfer\n"
          "or site, output that could not be written: zelkit COMMAND: FILE: REASON); 2 a wrong\n"
          "command line or an input that cannot be read (a missing file included); 141 when\n"
          "standard output is a pipe closed early. zelkit COMMAND --help says what each means\n"
          "for that command.\n";
}

int unknownCommand(const QString& word, Io& io) {
    // A bare "--" has size 2 and is reported as a command, as is a single-dash word such as "-x".
    if (word.size() > 2 && word.startsWith(QLatin1String("--"))) {
        io.err << "zelkit: unknown option " << word.toStdString()
               << " (zelkit --help lists the commands)\n";
    } else {
        io.err << "zelkit: unknown command " << word.toStdString()
               << " (zelkit --help lists them)\n";
    }
    return 2;
}
}  // namespace

// The result is constant: it lets a namespace-scope variable make the call as its initializer. A
// name added twice keeps the later command.
bool addCommands(std::initializer_list<Command> list) {
    for (const Command& c : list) commands()[c.name] = c;
    return true;
}

Application applicationFor(const QStringList& args) {
    const Command* c = args.isEmpty() ? nullptr : commandNamed(args[0]);
    if (!c) return {};
    try {
        const Args a(args.mid(1), c->options);
        // Help only prints text, so a core application will do even beside --show.
        if (a.has(opt::help.name)) return {};
        const bool webengine =
            c->app == AppNeed::WidgetsForWebEngine && a.engine() == QLatin1String("webengine");
        const bool noSandbox = a.has(opt::noSandbox.name);
        if (a.has(opt::show.name))
            return {
                .widgets = true, .window = true, .webengine = webengine, .noSandbox = noSandbox};
        return {.widgets = c->app == AppNeed::Widgets || webengine,
                .webengine = webengine,
                .noSandbox = noSandbox};
    } catch (const UsageError&) {
        return {};
    }
}

namespace {
int dispatch(const QStringList& args, Io& io);
}

int run(const QStringList& args, Io& io) {
    // The process's standard output is written through a stream that keeps why a write failed
    // (a full disk, a closed pipe's EPIPE when SIGPIPE is ignored).
    std::unique_ptr<DescriptorOutput> own;
    std::unique_ptr<Io> ownIo;
    Io* use = &io;
    // Told by address: a caller that passes a stream of its own keeps it.
    if (&io.out == &std::cout) {
        // Text still buffered in std::cout has to leave before the new stream writes to the same
        // descriptor, or the two would arrive out of order.
        std::cout.flush();
        own = std::make_unique<DescriptorOutput>(STDOUT_FILENO);
        ownIo = std::make_unique<Io>(Io{io.in, *own, io.err});
        use = ownIo.get();
    }
    const int code = dispatch(args, *use);
    // Output that did not all arrive is a failure whatever the command made of its job.
    const QString lost = outputFailure(use->out);
    if (lost.isEmpty()) return code;
    const Command* c = args.isEmpty() ? nullptr : commandNamed(args[0]);
    io.err << "zelkit" << (c ? " " + std::string(c->name) : std::string()) << ": "
           << lost.toStdString() << '\n';
    // A failure code of the command stands; only 0 becomes 1.
    return code == 0 ? 1 : code;
}

namespace {
int dispatch(const QStringList& args, Io& io) {
    // A bare zelkit is a wrong command line: its usage goes where messages go.
    if (args.isEmpty()) {
        usage(io.err);
        return 2;
    }
    // The word help counts here only when it is alone; with a second word it reaches the branch
    // below, which can therefore read args[1].
    if (args[0] == "--help" || args[0] == "-h" || args == QStringList{"help"}) {
        usage(io.out);
        return 0;
    }
    if (args[0] == "--version") {
        if (args.size() > 1) {
            io.err << "zelkit --version: unexpected argument " << args[1].toStdString() << '\n';
            return 2;
        }
        io.out << "zelkit " << ZELKIT_VERSION_STRING << '\n';
        return 0;
    }
    // `zelkit help COMMAND` is `zelkit COMMAND --help`.
    if (args[0] == "help") {
        if (args.size() > 2) {
            io.err << "zelkit help: unexpected argument " << args[2].toStdString() << '\n';
            return 2;
        }
        return dispatch({args[1], opt::help.name}, io);
    }
    const Command* c = commandNamed(args[0]);
    if (!c) return unknownCommand(args[0], io);
    try {
        const Args a(args.mid(1), c->options);
        // Asked before check, so help is given even when check would refuse the rest of the line.
        if (a.has(opt::help.name)) {
            io.out << c->usage.toStdString();
            return 0;
        }
        a.check();
        return c->run(a, io);
    } catch (const UsageError& e) {
        // UsageError is itself a std::runtime_error, so its handler must stand before the general
        // one, or a wrong command line would exit 1.
        io.err << "zelkit " << c->name << ": " << e.what() << '\n';
        return 2;
    } catch (const std::exception& e) {
        io.err << "zelkit " << c->name << ": " << e.what() << '\n';
        return 1;
    }
}
}  // namespace

}  // namespace zelkit::cli
