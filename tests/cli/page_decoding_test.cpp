// Every client reads a page's bytes by one decoder: the labels and mappings of the web's
// encoding standard ("iso-8859-1" and "ascii" are windows-1252), a byte-order mark first, valid
// UTF-8 or else windows-1252 for pages that name no known charset. One table, through `get`
// (zTools), `fetch` (zHTTP) and `browse` (the lite engine).
#include <gtest/gtest.h>

#include "cli_support.h"
#include "support/clock_scope.h"
#include "support/loopback_server.h"

using zktest::runCli;

namespace {

struct DecodingCase {
    const char* name;
    const char* contentType;
    std::string bytes;
    std::string text;  // UTF-8
};

const std::string kQuotes = "\xE2\x80\x9Chi\xE2\x80\x9D";  // “hi”

std::vector<DecodingCase> decodingCases() {
    return {
        {"Latin1IsWindows1252", "text/html; charset=iso-8859-1", "\x93hi\x94", kQuotes},
        {"AsciiIsWindows1252", "text/html; charset=ascii", "\x93hi\x94", kQuotes},
        {"UsAsciiIsWindows1252", "text/html; charset=us-ascii", "\x93hi\x94", kQuotes},
        {"LabelsIgnoreCaseAndQuotes", "text/html; charset=\"ISO_8859-1\"", "\x93hi\x94", kQuotes},
        {"Windows1252", "text/html; charset=windows-1252", "\x93hi\x94", kQuotes},
        {"Utf8", "text/html; charset=utf-8", kQuotes, kQuotes},
        {"Latin2", "text/html; charset=latin2",
         "\xA3\xF3"
         "d\xBC",
         "\xC5\x81\xC3\xB3"
         "d\xC5\xBA"},
        {"ShiftJis", "text/html; charset=x-sjis", "\x82\xA0", "\xE3\x81\x82"},
        {"ByteOrderMarkWinsOverTheHeader", "text/html; charset=iso-8859-1",
         "\xEF\xBB\xBF" + kQuotes, kQuotes},
        {"UnlabelledUtf8", "text/html", kQuotes, kQuotes},
        {"UnlabelledOtherBytesAreWindows1252", "text/html", "\x93hi\x94", kQuotes},
        {"UnknownLabelFallsBackToTheBytes", "text/html; charset=no-such-thing", "\x93hi\x94",
         kQuotes},
    };
}

void PrintTo(const DecodingCase& c, std::ostream* os) {
    *os << c.name;
}

class PageDecoding : public ::testing::TestWithParam<std::tuple<std::string, DecodingCase>> {};

TEST_P(PageDecoding, EveryClientReadsTheSameText) {
    const auto& [command, c] = GetParam();
    zktest::ManualClockScope clock;  // get's pauses pass on the test's clock
    zktest::LoopbackServer site;
    // A byte-order mark stands first in the body.
    const std::string mark = "\xEF\xBB\xBF";
    const bool marked = c.bytes.rfind(mark, 0) == 0;
    const std::string body =
        marked ? mark + "<p>" + c.bytes.substr(3) + "</p>" : "<p>" + c.bytes + "</p>";
    const std::string type = c.contentType;
    site.server.Get("/page", [&](const httplib::Request&, httplib::Response& res) {
        res.set_content(body, type);
    });
    QStringList args{QString::fromStdString(command), site.url("/page")};
    if (command == "browse") args << "source";
    const auto r = runCli(args);
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find("<p>" + c.text + "</p>"), std::string::npos) << r.out;
}

INSTANTIATE_TEST_SUITE_P(Clients, PageDecoding,
                         ::testing::Combine(::testing::Values("get", "fetch", "browse"),
                                            ::testing::ValuesIn(decodingCases())),
                         [](const auto& info) {
                             return std::get<0>(info.param) + "_" + std::get<1>(info.param).name;
                         });

}  // namespace
