// Harvesting speed: ProcessData on a generated result page of 10,000 results
// (nobody listening to Click, so duplicates are looked up; and, on a smaller
// page, with a Click listener, where every scan visits the whole list), and
// Ordenar of 1,000,000 items beside GNU `sort -V` on the same items.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <random>

#include <zelkit/frame/list_file_p.h>
#include <zelkit/harvest/zcontentlist.h>
#include <zelkit/platform/paths_p.h>

extern char** environ;

namespace {

// The code below picks words with rng() % 14, so that 14 must change with the length of this
// table.
const char* const kWords[] = {"garden", "river", "stone", "quiet",  "market", "window",  "winter",
                              "bread",  "light", "paper", "copper", "meadow", "harbour", "lamp"};

// A result page of n results; every tenth repeats an earlier one.
QString resultPage(int n) {
    std::mt19937 rng(42);
    QString page = "<html><body><p>" + QString(200, 'x') + "</p><ol class=\"results\">\n";
    QStringList made;
    for (int i = 0; i < n; ++i) {
        QString d;
        // For i = 9, 19 and so on an earlier text is reused, so 1,000 results hold 900 distinct
        // ones. The number i in each new text keeps it unlike the others.
        if (i % 10 == 9 && !made.isEmpty()) {
            d = made[int(rng() % made.size())];
        } else {
            d = QString("<b>Result</b> number %1 about the").arg(i);
            for (int w = 0; w < 8; ++w) d += QString(" ") + kWords[rng() % 14];
            d += " and well-known things.";
            made << d;
        }
        // A repeat still gets a link and title of its own; only the text in the "s" paragraph,
        // which the rules in harvest name, is the same.
        page += "<li><h3><a href=\"/r/" + QString::number(i) + "\">Title " + QString::number(i) +
                "</a></h3><p class=\"s\">" + d + "</p></li>\n";
    }
    return page + "</ol></body></html>";
}

void harvest(benchmark::State& state, bool watched) {
    const int n = int(state.range(0));
    const QString page = resultPage(n);
    // 10,000 results should leave 9,000, with or without a listener.
    const int expected = n - n / 10;
    for (auto _ : state) {
        // The list is new in each round, so no result from an earlier round is there to be found
        // as a duplicate.
        zelkit::zContentList list;
        list.Reglas("<ol class=\"results\">", "</ol>", "<p class=\"s\">", "/p>");
        int clicks = 0;
        if (watched) list.Click.connect([&] { ++clicks; });
        list.ProcessData(page);
        if (list.results().lstResults().ListCount() != expected) {
            state.SkipWithError("wrong result count");
        }
        benchmark::DoNotOptimize(clicks);
    }
    state.SetItemsProcessed(state.iterations() * n);
}

void BM_ProcessData(benchmark::State& state) {
    harvest(state, false);
}
BENCHMARK(BM_ProcessData)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_ProcessDataWithClickListener(benchmark::State& state) {
    harvest(state, true);
}
// Four times the results, each checked against a list four times as long, means about sixteen
// times the visits, so the cost climbs fast with the page size.
BENCHMARK(BM_ProcessDataWithClickListener)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond);

const QStringList& millionItems() {
    static const QStringList items = [] {
        std::mt19937 rng(7);
        QStringList out;
        out.reserve(1'000'000);
        for (int i = 0; i < 1'000'000; ++i) {
            // The numbers are not padded, which is where the orders part: plain text order puts
            // "item10" before "item9", version order puts it after.
            out << QString("%1 item%2 v%3.%4")
                       .arg(kWords[rng() % 14])
                       .arg(rng() % 100000)
                       .arg(rng() % 20)
                       .arg(rng() % 100);
        }
        return out;
    }();
    return items;
}

void BM_Ordenar1M(benchmark::State& state) {
    for (auto _ : state) {
        // Filling the list is left out of the time, and so is building the items on first use.
        // Each round needs a fresh copy because Ordenar would otherwise get a list it has already
        // sorted.
        state.PauseTiming();
        zelkit::zContentList list;
        list.results().lstResults().setItems(millionItems());
        state.ResumeTiming();
        list.Ordenar();
        benchmark::DoNotOptimize(list.results().lstResults().items().size());
    }
}
BENCHMARK(BM_Ordenar1M)->Unit(benchmark::kMillisecond)->Iterations(3);

// GNU sort's version order on the same items, read from a file and written to /dev/null.
void BM_SortV1M(benchmark::State& state) {
    QTemporaryDir dir;
    const QString file = dir.filePath("items.txt");
    // The file is written before the loop, so the rounds time only sort's own reading and sorting.
    zelkit::platform::writeWholeFile(file, millionItems().join('\n').toUtf8() + '\n');
    // argv holds a bare pointer into these bytes, so they need a named owner that outlives the
    // loop.
    const QByteArray path = file.toLocal8Bit();
    for (auto _ : state) {
        char* argv[] = {const_cast<char*>("sort"),
                        const_cast<char*>("-V"),
                        const_cast<char*>("-o"),
                        const_cast<char*>("/dev/null"),
                        const_cast<char*>(path.constData()),
                        nullptr};
        pid_t pid = 0;
        if (posix_spawnp(&pid, "sort", nullptr, nullptr, argv, environ) != 0) {
            state.SkipWithError("sort could not be started");
            break;
        }
        int status = 0;
        // Waiting keeps the child's whole run inside the timed round and reaps it. Its work shows
        // in the wall time, as the CPU figure covers only the bench itself.
        waitpid(pid, &status, 0);
        // An exit code means something only after a normal exit, so the first test catches a sort
        // ended by a signal.
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) state.SkipWithError("sort failed");
    }
}
BENCHMARK(BM_SortV1M)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
