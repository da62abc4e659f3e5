// Shares of one job (--shard K/N over topics and batch site lines) and `results merge`, which
// joins their outputs: N shares merge to what one run gives.
#include <gtest/gtest.h>
#include <httplib.h>

#include <QStringList>
#include <algorithm>
#include <mutex>
#include <optional>

#include <zelkit/engines/browser.h>
#include "cli/cli_support.h"
#include "support/clock_scope.h"
#include "support/env_scope.h"
#include "support/loopback_server.h"
#include "support/page_load_clock.h"
#include "support/research_site.h"
#include "support/signup_site.h"
#include "support/temp_dir.h"

using zktest::EnvScope;
using zktest::runCli;

namespace {

// Blank lines are dropped, so a count of lines is a count of records; a carriage return would stay
// at the end of its line.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    for (const QString& l : QString::fromStdString(text).split('\n', Qt::SkipEmptyParts))
        out.push_back(l.toStdString());
    return out;
}

std::vector<std::string> sorted(std::vector<std::string> v) {
    std::sort(v.begin(), v.end());
    return v;
}

// Runs the command once whole and once as each of `shares` shares (--shard K/N added), merges
// the shares' outputs with `results merge` and checks they hold the lines of the whole run's
// merged output (the same lines, each once; the order is the shares').
void expectSharesMergeToTheWholeRun(const QStringList& command, int shares,
                                    const zktest::TempDir& dir) {
    // A failed ASSERT leaves only this function, which must return void for that; the calling test
    // goes on after it.
    const auto whole = runCli(command);
    ASSERT_EQ(whole.code, 0) << whole.err;
    QStringList outputs;
    for (int k = 0; k < shares; ++k) {
        const auto share =
            runCli(command + QStringList{"--shard", QString("%1/%2").arg(k).arg(shares)});
        ASSERT_EQ(share.code, 0) << share.err;
        outputs << dir.write(QString("share%1.jsonl").arg(k), QByteArray::fromStdString(share.out));
    }
    const auto merged = runCli(QStringList{"results", "merge"} + outputs);
    ASSERT_EQ(merged.code, 0) << merged.err;
    // The whole output goes through merge as well, because merge drops repeated lines. A plain
    // harvest of three topics prints "Shared item." three times, and only after a merge does it
    // hold the line once, as the merged shares do.
    const auto one = runCli({"results", "merge", "-"}, whole.out);
    EXPECT_EQ(sorted(lines(merged.out)), sorted(lines(one.out))) << command.join(' ').toStdString();
}

}  // namespace

