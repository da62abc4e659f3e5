// The area/rule extractor walking a page, with its four markers and the
// characters added to the rule start taken from the input:
//   area start NUL area end NUL rule start NUL rule end NUL add-chars NUL page
// Every walk must end: each pass either moves past an item or ends the area.

#include <zelkit/extract/zparser.h>
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QList<QByteArray> p = zkfuzz::splitInput(zkfuzz::bytesOf(data, size), 6);
    const QString areaStart = zkfuzz::text(p[0]), areaEnd = zkfuzz::text(p[1]);
    const QString ruleStart = zkfuzz::text(p[2]), ruleEnd = zkfuzz::text(p[3]);
    const int16_t addChars = int16_t(p[4].toInt());
    const QString page = zkfuzz::text(p[5]);

    zelkit::zParser parser;
    zkfuzz::expectOnlyLibraryErrors([&] {
        parser.Reset();
        parser.setCurrentPosition(qint64(0));
        parser.setSource(page);
        if (parser.ErrorFound()) return;
        parser.setStartingAreaCode(areaStart);
        if (!parser.StartingAreaCodeFound()) return;
        parser.setEndingAreaCode(areaEnd);
        if (!parser.EndingAreaCodeFound()) return;
        // An item is at least one character of the page apart from the last, so a walk
        // takes at most one pass per character and one to find the area used up.
        const qsizetype maxPasses = page.size() + 2;
        for (qsizetype pass = 0; !parser.EndOfArea(); ++pass) {
            ZKFUZZ_CHECK(pass <= maxPasses, "the walk does not end after %lld passes",
                         (long long)pass);
            zelkit::skipOnError([&] { parser.setStartingRuleAddChars(addChars); });
            zelkit::skipOnError([&] { parser.setStartingRuleCode(ruleStart); });
            if (!parser.StartingRuleCodeFound()) return;
            zelkit::skipOnError([&] { parser.setEndingRuleCode(ruleEnd); });
            if (!parser.EndingRuleCodeFound()) return;
            zelkit::skipOnError([&] { parser.setStartingRuleCodeIn(false); });
            zelkit::skipOnError([&] { parser.Extract(); });
            if (parser.EndOfArea()) return;
            const QString item = parser.ExtractedText().toString();
            ZKFUZZ_CHECK(item.size() <= page.size(), "an item longer than the page");
        }
    });
    // The replace-all with markers from the input, both comparison modes.
    zkfuzz::expectOnlyLibraryErrors([&] { parser.StrReplace(page, ruleStart, ruleEnd, 0); });
    zkfuzz::expectOnlyLibraryErrors([&] { parser.StrReplace(page, areaStart, areaEnd, 1); });
    return 0;
}
