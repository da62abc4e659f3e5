/*
 * Runs walkParser over a page held as text and gathers the non-empty cuts.
 */
#include <zelkit/extract/extract_walk.h>

#include <zelkit/extract/extract_walk_p.h>

namespace zelkit {

ExtractWalkResult walkPage(const QString& page, const ExtractWalk& walk) {
    ExtractWalkResult r;
    bool any = false;
    r.missing = walkParser(
        walk, [&](zParser& p) { p.setSource(page); },
        [&](zParser& p) {
            const QString item = p.ExtractedText().toString();
            if (item.isEmpty()) return;
            r.items << item;
            // walkParser sees this through its reference: from now on a missing rule marker ends
            // the walk normally.
            any = true;
        },
        any);
    return r;
}

}  // namespace zelkit
