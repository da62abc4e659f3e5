// Spinning a 2.6 KB template of 50 groups (bench/spin_template.txt, the same
// file bench/peers/spin_peer.js spins with the npm package node-spintax:
// `cd bench/peers && npm install && node spin_peer.js`). Every option swap of
// the shuffle reseeds the process-wide random source: BM_ReseedAndDraw times
// one swap's share; a variant of the template makes 164 swaps (one per option).
#include <benchmark/benchmark.h>

#include <QFile>
#include <QString>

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
    for (auto _ : state) {
        const QString v = spinner.Spin();
        if (v.isEmpty() || v.contains('{')) state.SkipWithError("bad variant");
        benchmark::DoNotOptimize(v);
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

// The random source's share: one reseed and two draws per option swap.
void BM_ReseedAndDraw(benchmark::State& state) {
    for (auto _ : state) {
        zelkit::platform::Random::reseed();
        benchmark::DoNotOptimize(zelkit::platform::Random::draw());
        benchmark::DoNotOptimize(zelkit::platform::Random::draw());
    }
}
BENCHMARK(BM_ReseedAndDraw)->Unit(benchmark::kNanosecond);

}  // namespace

BENCHMARK_MAIN();
