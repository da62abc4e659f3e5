#include <zelkit/spin/spin_engine_p.h>

#include <cstring>
#include <vector>

#include <zelkit/frame/error.h>
#include <zelkit/frame/list_model.h>
#include <zelkit/frame/text_helpers_p.h>  // ShuffleList
#include <zelkit/frame/text_model.h>

namespace zelkit {

namespace {
const QString kCrLf = QStringLiteral("\r\n");

// Whether two texts of the same length are equal ignoring case, as Qt's
// case-insensitive comparison decides. Plain ASCII letters are folded here;
// the first pair with a character beyond ASCII hands the whole texts to Qt
// (a few such characters fold onto ASCII ones, such as the Kelvin sign onto "k").
// `examined` grows by the characters the comparison went over.
bool sameIgnoringCase(QStringView a, QStringView b, qint64& examined) {
    for (qsizetype i = 0; i < a.size(); ++i) {
        const char16_t x = a[i].unicode(), y = b[i].unicode();
        if (x == y) continue;
        if (x >= 0x80 || y >= 0x80) {
            examined += i + a.size();
            return a.compare(b, Qt::CaseInsensitive) == 0;
        }
        const char16_t lx = x >= 'A' && x <= 'Z' ? char16_t(x + 32) : x;
        const char16_t ly = y >= 'A' && y <= 'Z' ? char16_t(y + 32) : y;
        if (lx != ly) {
            examined += i + 1;
            return false;
        }
    }
    examined += a.size();
    return true;
}

// The text being spun with the places of its braces, kept up to date as each
// pass rewrites it, so that a pass looks only at braces and never searches
// the text itself.
struct BracedText {
    QString text;
    std::vector<qsizetype> opens;   // every "{", in order
    std::vector<qsizetype> closes;  // every "}", in order
    // Storage reused from pass to pass.
    std::vector<qsizetype> newOpens, newCloses, matches, choiceOpens;

    explicit BracedText(const QString& t) : text(t) {
        const QChar* d = text.constData();
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (d[i] == u'{') opens.push_back(i);
            if (d[i] == u'}') closes.push_back(i);
        }
    }

    // Replaces every occurrence of `group` (which starts at opens[0]) by
    // `choice`, ignoring case, left to right and without rescanning the
    // inserted text: what ReplaceAll(text, group, choice, Compare::Text) gives.
    // Only a "{" can start an occurrence and only a "}" end one (no other
    // character folds to them), and the group holds one "}", at its end. The
    // choice is never longer than the group, so the text is compacted in place.
    // Returns how many characters it compared with the group.
    qint64 replaceGroup(const QString& group, const QString& choice) {
        const qsizetype n = group.size(), c = choice.size(), size = text.size();
        choiceOpens.clear();
        for (qsizetype i = 0; i < c; ++i) {
            if (choice[i] == u'{') choiceOpens.push_back(i);
        }
        QChar* d = text.data();
        newOpens.clear();
        matches.clear();
        qsizetype read = 0, write = 0;
        // An occurrence at p ends at the first "}" after p, so only an open
        // whose next "}" lies at p + n - 1 is compared. Those candidates do
        // not overlap, which keeps the comparisons of a pass within the length
        // of the text however many opens share a long prefix with the group.
        size_t next = 0;
        qint64 compared = 0;
        for (const qsizetype p : opens) {
            if (p < read) continue;  // inside an occurrence just replaced
            while (next < closes.size() && closes[next] < p) ++next;
            if (next == closes.size() || closes[next] != p + n - 1) {
                newOpens.push_back(p - (read - write));
                continue;
            }
            if (sameIgnoringCase(QStringView(d + p, n), group, compared)) {
                std::memmove(d + write, d + read, (p - read) * sizeof(QChar));
                write += p - read;
                std::memcpy(d + write, choice.constData(), c * sizeof(QChar));
                for (const qsizetype o : choiceOpens) newOpens.push_back(write + o);
                write += c;
                read = p + n;
                matches.push_back(p);
            } else {
                newOpens.push_back(p - (read - write));
            }
        }
        std::memmove(d + write, d + read, (size - read) * sizeof(QChar));
        text.truncate(write + (size - read));
        opens.swap(newOpens);

        // Each occurrence took its one "}" along; the others move left by what
        // the occurrences before them gave up.
        newCloses.clear();
        size_t m = 0;
        for (const qsizetype q : closes) {
            while (m < matches.size() && matches[m] + n <= q) ++m;
            if (m < matches.size() && matches[m] <= q) continue;
            newCloses.push_back(q - qsizetype(m) * (n - c));
        }
        closes.swap(newCloses);
        return compared;
    }
};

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

// Raised past the step limit; not a zelkit::Error, so that it passes the
// result-on-error rule that turns malformed text into "".
struct StepLimitReached {};

// What one pass over `t` costs, in the steps of kSpinStepLimit: it walks every
// brace, copies and splits its group, shuffles the options (a few hundred
// steps each once they no longer fit in the cache, counted for every "|" and
// line break of the group), and moves the text after it.
qint64 passSteps(const BracedText& t, qsizetype open, qsizetype close) {
    const QStringView group = QStringView(t.text).mid(open, close - open + 1);
    const qint64 separators = group.count(u'|') + group.count(u'\n');
    return qint64(t.opens.size() + t.closes.size()) + group.size() + 256 * separators +
           (t.text.size() - open) / 32;
}

QString spinPasses(const QString& source, TextModel& txtTemp, ListModel& lstTemp) {
    BracedText t(source);
    qint64 steps = 0;
    for (;;) {
        if (t.opens.empty()) return t.text;
        const qsizetype open = t.opens.front();
        // The first "}" must close the first "{": none at all, or one before
        // it, is malformed text.
        if (t.closes.empty() || t.closes.front() < open) return {};
        const qsizetype close = t.closes.front();
        steps += passSteps(t, open, close);
        if (steps > kSpinStepLimit) throw StepLimitReached{};

        const QString group = t.text.mid(open, close - open + 1);
        loadOptions(QStringView(group).mid(1, group.size() - 2), txtTemp, lstTemp);

        ShuffleList(lstTemp);
        lstTemp.setListIndex(0);  // raises the invalid-argument error when no option is left
        steps += t.replaceGroup(group, lstTemp.Text());
        if (steps > kSpinStepLimit) throw StepLimitReached{};
    }
}
}  // namespace

QString SpinText(const QString& text, TextModel& txtTemp, ListModel& lstTemp) {
    try {
        return resultOnError(QString(), [&] { return spinPasses(text, txtTemp, lstTemp); });
    } catch (const StepLimitReached&) {
        throw Error(ErrorCode::InvalidArgument,
                    QString("the spin text needs more than %1 steps to spin (some 11000 "
                            "groups): split it into smaller texts")
                        .arg(kSpinStepLimit));
    }
}

}  // namespace zelkit
