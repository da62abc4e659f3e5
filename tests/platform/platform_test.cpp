#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>
#include <random>
#include <set>
#include <vector>

#include <zelkit/platform/clock.h>
#include <zelkit/platform/codepage_p.h>
#include <zelkit/platform/dialogs.h>
#include <zelkit/platform/paths_p.h>
#include <zelkit/platform/random_p.h>
#include <zelkit/platform/yield_p.h>
#include "support/clock_scope.h"
#include "support/temp_dir.h"

using namespace zelkit::platform;
namespace platform = zelkit::platform;

TEST(Clock, ManualClockMovesOnWithoutWaiting) {
    zktest::ManualClockScope scope;
    const auto start = platform::clock().monotonicNs();
    platform::clock().sleepMs(5000);
    EXPECT_GE(platform::clock().monotonicNs() - start, 5'000'000'000LL);
    const auto wall = platform::clock().wallSeconds();
    scope.clock().advanceMs(2000);
    EXPECT_GE(platform::clock().wallSeconds() - wall, 2);
}

TEST(Random, ReseedingInATightLoopStillVaries) {
    // A reseed mixes the clock into the state; even with a clock that barely
    // moves, successive reseeded draws differ.
    zktest::ManualClockScope scope;
    std::set<int> seen;
    for (int i = 0; i < 200; ++i) {
        Random::reseed();
        seen.insert(int(Random::draw() * 2));
    }
    EXPECT_EQ(seen.size(), 2u);
}

TEST(Random, DrawsStayBelowOne) {
    Random::setSeed(42);
    for (int i = 0; i < 100000; ++i) {
        const double d = Random::draw();
        ASSERT_GE(d, 0.0);
        ASSERT_LT(d, 1.0);
    }
}

namespace {
// A clock whose coarse reading stands still, as the system's does within a shuffle.
struct StillClock : platform::ManualClock {
    static constexpr int64_t kNow = 1'766'000'000'123'456'789;
    int64_t coarseWallNs() const override { return kNow; }
};

// What a shuffle's swaps draw one call at a time: a reseed, then two draws scaled to the list.
std::vector<int32_t> swapsOneByOne(const std::vector<int32_t>& sizes) {
    std::vector<int32_t> out;
    for (const int32_t n : sizes) {
        Random::reseed();
        out.push_back(int32_t(Random::draw() * n));
        out.push_back(int32_t(n * Random::draw()));
    }
    return out;
}
}  // namespace

TEST(Random, SwapsInOneCallAreTheDrawsOneByOne) {
    // Counts on both sides of the runs of 64 and of the eight lanes; list sizes
    // from 1 to some thousands. The source goes on where the calls left it.
    std::mt19937 gen(7);
    std::uniform_int_distribution<int32_t> pick(1, 3000);
    for (const int count : {1, 7, 8, 9, 63, 64, 65, 200, 1000}) {
        std::vector<int32_t> sizes(static_cast<size_t>(count));
        for (auto& n : sizes) n = count % 2 ? pick(gen) : 1 + pick(gen) % 5;
        const uint64_t seed = 1000 + uint64_t(count);
        zktest::ClockScope<StillClock> still;
        Random::setSeed(seed);
        const std::vector<int32_t> expected = swapsOneByOne(sizes);
        const double after = Random::draw();
        for (const bool wide : {false, true}) {
            SCOPED_TRACE(testing::Message() << count << " swaps, wide " << wide);
            std::vector<int32_t> got(2 * size_t(count));
            Random::setSeed(seed);
            Random::reseedAtAndDrawSwaps(StillClock::kNow, sizes.data(), count, got.data(), wide);
            EXPECT_EQ(got, expected);
            EXPECT_EQ(Random::draw(), after);
        }
        // The system clock's way, and a clock that moves on every reading.
        Random::setSeed(seed);
        std::vector<int32_t> got(2 * size_t(count));
        Random::reseedAndDrawSwaps(sizes.data(), count, got.data());
        EXPECT_EQ(got, expected);
        zktest::ManualClockScope moving;
        Random::setSeed(seed);
        const std::vector<int32_t> movingExpected = swapsOneByOne(sizes);
        zktest::ManualClockScope movingAgain;
        Random::setSeed(seed);
        Random::reseedAndDrawSwaps(sizes.data(), count, got.data());
        EXPECT_EQ(got, movingExpected);
    }
    if (!Random::hasWideSwaps()) GTEST_LOG_(INFO) << "no AVX-512 here: only the plain way ran";
}

TEST(CodePage, ReadsUtf8AndFallsBackToWindows1252) {
    EXPECT_EQ(decodeFile(QByteArray("caf\xc3\xa9")), QString::fromUtf8("caf\xc3\xa9"));
    EXPECT_EQ(decodeFile(QByteArray("\xef\xbb\xbf"
                                    "a")),
              "a");
    // Only the first byte-order mark marks the encoding; a second is text.
    EXPECT_EQ(decodeFile(QByteArray("\xef\xbb\xbf\xef\xbb\xbf"
                                    "a")),
              QString(QChar(0xFEFF)) + "a");
    // "caf\xe9 \x80" is not UTF-8: read as Windows-1252 (e-acute, euro sign).
    EXPECT_EQ(decodeFile(QByteArray("caf\xe9 \x80")),
              QString::fromUtf8("caf\xc3\xa9 \xe2\x82\xac"));
}

TEST(CodePage, TextLinesAreDecodedEachOnItsOwn) {
    struct Row {
        const char* name;
        QByteArray bytes;
        QString text;
    };
    const Row rows[] = {
        {"all UTF-8", "Zo\xc3\xab\r\ncaf\xc3\xa9\r\n",
         QString::fromUtf8("Zo\xc3\xab\r\ncaf\xc3\xa9\r\n")},
        {"all Windows-1252", "Zo\xeb\r\n\x80\n", QString::fromUtf8("Zo\xc3\xab\r\n\xe2\x82\xac\n")},
        {"one stray byte leaves the UTF-8 lines alone", "Zo\xc3\xab\r\ncaf\xe9\r\nna\xc3\xafve",
         QString::fromUtf8("Zo\xc3\xab\r\ncaf\xc3\xa9\r\nna\xc3\xafve")},
        {"CR alone ends a line", "Zo\xc3\xab\rcaf\xe9\r",
         QString::fromUtf8("Zo\xc3\xab\rcaf\xc3\xa9\r")},
        {"the file's mark goes, a later one is text",
         "\xef\xbb\xbf"
         "a\xe9\n\xef\xbb\xbf"
         "b\n",
         QString::fromUtf8("a\xc3\xa9\n") + QChar(0xFEFF) + "b\n"},
    };
    for (const Row& r : rows) EXPECT_EQ(decodeTextLines(r.bytes), r.text) << r.name;
}

TEST(CodePage, WritesTheChosenCodePage) {
    const QString text = QString::fromUtf8("\xe2\x82\xac \xc3\xa9 \xe4\xb8\xad");
    EXPECT_EQ(encodeForFile(text), text.toUtf8());
    setFileCodePage(CodePage::Windows1252);
    EXPECT_EQ(encodeForFile(text), QByteArray("\x80 \xe9 ?"));
    setFileCodePage(CodePage::Utf8);
    EXPECT_EQ(fromWindows1252(toWindows1252(QString::fromUtf8("\xc5\xa0\xc5\x93"))),
              QString::fromUtf8("\xc5\xa0\xc5\x93"));
}

TEST(Paths, BackslashIsASeparatorAndNamesStayInside) {
    EXPECT_EQ(normalizePath("a\\b\\c.txt"), "a/b/c.txt");
    EXPECT_EQ(joinPath("dir\\", "\\x.txt"), "dir/x.txt");
    EXPECT_TRUE(isInsideFolder("/tmp/base", "sub/file"));
    EXPECT_TRUE(isInsideFolder("/tmp/base", "/tmp/base/file"));
    EXPECT_FALSE(isInsideFolder("/tmp/base", "../escape"));
    EXPECT_FALSE(isInsideFolder("/tmp/base", "..\\escape"));
    EXPECT_FALSE(isInsideFolder("/tmp/base", "/etc/passwd"));
    EXPECT_FALSE(isInsideFolder("/tmp/base", "/tmp/basement/x"));
    EXPECT_FALSE(isInsideFolder("/tmp/base", "."));
}

TEST(Paths, WildcardsMatchAsThePlatformListingDoes) {
    struct Case {
        const char *name, *pattern;
        bool match;
    };
    const Case cases[] = {
        {"a.txt", "*.*", true},
        {"README", "*.*", true},
        {"data", "data*.*", true},
        {"data1.x", "data*.*", true},
        {"a.txt", "*.txt", true},
        {"a.TXT", "*.txt", false},
        {"a.txt.bak", "*.txt", false},
        {"ab.txt", "?.txt", false},
        {"a.txt", "?.txt", true},
        {"x", "", true},
        {"x", "*", true},
        {"abc", "a*c", true},
        {"abcd", "a*c", false},
        {"[r]x", "[r]x", true},
        {"rx", "[r]x", false},
        {"noext", "noext.*", true},
        {"noext", "no*.*", true},
        {"noext", "n?ext.*", true},
        {"noext.txt", "noext.*", true},
        {"noextra", "noext.*", false},
        {"a.b.c", "a.b.*", true},
        {"a.b", "a.b.*", true},
        {"a", "a.b.*", false},
        {"NOEXT", "noext.*", false},
        {".hidden", "*.*", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(matchesWildcard(c.name, c.pattern), c.match) << c.name << " / " << c.pattern;
    }
}

TEST(Paths, FileErrorsCarryThePlatformNumbers) {
    zktest::TempDir dir;
    QByteArray bytes;
    EXPECT_EQ(readWholeFile(dir.file("missing.txt"), bytes), 53);
    EXPECT_EQ(readWholeFile(dir.file("no/such/folder.txt"), bytes), 76);
    EXPECT_EQ(writeWholeFile(dir.file("no/such/folder.txt"), "x"), 76);
    EXPECT_EQ(writeWholeFile(dir.path(), "x"), 75);
    EXPECT_EQ(writeWholeFile(dir.file("ok.txt"), "x"), 0);
    EXPECT_EQ(readWholeFile(dir.file("ok.txt"), bytes), 0);
    EXPECT_EQ(bytes, "x");
}

TEST(Paths, ReplacingAFileKeepsTheOldOneWhenWritingFails) {
    zktest::TempDir dir;
    const QString p = dir.write("keep.txt", "old");
    EXPECT_EQ(replaceFileContents(p, "new"), 0);
    EXPECT_EQ(dir.read("keep.txt"), "new");
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    const int rc = replaceFileContents(p, "newer");
    QFile::setPermissions(dir.path(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    if (rc == 0) GTEST_SKIP() << "running with permissions that ignore read-only folders";
    EXPECT_EQ(dir.read("keep.txt"), "new");
}

TEST(Paths, LibraryFolderExists) {
    EXPECT_TRUE(QDir(libraryFolder()).exists());
}

TEST(Dialogs, ScriptedAnswersInOrderThenTheFirstButton) {
    auto scripted = std::make_shared<ScriptedDialogs>();
    auto previous = setDialogs(scripted);
    scripted->queueAnswer(msgbox::Retry);
    scripted->queueFiles({"/tmp/a.txt"});
    EXPECT_EQ(dialogs().messageBox("m", msgbox::AbortRetryIgnore, "t"), msgbox::Retry);
    EXPECT_EQ(dialogs().messageBox("m", msgbox::AbortRetryIgnore, "t"), msgbox::Abort);
    EXPECT_EQ(dialogs().fileDialog({}), QStringList{"/tmp/a.txt"});
    EXPECT_TRUE(dialogs().fileDialog({}).isEmpty());
    ASSERT_EQ(scripted->messages.size(), 2u);
    EXPECT_EQ(scripted->messages[0].title, "t");
    setDialogs(previous);
}

// A wait blocks on the event dispatcher: an event that arrives ends it long before its
// deadline; with a test clock the clock decides (it is asked for a 1 ms sleep, no real wait).
TEST(Yield, AWaitEndsWithTheNextEventAndATestClockDecidesItsLength) {
    bool ran = false;
    QTimer::singleShot(0, [&] { ran = true; });
    QElapsedTimer real;
    real.start();
    zelkit::platform::waitForEvents(int64_t(60) * 1'000'000'000);
    EXPECT_TRUE(ran);
    EXPECT_LT(real.elapsed(), 30'000) << "the queued event did not end the wait";

    zktest::ManualClockScope manual;
    const int64_t before = manual.clock().monotonicNs();
    bool ranToo = false;
    QTimer::singleShot(0, [&] { ranToo = true; });
    zelkit::platform::waitForEvents(int64_t(3600) * 1'000'000'000);
    EXPECT_TRUE(ranToo) << "pending events run under a test clock too";
    // One reading (1 ms) and the 1 ms sleep: no hour of real or test time.
    EXPECT_LE(manual.clock().monotonicNs() - before, 3'000'000);
}
