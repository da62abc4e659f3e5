// The INI reader: an INI file from the input, with its own lines used as section
// and property names.

#include <zelkit/files/zinireader.h>
#include <zelkit/frame/list_model.h>
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zkfuzz::clearScratch();
    const QString path = zkfuzz::scratchPath(QStringLiteral("file.ini"));
    zkfuzz::writeFile(path, zkfuzz::bytesOf(data, size));

    zelkit::zIniReader ini;
    zkfuzz::expectOnlyLibraryErrors([&] {
        ini.OpenIniFile(path);
        const QStringList lines = ini.lstContents().items();
        // A few lines as section bounds and names, so the work stays linear per input.
        const qsizetype n = std::min<qsizetype>(lines.size(), 8);
        zelkit::ListModel section;
        for (qsizetype i = 0; i < n; ++i) {
            const QString& line = lines[i];
            ini.ExtractSectionToListBox(line, lines[(i + 1) % lines.size()], section);
            const qsizetype eq = line.indexOf(u'=');
            ini.GetPropertyValue(eq > 0 ? line.left(eq) : line);
        }
        ini.GetPropertyValue(QStringLiteral("name"));
        int32_t high = 0, low = 0;
        if (!lines.isEmpty()) {
            high = int32_t(lines.size());
            low = int32_t(lines[0].size()) - 1;
        }
        ini.GetFileSize(high, low);
    });
    return 0;
}
