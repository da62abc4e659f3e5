#include <zelkit/spin/spin_engine_p.h>

#include <cstring>
#include <memory>
#include <numeric>
#include <utility>
#include <vector>

#include <zelkit/frame/error.h>
#include <zelkit/frame/list_model.h>
#include <zelkit/frame/text_model.h>
#include <zelkit/platform/random_p.h>
#include <zelkit/spin/spin_passes_p.h>
#include <zelkit/spin/spin_plan_p.h>

namespace zelkit {

namespace {

// The draws of ShuffleList for n options: one swap per option, the random
// source reseeded before each; swap k exchanges the items at draws[2k] * n
// and n * draws[2k + 1].
void drawSwaps(int swaps, std::vector<double>& draws) {
    draws.resize(2 * size_t(swaps));
    platform::Random::reseedAndDrawPairs(draws.data(), swaps);
}

// Which option those swaps leave first: followed back from place 0.
int firstAfterShuffle(int n, const double* draws) {
    int at = 0;
    for (int k = n; k-- > 0;) {
        const int i = int(draws[2 * k] * n), j = int(n * draws[2 * k + 1]);
        const int was = at;
        at = was == i ? j : was;
        at = was == j ? i : at;
    }
    return at;
}

// The whole order those swaps leave.
void orderAfterShuffle(int n, const double* draws, std::vector<int>& order) {
    order.resize(size_t(n));
    std::iota(order.begin(), order.end(), 0);
    for (int k = 0; k < n; ++k) {
        const int i = int(draws[2 * k] * n), j = int(n * draws[2 * k + 1]);
        std::swap(order[size_t(i)], order[size_t(j)]);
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

    void take(const SpinPlan& plan, int g, const std::vector<int>& order) {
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

void append(QChar*& out, const QString& source, SpinPlan::Range r) {
    std::memcpy(out, source.constData() + r.start, size_t(r.size) * sizeof(QChar));
    out += r.size;
}

// Chooses the plan's groups. Returns true with the variant when the plan
// finishes the text, false with the text left for the passes otherwise.
bool choose(const SpinPlan& plan, qint64& steps, QString& out, Scratch& scratch) {
    thread_local std::vector<int> order;
    thread_local std::vector<SpinPlan::Range> choice;
    thread_local std::vector<double> leadDraws, draws;
    addSteps(steps, plan.baseSteps);
    choice.resize(size_t(plan.chosenHere));

    // The groups up to the first without an option, when their work keeps
    // within the limit, draw a few hundred swaps at a time: the same draws
    // in the same order as group by group.
    int lead = 0;
    qint64 leadSteps = 0;
    for (; lead < plan.chosenHere && plan.groups[size_t(lead)].optionCount > 0; ++lead) {
        leadSteps += plan.groups[size_t(lead)].steps;
    }
    if (steps + leadSteps <= kSpinStepLimit) {
        steps += leadSteps;
    } else {
        lead = 0;
    }

    const double* next = nullptr;
    int drawnUpTo = 0;  // the groups drawn for so far
    for (int g = 0; g < plan.chosenHere; ++g) {
        const SpinPlan::Group& group = plan.groups[size_t(g)];
        const int n = group.optionCount;
        const double* d = next;
        if (g < lead) {
            if (g == drawnUpTo) {
                int swaps = 0;
                while (drawnUpTo < lead && swaps < 256) {
                    swaps += plan.groups[size_t(drawnUpTo++)].optionCount;
                }
                drawSwaps(swaps, leadDraws);
                d = leadDraws.data();
            }
            next = d + 2 * n;
        } else {
            addSteps(steps, group.steps);
            drawSwaps(n, draws);
            d = draws.data();
        }
        if (g + 1 == plan.chosenHere || n == 0) {
            // The scratch storage shows the last shuffle whole.
            orderAfterShuffle(n, d, order);
            scratch.take(plan, g, order);
            if (n == 0) {  // no option: making item 0 current fails
                out.clear();
                return true;
            }
            choice[size_t(g)] = plan.optionRange(g, order[0]);
        } else {
            choice[size_t(g)] = plan.optionRange(g, firstAfterShuffle(n, d));
        }
    }
    if (plan.end == SpinPlan::End::Passes) {
        QString rest;
        for (const SpinPlan::Piece& p : plan.pieces) {
            rest += QStringView(plan.source).mid(p.literal.start, p.literal.size);
            if (p.group < 0) continue;
            const SpinPlan::Range r = p.group < plan.chosenHere ? choice[size_t(p.group)]
                                                                : plan.groups[size_t(p.group)].text;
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
    qsizetype size = 0;
    for (const SpinPlan::Piece& p : plan.pieces) {
        size += p.literal.size;
        if (p.group >= 0) {
            size += choice[size_t(p.group)].size;
        }
    }
    if (plan.groups.empty()) {
        out = plan.source;
        return true;
    }
    out = QString(size, Qt::Uninitialized);
    QChar* w = out.data();
    for (const SpinPlan::Piece& p : plan.pieces) {
        append(w, plan.source, p.literal);
        if (p.group >= 0) {
            append(w, plan.source, choice[size_t(p.group)]);
        }
    }
    return true;
}

bool runPlan(const SpinPlan& plan, TextModel& txtTemp, ListModel& lstTemp, qint64& steps,
             QString& out) {
    Scratch scratch;
    const bool done = choose(plan, steps, out, scratch);
    scratch.store(txtTemp, lstTemp);
    return done;
}

// The plan of the last text spun: hosts spin one text many times.
std::shared_ptr<const SpinPlan> planFor(const QString& text) {
    thread_local std::shared_ptr<const SpinPlan> last;
    if (last && last->source.size() == text.size() &&
        (last->source.constData() == text.constData() || last->source == text)) {
        return last;
    }
    last = std::make_shared<const SpinPlan>(makeSpinPlan(text));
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
            if (plan.end != SpinPlan::End::Passes && runPlan(plan, txtTemp, lstTemp, steps, out)) {
                return out;
            }
            planned = true;  // the plan could not read it: the passes finish
        }
    }
}

QString spin(const QString& text, TextModel& txtTemp, ListModel& lstTemp) {
    qint64 steps = 0;
    const std::shared_ptr<const SpinPlan> plan = planFor(text);
    QString out;
    if (runPlan(*plan, txtTemp, lstTemp, steps, out)) return out;
    return spinPasses(std::move(out), txtTemp, lstTemp, steps);
}

}  // namespace

QString SpinText(const QString& text, TextModel& txtTemp, ListModel& lstTemp) {
    try {
        return resultOnError(QString(), [&] { return spin(text, txtTemp, lstTemp); });
    } catch (const StepLimitReached&) {
        throw Error(ErrorCode::InvalidArgument,
                    QString("the spin text needs more than %1 steps to spin (some 11000 "
                            "groups): split it into smaller texts")
                        .arg(kSpinStepLimit));
    }
}

}  // namespace zelkit
