/*
 * Exercises the timing, web, file, list, text and process helpers of zTools through their visible
 * results, with the edge cases held in tables of rows. Timing tests swap in a manual clock and
 * sometimes a pause scale; both are shared platform state, so a test puts them back or a later one
 * would inherit them. Web tests register handlers on a loopback server first, then call GetHTML or
 * DownloadPage and compare what came back with what the handlers saw. File tests work inside a
 * temporary folder and check what is left on disk.
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <set>
#include <thread>

#include <zelkit/frame/component.h>
#include <zelkit/frame/error.h>
#include <zelkit/frame/list_model.h>
#include <zelkit/frame/text_model.h>
#include <zelkit/platform/clock.h>
#include <zelkit/platform/random_p.h>
#include <zelkit/tools/ztools.h>
#include "support/clock_scope.h"
#include "support/gate.h"
#include "support/loopback_server.h"
#include "support/path_exists_cases.h"
#include "support/temp_dir.h"
#include "support/wait.h"

using zelkit::ListModel;
using zelkit::zTools;
using zktest::LoopbackServer;

namespace {

ListModel listOf(const QStringList& items) {
    ListModel l;
    for (const QString& s : items) l.AddItem(s);
    return l;
}

// A clock that starts at a chosen point inside a wall-clock second.
struct ClockAt {
    // The base is 1,700,000,000 whole seconds in nanoseconds, so msIntoSecond alone sets the place
    // within the second: 995 leaves 5 ms until the next one.
    explicit ClockAt(int64_t msIntoSecond)
        : clock(std::make_shared<zelkit::platform::ManualClock>(1'700'000'000'000'000'000 +
                                                                msIntoSecond * 1'000'000)),
          previous(zelkit::platform::setClock(clock)) {}
    // setClock hands back the clock it replaces, so passing that one in again undoes the
    // constructor. Scopes of this type must therefore end in the reverse order of their creation.
    ~ClockAt() { zelkit::platform::setClock(previous); }
    // Must stay declared before previous: members are initialised in declaration order, and the
    // initialiser of previous installs this clock.
    std::shared_ptr<zelkit::platform::ManualClock> clock;
    std::shared_ptr<zelkit::platform::Clock> previous;
};

// Serves a response that promises more bytes than it sends, so the transfer breaks.
void breakResponse(httplib::Response& res) {
    res.set_content_provider(100000, "text/html", [](size_t, size_t, httplib::DataSink& sink) {
        sink.write("<html>", 6);
        // Returning false makes cpp-httplib abandon the body after 6 of the 100000 announced
        // bytes, which the client sees as a transfer cut short and not as a short page.
        return false;
    });
}

}  // namespace

TEST(zTools, IsRegisteredWithTheFactory) {
    auto c = zelkit::ComponentFactory::create("Zelkit.zTools");
    // Stops the test on a null component, because the next line dereferences it.
    ASSERT_TRUE(c);
    EXPECT_EQ(c->controlName(), "zTools");
}

// A pause ends when the wall clock has entered the secs-th whole second after the one it began in,
// so its length depends on where in a second it starts. Beginning 500 ms into a second with secs =
// 3 gives 3000 - 500 = 2500 ms, and the row allows 20 ms either way. Zero and negative values
// return almost at once.
TEST(zTools, TimedPauseKeepsTheWholeSecondRule) {
    struct Row {
        int64_t msIntoSecond;
        int secs;
        int64_t minMs, maxMs;
    } rows[] = {
        // just before the second changes: almost at once
        {.msIntoSecond = 995, .secs = 1, .minMs = 0, .maxMs = 20},
        // just after: nearly a second
        {.msIntoSecond = 5, .secs = 1, .minMs = 980, .maxMs = 1000},
        // between secs - 1 and secs
        {.msIntoSecond = 500, .secs = 3, .minMs = 2480, .maxMs = 2520},
        {.msIntoSecond = 500, .secs = 0, .minMs = 0, .maxMs = 2},
        {.msIntoSecond = 500, .secs = -4, .minMs = 0, .maxMs = 2},
    };
    zTools t;
    for (const Row& r : rows) {
        // A fresh clock for each row, removed at the end of the loop body, keeps the time spent by
        // one row from shifting the starting point of the next.
        ClockAt at(r.msIntoSecond);
        const int64_t start = at.clock->monotonicNs();
        // An invalid QVariant is how the method reports that it has no result.
        EXPECT_FALSE(t.TimedPause(r.secs).isValid());
        const int64_t tookMs = (at.clock->monotonicNs() - start) / 1'000'000;
        EXPECT_GE(tookMs, r.minMs) << r.msIntoSecond << " " << r.secs;
        EXPECT_LE(tookMs, r.maxMs) << r.msIntoSecond << " " << r.secs;
    }
}

TEST(zTools, TimedPauseIgnoresAWallClockSetBack) {
    // A clock whose wall time jumps an hour back after the pause began.
    class JumpingClock : public zelkit::platform::ManualClock {
      public:
        // The first reading is true and later ones are 3600 s behind, so the pause takes its
        // starting point before the jump. The test itself must not read the wall time first, or it
        // would use up that true reading.
        int64_t wallNs() const override {
            const int64_t w = ManualClock::wallNs();
            return ++reads_ > 1 ? w - 3'600'000'000'000LL : w;
        }

      private:
        // Mutable because wallNs is const but has to count its calls.
        mutable int reads_ = 0;
    };
    auto clock = std::make_shared<JumpingClock>();
    auto previous = zelkit::platform::setClock(clock);
    zTools t;
    const int64_t start = clock->monotonicNs();
    t.TimedPause(2);
    // Measured on the monotonic time, which the jump leaves alone. A pause that only waited for
    // the wall clock to reach its target would run for more than an hour here; the limit is the 2
    // s asked for plus 100 ms.
    EXPECT_LE(clock->monotonicNs() - start, 2'100'000'000LL);
    zelkit::platform::setClock(previous);
}

TEST(zTools, TimedPauseLetsEventsRunAndFollowsThePauseScale) {
    zktest::ManualClockScope scope;
    zTools t;
    bool fired = false;
    // A zero timer fires only when the event loop gets to run, so the flag shows that TimedPause
    // processes events while it waits.
    QTimer::singleShot(0, [&] { fired = true; });
    t.TimedPause(1);
    EXPECT_TRUE(fired);

    zelkit::platform::setPauseScale(0.5);
    const int64_t start = scope.clock().monotonicNs();
    // At scale 0.5 a second lasts 500 ms, so four take 2000 ms, less up to 500 ms for the part of
    // the scaled second already gone. That gives 1500 to 2000 ms, and the limits below add 50 ms
    // on each side.
    t.TimedPause(4);
    const int64_t tookMs = (scope.clock().monotonicNs() - start) / 1'000'000;
    EXPECT_LE(tookMs, 2050);
    EXPECT_GE(tookMs, 1450);

    // Scaled pauses in a row keep their length: after the first, each is a whole scaled second.
    const int64_t rowStart = scope.clock().monotonicNs();
    // Only the first of the four can be cut short, by up to 500 ms, so the total lies between 3 *
    // 500 and 4 * 500 ms before tolerance. If each pause lost part of its second, the sum would
    // fall below the lower limit.
    for (int i = 0; i < 4; ++i) t.TimedPause(1);
    const int64_t rowMs = (scope.clock().monotonicNs() - rowStart) / 1'000'000;
    EXPECT_GE(rowMs, 1450);
    EXPECT_LE(rowMs, 2100);

    zelkit::platform::setPauseScale(0);  // nothing left of the pause, but events still run
    fired = false;
    QTimer::singleShot(0, [&] { fired = true; });
    t.TimedPause(1);
    EXPECT_TRUE(fired);
    zelkit::platform::setPauseScale(1.0);
}

// The start time is about 1.7e18 ns, and dividing it by 0.1 gives 1.7e19, beyond the signed 64-bit
// limit of about 9.2e18. The expected length is secs * 1000 * scale - msIntoSecond: the row with
// scale 0.01, 5 seconds and 5 ms gives 50 - 5 = 45 ms, inside its 40 to 47.
TEST(zTools, TimedPauseLastsItsScaledLengthAtSmallScales) {
    // The epoch time divided by these scales does not fit 64 bits; the pause must still last
    // `secs` scaled seconds, counted from the scaled second it began in.
    struct Row {
        double scale;
        int secs;
        int64_t msIntoSecond;  // of the scaled second, in real milliseconds
        int64_t minMs, maxMs;
    } rows[] = {
        {.scale = 0.1, .secs = 3, .msIntoSecond = 0, .minMs = 295, .maxMs = 302},
        {.scale = 0.1, .secs = 3, .msIntoSecond = 50, .minMs = 245, .maxMs = 252},
        {.scale = 0.1, .secs = 1, .msIntoSecond = 95, .minMs = 0, .maxMs = 7},
        {.scale = 0.01, .secs = 3, .msIntoSecond = 0, .minMs = 25, .maxMs = 32},
        {.scale = 0.01, .secs = 5, .msIntoSecond = 5, .minMs = 40, .maxMs = 47},
        {.scale = 0.001, .secs = 20, .msIntoSecond = 0, .minMs = 15, .maxMs = 22},
    };
    // A destructor puts the scale back on every way out of the test, an exception included.
    struct Restore {
        ~Restore() { zelkit::platform::setPauseScale(1.0); }
    } restore;
    zTools t;
    for (const Row& r : rows) {
        zelkit::platform::setPauseScale(r.scale);
        // A wall clock on a whole second, moving 1 microsecond a reading.
        auto clock = std::make_shared<zelkit::platform::ManualClock>(
            1'700'000'000'000'000'000 + r.msIntoSecond * 1'000'000, 1'000);
        auto previous = zelkit::platform::setClock(clock);
        const int64_t start = clock->monotonicNs();
        t.TimedPause(r.secs);
        const int64_t tookMs = (clock->monotonicNs() - start) / 1'000'000;
        // The row's results are already taken, so the earlier clock can return before the checks.
        zelkit::platform::setClock(previous);
        EXPECT_GE(tookMs, r.minMs) << r.scale << " " << r.secs << " " << r.msIntoSecond;
        EXPECT_LE(tookMs, r.maxMs) << r.scale << " " << r.secs << " " << r.msIntoSecond;
    }
    // Pauses in a row: each after the first lasts one whole scaled second.
    for (const double scale : {0.1, 0.01}) {
        zelkit::platform::setPauseScale(scale);
        auto row =
            std::make_shared<zelkit::platform::ManualClock>(1'700'000'000'000'000'000, 1'000);
        auto previous = zelkit::platform::setClock(row);
        // Uses up whatever is left of the current scaled second, so the four measured pauses start
        // close to a boundary.
        t.TimedPause(1);
        const int64_t rowStart = row->monotonicNs();
        for (int i = 0; i < 4; ++i) t.TimedPause(1);
        const double rowMs = double(row->monotonicNs() - rowStart) / 1e6;
        zelkit::platform::setClock(previous);
        // Four scaled seconds are 400 ms at 0.1 and 40 ms at 0.01; the tolerance is 1.5 ms for
        // each pause.
        EXPECT_NEAR(rowMs, 4 * 1000 * scale, 4 * 1.5) << scale;
    }
}

TEST(zTools, GetHtmlSendsTheFourHeadersAndBlocksAroundTheRequest) {
    zktest::ManualClockScope scope;
    LoopbackServer srv;
    // Filled by the handler during the request and read only after GetHTML has returned.
    httplib::Headers seen;
    srv.server.Get("/p", [&](const httplib::Request& req, httplib::Response& res) {
        seen = req.headers;
        res.set_content("<p>caf\xc3\xa9</p>", "text/html; charset=utf-8");
    });
    zTools t;
    const int64_t start = scope.clock().monotonicNs();
    EXPECT_EQ(t.GetHTML(srv.url("/p")), QString::fromUtf8("<p>caf\xc3\xa9</p>"));
    // Two sleep loops of 278 ms each, on the manual clock.
    EXPECT_GE(scope.clock().monotonicNs() - start, 556'000'000LL);

    std::map<std::string, std::string> sent;
    for (const auto& [name, value] : seen) {
        // cpp-httplib adds entries such as REMOTE_ADDR to the request on the server side; the
        // client never sent them.
        if (name.rfind("REMOTE_", 0) == 0 || name.rfind("LOCAL_", 0) == 0) continue;
        sent[name] = value;
    }
    const std::map<std::string, std::string> expected = {
        {"Host", "127.0.0.1:" + std::to_string(srv.port())},
        {"User-Agent", "Mozilla/4.0 (compatible; MSIE 7.0; Windows NT 5.1)"},
        {"Accept",
         "text/xml,application/xml,application/xhtml+xml,text/html;q=0.9,text/plain;q=0.8,"
         "image/png,*/*;q=0.5"},
        {"Accept-Language", "en-us,en;q=0.5"},
        {"Accept-Charset", "ISO-8859-1,utf-8;q=0.7,*;q=0.7"},
    };
    // Compares the whole set, so an extra header fails the test just as a missing or changed one
    // does.
    EXPECT_EQ(sent, expected);
}

