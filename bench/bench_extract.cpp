// The extraction walk over generated pages of 1, 10 and 50 MB with 1000 items
// a megabyte, beside a raw byte scan (memmem) for the same markers as the
// floor, on a plain page and on a realistic one (attributes, entities, bold
// words, non-ASCII text in UTF-8). Before timing, each walk is checked to cut
// the same items as the memmem walk. BM_ToolWalk walks as `zelkit extract`
// does: from the page's bytes (checked, or decoded, in the time), every item kept.
// `bench_extract --write-page=MB:FILE` writes the plain page of MB megabytes
// for the peers (bench/compare.sh).
#include <benchmark/benchmark.h>

#include <QString>
#include <QStringList>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <type_traits>
#include <vector>

#include <zelkit/extract/zparser.h>
#include <zelkit/extract/zparser_bytes_p.h>
#include <zelkit/platform/codepage_p.h>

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

// A result page as a search site writes one: about 1 KB an item of attributes, entities, bold
// words and non-ASCII text (UTF-8), with markup between the items.
std::string makeRealisticPage(int megabytes) {
    std::string page =
        "<!DOCTYPE html><html lang=\"fr\"><head><meta charset=\"utf-8\"><title>R\xC3\xA9sultats "
        "&mdash; recherche</title></head><body><div id=\"top\"><a href=\"/\">Accueil</a></div>"
        "<ol id=\"rso\" class=\"results\">";
    const char* words[] = {"caf\xC3\xA9",  "na\xC3\xAFve", "r\xC3\xA9sum\xC3\xA9", "data",
                           "Web",          "page",         "<b>prix</b>",          "&amp;",
                           "\xE2\x80\x94", "item",         "&quot;x&quot;"};
    uint32_t s = 12345;
    for (int i = 0; i < 1000 * megabytes; ++i) {
        const std::string n = std::to_string(i);
        page += "<li class=\"g\"><div class=\"r\"><a href=\"https://site" + std::to_string(i % 97) +
                ".example/path/" + n + "?q=caf%C3%A9&amp;p=" + std::to_string(i % 7) +
                "\" class=\"l\" data-ved=\"0ahUKEwj" + n + "\">R&eacute;sultat " + n +
                " &ndash; <em>Caf\xC3\xA9</em></a></div><span class=\"st\">";
        while (page.size() % 1024 < 900 && page.size() % 1024 > 100) {
            s = s * 1103515245u + 12345u;
            page += words[(s >> 16) % (sizeof words / sizeof *words)];
            page += ' ';
        }
        page += "&hellip;</span><div class=\"f\"><cite>site.example</cite> - <a href=\"#c" + n +
                "\">En cache</a></div></li>\n<!-- r" + n + " -->\n";
        if (page.size() % 1024 <= 100) page += std::string(120, ' ');
    }
    page += "</ol><div id=\"foot\">&copy; 2027</div></body></html>";
    return page;
}

struct Markers {
    const char *area, *areaEnd, *rule, *ruleEnd;  // as the walk is given them
    const char *lowArea, *lowRule;                // as they stand in the page
};
const Markers kPlain{"<UL class=\"results\">", "</ul>", "<LI>", "</li>",
                     "<ul class=\"results\">", "<li>"};
const Markers kRealistic{
    "<OL id=\"rso\" class=\"results\">", "</OL>",           "<li CLASS=\"g\">", "</LI>",
    "<ol id=\"rso\" class=\"results\">", "<li class=\"g\">"};

const std::string& page(int megabytes = 1, bool realistic = false) {
    static std::map<std::pair<int, bool>, std::string> pages;
    auto it = pages.find({megabytes, realistic});
    if (it == pages.end()) {
        it = pages
                 .emplace(std::pair(megabytes, realistic),
                          realistic ? makeRealisticPage(megabytes) : makePage(megabytes))
                 .first;
    }
    return it->second;
}

// The walk the library's clients make (as the README shows it); each item goes to `keep`. A
// page given as bytes is walked as bytes, as the tool walks it.
template <class Source, class Keep>
int walk(const Source& source, const Markers& m, Keep keep) {
    zelkit::zParser p;
    p.Reset();
    p.setCurrentPosition(0);
    if constexpr (std::is_same_v<Source, QByteArray>) {
        zelkit::ParserBytes::setSource(p, source);
    } else {
        p.setSource(source);
    }
    p.setStartingAreaCode(m.area);
    if (!p.StartingAreaCodeFound()) return -1;
    p.setEndingAreaCode(m.areaEnd);
    if (!p.EndingAreaCodeFound()) return -1;
    int items = 0;
    while (!p.EndOfArea()) {
        p.setStartingRuleAddChars(0);
        p.setStartingRuleCode(m.rule);
        if (!p.StartingRuleCodeFound()) break;
        p.setEndingRuleCode(m.ruleEnd);
        if (!p.EndingRuleCodeFound()) break;
        p.setStartingRuleCodeIn(false);
        p.Extract();
        if (p.EndOfArea()) break;
        keep(p);
        ++items;
    }
    return items;
}

