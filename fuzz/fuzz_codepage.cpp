// The code-page decoder: file bytes to text and back. Valid UTF-8 comes back as the
// same bytes (a leading byte-order mark aside); anything else is read as Windows-1252,
// which holds every byte, so it comes back as the same bytes through that page.

#include <QStringDecoder>

#include <zelkit/platform/codepage_p.h>
#include "fuzz_support.h"

using namespace zelkit::platform;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes = zkfuzz::bytesOf(data, size);
    const QString text = decodeFile(bytes);

    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString checked = utf8.decode(bytes);
    if (!utf8.hasError()) {
        const QByteArray bom("\xEF\xBB\xBF");
        const QByteArray expected = bytes.startsWith(bom) ? bytes.mid(3) : bytes;
        setFileCodePage(CodePage::Utf8);
        ZKFUZZ_CHECK(encodeForFile(text) == expected, "valid UTF-8 does not come back");
    } else {
        setFileCodePage(CodePage::Windows1252);
        ZKFUZZ_CHECK(encodeForFile(text) == bytes, "Windows-1252 bytes do not come back");
        setFileCodePage(CodePage::Utf8);
    }

    // Line by line: a file of one encoding reads as a whole; a mixed one keeps every line.
    const QString lines = decodeTextLines(bytes);
    if (!utf8.hasError()) ZKFUZZ_CHECK(lines == text, "valid UTF-8 read line by line differs");
    if (!bytes.contains('\n') && !bytes.contains('\r') && !bytes.startsWith("\xEF\xBB\xBF"))
        ZKFUZZ_CHECK(lines == text, "a single line reads differently");

    const QString latin = fromWindows1252(bytes);
    ZKFUZZ_CHECK(latin.size() == bytes.size(), "one character per byte");
    ZKFUZZ_CHECK(toWindows1252(latin) == bytes, "Windows-1252 round trip");
    for (QChar c : text) {
        const QChar through = throughWindows1252(c);
        ZKFUZZ_CHECK(through == c || through == QChar(u'?'), "a character changes on its way");
    }
    // Any text, also one that Windows-1252 cannot hold, encodes to one byte per character.
    ZKFUZZ_CHECK(toWindows1252(text).size() == text.size(), "one byte per character");
    return 0;
}