TEST(zTools, GetHtmlPausesScaleWithThePauseSetting) {
    zktest::ManualClockScope scope;
    const double previous = zelkit::platform::pauseScale();
    zTools t;
    for (const double scale : {1.0, 0.5, 0.01, 2.0}) {
        zelkit::platform::setPauseScale(scale);
        const int64_t start = scope.clock().monotonicNs();
        // Nothing is expected to listen on port 1, so each attempt fails at the connection and the
        // time measured is that of the pauses.
        EXPECT_EQ(t.GetHTML("http://127.0.0.1:1/"), "");  // refused: three attempts
        const double ms = double(scope.clock().monotonicNs() - start) / 1e6;
        // Six sleep loops of 278 ms, each short of less than a millisecond.
        EXPECT_NEAR(ms, 6 * 278 * scale, 8) << scale;
    }
    zelkit::platform::setPauseScale(previous);
}

// A byte order mark comes before the charset in the header, and the content decides when neither
// is given. A page labelled ISO-8859-1 is read as Windows-1252, which is why byte 0x80 arrives as
// the euro sign.
TEST(zTools, GetHtmlDecodesByCharsetThenByContent) {
    zktest::ManualClockScope scope;
    LoopbackServer srv;
    srv.server.Get("/latin", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("caf\xe9 \x80", "text/html; charset=ISO-8859-1");
    });
    srv.server.Get("/bare", [](const httplib::Request&, httplib::Response& res) {
        // A lone 0xE9 at the end is not valid UTF-8, so with no charset named the page has to be
        // read as a single-byte text.
        res.set_content("caf\xe9", "text/html");
    });
    srv.server.Get("/bom", [](const httplib::Request&, httplib::Response& res) {
        // The literal is split after the mark because c, a and f are hex digits and would
        // otherwise be taken into the \xbf escape.
        res.set_content(
            "\xef\xbb\xbf"
            "caf\xc3\xa9",
            "text/html; charset=iso-8859-1");
    });
    srv.server.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
        res.status = 404;
        res.set_content("gone", "text/html");
    });
    zTools t;
    EXPECT_EQ(t.GetHTML(srv.url("/latin")), QString::fromUtf8("caf\xc3\xa9 \xe2\x82\xac"));
    EXPECT_EQ(t.GetHTML(srv.url("/bare")), QString::fromUtf8("caf\xc3\xa9"));
    EXPECT_EQ(t.GetHTML(srv.url("/bom")), QString::fromUtf8("caf\xc3\xa9"));  // the mark wins
    // A completed exchange is a page whatever its status.
    EXPECT_EQ(t.GetHTML(srv.url("/missing")), "gone");
}

