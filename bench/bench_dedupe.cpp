// zTools.RemoveDuplicates over 1,000,000 short lines (about half of them repeats that differ
// only in capitals), beside the obvious way: a QSet of lower-cased copies.
// `bench_dedupe --write-data FILE [LINES]` writes the same lines to FILE (one a line, LF ends)
// for the comparisons with awk (dedupe_vs_awk.sh, compare.sh); with LINES, that many lines of
// LINES / 2 keys, made the same way.
#include <benchmark/benchmark.h>

#include <QFile>
#include <QSet>
#include <QStringList>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unordered_set>

#include <zelkit/frame/list_model.h>
#include <zelkit/tools/ztools.h>

namespace {

constexpr int kLines = 1'000'000;

// Deterministic lines such as "keyword042517" or "Keyword042517".
QStringList makeLines(int count = kLines) {
    QStringList lines;
    lines.reserve(count);
    uint64_t s = 0x9E3779B97F4A7C15ull;
    for (int i = 0; i < count; ++i) {
        s = s * 6364136223846793005ull + 1442695040888963407ull;
        const unsigned key = unsigned(s >> 33) % unsigned(count / 2);
        const bool capital = (s >> 20) & 1;
        char buf[32];
        std::snprintf(buf, sizeof buf, "%ceyword%06u", capital ? 'K' : 'k', key);
        lines << QString::fromLatin1(buf);
    }
    return lines;
}

const QStringList& lines() {
    static const QStringList l = makeLines();
    return l;
}

void BM_RemoveDuplicates(benchmark::State& state) {
    zelkit::zTools tools;
    qsizetype kept = 0;
    for (auto _ : state) {
        state.PauseTiming();
        zelkit::ListModel list;
        list.setItems(lines());
        state.ResumeTiming();
        tools.RemoveDuplicates(list);
        kept = list.ListCount();
    }
    state.counters["kept"] = double(kept);
    state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(BM_RemoveDuplicates)->Unit(benchmark::kMillisecond);

void BM_QSetOfLowerCopies(benchmark::State& state) {
    for (auto _ : state) {
        QSet<QString> seen;
        seen.reserve(kLines);
        QStringList kept;
        for (const QString& s : lines()) {
            const qsizetype before = seen.size();
            seen.insert(s.toLower());
            if (seen.size() != before) kept << s;
        }
        benchmark::DoNotOptimize(kept);
    }
    state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(BM_QSetOfLowerCopies)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if ((argc == 3 || argc == 4) && std::strcmp(argv[1], "--write-data") == 0) {
        const long count = argc == 4 ? std::strtol(argv[3], nullptr, 10) : kLines;
        if (count < 2 || count > 100'000'000) return 2;
        QFile f(QString::fromLocal8Bit(argv[2]));
        if (!f.open(QIODevice::WriteOnly)) return 1;
        f.write((count == kLines ? lines() : makeLines(int(count))).join('\n').toLatin1() + '\n');
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