TEST(CliShard, BadSharesAreRefusedWithExit2) {
    // The test program may itself run inside such a job, so both variables are cleared: the auto/2
    // row expects neither.
    const EnvScope none{{"JOB_COMPLETION_INDEX", std::nullopt},
                        {"SLURM_ARRAY_TASK_ID", std::nullopt}};
    zktest::TempDir dir;
    const QString topics = dir.write("topics.txt", "a\nb\n");
    struct Row {
        QString value;
        std::string err;
    };
    // Six rows fail on the form or on the range of N and share this text. 2/2 is well formed with
    // K one too large, so its message names K and the range instead.
    const std::string form = "--shard needs K/N or auto/N (N from 1 to 1000000, 0 <= K < N), not ";
    const Row rows[] = {
        {"", form + "\"\""},
        {"1", form + "\"1\""},
        {"0/0", form + "\"0/0\""},
        {"-1/2", form + "\"-1/2\""},
        {"a/b", form + "\"a/b\""},
        {"0/2000000", form + "\"0/2000000\""},
        {"2/2", "--shard 2/2: K is \"2\", not a share from 0 to 1"},
        {"auto/2", "--shard auto/2: neither JOB_COMPLETION_INDEX nor SLURM_ARRAY_TASK_ID is set"},
    };
    for (const Row& row : rows) {
        for (const char* command : {"research", "harvest"}) {
            // harvest gets the topics file as its engine too. The expected error is still the one
            // about the share, so the share must be checked before the engine is found unusable.
            const QStringList args =
                QString(command) == "research"
                    ? QStringList{"research", "dog", "--topics", topics, "--shard", row.value}
                    : QStringList{"harvest", "--engine", topics,   "--topics",
                                  topics,    "--shard",  row.value};
            const auto r = runCli(args);
            EXPECT_EQ(r.code, 2) << row.value.toStdString();
            EXPECT_EQ(r.err, "zelkit " + std::string(command) + ": " + row.err + "\n");
        }
    }
    const EnvScope bad{{"SLURM_ARRAY_TASK_ID", "4"}};
    auto r = runCli({"research", "dog", "--topics", topics, "--shard", "auto/5"});
    EXPECT_EQ(r.code, 0) << r.err;  // share 4 of 5 takes nothing of two topics
    EXPECT_EQ(r.out, "");
    r = runCli({"research", "dog", "--topics", topics, "--shard", "auto/3"});
    // An index past the last share is refused, not wrapped: taking 4 as 4 mod 3 = 1 would run the
    // terms of share 1 a second time.
    EXPECT_EQ(r.err,
              "zelkit research: --shard auto/3: SLURM_ARRAY_TASK_ID is \"4\", not a share from 0 "
              "to 2\n");
    // --shard shares out topics: without them there is nothing to share.
    r = runCli({"research", "dog", "term", "--shard", "0/2"});
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(r.err, "zelkit research: --shard shares out the terms of --topics\n");
}

class CliResearchShares : public ::testing::Test {
  protected:
    QStringList cmd(const QStringList& words) {
        return QStringList{"research"} + words +
               QStringList{"--meta-base", site_.base(), "--download-folder", dir_.path()};
    }
    // Reads the terms back in output order, from --json lines only. The key with its quotes, its
    // colon and the value's opening quote is 8 characters long, so begin is the first character of
    // the value, and the next quote ends it. A term with a quote in it would be cut there.
    std::vector<std::string> termsOf(const std::string& out) {
        std::vector<std::string> terms;
        for (const std::string& line : lines(out)) {
            const auto begin = line.find("\"term\":\"") + 8;
            terms.push_back(line.substr(begin, line.find('"', begin) - begin));
        }
        return terms;
    }
    zktest::ManualClockScope clock_;
    zktest::TempDir dir_;
    zktest::ResearchSite site_;
};