TEST(zTools, GetHtmlRetriesTwiceThenGivesUp) {
    zktest::ManualClockScope scope;
    LoopbackServer srv;
    // Atomic because handlers run on the server's threads while the test reads the count on its
    // own.
    std::atomic<int> calls{0};
    srv.server.Get("/flaky", [&](const httplib::Request&, httplib::Response& res) {
        // Calls 1 and 2 break and call 3 answers, so success on the last permitted attempt is
        // covered; one retry fewer would return an empty string.
        if (++calls < 3) return breakResponse(res);
        res.set_content("third time", "text/plain");
    });
    std::atomic<int> brokenCalls{0};
    srv.server.Get("/broken", [&](const httplib::Request&, httplib::Response& res) {
        ++brokenCalls;
        breakResponse(res);
    });
    zTools t;
    EXPECT_EQ(t.GetHTML(srv.url("/flaky")), "third time");
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(t.GetHTML(srv.url("/broken")), "");
    // Exactly three requests: the first attempt and two retries, with none after giving up.
    EXPECT_EQ(brokenCalls, 3);
    EXPECT_EQ(t.GetHTML("http://127.0.0.1:1/"), "");  // refused
}

TEST(zTools, GetHtmlAttemptsHaveTimeLimits) {
    zktest::ManualClockScope scope;
    zktest::Gate done;  // outlives the server, whose handler waits at it
    LoopbackServer srv;
    std::atomic<int> calls{0};
    srv.server.Get("/never", [&](const httplib::Request&, httplib::Response& res) {
        ++calls;
        // Without time limits the first attempt would get "late" after 1500 ms, so an empty result
        // with three calls shows that each attempt was ended by the client.
        done.wait(std::chrono::milliseconds(1500));
        res.set_content("late", "text/plain");
    });
    zTools t;
    t.setFetchTimeLimits(1000, 80);
    EXPECT_EQ(t.GetHTML(srv.url("/never")), "");
    // Releases handlers still waiting at the gate, so they need not sit out the rest of their 1500
    // ms.
    done.open();
    EXPECT_EQ(calls, 3);
}

