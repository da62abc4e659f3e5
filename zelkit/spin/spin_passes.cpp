#include <zelkit/spin/spin_passes_p.h>

#include <cstring>

#include <zelkit/frame/list_model.h>
#include <zelkit/frame/text_helpers.h>  // ShuffleList
#include <zelkit/frame/text_model.h>
#include <zelkit/spin/spin_fold_p.h>
#include <zelkit/spin/spin_plan_p.h>

namespace zelkit {

namespace {
const QString kCrLf = QStringLiteral("\r\n");

// Fills the scratch storage for one group: txtTemp gets the body with each "|"
// turned into CR LF, lstTemp the non-empty lines of that text in order. This
// is ReplaceAll and SplitIntoList for the one-character "|" and the line
// breaks done in two plain passes.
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
}  // namespace

SpinPasses::SpinPasses(QString text) : text_(std::move(text)) {
    const QChar* d = text_.constData();
    for (qsizetype i = 0; i < text_.size(); ++i) {
        if (d[i] == u'{') opens_.push_back(i);
        if (d[i] == u'}') closes_.push_back(i);
    }
}

bool SpinPasses::bracesAlternate() const {
    return zelkit::bracesAlternate(opens_, closes_);
}

// What one pass costs, in the steps of kSpinStepLimit: it walks every brace,
// copies and splits its group, shuffles the options (a few hundred steps each
// once they no longer fit in the cache, counted for every "|" and line break
// of the group), and moves the text after it.
qint64 SpinPasses::passSteps(qsizetype open, qsizetype close) const {
    const QStringView group = QStringView(text_).mid(open, close - open + 1);
    const qint64 separators = group.count(u'|') + group.count(u'\n');
    return qint64(opens_.size() + closes_.size()) + group.size() + 256 * separators +
           (text_.size() - open) / 32;
}

void SpinPasses::pass(TextModel& txtTemp, ListModel& lstTemp, qint64& steps) {
    const qsizetype open = opens_.front(), close = closes_.front();
    addSteps(steps, passSteps(open, close));
    const QString group = text_.mid(open, close - open + 1);
    loadOptions(QStringView(group).mid(1, group.size() - 2), txtTemp, lstTemp);
    ShuffleList(lstTemp);
    lstTemp.setListIndex(0);  // raises the invalid-argument error when no option is left
    addSteps(steps, replaceGroup(group, lstTemp.Text()));
}

// Replaces every occurrence of `group` (which starts at opens_[0]) by
// `choice`, ignoring case, left to right and without rescanning the inserted
// text: what ReplaceAll(text, group, choice, Compare::Text) gives. Only a "{"
// can start an occurrence and only a "}" end one (no other character folds to
// them), and the group holds one "}", at its end. The choice is never longer
// than the group, so the text is compacted in place. Returns how many
// characters it compared with the group.
qint64 SpinPasses::replaceGroup(const QString& group, const QString& choice) {
    const qsizetype n = group.size(), c = choice.size(), size = text_.size();
    choiceOpens_.clear();
    for (qsizetype i = 0; i < c; ++i) {
        if (choice[i] == u'{') choiceOpens_.push_back(i);
    }
    QChar* d = text_.data();
    newOpens_.clear();
    matches_.clear();
    qsizetype read = 0, write = 0;
    // An occurrence at p ends at the first "}" after p, so only an open whose
    // next "}" lies at p + n - 1 is compared. Those candidates do not overlap,
    // which keeps the comparisons of a pass within the length of the text
    // however many opens share a long prefix with the group.
    size_t next = 0;
    qint64 compared = 0;
    for (const qsizetype p : opens_) {
        if (p < read) continue;  // inside an occurrence just replaced
        while (next < closes_.size() && closes_[next] < p) ++next;
        if (next == closes_.size() || closes_[next] != p + n - 1) {
            newOpens_.push_back(p - (read - write));
            continue;
        }
        if (sameIgnoringCase(QStringView(d + p, n), group, compared)) {
            std::memmove(d + write, d + read, (p - read) * sizeof(QChar));
            write += p - read;
            std::memcpy(d + write, choice.constData(), c * sizeof(QChar));
            for (const qsizetype o : choiceOpens_) newOpens_.push_back(write + o);
            write += c;
            read = p + n;
            matches_.push_back(p);
        } else {
            newOpens_.push_back(p - (read - write));
        }
    }
    std::memmove(d + write, d + read, (size - read) * sizeof(QChar));
    text_.truncate(write + (size - read));
    opens_.swap(newOpens_);

    // Each occurrence took its one "}" along; the others move left by what the
    // occurrences before them gave up.
    newCloses_.clear();
    size_t m = 0;
    for (const qsizetype q : closes_) {
        while (m < matches_.size() && matches_[m] + n <= q) ++m;
        if (m < matches_.size() && matches_[m] <= q) continue;
        newCloses_.push_back(q - qsizetype(m) * (n - c));
    }
    closes_.swap(newCloses_);
    return compared;
}

}  // namespace zelkit