// The items of the memmem walk, lower-case markers on the bytes; `keep` takes each one.
template <class Keep>
int memmemWalk(const std::string& s, const Markers& m, Keep keep) {
    const char* base = s.data();
    const char* end = base + s.size();
    const size_t areaLength = std::strlen(m.lowArea), ruleLength = std::strlen(m.lowRule);
    std::string areaEndLow(m.areaEnd), ruleEndLow(m.ruleEnd);
    for (char& c : areaEndLow) c = char(std::tolower(c));
    for (char& c : ruleEndLow) c = char(std::tolower(c));
    const char* area = static_cast<const char*>(memmem(base, s.size(), m.lowArea, areaLength));
    if (!area) return -1;
    area += areaLength;
    const char* areaEnd =
        static_cast<const char*>(memmem(area, end - area, areaEndLow.data(), areaEndLow.size()));
    if (!areaEnd) return -1;
    int items = 0;
    const char* at = area;
    while (true) {
        const char* li = static_cast<const char*>(memmem(at, areaEnd - at, m.lowRule, ruleLength));
        if (!li) break;
        li += ruleLength;
        const char* close = static_cast<const char*>(
            memmem(li, areaEnd - li, ruleEndLow.data(), ruleEndLow.size()));
        if (!close) break;
        keep(li, close);
        at = close + ruleEndLow.size();
        ++items;
    }
    return items;
}

// True when the zParser walk cuts the same items, in order, as the memmem walk.
bool sameItems(const std::string& bytes, const Markers& m) {
    std::vector<std::string> expected, got;
    memmemWalk(bytes, m, [&](const char* a, const char* b) { expected.emplace_back(a, b); });
    walk(QString::fromUtf8(bytes), m,
         [&](zelkit::zParser& p) { got.push_back(p.ExtractedText().toString().toStdString()); });
    return !expected.empty() && expected == got;
}

void zParserWalk(benchmark::State& state, bool realistic) {
    const int megabytes = int(state.range(0));
    const std::string& bytes = page(megabytes, realistic);
    const Markers& m = realistic ? kRealistic : kPlain;
    if (!sameItems(bytes, m)) state.SkipWithError("the items differ from the memmem walk's");
    const QString source = QString::fromStdString(bytes);
    for (auto _ : state) {
        const int items = walk(source, m, [](zelkit::zParser&) {});
        if (items != 1000 * megabytes) state.SkipWithError("wrong item count");
        benchmark::DoNotOptimize(items);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}
void BM_ZParserWalk(benchmark::State& state) {
    zParserWalk(state, false);
}
void BM_ZParserWalkRealistic(benchmark::State& state) {
    zParserWalk(state, true);
}
BENCHMARK(BM_ZParserWalk)->Arg(1)->Arg(10)->Arg(50)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZParserWalkRealistic)->Arg(1)->Unit(benchmark::kMillisecond);

// As `zelkit extract` walks a page: from its bytes (checked to be walkable as bytes, else
// decoded), every item kept until the walk ends.
void BM_ToolWalk(benchmark::State& state) {
    const int megabytes = int(state.range(0));
    const QByteArray bytes = QByteArray::fromStdString(page(megabytes));
    if (!sameItems(page(megabytes), kPlain)) state.SkipWithError("the items differ");
    const QStringList markers{kPlain.area, kPlain.areaEnd, kPlain.rule, kPlain.ruleEnd};
    for (auto _ : state) {
        std::vector<QByteArrayView> kept;
        QStringList keptText;
        if (zelkit::ParserBytes::walkable(bytes, markers, 0)) {
            walk(bytes, kPlain,
                 [&](zelkit::zParser& p) { kept.push_back(zelkit::ParserBytes::extracted(p)); });
        } else {
            const QString text = zelkit::platform::decodeTextLines(bytes);
            walk(text, kPlain,
                 [&](zelkit::zParser& p) { keptText << p.ExtractedText().toString(); });
        }
        if (qsizetype(kept.size()) + keptText.size() != 1000 * megabytes)
            state.SkipWithError("wrong item count");
        benchmark::DoNotOptimize(kept);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes.size());
}
BENCHMARK(BM_ToolWalk)->Arg(1)->Arg(50)->Unit(benchmark::kMillisecond);

void memmemFloor(benchmark::State& state, bool realistic) {
    const std::string& s = page(1, realistic);
    for (auto _ : state) {
        const int items = memmemWalk(
            s, realistic ? kRealistic : kPlain,
            [](const char* a, const char* b) { benchmark::DoNotOptimize(std::string(a, b)); });
        if (items != 1000) state.SkipWithError("wrong item count");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(s.size()));
}
void BM_MemmemFloor(benchmark::State& state) {
    memmemFloor(state, false);
}
void BM_MemmemFloorRealistic(benchmark::State& state) {
    memmemFloor(state, true);
}
BENCHMARK(BM_MemmemFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemmemFloorRealistic)->Unit(benchmark::kMillisecond);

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