TEST(zTools, DownloadPageWritesWholeFilesOnly) {
    zktest::TempDir dir;
    LoopbackServer srv;
    std::string cacheControl;
    srv.server.Get("/f", [&](const httplib::Request& req, httplib::Response& res) {
        cacheControl = req.get_header_value("Cache-Control");
        res.set_content("complete body", "text/plain");
    });
    srv.server.Get("/broken",
                   [](const httplib::Request&, httplib::Response& res) { breakResponse(res); });
    zTools t;
    // Old content in the target shows whether a failed download truncates or replaces a file
    // before the new body is complete.
    const QString target = dir.write("page.html", "previous");
    t.DownloadPage(srv.url("/broken"), target);
    EXPECT_EQ(dir.read("page.html"), "previous");
    t.DownloadPage("http://127.0.0.1:1/", target);
    EXPECT_EQ(dir.read("page.html"), "previous");
    t.DownloadPage(srv.url("/broken"), dir.file("new.html"));
    EXPECT_FALSE(QFile::exists(dir.file("new.html")));
    // The folder does not exist, so the file cannot be written; the call has to return without
    // throwing.
    t.DownloadPage(srv.url("/f"), dir.file("no/such/folder/x.html"));  // silent

    t.DownloadPage(srv.url("/f"), target);
    EXPECT_EQ(dir.read("page.html"), "complete body");
    EXPECT_EQ(cacheControl, "no-cache");  // the newest version, not a cached copy
    // Neither the failed downloads nor the finished one may leave a partial or helper file among
    // the visible files.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"page.html"});
}