TEST_F(CliResearchShares, TermsAreSharedOutAndMergeToTheWholeRun) {
    // Every term gets this same page, so the JSON records differ in their term alone.
    site_.page("/search/web",
               "<html><body><div id=\"webMainResultsTitle\">Results</div>\n"
               "<div class=\"resultDescription\">Sun hats for children come in many bright "
               "colours.</div>\n<div id=\"footer-right\">links</div></body></html>");
    // Line ends are mixed and a blank line sits between t1 and t2. It must not take a number, or
    // t2 would move from share 0/2 to share 1/2.
    const QString topics = dir_.write("terms.txt", "t0\r\nt1\n\nt2\nt3\nt4\n");
    const auto whole = runCli(cmd({"dog", "--topics", topics, "--json"}));
    ASSERT_EQ(whole.code, 0) << whole.err;
    EXPECT_EQ(lines(whole.out)[0],
              "{\"item\":\"Sun hats for children come in many bright colours.\",\"method\":\"dog\","
              "\"term\":\"t0\"}");
    EXPECT_EQ(termsOf(whole.out), (std::vector<std::string>{"t0", "t1", "t2", "t3", "t4"}));

    struct Row {
        QString shard;
        std::vector<std::string> terms;
    };
    // Term i belongs to share i mod N, counting from 0: t4 is in 0/2 as 4 mod 2 = 0, and alone in
    // 4/5 as 4 mod 5 = 4.
    const Row rows[] = {{"0/2", {"t0", "t2", "t4"}}, {"1/2", {"t1", "t3"}}, {"4/5", {"t4"}}};
    for (const Row& row : rows) {
        const auto r = runCli(cmd({"dog", "--topics", topics, "--json", "--shard", row.shard}));
        EXPECT_EQ(termsOf(r.out), row.terms) << row.shard.toStdString();
    }
    // The share from the environment of the engine that runs it; Kubernetes' index first.
    {
        // Index 1 of 3 takes t1 and t4; had Slurm's 0 been used, the terms would be t0 and t3.
        const EnvScope k8s{{"JOB_COMPLETION_INDEX", "1"}, {"SLURM_ARRAY_TASK_ID", "0"}};
        const auto r = runCli(cmd({"dog", "--topics", topics, "--json", "--shard", "auto/3"}));
        EXPECT_EQ(termsOf(r.out), (std::vector<std::string>{"t1", "t4"})) << r.err;
    }
    {
        // The Kubernetes index must be unset here, since it comes first and one from the
        // surroundings would hide Slurm's.
        const EnvScope slurm{{"JOB_COMPLETION_INDEX", std::nullopt}, {"SLURM_ARRAY_TASK_ID", "2"}};
        const auto r =
            runCli(cmd({"dog", "--topics", "-", "--shard", "auto/3", "--json"}), "t0\nt1\nt2\n");
        EXPECT_EQ(termsOf(r.out), (std::vector<std::string>{"t2"})) << r.err;
    }
    expectSharesMergeToTheWholeRun(cmd({"dog", "--topics", topics, "--json"}), 3, dir_);
    // Plain lines merge alike: each description once.
    expectSharesMergeToTheWholeRun(cmd({"dog", "--topics", topics}), 2, dir_);
}

TEST(CliHarvestShares, TopicsGiveRecordsToJoinOnAndMergeToTheWholeRun) {
    zktest::ManualClockScope noWaiting;
    zktest::LoopbackServer site;
    site.server.Get("/s", [](const httplib::Request& rq, httplib::Response& res) {
        const std::string q = rq.get_param_value("q");
        // The first and last characters are the quotes: with them roses has 7 characters, of which
        // the 5 from position 1 are kept.
        const std::string topic = q.substr(1, q.size() - 2);  // the engine quotes it
        res.set_content("<html><body><p>Results</p><p>" + std::string(120, '.') +
                            "</p><ol><li>All about " + topic +
                            "!</li><li>Shared item!</li></ol></body></html>",
                        "text/html; charset=utf-8");
    });
    zktest::TempDir dir;
    const QString engine =
        dir.write("test.engine",
                  "///BASICURL///" + site.url("/s?q=#KEYWORD#").toUtf8() +
                      "\r\n///PAGEMUSTCONTAIN///Results\r\n///INICIOAREA///<ol>\r\n"
                      "///FINAREA///</ol>\r\n///INICIOREGLA///<li>\r\n///FINREGLA///</li>\r\n");
    const QString topics = dir.write("topics.txt", "herbs\nroses\ntulips\n");
    const QStringList command{"harvest", "--engine", engine, "--topics", topics};

    // Of herbs, roses and tulips, numbered 0 to 2, share 1/2 holds only roses.
    const auto r = runCli(command + QStringList{"--json", "--shard", "1/2"});
    EXPECT_EQ(r.code, 0) << r.err;
    const std::string address = site.url("/s?q=\\\"roses\\\"").toStdString();  // as JSON writes it
    // The "!" that ends each item on the page comes out as "." in the snippet.
    EXPECT_EQ(lines(r.out),
              (std::vector<std::string>{
                  "{\"address\":\"" + address +
                      "\",\"page\":0,\"snippet\":\"All about roses.\",\"topic\":\"roses\"}",
                  "{\"address\":\"" + address +
                      "\",\"page\":0,\"snippet\":\"Shared item.\",\"topic\":\"roses\"}",
              }));
    // Each topic on its own: the shared snippet comes with every topic.
    const auto plain = runCli(command);
    EXPECT_EQ(plain.out,
              "All about herbs.\nShared item.\nAll about roses.\nShared item.\nAll about tulips.\n"
              "Shared item.\n");
    // With --json the topic is in each record, so the three records of the shared snippet are
    // distinct and all survive the merge. The plain lines of the next call carry no topic, and
    // there one "Shared item." is left.
    expectSharesMergeToTheWholeRun(command + QStringList{"--json"}, 2, dir);
    expectSharesMergeToTheWholeRun(command + QStringList{"--pages", "2"}, 3, dir);
}

