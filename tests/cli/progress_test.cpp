// The progress line: its texts, when it is drawn, and what the commands draw on it.
#include <gtest/gtest.h>
#include <httplib.h>

#include <sstream>

#include <zelkit/engines/browser.h>
#include "batch_progress.h"
#include "cli/cli_support.h"
#include "progress.h"
#include "support/clock_scope.h"
#include "support/ftp_server.h"
#include "support/loopback_server.h"
#include "support/page_load_clock.h"
#include "support/signup_site.h"
#include "support/temp_dir.h"

using zelkit::cli::ProgressLine;
using zktest::runCli;

namespace {

// Elapsed times are passed to the text functions in nanoseconds.
constexpr int64_t kSecond = 1'000'000'000;

// A forced line is shown whatever the other two flags say; without force, quiet wins over the
// terminal.
TEST(ProgressLine, ShownOnATerminalUnlessQuietAndAnywhereWhenForced) {
    struct Row {
        bool terminal, quiet, forced, shown;
    };
    for (const Row& r : {Row{true, false, false, true}, Row{false, false, false, false},
                         Row{true, true, false, false}, Row{false, false, true, true},
                         Row{false, true, true, true}}) {
        // On failure the three flags are printed as digits in the order terminal, quiet, forced,
        // such as 110.
        EXPECT_EQ(zelkit::cli::progressShown(r.terminal, r.quiet, r.forced), r.shown)
            << r.terminal << r.quiet << r.forced;
    }
}

TEST(ProgressLine, Texts) {
    using namespace zelkit::cli;
    // Sizes step by 1024, so 1023 stays in bytes and 1536 is 1.5 KiB. The qint64 casts are needed
    // because 5 << 40 does not fit an int. The time left comes from the average so far: 3 of 10
    // lines in 6 s is 2 s each, so the other 7 take 14 s. Rate and time left are dropped when no
    // time has passed, and the time left also when the total is unknown or reached.
    const std::vector<std::pair<QString, QString>> rows = {
        {byteCount(0), "0 B"},
        {byteCount(1023), "1023 B"},
        {byteCount(1536), "1.5 KiB"},
        {byteCount(qint64(12) << 20), "12.0 MiB"},
        {byteCount(qint64(5) << 40), "5.0 TiB"},
        {duration(7), "0:07"},
        {duration(750), "12:30"},
        {duration(3723), "1:02:03"},
        // A quarter in 2 s: 6 s left.
        {bytesLine(1 << 20, 4 << 20, 2 * kSecond),
         "1.0 MiB of 4.0 MiB, 25%, 512.0 KiB/s, 0:06 left"},
        {bytesLine(1 << 20, 0, 2 * kSecond), "1.0 MiB, 512.0 KiB/s"},  // total unknown
        {bytesLine(0, 100, 0), "0 B of 100 B, 0%"},
        {bytesLine(100, 100, kSecond), "100 B of 100 B, 100%, 100 B/s"},
        {countLine(3, 10, 1, "site lines", 6 * kSecond), "3 of 10 site lines, 1 failed, 0:14 left"},
        {countLine(0, 3, 0, "pages", 0), "0 of 3 pages"},
        {countLine(4, 0, 0, "pages", kSecond), "4 pages"},
    };
    for (const auto& [text, expected] : rows) EXPECT_EQ(text, expected);
}

TEST(ProgressLine, RedrawsInPlaceAtMostTenTimesASecondOnTheLibrarysClock) {
    zktest::ManualClockScope clock;
    std::ostringstream err;
    {
        ProgressLine line(err, true);
        line.showCount(0, 3, 0, "pages");
        line.showCount(1, 3, 0, "pages");  // too soon: not drawn
        clock.clock().advanceMs(200);
        line.showCount(1, 3, 1, "pages");
        line.showCount(3, 3, 1, "pages");  // complete: drawn at once
        line.showCount(3, 3, 1, "pages");  // the same again: not drawn
        line.end();
        line.showCount(3, 3, 1, "pages");  // a new line after a message
    }                                      // ends its line
    EXPECT_EQ(err.str(),
              "\r0 of 3 pages"
              "\r1 of 3 pages, 1 failed, 0:00 left"
              "\r3 of 3 pages, 1 failed           \n"
              "\r3 of 3 pages, 1 failed\n");

    // Shows that come too soon are drawn no more, but the line ends with the last of them.
    std::ostringstream last;
    {
        ProgressLine line(last, true);
        line.showBytes(1, 10);
        line.showBytes(3, 10);
        line.showBytes(5, 10);
    }
    EXPECT_EQ(last.str(),
              "\r1 B of 10 B, 10%, 1000 B/s, 0:00 left"
              "\r5 B of 10 B, 50%, 1.2 KiB/s, 0:00 left\n");

    std::ostringstream quiet;
    {
        ProgressLine line(quiet, false);
        line.showBytes(5, 10);
        line.end();
    }
    EXPECT_EQ(quiet.str(), "");
}

TEST(ProgressCommands, DownloadShowsBytesOnlyWhenAsked) {
    zktest::LoopbackServer srv;
    srv.server.Get("/f", [](const httplib::Request&, httplib::Response& res) {
        // 3000 bytes divided by 1024 is 2.93, hence the "2.9 KiB" expected below.
        res.set_content(std::string(3000, 'x'), "application/octet-stream");
    });
    zktest::TempDir dir;
    const auto plain = runCli({"download", srv.url("/f"), dir.file("a.bin")});
    EXPECT_EQ(plain.code, 0) << plain.err;
    EXPECT_EQ(plain.err, "") << "stderr is no terminal: no progress";
    // The second set shows that --progress wins over -q in a real command, as in progressShown.
    for (const QStringList& extra : {QStringList{"--progress"}, QStringList{"-q", "--progress"}}) {
        const auto shown =
            runCli(QStringList{"download", srv.url("/f"), dir.file("b.bin")} + extra);
        EXPECT_EQ(shown.code, 0) << shown.err;
        // The carriage return comes first, so nothing else was written to stderr before the
        // progress line.
        EXPECT_TRUE(shown.err.starts_with("\r")) << shown.err;
        EXPECT_NE(shown.err.find("2.9 KiB of 2.9 KiB, 100%"), std::string::npos) << shown.err;
        EXPECT_TRUE(shown.err.ends_with("\n")) << "the line is ended";
    }
    EXPECT_EQ(runCli({"download", "-q", srv.url("/f"), dir.file("c.bin")}).err, "");
}

TEST(ProgressCommands, FtpKeepsItsStatusLinesAndDrawsTheBytesBetweenThem) {
    zktest::FtpServer server;
    ASSERT_TRUE(server.running());
    server.root().write("big.bin", QByteArray(5000, 'z'));
    zktest::TempDir local;
    const QString password = local.write("pw", QByteArray(zktest::FtpServer::kPassword));
    QFile::setPermissions(password, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const auto r =
        runCli({"ftp", "get", "--host", "127.0.0.1", "--port", QString::number(server.port()),
                "--user", zktest::FtpServer::kUser, "--password-file", password, "--remote",
                "/big.bin", "--local", local.file("big.bin"), "--progress"});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.err.find("Connected! Downloading File..  (Binary Mode).. Please Wait. (75%)\n\r"),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("4.9 KiB of 4.9 KiB, 100%"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("\nzelkit ftp: Download Success, disconnecting. (100%)\n"),
              std::string::npos)
        << r.err;

    const auto put =
        runCli({"ftp", "put", "--host", "127.0.0.1", "--port", QString::number(server.port()),
                "--user", zktest::FtpServer::kUser, "--password-file", password, "--remote",
                "/up.bin", "--local", local.file("big.bin"), "--progress"});
    EXPECT_EQ(put.code, 0) << put.err;
    EXPECT_NE(put.err.find("4.9 KiB of 4.9 KiB, 100%"), std::string::npos) << put.err;
    EXPECT_NE(put.err.find("\nzelkit ftp: Upload Success, disconnecting. (100%)\n"),
              std::string::npos)
        << put.err;
}

TEST(ProgressCommands, HarvestCountsItsPages) {
    // With a clock set by hand, pauses between the pages need no real time.
    zktest::ManualClockScope noWaiting;
    zktest::LoopbackServer srv;
    // The route matches the path alone, so each page number gets the same answer. Its text holds
    // the "Results" that the engine file requires of a page.
    srv.server.Get("/s", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("<p>Results</p>", "text/html");
    });
    zktest::TempDir dir;
    const QString engine = dir.write(
        "e.engine",
        "///BASICURL///" + srv.url("/s?q=#KEYWORD#").toUtf8() +
            "\r\n///PARAM_PAGING///&start=#BYNEXT10#\r\n///PAGEMUSTCONTAIN///Results\r\n");
    const auto r =
        runCli({"harvest", "--engine", engine, "--topic", "t", "--pages", "3", "--progress"});
    // The total comes from --pages, so it is known before the first page has been fetched.
    EXPECT_NE(r.err.find("\r0 of 3 pages"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("\r3 of 3 pages"), std::string::npos) << r.err;
    EXPECT_TRUE(r.err.ends_with("\n")) << r.err;
}

TEST(ProgressCommands, BatchCountsItsSiteLines) {
    using zelkit::cli::isSiteLine;
    // A leading "@", "@@" or ";" does not stop a line from being a site line.
    for (const char* line : {"http://a/;v.txt;1;go", "@auto;v.txt", "@@http://a/", ";http://a/"})
        EXPECT_TRUE(isSiteLine(line)) << line;
    // Commands do not count, with or without "@", and neither does an address behind "//".
    // Counting them would make the total larger than the number of sites visited.
    for (const char* line : {"msg;hi", "@msg;hi", "pause", "useragent3", "Extract;x.txt;True;True",
                             "exit", "//http://a/", ""})
        EXPECT_FALSE(isSiteLine(line)) << line;

    zktest::PageLoadClockScope clock;
    // The clock is held while a browser is busy, so simulated time cannot run past a page that is
    // still loading.
    clock.clock().holdWhile(&zelkit::platform::anyBrowserBusy);
    zktest::SignupSite site;
    zktest::TempDir forms;
    forms.write("signup.txt", "user,alice\r\n");
    // Ends with its own line break, so that run can join such lines into a script as they are.
    const QString form = site.url("/signup.html") + ";signup.txt;/regform/;autodetect\r\n";
    // Builds three sections and starts only [run], picked by the "?run" after the path. It holds
    // two form lines with the given line between them, which makes three site lines; the "msg"
    // line and the forms of the other section must not raise that total.
    auto run = [&](const QString& second) {
        const QString script =
            forms.write("s.batch", ("[other]\r\n" + form + "[run]\r\nmsg;hi\r\n" + form + second +
                                    form + "[next]\r\nmsg;never\r\n")
                                       .toUtf8());
        return runCli({"batch", script + "?run", "--forms", forms.path(), "--silent",
                       "--pause-scale", "0.01", "--progress"});
    };
    const auto done = run(form);
    EXPECT_EQ(done.code, 0) << done.err;
    EXPECT_TRUE(done.err.starts_with("\r0 of 3 site lines")) << done.err;
    // The text after the last carriage return is what stays on the screen. Trimming removes the
    // newline and any padding, so the comparison also shows that no "failed" part was drawn.
    const std::string last = done.err.substr(done.err.rfind('\r'));
    EXPECT_EQ(QString::fromStdString(last).trimmed(), "3 of 3 site lines") << done.err;
    EXPECT_TRUE(last.ends_with("\n"));
    // Events go to stdout and progress to stderr, so a script can read the events without carriage
    // returns in them.
    EXPECT_EQ(done.out.find('\r'), std::string::npos) << "the events stay apart";

    // The second site line opens a file, which the batch may not.
    const auto stopped = run("file:///etc/hostname\r\n");
    EXPECT_EQ(stopped.code, 1);
    // The first line was done and the second refused: a refused line raises the failed count and
    // leaves the done count at 1.
    EXPECT_NE(stopped.err.find("\r1 of 3 site lines, 1 failed"), std::string::npos) << stopped.err;
}

}  // namespace
