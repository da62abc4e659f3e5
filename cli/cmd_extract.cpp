#include <ostream>

#include <zelkit/extract/zparser.h>
#include "commands.h"
#include "json_lines.h"

namespace zelkit::cli {

WalkResult walkPage(const QString& page, const WalkOptions& o) {
    WalkResult r;
    zParser p;
    p.Reset();
    p.setCurrentPosition(0);
    p.setSource(page);
    if (p.ErrorFound()) return r;
    p.setStartingAreaCode(o.areaStart);
    if (!p.StartingAreaCodeFound()) {
        r.missing = "Inicio de Area No Encontrado";
        return r;
    }
    p.setEndingAreaCode(o.areaEnd);
    if (!p.EndingAreaCodeFound()) {
        r.missing = "Fin de Area No Encontrado";
        return r;
    }
    while (!p.EndOfArea()) {
        if (o.ruleIn) p.setStartingRuleCodeIn(true);
        p.setStartingRuleAddChars(int16_t(o.addChars));
        p.setStartingRuleCode(o.ruleStart);
        if (!p.StartingRuleCodeFound()) {
            if (r.items.isEmpty()) r.missing = "Inicio de Regla No Encontrado";
            break;
        }
        p.setEndingRuleCode(o.ruleEnd);
        if (!p.EndingRuleCodeFound()) {
            if (r.items.isEmpty()) r.missing = "Fin de Regla No Encontrado";
            break;
        }
        p.setStartingRuleCodeIn(false);
        p.Extract();
        if (p.EndOfArea()) break;  // the pass found the area used up: nothing was cut
        const QString item = p.ExtractedText().toString();
        if (!item.isEmpty()) r.items << item;
    }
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
    const QString page = readInput(a.positional().value(0, "-"), io);

    const WalkResult r = walkPage(page, o);
    if (!r.missing.isEmpty()) {
        printError(io, "zelkit extract: " + r.missing);
        return 1;
    }
    if (a.has("--json")) {
        printJsonItems(io, r.items);
    } else {
        for (const QString& item : r.items) printLine(io, item);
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