// The size is returned as text after wrapping to a signed 32-bit value. For 3 GiB that is
// 3221225472 - 4294967296 = -1073741824, and 4 GiB + 7 comes out as 7. An empty path gives "0" and
// a missing file "-1", so a negative answer does not by itself mean failure.
TEST(zTools, GetFileSizeWrapsToSigned32Bits) {
    zktest::TempDir dir;
    zTools t;
    QString path = dir.write("five", "12345");
    EXPECT_EQ(t.GetFileSize(path), "5");
    QString none;
    EXPECT_EQ(t.GetFileSize(none), "0");
    QString missing = dir.file("missing");
    EXPECT_EQ(t.GetFileSize(missing), "-1");

    struct Row {
        qint64 size;
        const char* text;
    } rows[] = {
        {2147483647LL, "2147483647"},
        {2147483648LL, "-2147483648"},
        {3LL << 30, "-1073741824"},
        {(4LL << 30) + 7, "7"},
    };
    QString big = dir.file("sparse");
    for (const Row& r : rows) {
        QFile f(big);
        // WriteOnly truncates the file left by the previous row, so every size is set starting
        // from an empty file.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.resize(r.size));  // sparse: takes no disk space
        f.close();
        EXPECT_EQ(t.GetFileSize(big), r.text);
    }
}

