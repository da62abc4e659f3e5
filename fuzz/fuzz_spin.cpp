// The spin engine: spin syntax from the input expands to a text without "{"
// (a malformed text gives ""), never longer than the input.

#include <zelkit/frame/list_model.h>
#include <zelkit/frame/text_model.h>
#include <zelkit/spin/spin_engine_p.h>
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = zkfuzz::text(zkfuzz::bytesOf(data, size));
    zelkit::TextModel txtTemp;
    zelkit::ListModel lstTemp;
    zkfuzz::expectOnlyLibraryErrors([&] {
        const QString out = zelkit::SpinText(text, txtTemp, lstTemp);
        ZKFUZZ_CHECK(out.size() <= text.size(), "a variant longer than its source");
        ZKFUZZ_CHECK(!text.contains(u'{') ? out == text : !out.contains(u'{'),
                     "a variant still holds spin syntax");
    });
    return 0;
}
