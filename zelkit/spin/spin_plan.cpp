#include <zelkit/spin/spin_plan_p.h>

#include <algorithm>
#include <cstring>
#include <limits>

#include <QHash>

#include <zelkit/spin/spin_first_p.h>
#include <zelkit/spin/spin_fold_p.h>

namespace zelkit {

namespace {

// The non-empty options of a body: pieces between "|" and CR LF, which is what
// splitting the body at CR LF after turning each "|" into CR LF gives.
void appendOptions(QStringView text, SpinPlan::Range body, std::vector<SpinPlan::Range>& out) {
    const QChar* d = text.data();
    qsizetype from = body.start;
    const qsizetype end = body.start + body.size;
    for (qsizetype i = body.start; i < end; ++i) {
        qsizetype cut = 0;
        if (d[i] == u'|')
            cut = 1;
        else if (d[i] == u'\r' && i + 1 < end && d[i + 1] == u'\n')
            cut = 2;
        if (cut == 0) continue;
        if (i > from) out.push_back(SpinPlan::range(from, i - from));
        i += cut - 1;
        from = i + 1;
    }
    if (end > from) out.push_back(SpinPlan::range(from, end - from));
}

// Steps one pass of the passes counts for choosing a group (see kSpinStepLimit).
qint64 groupSteps(QStringView group) {
    return group.size() + 256 * (group.count(u'|') + group.count(u'\n'));
}

}  // namespace

bool bracesAlternate(const std::vector<qsizetype>& opens, const std::vector<qsizetype>& closes) {
    // The walk of makeSpinPlan, on the braces alone.
    if (opens.empty() || (!closes.empty() && closes[0] < opens[0])) return true;
    size_t k = 0, c = 0;
    for (;;) {
        if (c == closes.size()) return true;  // an unclosed "{"
        if (k + 1 < opens.size() && opens[k + 1] < closes[c]) return false;
        ++k;
        ++c;
        if (k == opens.size()) return true;
        if (c < closes.size() && closes[c] < opens[k]) return false;  // a stray "}"
    }
}

QString SpinPlan::bodyLines(int g) const {
    const Range t = groups[size_t(g)].text;
    QString lines = source.mid(t.start + 1, t.size - 2);
    lines.replace(u'|', QStringLiteral("\r\n"));
    return lines;
}

QString SpinPlan::option(int g, int i) const {
    const Range r = optionRange(g, i);
    return source.mid(r.start, r.size);
}

namespace {

SpinPlan readSpinPlan(const QString& text) {
    SpinPlan plan;
    plan.source = text;
    std::vector<qsizetype> opens, closes;
    const QChar* d = text.constData();
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (d[i] == u'{')
            opens.push_back(i);
        else if (d[i] == u'}')
            closes.push_back(i);
    }
    if (text.size() > std::numeric_limits<int32_t>::max() - SpinPlan::kSlack) {
        plan.end = SpinPlan::End::Passes;  // too long for a plan's places
        return plan;
    }
    if (opens.empty()) {
        plan.pieces.push_back({SpinPlan::range(0, text.size()), -1});
        plan.restStart = text.size();
        return plan;
    }
    plan.baseSteps = qint64(opens.size() + closes.size()) + (text.size() - opens[0]) / 32;