// Only a space starts a new word: the letters after a tab, hyphen or line break stay lower case.
// All other letters are lowered, and each character that Windows-1252 cannot hold becomes one
// question mark.
TEST(zTools, FirstCharWordCapital) {
    struct Row {
        const char* in;
        const char* out;
    } rows[] = {
        {"hELLO wORLD", "Hello World"},
        {"a  b", "A  B"},
        {"one\ttwo-three\r\nfour", "One\ttwo-three\r\nfour"},
        {"\xc3\xa9t\xc3\xa9 \xc3\xa0", "\xc3\x89t\xc3\xa9 \xc3\x80"},  // été à -> Été À
        {"\xce\xb1\xce\xb2 x", "?? X"},                                // no place in 1252
        {"", ""},
    };
    zTools t;
    for (const Row& r : rows) {
        EXPECT_EQ(t.FirstCharWordCapital(QString::fromUtf8(r.in)).toString(),
                  QString::fromUtf8(r.out))
            << r.in;
    }
}

// Items are compared without regard to case or surrounding spaces, but the first one keeps its own
// spelling: " X " is dropped as a repeat of "x". Empty items count as equal to each other, so one
// of them stays.
TEST(zTools, RemoveDuplicatesKeepsFirstOccurrencesInOrder) {
    struct Row {
        QStringList in, out;
    } rows[] = {
        {{"b", "a", "B", "c", "a"}, {"b", "a", "c"}},
        {{"x", "", " X ", "", "y", ""}, {"x", "", "y"}},
        {{"Tab\t", "tab"}, {"Tab\t", "tab"}},  // only spaces count as blanks
        {{}, {}},
    };
    zTools t;
    for (const Row& r : rows) {
        ListModel l = listOf(r.in);
        t.RemoveDuplicates(l);
        EXPECT_EQ(l.items(), r.out) << r.in.join('|').toStdString();
    }
}

TEST(zTools, RemoveDuplicatesMovesCurrentItemAndSelectionWithTheirItems) {
    zTools t;
    ListModel l = listOf({"a", "A", "b", "c", "b"});
    // "A" at index 1 and the second "b" at index 4 will go, so the current "c" moves from 3 to 2
    // and the selected "b" from 2 to 1.
    l.setListIndex(3);  // "c"
    l.setSelected(2, true);
    int clicks = 0;
    // Connected after the set-up, so the count covers only RemoveDuplicates, which must move the
    // current item without raising Click.
    l.Click.connect([&] { ++clicks; });
    t.RemoveDuplicates(l);
    EXPECT_EQ(l.items(), (QStringList{"a", "b", "c"}));
    EXPECT_EQ(l.ListIndex(), 2);
    EXPECT_TRUE(l.Selected(1));
    EXPECT_FALSE(l.Selected(0));
    EXPECT_EQ(clicks, 0);
}

TEST(zTools, RandomizeListKeepsEveryItemOnce) {
    zTools t;
    ListModel empty;
    t.RandomizeList(empty);
    EXPECT_EQ(empty.ListCount(), 0);

    QStringList items;
    for (int i = 0; i < 200; ++i) items << QString::number(i);
    ListModel l = listOf(items);
    l.setListIndex(5);
    t.RandomizeList(l);
    // Shuffling drops the current item instead of following it to its new place, unlike
    // RemoveDuplicates.
    EXPECT_EQ(l.ListIndex(), -1);
    QStringList sorted = l.items();
    EXPECT_NE(sorted, items);  // 1 in 200! to fail by chance
    // Sorted as numbers, because as text "10" would come before "2" and the result would not match
    // the original order.
    std::sort(sorted.begin(), sorted.end(),
              [](const QString& a, const QString& b) { return a.toInt() < b.toInt(); });
    EXPECT_EQ(sorted, items);

    // Each item lands first about equally often.
    std::map<QString, int> first;
    for (int k = 0; k < 3000; ++k) {
        ListModel small = listOf({"a", "b", "c"});
        t.RandomizeList(small);
        ++first[small.List(0)];
    }
    // 3000 shuffles of three items put each first about 1000 times with a standard deviation near
    // 26, so 150 leaves ample room for chance. An item that never came first is absent from the
    // map, but the other two would then share 3000 and one would exceed 1150.
    for (const auto& [item, n] : first) EXPECT_NEAR(n, 1000, 150) << item.toStdString();
}

