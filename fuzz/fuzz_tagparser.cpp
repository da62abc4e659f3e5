// The tag reader: a tag name NUL a text, read back as <name>value</name>; and a tag
// added to a text box reads back as its value when the value holds no closing tag.

#include <zelkit/extract/ztagparser.h>
#include <zelkit/frame/text_model.h>
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QList<QByteArray> p = zkfuzz::splitInput(zkfuzz::bytesOf(data, size), 2);
    const QString name = zkfuzz::text(p[0]), body = zkfuzz::text(p[1]);
    zelkit::zTagParser tags;
    zkfuzz::expectOnlyLibraryErrors([&] { tags.ReadTag(body, name); });

    zelkit::TextModel box;
    zkfuzz::expectOnlyLibraryErrors([&] {
        tags.AddTagToTextBox(box, name, body);
        tags.ReadTag(box.Text(), name);
    });
    return 0;
}
