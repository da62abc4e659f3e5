/*
 * Looks up, lists and changes values in settings files, INI files and tagged text. Each command
 * checks its sub-command and argument count, loads the input into a library reader and prints
 * through printValue or printLines, which choose between plain lines and JSON. The look-ups test
 * for the name themselves before asking the reader for its value, because an empty value must
 * count as found while an absent name exits 1 silently. Only the set sub-command writes: it loads
 * an existing file, changes one entry and saves the whole.
 */
#include <unistd.h>

#include <QFileInfo>
#include <cerrno>
#include <ostream>
#include <stdexcept>

#include <zelkit/extract/ztagparser.h>
#include <zelkit/files/zconfigfile.h>
#include <zelkit/files/zinireader.h>
#include <zelkit/frame/error.h>
#include <zelkit/frame/list_model.h>
#include <zelkit/frame/text_search.h>
#include <zelkit/platform/paths_p.h>
#include "commands.h"
#include "json_lines.h"

namespace zelkit::cli {

namespace {
// A value looked up by name: the value's line, or with --json {"file", "name", "value"}.
void printValue(const Args& a, Io& io, const QString& file, const QString& name,
                const QString& value) {
    // An empty file name leaves "file" out of the record; cmdTag passes one for standard input.
    // Plain output prints the value alone, so an empty value gives an empty line.
    if (a.has(opt::json.name)) {
        QJsonObject record{{"name", name}, {"value", value}};
        if (!file.isEmpty()) record.insert("file", file);
        printJsonLine(io, record);
    } else {
        printLine(io, value);
    }
}

// A look-up that finds nothing prints nothing and exits 1, as `git config --get` does.
constexpr char kNotFoundHelp[] =
    "Exits 0 when NAME was found (its value, even an empty one, is printed), 1 when FILE holds\n"
    "no NAME (nothing is printed), 2 for a wrong command line or a FILE that cannot be read.\n";

// Why a file could not be replaced, as the system says it of its folder.
QString whyNotWritten(const QString& file) {
    // Called once a save has failed, when only a bool is known. The folder is probed instead of
    // the file, because replacing a file needs write permission on the folder that holds it.
    const QFileInfo info(platform::normalizePath(file));
    errno = 0;
    if (::access(QFile::encodeName(info.absolutePath()).constData(), W_OK) != 0)
        return writeFailure(file, errno);
    // The folder is writable, so the cause lies elsewhere: a path that names a directory is
    // reported as such, and anything else as a general input/output error.
    return writeFailure(file, info.isDir() ? EISDIR : EIO);
}

// Lines of a file: one a line, or with --json {"file", KEY}.
void printLines(const Args& a, Io& io, const QString& file, const char* key,
                const QStringList& lines) {
    for (const QString& line : lines) {
        if (a.has(opt::json.name)) {
            printJsonLine(io, {{"file", file}, {key, line}});
        } else {
            printLine(io, line);
        }
    }
}

int cmdSettings(const Args& a, Io& io) {
    const QStringList& p = a.positional();
    if (p.isEmpty()) throw UsageError("missing sub-command (get, set or list)");
    zConfigFile config;
    config.InitProperties();
    if (p[0] == "get") {
        a.expectPositional(3, 3);
        // The object must outlive the load, as its path may be that of a temporary copy of
        // standard input.
        const InputFile input(p[1], io);
        config.LoadConfigFile(input.path());
        // Entries are stored as ///NAME///value, so the name "Color" gives the key "///COLOR///",
        // which starts the entry "///COLOR///red". The closing slashes keep the name "Col" from
        // matching that entry.
        const QString key = "///" + upperSameLength(p[2]) + "///";
        bool found = false;
        for (const QString& entry : config.entries().items())
            found = found || entry.startsWith(key);
        if (!found) return 1;
        printValue(a, io, p[1], p[2], config.ReadSetting(p[2]));
        return 0;
    }
    if (p[0] == "set") {
        a.expectPositional(4, 4);
        if (a.has(opt::json.name)) throw UsageError("set prints nothing; it takes no --json");
        refuseStreamName(p[1], "the settings file set writes");
        // A file that does not exist is no error: set then starts from an empty configuration. An
        // existing one is loaded first so that its other entries are saved again, and it must be
        // readable, or they would be lost in the save.
        if (QFileInfo::exists(p[1])) {
            requireReadable(p[1]);
            config.LoadConfigFile(p[1]);
        }
        try {
            config.WriteSetting(p[2], p[3]);
        } catch (const Error& e) {
            // Nothing has been saved at this point, so a refused name or value leaves the file as
            // it was.
            throw UsageError(e.detail());
        }
        // A runtime_error, not a UsageError, because the command line was right and the documented
        // exit code for a failed write is 1.
        if (!config.SaveConfigFile(p[1]))
            throw std::runtime_error(whyNotWritten(p[1]).toStdString());
        return 0;
    }
    if (p[0] == "list") {
        a.expectPositional(2, 2);
        const InputFile input(p[1], io);
        config.LoadConfigFile(input.path());
        // The name is reported as the user typed it, not as the path actually read.
        printLines(a, io, p[1], "entry", config.entries().items());
        return 0;
    }
    throw UsageError("unknown sub-command " + p[0] + " (get, set or list)");
}

int cmdIni(const Args& a, Io& io) {
    const QStringList& p = a.positional();
    if (p.isEmpty()) throw UsageError("missing sub-command (get or section)");
    zIniReader ini;
    if (p[0] == "get") {
        a.expectPositional(3, 3);
        const InputFile input(p[1], io);
        ini.OpenIniFile(input.path());
        // The reader takes the first line that holds the name, in any case.
        bool found = false;
        // The lines come from input.path(), not p[1], since standard input has already been
        // consumed when FILE is "-". find counts positions from 1 and gives 0 for no match: "port"
        // in "Port=80" gives 1.
        for (const QString& line : readPlainLines(input.path(), io))
            found = found || find(1, line, p[2], Compare::Text) != 0;
        if (!found) return 1;
        printValue(a, io, p[1], p[2], ini.GetPropertyValue(p[2]));
        return 0;
    }
    if (p[0] == "section") {
        a.expectPositional(4, 4);
        const InputFile input(p[1], io);
        ini.OpenIniFile(input.path());
        // ExtractSectionToListBox delivers its lines by filling a list model. When it adds none,
        // nothing is printed and the exit code is still 0.
        ListModel lines;
        ini.ExtractSectionToListBox(p[2], p[3], lines);
        printLines(a, io, p[1], "line", lines.items());
        return 0;
    }
    throw UsageError("unknown sub-command " + p[0] + " (get or section)");
}

int cmdTag(const Args& a, Io& io) {
    const QStringList& p = a.positional();
    if (p.isEmpty() || p[0] != "read") throw UsageError("expected: tag read FILE|- NAME");
    a.expectPositional(3, 3);
    zTagParser tags;
    const QString text = readInput(p[1], io);
    // Only the name is lower-cased, not the text: "Title" looks for "<title>", and a text that
    // holds just "<Title>" exits 1.
    if (!text.contains("<" + lowerSameLength(p[2]) + ">")) return 1;  // as ReadTag finds it
    printValue(a, io, p[1] == QLatin1String("-") ? QString() : p[1], p[2],
               tags.ReadTag(text, p[2]));
    return 0;
}

// Wrapping kNotFoundHelp in QString makes each + a string concatenation; two character arrays
// cannot be added.
const bool registered = addCommands({
    {
        .name = "settings",
        .summary = "read and write settings files",
        .usage = "usage: zelkit settings get FILE|- NAME [--json]\n"
                 "       zelkit settings set FILE NAME VALUE\n"
                 "       zelkit settings list FILE|- [--json]\n"
                 "FILE - reads standard input.\n"
                 "  --json  prints JSON Lines: get {\"file\", \"name\", \"value\"}, list one\n"
                 "          {\"file\", \"entry\"} an entry (as stored: ///NAME///value)\n"
                 "get: " +
                 QString(kNotFoundHelp) +
                 "set and list exit 0 when done, 1 when FILE cannot be written (zelkit\n"
                 "settings: FILE: REASON), 2 for a wrong command line or an unreadable FILE.\n",
        .options = {opt::json},
        .run = cmdSettings,
    },
    {
        .name = "ini",
        .summary = "read values and sections of INI files",
        .usage = "usage: zelkit ini get FILE|- NAME [--json]\n"
                 "       zelkit ini section FILE|- BEGIN END [--json]\n"
                 "FILE - reads standard input.\n"
                 "  --json  prints JSON Lines: get {\"file\", \"name\", \"value\"}, section one\n"
                 "          {\"file\", \"line\"} a line\n"
                 "get: " +
                 QString(kNotFoundHelp) +
                 "section exits 0 (an empty section prints nothing), 2 for a wrong command line\n"
                 "or an unreadable FILE.\n",
        .options = {opt::json},
        .run = cmdIni,
    },
    {
        .name = "tag",
        .summary = "read <name>value</name> tags",
        .usage = "usage: zelkit tag read FILE|- NAME [--json]\n"
                 "  --json  prints {\"file\" (not for -), \"name\", \"value\"}\n" +
                 QString(kNotFoundHelp),
        .options = {opt::json},
        .run = cmdTag,
    },
});
}  // namespace

}  // namespace zelkit::cli