TEST(zTools, RandomizeListRefusesMoreThan32767ItemsBeforeClearing) {
    zTools t;
    QStringList items;
    for (int i = 0; i < 32768; ++i) items << "x";
    ListModel l;
    // One more than the largest accepted count, to hit the limit exactly.
    l.setItems(items);
    try {
        t.RandomizeList(l);
        FAIL() << "no error";
    } catch (const zelkit::Error& e) {
        EXPECT_EQ(e.number(), 6);
    }
    // The count is checked before the list is emptied, so a refused call costs the caller no
    // items.
    EXPECT_EQ(l.ListCount(), 32768);
}

// Spaces are removed and the extension goes in before each CR LF pair. The first argument is
// changed in place and keeps its case, while the returned text is the same in lower case. Text
// after the last pair gets no extension.
TEST(zTools, WordsToDomains) {
    zTools t;
    QVariant who = QString("Best Shoes\r\nred cars\r\n");
    QVariant ext = QString(".Com");
    EXPECT_EQ(t.WordsToDomains(who, ext), "bestshoes.com\r\nredcars.com\r\n");
    EXPECT_EQ(who.toString(), "BestShoes.Com\r\nredcars.Com\r\n");

    QVariant last = QString("a b\nno end");  // line feeds alone get nothing, nor a last line
    EXPECT_EQ(t.WordsToDomains(last, ext), "ab\nnoend");
    QVariant number = 42;
    EXPECT_EQ(t.WordsToDomains(number, ext), "42");
}

// Counts runs of word characters, so leading, trailing and repeated separators add nothing. An
// apostrophe or a point inside a word does not split it: "it's 3.5 km" is 3. Commas and semicolons
// do.
TEST(zTools, CountWords) {
    struct Row {
        const char* text;
        int words;
    } rows[] = {
        {"hello world", 2},
        {"hello world ", 2},
        {"it's 3.5 km", 3},
        {"hello", 1},
        {" hello", 1},
        {"", 0},
        {"  ", 0},
        {"a,b;c", 3},
        {"\xc3\xa9t\xc3\xa9 \xc3\x97 x", 2},  // été × x: the multiplication sign separates
    };
    zTools t;
    for (const Row& r : rows) {
        QString text = QString::fromUtf8(r.text);
        EXPECT_EQ(t.CountWords(text), r.words) << r.text;
    }
}

TEST(zTools, SplitLineToListBoxAppendsFilteredPieces) {
    zTools t;
    ListModel l = listOf({"kept"});
    // The filter keeps pieces that contain it in any case, so "green pear" and the empty pieces
    // are left out, and items already in the list stay.
    t.SplitLineToListBox("red apple,,green pear,Red berry,", ",", l, "RED");
    EXPECT_EQ(l.items(), (QStringList{"kept", "red apple", "Red berry"}));
    t.SplitLineToListBox("x|y", "|", l, "");
    // An empty filter lets both pieces through: 3 + 2 = 5.
    EXPECT_EQ(l.ListCount(), 5);
}