TEST(CliMerge, KeepsTheFirstOfEachLineInOnePass) {
    zktest::TempDir dir;
    const QString a =
        dir.write("a.jsonl", "{\"item\":\"x\"}\r\n{\"item\":\"y\"}\n\n{\"item\":\"x\"}\n");
    // The last line of this file has no newline and must still be read as a line.
    const QString b = dir.write("b.jsonl", "{\"item\":\"z\"}\n{\"item\":\"y\"}");
    struct Row {
        QStringList files;
        std::string input;
        int code;
        std::string out;
    };
    // The order of the files decides the order of the lines: a gives x and y, with \r\n and \n
    // treated alike, and b then adds only z. With b first, z and y lead. The failing rows expect
    // no output, even where a could be read, so a missing file must be noticed before the first
    // line is written.
    const Row rows[] = {
        {{a, b}, "", 0, "{\"item\":\"x\"}\n{\"item\":\"y\"}\n{\"item\":\"z\"}\n"},
        {{b, "-", a},
         "w\n{\"item\":\"z\"}\n",
         0,
         "{\"item\":\"z\"}\n{\"item\":\"y\"}\nw\n{\"item\":\"x\"}\n"},
        {{a, dir.file("missing.jsonl")}, "", 2, ""},
        {{}, "", 2, ""},
        {{"-", "-"}, "", 2, ""},
    };
    for (const Row& row : rows) {
        const auto r = runCli(QStringList{"results", "merge"} + row.files, row.input);
        EXPECT_EQ(r.code, row.code) << row.files.join(' ').toStdString();
        EXPECT_EQ(r.out, row.out) << row.files.join(' ').toStdString();
    }
}

class CliBatchShares : public ::testing::Test {
  protected:
    QString script(const QStringList& lines) {
        QByteArray bytes;
        for (const QString& l : lines) bytes += l.toUtf8() + "\r\n";
        return forms_.write("sites.batch", bytes);
    }
    QStringList batch(const QString& file) {
        return {"batch", file, "--forms", forms_.path(), "--json"};
    }
    void SetUp() override { clock_.clock().holdWhile(&zelkit::platform::anyBrowserBusy); }
    zktest::PageLoadClockScope clock_;
    zktest::TempDir forms_;
    zktest::SignupSite site_;
};

