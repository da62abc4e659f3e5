#include "spin/spin_engine.h"

#include <cstring>

#include "frame/error.h"
#include "frame/list_model.h"
#include "frame/text_helpers.h"  // ShuffleList
#include "frame/text_model.h"

namespace zelkit {

namespace {
const QString kCrLf = QStringLiteral("\r\n");

// Whether two texts of the same length are equal ignoring case, as Qt's
// case-insensitive comparison decides. Plain ASCII letters are folded here;
// the first pair with a character beyond ASCII hands the whole texts to Qt
// (a few such characters fold onto ASCII ones, such as the Kelvin sign onto "k").
bool sameIgnoringCase(QStringView a, QStringView b) {
    for (qsizetype i = 0; i < a.size(); ++i) {
        const char16_t x = a[i].unicode(), y = b[i].unicode();
        if (x == y) continue;
        if (x >= 0x80 || y >= 0x80) return a.compare(b, Qt::CaseInsensitive) == 0;
        const char16_t lx = x >= 'A' && x <= 'Z' ? char16_t(x + 32) : x;
        const char16_t ly = y >= 'A' && y <= 'Z' ? char16_t(y + 32) : y;
        if (lx != ly) return false;
    }
    return true;
}

// Replaces, in place, every occurrence of `group` from the 0-based `from` on,
// ignoring case, left to right and without rescanning the inserted text: what
// ReplaceAll(text, group, choice, Compare::Text) gives for a text with no "{"
// before `from`. Only a "{" can start an occurrence (no other character folds
// to it), so a plain scan for "{" with a short comparison at each one stands in
// for a case-folding search over the whole text, once per group. The choice is
// never longer than the group, so the text is compacted where it stands.
void replaceGroup(QString& text, qsizetype from, const QString& group, const QString& choice) {
    const qsizetype n = group.size(), size = text.size();
    QChar* d = text.data();
    qsizetype read = from, write = from;
    qsizetype p = text.indexOf(u'{', from);
    while (p >= 0) {
        if (size - p >= n && sameIgnoringCase(QStringView(d + p, n), group)) {
            std::memmove(d + write, d + read, (p - read) * sizeof(QChar));
            write += p - read;
            std::memcpy(d + write, choice.constData(), choice.size() * sizeof(QChar));
            write += choice.size();
            read = p + n;
            p = text.indexOf(u'{', read);
        } else {
            p = text.indexOf(u'{', p + 1);
        }
    }
    std::memmove(d + write, d + read, (size - read) * sizeof(QChar));
    text.truncate(write + (size - read));
}

// Fills the scratch storage for one group: txtTemp gets the body with each "|"
// turned into CR LF, lstTemp the non-empty lines of that text in order. This
// is ReplaceAll and SplitIntoList for the one-character "|" and the line
// breaks done in two plain passes, as it runs once per group of every variant.
void loadOptions(QStringView body, TextModel& txtTemp, ListModel& lstTemp) {
    QString lines = body.toString();
    lines.replace(u'|', kCrLf);
    txtTemp.setText(lines);
    QStringList options;
    for (QStringView piece : QStringView(txtTemp.Text()).tokenize(kCrLf, Qt::SkipEmptyParts)) {
        options << piece.toString();
    }
    lstTemp.setItems(std::move(options));
}

QString spinPasses(QString text, TextModel& txtTemp, ListModel& lstTemp) {
    // Every character before `settled` (0-based) is known to hold no brace: a
    // pass only rewrites the text from its group on, so the next pass's first
    // "{" and first "}" cannot lie before the previous group's start. Searching
    // from there finds exactly what a search from the start would; the searches
    // are single-character scans, the fastest form of the same search.
    qsizetype settled = 0;
    for (;;) {
        const qsizetype open = text.indexOf(u'{', settled);
        if (open < 0) return text;
        const qsizetype close = text.indexOf(u'}', settled);
        if (close < open) return {};  // no "}" at all, or one before the first "{"

        const QString group = text.mid(open, close - open + 1);
        const QStringView body = QStringView(group).mid(1, group.size() - 2);

        loadOptions(body, txtTemp, lstTemp);

        ShuffleList(lstTemp);
        lstTemp.setListIndex(0);  // raises the invalid-argument error when no option is left
        const QString choice = lstTemp.Text();

        replaceGroup(text, open, group, choice);
        settled = open;
    }
}
}  // namespace

QString SpinText(const QString& text, TextModel& txtTemp, ListModel& lstTemp) {
    return resultOnError(QString(), [&] { return spinPasses(text, txtTemp, lstTemp); });
}

}  // namespace zelkit
