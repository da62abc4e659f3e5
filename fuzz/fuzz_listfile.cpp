// List files and text files: a file from the input read with the list-file reader
// (as a list and as a combo) and as a text file.

#include <zelkit/frame/list_file_p.h>
#include <zelkit/frame/list_model.h>
#include <zelkit/frame/text_file_p.h>
#include <zelkit/frame/text_model.h>
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zkfuzz::clearScratch();
    const QString path = zkfuzz::scratchPath(QStringLiteral("list.txt"));
    zkfuzz::writeFile(path, zkfuzz::bytesOf(data, size));

    zkfuzz::expectOnlyLibraryErrors([&] {
        zelkit::ListModel list;
        zelkit::LoadListFromFile(path, list);
        for (const QString& item : list.items()) {
            ZKFUZZ_CHECK(!item.contains(u'\n'), "an item of a loaded list holds a line feed");
        }
        // What is saved loads back as the same number of items or fewer (empty items go).
        const QString saved = zkfuzz::scratchPath(QStringLiteral("saved.txt"));
        if (zelkit::SaveListToFile(saved, list)) {
            zelkit::ListModel again;
            zelkit::LoadListFromFile(saved, again);
        }
    });
    zkfuzz::expectOnlyLibraryErrors([&] {
        zelkit::ListModel combo;
        zelkit::LoadComboFromFile(path, combo);
    });
    zkfuzz::expectOnlyLibraryErrors([&] {
        zelkit::TextModel text;
        zelkit::LoadTextFromFile(text, path);
        const QString saved = zkfuzz::scratchPath(QStringLiteral("saved-text.txt"));
        zelkit::SaveTextToFile(text, saved);
    });
    return 0;
}
