/*
 * Replaces, splits and shuffles text for the controls, keeping nothing between calls. ReplaceAll
 * walks the text with Qt's 0-based indexOf, while SplitText uses the 1-based find and mid, so
 * positions must not be mixed between them. SplitIntoList runs SplitText, then ReplaceAll on each
 * piece it keeps, and ShuffleList works on a copy of the entries that it hands back at the end.
 */
#include <zelkit/frame/text_helpers.h>

#include <zelkit/frame/list_model.h>
#include <zelkit/platform/random_p.h>

namespace zelkit {

QString ReplaceAll(const QString& text, const QString& findText, const QString& replacement,
                   Compare mode, const std::function<void()>& afterEach) {
    if (findText.isEmpty() || text.isEmpty()) return text;
    const auto cs = mode == Compare::Exact ? Qt::CaseSensitive : Qt::CaseInsensitive;
    qsizetype p = text.indexOf(findText, 0, cs);
    if (p < 0) return text;
    QString done;
    done.reserve(text.size());
    qsizetype from = 0;
    while (p >= 0) {
        done += QStringView(text).mid(from, p - from);
        done += replacement;
        // This offset counts in the original text, so inserted text is not searched: "aaa" with
        // "aa" replaced by "b" gives "ba".
        from = p + findText.size();
        if (afterEach) afterEach();
        p = text.indexOf(findText, from, cs);
    }
    done += QStringView(text).mid(from);
    return done;
}

QStringList SplitText(const QString& text, const QString& delimiter, int limit, Compare mode) {
    QStringList pieces;
    if (text.isEmpty()) return pieces;
    if (delimiter.isEmpty()) return {text};
    qsizetype start = 1;
    int count = 0;
    qsizetype p;
    while ((p = find(start, text, delimiter, mode)) > 0 && (count <= limit || limit == -1)) {
        pieces << mid(text, start, p - start);
        ++count;
        start = p + delimiter.size();
        // For "a,b," the second cut moves start to 5, past the 4 characters, so no empty last
        // piece is added.
        if (start > text.size()) break;
    }
    if (start <= text.size()) pieces << mid(text, start);
    return pieces;
}

void SplitIntoList(const QString& text, const QString& delimiter, ListModel& list,
                   const QString& filter) {
    for (const QString& piece : SplitText(text, delimiter, -1, Compare::Exact)) {
        if (piece.isEmpty()) continue;
        if (!filter.isEmpty() && find(1, piece, filter, Compare::Text) == 0) continue;
        // The cut above respects case but this removal does not: with delimiter "x", "aXbxc" adds
        // "ab" and "c".
        list.AddItem(ReplaceAll(piece, delimiter, QString(), Compare::Text));
    }
}

void ShuffleList(ListModel& list) {
    QStringList entries = list.items();
    const int n = int(entries.size());
    for (int k = 0; k < n; ++k) {
        platform::Random::reseed();
        const int i = int(platform::Random::draw() * n);
        const int j = int(n * platform::Random::draw());
        entries.swapItemsAt(i, j);
    }
    // The list is cleared and refilled in array order, in one step.
    list.setItems(std::move(entries));
}

}  // namespace zelkit
