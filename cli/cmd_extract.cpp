#include <ostream>

#include <zelkit/extract/extract_walk_p.h>
#include <zelkit/extract/zparser.h>
#include <zelkit/extract/zparser_bytes_p.h>
#include <zelkit/platform/codepage_p.h>
#include "commands.h"
#include "json_lines.h"

namespace zelkit::cli {

WalkBytesResult walkPageBytes(QByteArray& page, const WalkOptions& o) {
    WalkBytesResult r;
    // The page's text is what decoding its bytes gives: without the file's mark, which the
    // decoding drops, and as text where the bytes cannot be walked as they are.
    const QByteArrayView bom("\xEF\xBB\xBF");
    const bool marked = page.startsWith(bom);
    if (marked) page.remove(0, bom.size());
    if (!ParserBytes::walkable(page, {o.areaStart, o.areaEnd, o.ruleStart, o.ruleEnd},
                               o.addChars)) {
        if (marked) page.prepend(bom);
        const WalkResult text = walkPage(platform::decodeTextLines(page), o);
        page = QByteArray();
        for (const QString& item : text.items) r.kept.push_back(item.toUtf8());
        for (const QByteArray& item : r.kept) r.items.push_back(item);
        r.missing = text.missing;
        return r;
    }
    bool any = false;
    r.missing = walkParser(
        o, [&](zParser& p) { ParserBytes::setSource(p, page); },
        [&](zParser& p) {
            const QByteArrayView item = ParserBytes::extracted(p);
            if (item.isEmpty()) return;
            r.items.push_back(item);
            any = true;
        },
        any);
    return r;
}

namespace {
const char* kUsage =
    "usage: zelkit extract --area-start S --area-end E --rule-start S --rule-end E\n"
    "                      [--rule-in] [--add-chars N] [--json] [FILE|-]\n"
    "Prints each item found between the rule markers inside the area, one a line\n"
    "(--json: one JSON object a line, {\"item\"}). Reads standard input when FILE is - or\n"
    "missing.\n"
    "Exits 0 when the walk ended normally (items printed, maybe none), 1 when a marker was\n"
    "not found (\"zelkit extract: MESSAGE\" on stderr: Inicio/Fin de Area No Encontrado for\n"
    "the area, Inicio/Fin de Regla No Encontrado for the first rule), 2 for a wrong command\n"
    "line or an unreadable FILE.\n";

int cmdExtract(const Args& a, Io& io) {
    a.expectPositional(0, 1);
    WalkOptions o;
    for (const char* flag : {"--area-start", "--area-end", "--rule-start", "--rule-end"}) {
        if (!a.has(flag)) throw UsageError(QString(flag) + " is required");
    }
    o.areaStart = a.value("--area-start");
    o.areaEnd = a.value("--area-end");
    o.ruleStart = a.value("--rule-start");
    o.ruleEnd = a.value("--rule-end");
    o.ruleIn = a.has("--rule-in");
    o.addChars = a.intValue("--add-chars", 0);
    if (o.addChars < -32768 || o.addChars > 32767) throw UsageError("--add-chars out of range");
    QByteArray page = readInputBytes(a.positional().value(0, "-"), io);

    const WalkBytesResult r = walkPageBytes(page, o);
    if (!r.missing.isEmpty()) {
        printError(io, "zelkit extract: " + r.missing);
        return 1;
    }
    for (const QByteArrayView item : r.items) {
        if (a.has("--json")) {
            printJsonItems(io, {QString::fromUtf8(item)});
        } else {
            io.out.write(item.data(), std::streamsize(item.size())) << '\n';
        }
    }
    return 0;
}

const bool registered = addCommands({{
    .name = "extract",
    .summary = "cut items out of a page between area and rule markers",
    .usage = kUsage,
    .options = {opt::json,
                {"--area-start", "S"},
                {"--area-end", "E"},
                {"--rule-start", "S"},
                {"--rule-end", "E"},
                {"--add-chars", "N"},
                {"--rule-in"}},
    .run = cmdExtract,
}});
}  // namespace

}  // namespace zelkit::cli
