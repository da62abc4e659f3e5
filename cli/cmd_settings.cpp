#include <QFileInfo>
#include <ostream>

#include <zelkit/extract/ztagparser.h>
#include <zelkit/files/zconfigfile.h>
#include <zelkit/files/zinireader.h>
#include <zelkit/frame/error.h>
#include "commands.h"

namespace zelkit::cli {

namespace {
int cmdSettings(const Args& a, Io& io) {
    const QStringList& p = a.positional();
    if (p.isEmpty()) throw UsageError("missing sub-command (get, set or list)");
    zConfigFile config;
    config.InitProperties();
    if (p[0] == "get") {
        a.expectPositional(3, 3);
        requireReadable(p[1]);
        config.LoadConfigFile(p[1]);
        printLine(io, config.ReadSetting(p[2]));
        return 0;
    }
    if (p[0] == "set") {
        a.expectPositional(4, 4);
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
        requireReadable(p[1]);
        config.LoadConfigFile(p[1]);
        for (const QString& entry : config.entries().items()) printLine(io, entry);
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
        requireReadable(p[1]);
        ini.OpenIniFile(p[1]);
        printLine(io, ini.GetPropertyValue(p[2]));
        return 0;
    }
    if (p[0] == "section") {
        a.expectPositional(4, 4);
        requireReadable(p[1]);
        ini.OpenIniFile(p[1]);
        ListModel lines;
        ini.ExtractSectionToListBox(p[2], p[3], lines);
        for (const QString& line : lines.items()) printLine(io, line);
        return 0;
    }
    throw UsageError("unknown sub-command " + p[0] + " (get or section)");
}

int cmdTag(const Args& a, Io& io) {
    const QStringList& p = a.positional();
    if (p.isEmpty() || p[0] != "read") throw UsageError("expected: tag read FILE|- NAME");
    a.expectPositional(3, 3);
    zTagParser tags;
    printLine(io, tags.ReadTag(readInput(p[1], io), p[2]));
    return 0;
}

const bool registered = addCommands({
    {
        .name = "settings",
        .summary = "read and write settings files",
        .usage = "usage: zelkit settings get FILE NAME\n"
                 "       zelkit settings set FILE NAME VALUE\n"
                 "       zelkit settings list FILE\n",
        .run = cmdSettings,
    },
    {
        .name = "ini",
        .summary = "read values and sections of INI files",
        .usage = "usage: zelkit ini get FILE NAME\n"
                 "       zelkit ini section FILE BEGIN END\n",
        .run = cmdIni,
    },
    {
        .name = "tag",
        .summary = "read <name>value</name> tags",
        .usage = "usage: zelkit tag read FILE|- NAME\n",
        .run = cmdTag,
    },
});
}  // namespace

}  // namespace zelkit::cli
