#pragma once

#include <QString>

#include <zelkit/extract/extract_walk.h>
#include <zelkit/extract/zparser.h>

namespace zelkit {

// The walk of walkPage on a zParser given its page by setSource(p); take(p) gets each cut.
// Returns the message of the marker that was missing ("" when the walk ended normally; `any`
// tells whether an item was kept before it). For walks over other forms of the page.
template <class SetSource, class Take>
QString walkParser(const ExtractWalk& o, SetSource setSource, Take take, const bool& any) {
    zParser p;
    p.Reset();
    p.setCurrentPosition(0);
    setSource(p);
    if (p.ErrorFound()) return {};
    p.setStartingAreaCode(o.areaStart);
    if (!p.StartingAreaCodeFound()) return QStringLiteral("Inicio de Area No Encontrado");
    p.setEndingAreaCode(o.areaEnd);
    if (!p.EndingAreaCodeFound()) return QStringLiteral("Fin de Area No Encontrado");
    while (!p.EndOfArea()) {
        if (o.ruleIn) p.setStartingRuleCodeIn(true);
        p.setStartingRuleAddChars(int16_t(o.addChars));
        p.setStartingRuleCode(o.ruleStart);
        if (!p.StartingRuleCodeFound())
            return any ? QString() : QStringLiteral("Inicio de Regla No Encontrado");
        p.setEndingRuleCode(o.ruleEnd);
        if (!p.EndingRuleCodeFound())
            return any ? QString() : QStringLiteral("Fin de Regla No Encontrado");
        p.setStartingRuleCodeIn(false);
        p.Extract();
        if (p.EndOfArea()) break;  // the pass found the area used up: nothing was cut
        take(p);
    }
    return {};
}

}  // namespace zelkit