TEST_F(CliBatchShares, SiteLinesAreSharedOutWithTheLinesThatGoWithThem) {
    forms_.write("hello.txt", "Hello <b>\r\n</b> and\r\nWorld\r\n");
    QStringList lines{"msg;starting", "useragent9"};
    for (int n = 0; n < 5; ++n) {
        lines << site_.url(QString("/page?n=%1").arg(n)) << "extract;hello.txt;False;False"
              << QString("@msg;site %1 greets").arg(n) << QString("@@msg;site %1 is silent").arg(n);
    }
    const QString file = script(lines);

    const auto share = runCli(batch(file) + QStringList{"--shard", "1/2"});
    EXPECT_EQ(share.code, 0) << share.err;
    std::vector<std::string> queries;
    for (const auto& rq : site_.requests("/page")) {
        queries.push_back(rq.query);
        EXPECT_EQ(rq.userAgent,
                  "User-Agent:Mozilla/5.0 (compatible; MSIE 9.0; Windows NT 6.0; en-US)");
    }
    EXPECT_EQ(queries, (std::vector<std::string>{"n=1", "n=3"}));
    const std::string page1 = site_.url("/page?n=1").toStdString();
    const auto got = ::lines(share.out);
    ASSERT_EQ(got.size(), 8u) << share.out << share.err;
    // Every record has a line and an address, null where there is none.
    EXPECT_EQ(got[0], "{\"address\":null,\"event\":\"BatchStarted\",\"line\":null}");
    EXPECT_EQ(got[1], "{\"address\":null,\"event\":\"Msg\",\"line\":1,\"text\":\"starting\"}");
    EXPECT_EQ(got[2], "{\"address\":null,\"event\":\"NavigatingFirstUrlOfBatch\",\"line\":null}");
    EXPECT_EQ(got[3], "{\"address\":\"" + page1 +
                          "\",\"event\":\"TextExtractedComplete\",\"isCaptcha\":false,\"line\":8,"
                          "\"matches\":true,\"text\":\"World\",\"url\":\"" +
                          page1 + "\",\"usesThirdLine\":true}");
    EXPECT_EQ(got[4], "{\"address\":\"" + page1 +
                          "\",\"event\":\"Msg\",\"line\":9,\"text\":\"site 1 greets\"}");
    EXPECT_EQ(got[7], "{\"address\":null,\"event\":\"BatchComplete\",\"line\":null}");

    expectSharesMergeToTheWholeRun(batch(file), 3, forms_);
    // The script from standard input, in shares too.
    // The dead first site and its message belong to share 0.
    const auto piped = runCli({"batch", "-", "--forms", forms_.path(), "--shard", "1/4"},
                              "msg;one\r\nhttp://127.0.0.1:1/\r\nmsg;two\r\n" +
                                  site_.url("/page?n=9").toStdString() + "\r\nmsg;three\r\n");
    const std::string page9 = site_.url("/page?n=9").toStdString();
    EXPECT_EQ(piped.out, "BatchStarted\t0\t\nMsg\t1\t\tone\nNavigatingFirstUrlOfBatch\t4\t" +
                             page9 + "\nMsg\t5\t" + page9 + "\tthree\nBatchComplete\t5\t" + page9 +
                             "\n")
        << piped.err;
}

TEST_F(CliBatchShares, SectionsStayWholeAndSitesCountInTheSectionRun) {
    const QString file = script({
        "[first]",
        site_.url("/page?s=first"),
        "msg;first",
        "[second]",
        "msg;second begins",
        site_.url("/page?s=a"),
        site_.url("/page?s=b"),
        "msg;after b",
        "exit",
        site_.url("/page?s=after-exit"),
    });
    // "?second" after the file name runs that section alone, and counting starts in it: a is site
    // 0 and b is site 1. Were the site of [first] counted too, b would be number 2 and fall to
    // share 0/2.
    const auto r = runCli({"batch", file + "?second", "--forms", forms_.path(), "--shard", "1/2"});
    EXPECT_EQ(r.code, 0) << r.err;
    // Line numbers are those of the whole script: a share leaves its lines where they were.
    const std::string b = site_.url("/page?s=b").toStdString();
    EXPECT_EQ(r.out, "BatchStarted\t0\t\nMsg\t5\t\tsecond begins\nNavigatingFirstUrlOfBatch\t7\t" +
                         b + "\nMsg\t8\t" + b + "\tafter b\nBatchComplete\t9\t" + b + "\n");
    std::vector<std::string> queries;
    for (const auto& rq : site_.requests("/page")) queries.push_back(rq.query);
    EXPECT_EQ(queries, (std::vector<std::string>{"s=b"}));
}
