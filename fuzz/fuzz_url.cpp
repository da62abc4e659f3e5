// The lite engine's address resolver: an input read against a base. What it writes is
// ASCII, reads back as itself, begins with its scheme and ends with its fragment.

#include <zelkit/engines/lite_url_p.h>
#include "fuzz_support.h"

using namespace zelkit::lite;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto parts = zkfuzz::splitInput(zkfuzz::bytesOf(data, size), 2);
    const QString base = QString::fromUtf8(parts[0]), input = QString::fromUtf8(parts[1]);
    for (const bool windows1252 : {false, true}) {
        const auto url = parseUrl(input, base, windows1252);
        if (!url) continue;
        for (const QChar c : url->href)
            ZKFUZZ_CHECK(c.unicode() >= 0x20 && c.unicode() < 0x7F, "a character left unencoded");
        const auto again = parseUrl(url->href);
        ZKFUZZ_CHECK(again.has_value(), "the address written does not read");
        ZKFUZZ_CHECK(again->href == url->href, "the address written reads differently");
        ZKFUZZ_CHECK(url->href.startsWith(url->protocol),
                     "the address does not begin with its scheme");
        ZKFUZZ_CHECK(url->hash.isEmpty() || url->href.endsWith(url->hash),
                     "the fragment is not the address's end");
    }
    return 0;
}