// The flag chooses what may match: with false only files count, so "sub" and "s?b" fail although
// the folder is there; with true the folder is found. Backslashes work as separators, and an empty
// path is never found.
TEST(zTools, PathExistsWithWildcardsHiddenFilesAndFolders) {
    zktest::TempDir dir;
    dir.write(".hidden", "h");
    dir.write("report-2024.txt", "r");
    dir.write("noext", "n");
    QDir(dir.path()).mkdir("sub");
    struct Row {
        QString path;
        bool isFolder, exists;
    } rows[] = {
        {dir.file(".hidden"), false, true},
        {dir.file("report-????.txt"), false, true},
        {dir.file("report-*.TXT"), false, false},  // names are case-sensitive here
        {dir.file("*.*"), false, true},
        {dir.file("*.csv"), false, false},
        {dir.file("[r]eport-2024.txt"), false, false},  // brackets are plain characters
        {dir.file("sub"), false, false},
        {dir.file("sub"), true, true},
        {dir.file("s?b"), false, false},
        {dir.file("s?b"), true, true},
        {dir.file("missing"), true, false},
        {QString(dir.path()).replace('/', '\\') + "\\noext", false, true},
        {"", false, false},
    };
    zTools t;
    for (const Row& r : rows) {
        EXPECT_EQ(t.PathExists(r.path, r.isFolder), r.exists)
            << r.path.toStdString() << " " << r.isFolder;
    }
}

TEST(zTools, PathExistsAnswersTheSharedTableOfPatterns) {
    zktest::TempDir dir;
    zktest::makePathExistsFolder(dir);
    zTools t;
    for (const auto& c : zktest::pathExistsCases()) {
        EXPECT_EQ(t.PathExists(dir.file(c.path), c.isFolder), c.exists)
            << c.path << " " << c.isFolder;
    }
}

TEST(zTools, LogToTextboxAppendsLines) {
    zTools t;
    zelkit::TextModel box;
    int changes = 0;
    box.Change.connect([&] { ++changes; });
    t.LogToTextbox("one", box);
    t.LogToTextbox("two", box);
    EXPECT_EQ(box.Text(), "one\r\ntwo\r\n");
    // One Change for each call: the text and its line end must arrive as a single update.
    EXPECT_EQ(changes, 2);
}

TEST(zTools, GetRandomNumberStaysInRange) {
    zTools t;
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        const int n = t.GetRandomNumber(10);
        ASSERT_GE(n, 0);
        ASSERT_LE(n, 9);
        seen.insert(n);
    }
    // All ten values must turn up. With 2000 draws the chance of missing one is negligible, so a
    // failure points to a value that cannot be reached.
    EXPECT_EQ(seen.size(), 10u);
    // A range of zero has no valid value, and the answer is 0 instead of an error.
    EXPECT_EQ(t.GetRandomNumber(0), 0);
    EXPECT_EQ(t.GetRandomNumber(1), 0);
}

TEST(zTools, LaunchAppPassesTheFileAsOneArgument) {
    zktest::TempDir dir;
    zTools t;
    // The program gets the file name after its own arguments, spaces and all, without a shell:
    // a ";" or "$(...)" in the name is just part of the name.
    QString app = "/usr/bin/touch -c";
    QString file = dir.file("a b; $(echo x).txt");
    // The temporary closes the file at the end of the statement, leaving it empty for the program
    // to work on.
    QFile(file).open(QIODevice::WriteOnly);
    QFile(file).setFileTime(QDateTime::fromSecsSinceEpoch(1000), QFileDevice::FileModificationTime);
    EXPECT_FALSE(t.LaunchApp(app, file).isValid());
    // startDetached returns at once; the child's touch shows as a change of the file.
    EXPECT_TRUE(zktest::waitForChange(
        file, [&] { return QFileInfo(file).lastModified().toSecsSinceEpoch() > 1000; }));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1);

    QString missing = "/no/such/program";
    QString none;
    // A program that cannot be started raises an error in the caller, as does an empty program
    // name below.
    EXPECT_THROW(t.LaunchApp(missing, none), zelkit::Error);
    QString empty;
    EXPECT_THROW(t.LaunchApp(empty, none), zelkit::Error);
}

TEST(zTools, GetMacAddressHasThePlatformFormat) {
    zTools t;
    const QString mac = t.GetMACAddress();
    // The anchors demand six pairs of upper-case hex digits joined by hyphens and nothing else:
    // 00-1A-2B-3C-4D-5E passes, while colons or lower case fail.
    EXPECT_TRUE(QRegularExpression("^[0-9A-F]{2}(-[0-9A-F]{2}){5}$").match(mac).hasMatch())
        << mac.toStdString();
}