    QHash<QString, int> groupOf;  // folded group text -> group
    qsizetype done = 0;           // end of the text read into pieces
    size_t k = 0, c = 0;
    plan.end = SpinPlan::End::Empty;
    while (c < closes.size() && closes[c] < opens[0]) ++c;
    if (c == 0) {
        for (;;) {
            if (c == closes.size()) break;  // an unclosed "{"
            const qsizetype open = opens[k], close = closes[c];
            if (k + 1 < opens.size() && opens[k + 1] < close) {
                plan.end = SpinPlan::End::Passes;
                break;
            }
            const QStringView group = QStringView(text).mid(open, close - open + 1);
            const QString key = foldedForCompare(group);
            auto it = groupOf.constFind(key);
            if (it == groupOf.cend()) {
                it = groupOf.insert(key, int(plan.groups.size()));
                const int first = int(plan.options.size());
                appendOptions(text, SpinPlan::range(open + 1, group.size() - 2), plan.options);
                plan.groups.push_back({SpinPlan::range(open, group.size()), first,
                                       int(plan.options.size()) - first, groupSteps(group)});
            } else {
                const SpinPlan::Range first = plan.groups[size_t(*it)].text;
                qint64 ignored = 0;
                if (!sameIgnoringCase(group, QStringView(text).mid(first.start, first.size),
                                      ignored)) {
                    // The folding disagrees with the comparison: leave it all to the passes.
                    SpinPlan whole;
                    whole.source = text;
                    whole.end = SpinPlan::End::Passes;
                    return whole;
                }
            }
            plan.pieces.push_back({SpinPlan::range(done, open - done), *it});
            done = close + 1;
            ++k;
            ++c;
            if (k == opens.size()) {
                plan.end = SpinPlan::End::Text;  // any "}" left is plain text
                break;
            }
            if (c < closes.size() && closes[c] < opens[k]) {
                // A stray "}" makes the text malformed unless replacing the
                // prefix groups removes every "{" after it.
                plan.end = SpinPlan::End::Passes;
                break;
            }
        }
    }
    plan.chosenHere = int(plan.groups.size());
    plan.swapSizes.resize(plan.options.size());
    plan.swapStartsGroup.assign(plan.options.size(), 0);
    for (size_t g = 0; g < plan.groups.size(); ++g) {
        const SpinPlan::Group& group = plan.groups[g];
        if (group.optionCount == 0) continue;
        std::fill_n(plan.swapSizes.begin() + group.firstOption, group.optionCount,
                    int32_t(group.optionCount));
        plan.swapStartsGroup[size_t(group.firstOption)] = 1;
    }
    plan.units.resize(size_t(text.size()) + SpinPlan::kSlack);
    std::memcpy(plan.units.data(), text.constData(), size_t(text.size()) * sizeof(char16_t));
    if (plan.end != SpinPlan::End::Passes && !plan.groups.empty()) {
        const int last = int(plan.groups.size()) - 1;
        plan.lastLines = plan.bodyLines(last);
        for (int i = 0; i < plan.groups.back().optionCount; ++i) {
            plan.lastOptions << plan.option(last, i);
        }
    }
    if (plan.end == SpinPlan::End::Text) {
        plan.pieces.push_back({SpinPlan::range(done, text.size() - done), -1});
        plan.restStart = text.size();
        return plan;
    }
    plan.restStart = done;
    if (plan.end == SpinPlan::End::Empty) return plan;

    // The groups of the rest as the passes would meet them first: a "{" whose
    // next brace is a "}". A prefix group among them is replaced there too,
    // so it and the groups after it are left to the passes.
    size_t cr = c;
    for (size_t j = k; j < opens.size(); ++j) {
        while (cr < closes.size() && closes[cr] < opens[j]) ++cr;
        if (cr == closes.size()) break;
        if (j + 1 < opens.size() && opens[j + 1] < closes[cr]) continue;
        const QStringView group = QStringView(text).mid(opens[j], closes[cr] - opens[j] + 1);
        const auto it = groupOf.constFind(foldedForCompare(group));
        if (it != groupOf.cend() && *it < plan.chosenHere) plan.chosenHere = *it;
    }
    return plan;
}

// What every variant of the plan needs, worked out once.
void addRunsAndBound(SpinPlan& plan) {
    for (; plan.lead < plan.chosenHere && plan.groups[size_t(plan.lead)].optionCount > 0;
         ++plan.lead) {
        plan.leadSteps += plan.groups[size_t(plan.lead)].steps;
    }
    for (int g = 0; g < plan.lead;) {
        int count = 0;
        while (g < plan.lead &&
               (count == 0 || count + plan.groups[size_t(g)].optionCount <= 4096)) {
            count += plan.groups[size_t(g++)].optionCount;
        }
        plan.leadRunEnds.push_back(g);
    }
    std::vector<int32_t> longest(plan.groups.size(), 0);
    for (size_t g = 0; g < plan.groups.size(); ++g) {
        const SpinPlan::Group& group = plan.groups[g];
        for (int i = 0; i < group.optionCount; ++i) {
            longest[g] = std::max(longest[g], plan.optionRange(int(g), i).size);
        }
    }
    for (const SpinPlan::Piece& p : plan.pieces) {
        plan.variantBound += p.literal.size + (p.group >= 0 ? longest[size_t(p.group)] : 0);
    }
}

}  // namespace

SpinPlan makeSpinPlan(const QString& text) {
    SpinPlan plan = readSpinPlan(text);
    addRunsAndBound(plan);
    addFirstOptionWindows(plan);
    return plan;
}

}  // namespace zelkit
