#include <zelkit/spin/spin_engine_p.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <numeric>
#include <utility>
#include <vector>

#include <zelkit/frame/error.h>
#include <zelkit/frame/list_model.h>
#include <zelkit/frame/text_model.h>
#include <zelkit/platform/random_p.h>
#include <zelkit/spin/spin_first_p.h>
#include <zelkit/spin/spin_passes_p.h>
#include <zelkit/spin/spin_plan_p.h>

namespace zelkit {

namespace {

// The swaps of ShuffleList for a list of n options: one swap per option, the
// random source reseeded before each; swap k exchanges the items at
// swaps[2k] and swaps[2k + 1].

// The whole order those swaps leave.
void orderAfterShuffle(int n, const int32_t* swaps, std::vector<int>& order) {
    order.resize(size_t(n));
    std::iota(order.begin(), order.end(), 0);
    for (int k = 0; k < n; ++k) {
        std::swap(order[size_t(swaps[2 * k])], order[size_t(swaps[2 * k + 1])]);
    }
}

// What the scratch storage is left holding: as the pass choosing the last
// group leaves it. Filled from the engine's buffers, then stored once the
// variant is made, as storing raises the models' events, whose handlers may
// spin again.
struct Scratch {
    QString lines;
    QStringList items;
    bool used = false;
    bool wanted = true;  // false where nothing reads the storage afterwards

