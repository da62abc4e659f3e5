#include <QFileInfo>
#include <ostream>

#include <zelkit/extract/ztagparser.h>
#include <zelkit/files/zconfigfile.h>
#include <zelkit/files/zinireader.h>
#include <zelkit/frame/error.h>
#include "commands.h"
#include "json_lines.h"

namespace zelkit::cli {

namespace {
// A value looked up by name: the value's line, or with --json {"file", "name", "value"}.
void printValue(const Args& a, Io& io, const QString& file, const QString& name,
                const QString& value) {
    if (a.has(opt::json.name)) {
        QJsonObject record{{"name", name}, {"value", value}};
        if (!file.isEmpty()) record.insert("file", file);
        printJsonLine(io, record);
    } else {
        printLine(io, value);
    }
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
        const InputFile input(p[1], io);
        config.LoadConfigFile(input.path());
        printValue(a, io, p[1], p[2], config.ReadSetting(p[2]));
        return 0;
    }
    if (p[0] == "set") {
        a.expectPositional(4, 4);
        if (a.has(opt::json.name)) throw UsageError("set prints nothing; it takes no --json");
        refuseStreamName(p[1], "the settings file set writes");
        if (QFileInfo::exists(p[1])) {
            requireReadable(p[1]);
            config.LoadConfigFile(p[1]);
        }
        try {
            config.WriteSetting(p[2], p[3]);
        } catch (const Error& e) {
            throw UsageError(e.detail());
        }
        if (!config.SaveConfigFile(p[1])) throw UsageError("cannot write " + p[1]);
        return 0;
    }
    if (p[0] == "list") {
        a.expectPositional(2, 2);
        const InputFile input(p[1], io);
        config.LoadConfigFile(input.path());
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
        printValue(a, io, p[1], p[2], ini.GetPropertyValue(p[2]));
        return 0;
    }
    if (p[0] == "section") {
        a.expectPositional(4, 4);
        const InputFile input(p[1], io);
        ini.OpenIniFile(input.path());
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
    printValue(a, io, p[1] == QLatin1String("-") ? QString() : p[1], p[2],
               tags.ReadTag(readInput(p[1], io), p[2]));
    return 0;
}

const bool registered = addCommands({
    {
        .name = "settings",
        .summary = "read and write settings files",
        .usage = "usage: zelkit settings get FILE|- NAME [--json]\n"
                 "       zelkit settings set FILE NAME VALUE\n"
                 "       zelkit settings list FILE|- [--json]\n"
                 "FILE - reads standard input.\n"
                 "  --json  prints JSON Lines: get {\"file\", \"name\", \"value\"}, list one\n"
                 "          {\"file\", \"entry\"} an entry (as stored: ///NAME///value)\n",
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
                 "          {\"file\", \"line\"} a line\n",
        .options = {opt::json},
        .run = cmdIni,
    },
    {
        .name = "tag",
        .summary = "read <name>value</name> tags",
        .usage = "usage: zelkit tag read FILE|- NAME [--json]\n"
                 "  --json  prints {\"file\" (not for -), \"name\", \"value\"}\n",
        .options = {opt::json},
        .run = cmdTag,
    },
});
}  // namespace

}  // namespace zelkit::cli
