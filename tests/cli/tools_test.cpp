/*
 * Checks the small commands get, download, list, text and mac by exit code and output. The two
 * fetch commands talk to a local PageServer with one page that works and one that breaks off; the
 * others work on temporary files or on text given as standard input. Failed work exits with 1,
 * wrong arguments or an unreadable list file with 2.
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include "support/clock_scope.h"
#include "support/loopback_server.h"

#include <QFile>
#include <QRegularExpression>
#include <thread>

#include "cli/cli_support.h"
#include "support/temp_dir.h"

using zktest::runCli;

namespace {

// A page server on 127.0.0.1 for the fetch commands.
class PageServer {
  public:
    PageServer() {
        // The page echoes the User-Agent header, so the printed page shows what the command sent.
        server_.Get("/page", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content("<p>" + req.get_header_value("User-Agent") + "</p>", "text/html");
        });
        server_.Get("/broken", [](const httplib::Request&, httplib::Response& res) {
            // Promises 1000 bytes, writes three and returns false, which makes cpp-httplib drop
            // the connection in the middle of the body.
            res.set_content_provider(1000, "text/html", [](size_t, size_t, httplib::DataSink& s) {
                s.write("<p>", 3);
                return false;
            });
        });
    }
    QString url(const char* path) const { return loopback_.url(QLatin1String(path)); }

  private:
    zktest::LoopbackServer loopback_;
    // Bound to a member of loopback_, which must therefore be declared first.
    httplib::Server& server_ = loopback_.server;
};

}  // namespace

TEST(CliTools, GetPrintsThePageOrFails) {
    zktest::ManualClockScope clock;
    PageServer srv;
    auto r = runCli({"get", srv.url("/page")});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out, "<p>Mozilla/4.0 (compatible; MSIE 7.0; Windows NT 5.1)</p>");
    r = runCli({"get", srv.url("/broken")});
    // The three bytes that did arrive are not printed.
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err, "");
    EXPECT_EQ(runCli({"get"}).code, 2);
}

TEST(CliTools, DownloadReportsWhetherTheFileWasWritten) {
    zktest::TempDir dir;
    PageServer srv;
    const QString file = dir.write("out.html", "old");
    auto r = runCli({"download", srv.url("/broken"), file});
    EXPECT_EQ(r.code, 1);
    // The failed transfer must leave the earlier content alone.
    EXPECT_EQ(dir.read("out.html"), "old");
    r = runCli({"download", srv.url("/page"), file});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_TRUE(dir.read("out.html").startsWith("<p>Mozilla"));
    EXPECT_EQ(runCli({"download", srv.url("/page")}).code, 2);
}

TEST(CliTools, ListDedupeAndShuffle) {
    zktest::TempDir dir;
    // Dedupe ignores case and outer blanks and keeps the first of equals in place, so "B" and " a
    // " go. "##" in the file is read as a comma.
    const QString file = dir.write("l.txt", "b\r\na\r\nB\r\nc\r\n a \r\nx##y\r\n");
    auto r = runCli({"list", "dedupe", file});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out, "b\na\nc\nx,y\n");

    r = runCli({"list", "shuffle", file});
    EXPECT_EQ(r.code, 0);
    QStringList lines = QString::fromStdString(r.out).split('\n', Qt::SkipEmptyParts);
    // The order is random, so the lines are sorted before the comparison; shuffle drops no
    // duplicates.
    lines.sort();
    // The list-file reader skips leading blanks only.
    EXPECT_EQ(lines, (QStringList{"B", "a", "a ", "b", "c", "x,y"}));

    EXPECT_EQ(runCli({"list", "sort", file}).code, 2);
    EXPECT_EQ(runCli({"list", "dedupe", dir.file("missing")}).code, 2);
}

TEST(CliTools, TextOperationsOnStandardInput) {
    // The word count is it's, 3.5, km, and, more: an apostrophe or a decimal point does not split
    // a word. Domains without --ext is a usage error.
    struct Row {
        QStringList args;
        std::string in, out;
        int code;
    } rows[] = {
        {.args = {"text", "words"}, .in = "it's 3.5 km\nand more\n", .out = "5\n", .code = 0},
        {.args = {"text", "capitalize"},
         .in = "hELLO wORLD\nsecond  line\n",
         .out = "Hello World\nsecond  Line\n",
         .code = 0},
        {.args = {"text", "domains", "--ext", ".com"},
         .in = "Best Shoes\nred cars\n",
         .out = "bestshoes.com\nredcars.com\n",
         .code = 0},
        {.args = {"text", "domains"}, .in = "x\n", .out = "", .code = 2},
        {.args = {"text", "reverse"}, .in = "x\n", .out = "", .code = 2},
    };
    for (const Row& row : rows) {
        const auto r = runCli(row.args, row.in);
        EXPECT_EQ(r.code, row.code) << row.args.join(' ').toStdString();
        EXPECT_EQ(r.out, row.out) << row.args.join(' ').toStdString();
    }
}

TEST(CliTools, MacAndHelp) {
    auto r = runCli({"mac"});
    EXPECT_EQ(r.code, 0);
    EXPECT_TRUE(QRegularExpression("^[0-9A-F]{2}(-[0-9A-F]{2}){5}\n$")
                    .match(QString::fromStdString(r.out))
                    .hasMatch());
    for (const char* cmd : {"get", "download", "list", "text", "mac"}) {
        r = runCli({cmd, "--help"});
        EXPECT_EQ(r.code, 0) << cmd;
        // Help goes to standard output, not to standard error.
        EXPECT_NE(r.out.find("usage: zelkit"), std::string::npos) << cmd;
    }
}
