// Spinning a 2.6 KB template of 50 groups (bench/spin_template.txt, the same
// file bench/peers/spin_peer.js spins with the npm packages node-spintax and
// cnc-spintax: `cd bench/peers && npm install && node spin_peer.js`), and
// templates of 50 to 50,000 distinct groups, whose cost per variant should
// grow with the number of groups and no faster. Every option swap of the
// shuffle reseeds the process-wide random source: BM_ReseedAndDraw times one
// swap's share; a variant of the 50-group template makes 164 swaps.
//
// `bench_spin --write-template=GROUPS:FILE` writes the distinct-group
// template the scaling benchmark spins, for the peers
// (bench/compare_spin_extract.sh).
#include <benchmark/benchmark.h>

#include <QFile>
#include <QString>
#include <algorithm>
#include <cstdio>
#include <cstring>

#include <zelkit/frame/list_model.h>
#include <zelkit/frame/text_model.h>
#include <zelkit/platform/random_p.h>
#include <zelkit/spin/spin_engine_p.h>
#include <zelkit/spin/zspinner.h>

namespace {

const QString& spinTemplate() {
    static const QString text = [] {
        QFile f(ZK_SPIN_TEMPLATE);
        if (!f.open(QIODevice::ReadOnly)) return QString();
        return QString::fromUtf8(f.readAll()).trimmed();
    }();
    return text;
}

// The control as a host drives it: Text set once, Spin per variant.
void BM_SpinnerSpin(benchmark::State& state) {
    zelkit::zSpinner spinner;
    spinner.setText(spinTemplate());
    // A few variants checked, then only made, as bench/peers/spin_peer.js does.
    for (int i = 0; i < 20; ++i) {
        const QString v = spinner.Spin();
        if (v.isEmpty() || v.contains('{')) state.SkipWithError("bad variant");
    }
    for (auto _ : state) {
        const QString v = spinner.Spin();
        benchmark::DoNotOptimize(v.size());
    }
    state.counters["variants/s"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SpinnerSpin)->Unit(benchmark::kMicrosecond);

// The engine alone with its scratch storage.
void BM_SpinText(benchmark::State& state) {
    zelkit::TextModel txtTemp;
    zelkit::ListModel lstTemp;
    for (auto _ : state) {
        benchmark::DoNotOptimize(zelkit::SpinText(spinTemplate(), txtTemp, lstTemp));
    }
    state.counters["variants/s"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SpinText)->Unit(benchmark::kMicrosecond);

// A template of `groups` distinct groups of three options with a word between
// them. No two groups are equal ignoring case, so every one is chosen on its own.
QString distinctTemplate(int groups) {
    QString t;
    for (int i = 0; i < groups; ++i) {
        t += QString("{good%1|fine%1|nice%1} word%1 ").arg(i);
    }
    return t;
}

void BM_SpinDistinctGroups(benchmark::State& state) {
    const QString text = distinctTemplate(int(state.range(0)));
    zelkit::TextModel txtTemp;
    zelkit::ListModel lstTemp;
    // A few variants checked, then only made, as bench/peers/spin_peer.js does.
    for (int i = 0; i < 20; ++i) {
        const QString v = zelkit::SpinText(text, txtTemp, lstTemp);
        if (v.isEmpty() || v.contains('{')) state.SkipWithError("bad variant");
    }
    for (auto _ : state) benchmark::DoNotOptimize(zelkit::SpinText(text, txtTemp, lstTemp));
    state.counters["variants/s"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SpinDistinctGroups)
    ->Arg(50)
    ->Arg(500)
    ->Arg(5000)
    ->Arg(50000)
    ->Unit(benchmark::kMicrosecond);

// Groups whose options hold a brace ("{a1{b1|c1}" chooses "a1{b1" or "c1"),
// closed at the end: what the passes spin, rewriting the text each time.
void BM_SpinBraceHolding(benchmark::State& state) {
    QString text;
    for (int i = 0; i < state.range(0); ++i) text += QString("{a%1{b%1|c%1} ").arg(i);
    text += QString("}").repeated(state.range(0));
    zelkit::TextModel txtTemp;
    zelkit::ListModel lstTemp;
    for (auto _ : state) benchmark::DoNotOptimize(zelkit::SpinText(text, txtTemp, lstTemp));
}
BENCHMARK(BM_SpinBraceHolding)->Arg(1000)->Unit(benchmark::kMicrosecond);

// The random source's share: one reseed and two draws per option swap.
void BM_ReseedAndDraw(benchmark::State& state) {
    for (auto _ : state) {
        zelkit::platform::Random::reseed();
        benchmark::DoNotOptimize(zelkit::platform::Random::draw());
        benchmark::DoNotOptimize(zelkit::platform::Random::draw());
    }
}
BENCHMARK(BM_ReseedAndDraw)->Unit(benchmark::kNanosecond);

void BM_ReseedAndDrawSwaps164(benchmark::State& state) {
    int32_t sizes[164], swaps[2 * 164];
    std::fill_n(sizes, 164, 4);
    for (auto _ : state) {
        zelkit::platform::Random::reseedAndDrawSwaps(sizes, 164, swaps);
        benchmark::DoNotOptimize(swaps);
    }
}
BENCHMARK(BM_ReseedAndDrawSwaps164)->Unit(benchmark::kNanosecond);

// Handles --write-template=GROUPS:FILE; returns false when the argument is not there.
bool writeTemplate(int argc, char** argv, int& status) {
    const char* prefix = "--write-template=";
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], prefix, std::strlen(prefix)) != 0) continue;
        const QString arg = QString::fromLocal8Bit(argv[i] + std::strlen(prefix));
        bool ok = false;
        const int groups = arg.section(':', 0, 0).toInt(&ok);
        QFile f(arg.section(':', 1));
        status = ok && groups > 0 && f.open(QIODevice::WriteOnly) &&
                         f.write(distinctTemplate(groups).toUtf8()) >= 0
                     ? 0
                     : 2;
        if (status != 0) fprintf(stderr, "bench_spin: cannot write %s\n", argv[i]);
        return true;
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    int status = 0;
    if (writeTemplate(argc, argv, status)) return status;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
