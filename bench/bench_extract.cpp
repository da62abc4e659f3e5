// The extraction walk over generated pages of 1, 10 and 50 MB with 1000 items
// a megabyte, beside a raw byte scan (memmem) for the same markers as the
// floor. `bench_extract --write-page=MB:FILE` writes the page of MB megabytes
// for the peers (bench/compare_spin_extract.sh).
#include <benchmark/benchmark.h>

#include <QString>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

#include <zelkit/extract/zparser.h>

namespace {

// Each item is 980 filler bytes plus about 50 of markup, so item 123 takes 1,035 bytes and 1000
// items come to roughly a megabyte.
std::string makePage(int megabytes) {
    std::string page = "<html><body><div>header</div><ul class=\"results\">";
    const std::string filler(980, 'x');
    for (int i = 0; i < 1000 * megabytes; ++i) {
        page += "<li><a href=\"/item" + std::to_string(i) + "\">Item number " + std::to_string(i) +
                "</a><p>" + filler + "</p></li>\n";
    }
    page += "</ul><div>footer</div></body></html>";
    return page;
}

// Each size is built once and kept. Later insertions leave std::map elements in place, so a
// returned reference stays valid while other sizes are added.
const std::string& page(int megabytes = 1) {
    static std::map<int, std::string> pages;
    auto it = pages.find(megabytes);
    if (it == pages.end()) it = pages.emplace(megabytes, makePage(megabytes)).first;
    return it->second;
}

void BM_ZParserWalk(benchmark::State& state) {
    const int megabytes = int(state.range(0));
    const QString source = QString::fromStdString(page(megabytes));
    for (auto _ : state) {
        zelkit::zParser p;
        p.Reset();
        p.setCurrentPosition(0);
        p.setSource(source);
        // The markers differ from the page in letter case ("<UL" here, "<ul" there), so the item
        // count below goes wrong if matching stops ignoring case.
        p.setStartingAreaCode("<UL class=\"results\">");
        p.setEndingAreaCode("</ul>");
        int items = 0;
        while (!p.EndOfArea()) {
            p.setStartingRuleAddChars(0);
            p.setStartingRuleCode("<LI>");
            if (!p.StartingRuleCodeFound()) break;
            p.setEndingRuleCode("</li>");
            if (!p.EndingRuleCodeFound()) break;
            p.setStartingRuleCodeIn(false);
            p.Extract();
            // An extraction that leaves the walk at the end of the area is not counted as an item.
            if (p.EndOfArea()) break;
            ++items;
        }
        if (items != 1000 * megabytes) state.SkipWithError("wrong item count");
        benchmark::DoNotOptimize(items);
    }
    // The rate counts the page's own bytes, not those of the wider QString, so it compares
    // directly with the memmem floor.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(page(megabytes).size()));
}
BENCHMARK(BM_ZParserWalk)->Arg(1)->Arg(10)->Arg(50)->Unit(benchmark::kMillisecond);

void BM_MemmemFloor(benchmark::State& state) {
    // This is the 1 MB page, so the floor belongs beside the Arg(1) walk.
    const std::string& s = page();
    for (auto _ : state) {
        const char* base = s.data();
        const char* end = base + s.size();
        const char* area =
            static_cast<const char*>(memmem(base, s.size(), "<ul class=\"results\">", 20));
        const char* areaEnd = static_cast<const char*>(memmem(area, end - area, "</ul>", 5));
        int items = 0;
        const char* at = area;
        while (true) {
            const char* li = static_cast<const char*>(memmem(at, areaEnd - at, "<li>", 4));
            if (!li) break;
            const char* close = static_cast<const char*>(memmem(li, areaEnd - li, "</li>", 5));
            if (!close) break;
            // Copying the text between the markers makes the floor pay for taking each item out;
            // li + 4 skips "<li>", and close + 5 then moves past "</li>".
            benchmark::DoNotOptimize(std::string(li + 4, close));
            at = close + 5;
            ++items;
        }
        if (items != 1000) state.SkipWithError("wrong item count");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(page().size()));
}
BENCHMARK(BM_MemmemFloor)->Unit(benchmark::kMillisecond);

// Handles --write-page=MB:FILE; returns false when the argument is not there.
bool writePage(int argc, char** argv, int& status) {
    const char* prefix = "--write-page=";
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], prefix, std::strlen(prefix)) != 0) continue;
        const char* arg = argv[i] + std::strlen(prefix);
        char* rest = nullptr;
        const long megabytes = std::strtol(arg, &rest, 10);
        // "10:page.html" leaves megabytes at 10 and rest at ":page.html", so the name starts at
        // rest + 1. A missing or non-positive number, or no colon, leaves f null and ends in
        // status 2.
        FILE* f = megabytes > 0 && *rest == ':' ? std::fopen(rest + 1, "wb") : nullptr;
        const std::string& p = f ? page(int(megabytes)) : std::string();
        status = f && std::fwrite(p.data(), 1, p.size(), f) == p.size() ? 0 : 2;
        // Buffered bytes may reach the disk only at fclose, so a failure there must override an
        // earlier 0.
        if (f && std::fclose(f) != 0) status = 2;
        if (status != 0) std::fprintf(stderr, "bench_extract: cannot write %s\n", argv[i]);
        return true;
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    int status = 0;
    // This runs before the library sees the arguments, because ReportUnrecognizedArguments would
    // reject --write-page.
    if (writePage(argc, argv, status)) return status;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
