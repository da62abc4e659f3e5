/*
 * Scans a page's bytes for tags and works out which form is current at a given position. tagsIn
 * walks forward once, leaping over the skipped spans and over whole tags; FormPointer takes its
 * "form" end tags to close the ranges that the recorded forms open. All addForm calls come first,
 * then finish, and only then can formAt answer, as it reads nothing but the ranges finish made.
 */
#include <zelkit/engines/lite_source_scan_p.h>

#include <QByteArray>
#include <algorithm>

namespace zelkit::lite {

namespace {

bool isTagSpace(char c) {
    return c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' ';
}

bool isAsciiAlpha(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// The end of the tag that starts at `i` (after its ">", or the source's end), read as the
// tokenizer reads it: its name, then attributes, whose values may be quoted.
qsizetype tagEnd(QByteArrayView s, qsizetype i) {
    const qsizetype n = s.size();
    qsizetype j = i + 1;
    if (j < n && s[j] == '/') ++j;
    while (j < n && !isTagSpace(s[j]) && s[j] != '/' && s[j] != '>') ++j;
    for (;;) {
        while (j < n && (isTagSpace(s[j]) || s[j] == '/')) ++j;
        if (j >= n) return n;
        if (s[j] == '>') return j + 1;
        ++j;  // an attribute's name, which may begin with "="
        while (j < n && !isTagSpace(s[j]) && s[j] != '/' && s[j] != '>' && s[j] != '=') ++j;
        while (j < n && isTagSpace(s[j])) ++j;
        if (j >= n) return n;
        if (s[j] != '=') continue;
        ++j;
        while (j < n && isTagSpace(s[j])) ++j;
        if (j >= n) return n;
        if (s[j] == '"' || s[j] == '\'') {
            const char quote = s[j++];
            while (j < n && s[j] != quote) ++j;
            if (j < n) ++j;
        } else {
            while (j < n && !isTagSpace(s[j]) && s[j] != '>') ++j;
        }
    }
}

}  // namespace

TagPositions tagsIn(QByteArrayView s, SourceSpans& skipped, QByteArrayView name) {
    // The scan moves one iterator forward and never back, so the spans must be in order.
    std::sort(skipped.begin(), skipped.end());
    TagPositions out;
    const qsizetype n = s.size();
    auto span = skipped.begin();
    for (qsizetype i = 0; i < n;) {
        while (span != skipped.end() && span->second <= i) ++span;
        if (span != skipped.end() && span->first <= i) {
            i = span->second;
            continue;
        }
        if (s[i] != '<' || i + 1 >= n) {
            ++i;
            continue;
        }
        const bool endTag = s[i + 1] == '/';
        const qsizetype at = i + (endTag ? 2 : 1);
        if (at >= n || !isAsciiAlpha(s[at])) {
            ++i;
            continue;
        }
        const qsizetype after = at + name.size();
        // A tag separator must follow the name, or "form" would match "format"; the length is
        // tested first to keep the reads inside the source.
        if (after <= n && qstrnicmp(s.data() + at, name.data(), uint(name.size())) == 0 &&
            (after == n || isTagSpace(s[after]) || s[after] == '/' || s[after] == '>'))
            (endTag ? out.ends : out.starts).push_back(i);
        // Tags of other names are read to their end too, so a tag written inside a quoted
        // attribute value is not counted.
        i = tagEnd(s, i);
    }
    return out;
}

void FormPointer::finish(QByteArrayView source, SourceSpans& skipped) {
    const std::vector<qsizetype> ends = tagsIn(source, skipped, "form").ends;
    std::sort(forms_.begin(), forms_.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    ranges_.clear();
    for (const auto& [at, form] : forms_) {
        // With end tags at 40 and 90, a form at 10 gets the range from 10 to 40; with none after
        // it, the range runs to the source's end.
        const auto end = std::upper_bound(ends.begin(), ends.end(), at);
        ranges_.push_back({at, end == ends.end() ? source.size() : *end, form});
    }
}

Node* FormPointer::formAt(qsizetype at) const {
    auto r = std::upper_bound(ranges_.begin(), ranges_.end(), at,
                              [](qsizetype p, const Range& x) { return p < x.from; });
    if (r == ranges_.begin()) return nullptr;
    --r;
    // The bounds are exclusive, so a form's own start tag is not inside it.
    return at > r->from && at < r->to ? r->form : nullptr;
}

}  // namespace zelkit::lite