    void take(const SpinPlan& plan, int g, const std::vector<int>& order) {
        if (!wanted) return;
        const bool last = g + 1 == int(plan.groups.size()) && !plan.lastOptions.isEmpty();
        lines = last ? plan.lastLines : plan.bodyLines(g);
        items.clear();
        items.reserve(qsizetype(order.size()));
        for (const int i : order) items << (last ? plan.lastOptions[i] : plan.option(g, i));
        used = true;
    }
    void store(TextModel& txtTemp, ListModel& lstTemp) {
        if (!used) return;
        const bool any = !items.isEmpty();
        txtTemp.setText(lines);
        lstTemp.setItems(std::move(items));
        if (any) lstTemp.setListIndex(0);
    }
};

// Copies 16 units at a time, the last block running past the end: the plan's
// units and the variant both have room for it, and the next piece overwrites
// it. Pieces are short, so a fixed-size copy predicts better than memcpy's
// choice of a way for each size.
void append(char16_t*& out, const char16_t* units, SpinPlan::Range r) {
    const char16_t* from = units + r.start;
    qsizetype k = 0;
    do {  // an empty piece copies a block too, into the room
        std::memcpy(out + k, from + k, SpinPlan::kSlack * sizeof(char16_t));
        k += SpinPlan::kSlack;
    } while (k < r.size);
    out += r.size;
}

// Chooses the plan's groups. Returns true with the variant when the plan
// finishes the text, false with the text left for the passes otherwise.
bool choose(const SpinPlan& plan, qint64& steps, QString& out, Scratch& scratch) {
    thread_local std::vector<int> order;
    thread_local std::vector<int32_t> first, swaps;
    addSteps(steps, plan.baseSteps);
    first.resize(size_t(plan.chosenHere));

    // The groups up to the first without an option, when their work keeps
    // within the limit, draw some thousands of swaps at a time: the same draws
    // in the same order as group by group.
    int lead = plan.lead;
    if (steps + plan.leadSteps <= kSpinStepLimit) {
        steps += plan.leadSteps;
    } else {
        lead = 0;
    }
    const int32_t* lastSwaps = nullptr;  // the swaps of the last group drawn
    if (lead > 0) {
        for (int g = 0, run = 0; const int end : plan.leadRunEnds) {
            const int start = plan.groups[size_t(g)].firstOption;
            const int count = plan.groups[size_t(end - 1)].firstOption +
                              plan.groups[size_t(end - 1)].optionCount - start;
            swaps.resize(2 * size_t(count) + 32);  // room for the last window's loads
            platform::Random::reseedAndDrawSwaps(plan.swapSizes.data() + start, count,
                                                 swaps.data());
            if (!followWindows(plan, run++, start, swaps.data(), first.data())) {
                followGroups(plan, g, end, swaps.data(), first.data());
            }
            g = end;
            lastSwaps = swaps.data() + 2 * (plan.groups[size_t(g - 1)].firstOption - start);
        }
    }
    for (int g = lead; g < plan.chosenHere; ++g) {
        const SpinPlan::Group& group = plan.groups[size_t(g)];
        const int n = group.optionCount;
        addSteps(steps, group.steps);
        swaps.resize(2 * size_t(n));
        platform::Random::reseedAndDrawSwaps(plan.swapSizes.data() + group.firstOption, n,
                                             swaps.data());
        lastSwaps = swaps.data();
        if (n == 0) {
            // No option: making item 0 current fails. The scratch storage
            // shows the empty shuffle.
            order.clear();
            scratch.take(plan, g, order);
            out.clear();
            return true;
        }
        followGroups(plan, g, g + 1, lastSwaps, first.data());
    }
    if (plan.chosenHere > 0 && scratch.wanted) {
        // The scratch storage shows the last shuffle whole.
        const int g = plan.chosenHere - 1;
        orderAfterShuffle(plan.groups[size_t(g)].optionCount, lastSwaps, order);
        scratch.take(plan, g, order);
    }
    const auto choice = [&](int g) { return plan.optionRange(g, first[size_t(g)]); };
    if (plan.end == SpinPlan::End::Passes) {
        QString rest;
        for (const SpinPlan::Piece& p : plan.pieces) {
            rest += QStringView(plan.source).mid(p.literal.start, p.literal.size);
            if (p.group < 0) continue;
            const SpinPlan::Range r =
                p.group < plan.chosenHere ? choice(p.group) : plan.groups[size_t(p.group)].text;
            rest += QStringView(plan.source).mid(r.start, r.size);
        }
        rest += QStringView(plan.source).mid(plan.restStart);
        out = std::move(rest);
        return false;
    }
    if (plan.end == SpinPlan::End::Empty) {
        out.clear();
        return true;
    }
    if (plan.groups.empty()) {
        out = plan.source;
        return true;
    }
    // Made in room for the longest variant, which saves adding up the sizes first.
    out = QString(plan.variantBound + SpinPlan::kSlack, Qt::Uninitialized);
    auto* const begin = reinterpret_cast<char16_t*>(out.data());
    auto* w = begin;
    const char16_t* units = plan.units.data();
    for (const SpinPlan::Piece& p : plan.pieces) {
        append(w, units, p.literal);
        if (p.group >= 0) append(w, units, choice(p.group));
    }
    out.truncate(w - begin);
    return true;
}

bool runPlan(const SpinPlan& plan, TextModel& txtTemp, ListModel& lstTemp, bool scratchRead,
             qint64& steps, QString& out) {
    Scratch scratch;
    scratch.wanted = scratchRead;
    const bool done = choose(plan, steps, out, scratch);
    scratch.store(txtTemp, lstTemp);
    return done;
}

// The plan of the last text spun: hosts spin one text many times. The caller's
// string is kept once found equal, so a text equal to the plan's but held in a
// string of its own is compared once, not on every variant. Holding it also
// means the caller cannot change those units in place: a change detaches.
std::shared_ptr<const SpinPlan> planFor(const QString& text) {
    thread_local std::shared_ptr<const SpinPlan> last;
    thread_local QString matched;  // equal to last->source
    if (last && matched.size() == text.size() && matched.constData() == text.constData()) {
        return last;
    }
    if (!last || last->source != text) last = std::make_shared<const SpinPlan>(makeSpinPlan(text));
    matched = text;
    return last;
}

// The passes from where the plan stopped; once no option holds a brace any
// more, a plan of the text left finishes it.
QString spinPasses(QString text, TextModel& txtTemp, ListModel& lstTemp, qint64& steps) {
    SpinPasses t(std::move(text));
    bool planned = false;
    for (;;) {
        if (t.done()) return t.text();
        if (t.malformed()) return {};
        t.pass(txtTemp, lstTemp, steps);
        if (!planned && !t.done() && t.bracesAlternate()) {
            const SpinPlan plan = makeSpinPlan(t.text());
            QString out;
            if (plan.end != SpinPlan::End::Passes &&
                runPlan(plan, txtTemp, lstTemp, true, steps, out)) {
                return out;
            }
            planned = true;  // the plan could not read it: the passes finish
        }
    }
}

QString spin(const QString& text, TextModel& txtTemp, ListModel& lstTemp, bool scratchRead) {
    qint64 steps = 0;
    const std::shared_ptr<const SpinPlan> plan = planFor(text);
    QString out;
    if (runPlan(*plan, txtTemp, lstTemp, scratchRead, steps, out)) return out;
    return spinPasses(std::move(out), txtTemp, lstTemp, steps);
}

}  // namespace

namespace {
QString spinWithin(const QString& text, TextModel& txtTemp, ListModel& lstTemp, bool scratchRead) {
    try {
        return resultOnError(QString(), [&] { return spin(text, txtTemp, lstTemp, scratchRead); });
    } catch (const StepLimitReached&) {
        throw Error(ErrorCode::InvalidArgument,
                    QString("the spin text needs more than %1 steps to spin (some 11000 "
                            "groups): split it into smaller texts")
                        .arg(kSpinStepLimit));
    }
}
}  // namespace

QString SpinText(const QString& text, TextModel& txtTemp, ListModel& lstTemp) {
    return spinWithin(text, txtTemp, lstTemp, true);
}

QString SpinTextScratchUnread(const QString& text, TextModel& txtTemp, ListModel& lstTemp) {
    return spinWithin(text, txtTemp, lstTemp, false);
}

}  // namespace zelkit
