// The extraction walk over a generated 1 MB page with 1000 items, beside a raw
// byte scan (memmem) for the same markers as the floor.
#include <benchmark/benchmark.h>

#include <QString>
#include <cstring>
#include <string>

#include <zelkit/extract/zparser.h>

namespace {

std::string makePage() {
    std::string page = "<html><body><div>header</div><ul class=\"results\">";
    const std::string filler(980, 'x');
    for (int i = 0; i < 1000; ++i) {
        page += "<li><a href=\"/item" + std::to_string(i) + "\">Item number " + std::to_string(i) +
                "</a><p>" + filler + "</p></li>\n";
    }
    page += "</ul><div>footer</div></body></html>";
    return page;
}

const std::string& page() {
    static const std::string p = makePage();
    return p;
}

void BM_ZParserWalk(benchmark::State& state) {
    const QString source = QString::fromStdString(page());
    for (auto _ : state) {
        zelkit::zParser p;
        p.Reset();
        p.setCurrentPosition(0);
        p.setSource(source);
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
            if (p.EndOfArea()) break;
            ++items;
        }
        if (items != 1000) state.SkipWithError("wrong item count");
        benchmark::DoNotOptimize(items);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(page().size()));
}
BENCHMARK(BM_ZParserWalk)->Unit(benchmark::kMillisecond);

void BM_MemmemFloor(benchmark::State& state) {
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
            benchmark::DoNotOptimize(std::string(li + 4, close));
            at = close + 5;
            ++items;
        }
        if (items != 1000) state.SkipWithError("wrong item count");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(page().size()));
}
BENCHMARK(BM_MemmemFloor)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
