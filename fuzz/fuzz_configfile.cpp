// The settings file: a file from the input is loaded, its settings are read and
// rewritten, and the file is saved and loaded again.

#include <zelkit/files/zconfigfile.h>
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zkfuzz::clearScratch();
    const QString path = zkfuzz::scratchPath(QStringLiteral("settings.cfg"));
    zkfuzz::writeFile(path, zkfuzz::bytesOf(data, size));

    zelkit::zConfigFile config;
    zkfuzz::expectOnlyLibraryErrors([&] {
        if (!config.LoadConfigFile(path)) return;
        // Names as the entries spell them: "///NAME///value".
        QStringList names;
        for (const QString& entry : config.entries().items()) {
            const qsizetype end = entry.indexOf(QLatin1String("///"), 3);
            names << (entry.startsWith(QLatin1String("///")) && end > 0 ? entry.mid(3, end - 3)
                                                                        : entry);
        }
        for (const QString& name : names) {
            const QString value = config.ReadSetting(name);
            config.WriteSetting(name, value + QStringLiteral(",x"));
            ZKFUZZ_CHECK(config.ReadSetting(name) == value + QStringLiteral(",x") ||
                             name.contains(QLatin1String("///")),
                         "a written setting does not read back");
        }
        const QString saved = zkfuzz::scratchPath(QStringLiteral("saved.cfg"));
        if (config.SaveConfigFile(saved)) config.LoadConfigFile(saved);
    });
    return 0;
}
