// What scripts rely on: JSON Lines, "-" for standard input and output, "--", --version, and the
// list commands' two ways of reading a file.
#include <gtest/gtest.h>
#include <httplib.h>

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include "cli/cli_support.h"
#include "support/env_scope.h"
#include "support/loopback_server.h"
#include "support/temp_dir.h"

using zktest::runCli;

namespace {

// The JSON records of JSON Lines output; a line that is no JSON object fails the test.
std::vector<QJsonObject> records(const std::string& out) {
    std::vector<QJsonObject> all;
    // The newline that ends the output would leave an empty last piece, which does not parse;
    // skipping it also means that blank lines go unnoticed here.
    for (const QString& line : QString::fromStdString(out).split('\n', Qt::SkipEmptyParts)) {
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(line.toUtf8(), &error);
        EXPECT_TRUE(doc.isObject()) << line.toStdString();
        // A line that failed still adds an empty object, so the records keep the count and order
        // of the lines.
        all.push_back(doc.object());
    }
    return all;
}

}  // namespace

TEST(CliScripting, VersionDashDashAndABareCommandLine) {
    const auto v = runCli({"--version"});
    EXPECT_EQ(v.code, 0);
    // Any three numbers pass, such as 1.20.3, so a new release does not break the test.
    EXPECT_TRUE(QRegularExpression("^zelkit \\d+\\.\\d+\\.\\d+\n$")
                    .match(QString::fromStdString(v.out))
                    .hasMatch())
        << v.out;
    EXPECT_EQ(runCli({"--version", "x"}).code, 2);

    // After "--" a word that looks like an option is a word: here a file name.
    auto r = runCli({"spin", "--", "-"}, "{a}");
    // Even after "--" a lone "-" stands for standard input. The braces hold one choice, so "a" is
    // the one possible result.
    EXPECT_EQ(r.out, "a\n");
    r = runCli({"spin", "--", "--count"});
    EXPECT_EQ(r.code, 2);
    // Code 2 is also what a usage error gives; the message is what shows that --count was taken as
    // a file name.
    EXPECT_EQ(r.err, "zelkit spin: cannot read --count: no such file\n");

    r = runCli({});
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(r.out, "");
    // rfind from position 0 matches at the very start or not at all, so the rest of the usage text
    // is free to change.
    EXPECT_EQ(r.err.rfind("usage: zelkit COMMAND", 0), 0u);
}

TEST(CliScripting, ListFilesAndPlainLines) {
    zktest::TempDir dir;
    // A list file written by hand: a UTF-8 line, a Windows-1252 line, a comma and its repeat.
    const QString file =
        dir.write("names.txt", "Zo\xc3\xab\r\ncaf\xe9\r\nSmith, John\r\nzo\xc3\xab\r\n");
    struct Row {
        const char* name;
        QStringList args;
        std::string input, out;
    };
    // Items come out as UTF-8 whatever the line held: byte e9 turns into c3 a9. Repeats are found
    // without regard to case and the first spelling stays, so the second "zo\xc3\xab" and "A, B"
    // vanish. Read as a list file, a comma splits and "##" is a comma inside an item: "p##q,r"
    // gives "p,q" and "r". With --lines both are plain text, so "c##d" stays.
    const Row rows[] = {
        {"the list file splits at the comma",
         {"list", "dedupe", file},
         "",
         "Zo\xc3\xab\ncaf\xc3\xa9\nSmith\nJohn\n"},
        {"--lines keeps the comma",
         {"list", "dedupe", "--lines", file},
         "",
         "Zo\xc3\xab\ncaf\xc3\xa9\nSmith, John\n"},
        {"standard input and JSON Lines",
         {"list", "dedupe", "--lines", "--json", "-"},
         "a, b\nA, B\n\nc##d\n",
         "{\"item\":\"a, b\"}\n{\"item\":\"c##d\"}\n"},
        {"a list file from standard input", {"list", "dedupe", "-"}, "p##q,r\r\n", "p,q\nr\n"},
        {"results from standard input",
         {"results", "sort", "-", "--json"},
         "b\r\na\r\n",
         "{\"item\":\"a\"}\n{\"item\":\"b\"}\n"},
        {"results pick as JSON",
         {"results", "pick", "-", "--json"},
         "only\r\n",
         "{\"item\":\"only\"}\n"},
    };
    for (const Row& row : rows) {
        const auto r = runCli(row.args, row.input);
        EXPECT_EQ(r.code, 0) << row.name << ": " << r.err;
        EXPECT_EQ(r.out, row.out) << row.name;
    }
    // --lines with --in-place writes plain lines back.
    const QString results = dir.write("results.txt", "b, 2\r\na, 1\r\n");
    EXPECT_EQ(runCli({"results", "sort", results, "--lines", "--in-place"}).code, 0);
    // The comma is not turned into "##", and the lines keep their CR LF ends, unlike the LF of
    // standard output.
    EXPECT_EQ(dir.read("results.txt"), "a, 1\r\nb, 2\r\n");
    EXPECT_EQ(runCli({"list", "dedupe", results}).out, "a\n1\nb\n2\n");  // as a list file

    const auto r = runCli({"results", "sort", "-", "--in-place"}, "a\r\n");
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(r.err, "zelkit results: --in-place rewrites a file; standard input is none\n");
}

TEST(CliScripting, DownloadToStandardOutput) {
    zktest::LoopbackServer site;
    site.server.Get("/file.bin", [](const httplib::Request&, httplib::Response& res) {
        // The length is given because the text holds a zero byte: without it the string would end
        // after "bytes", 5 of the 15 bytes.
        res.set_content(std::string("bytes\0and\xff more", 15), "application/octet-stream");
    });
    auto r = runCli({"download", site.url("/file.bin"), "-"});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, std::string("bytes\0and\xff more", 15));
    // No handler serves this path, so cpp-httplib answers 404. Output must stay empty, or a pipe
    // would take the error page for the file.
    r = runCli({"download", site.url("/missing"), "-"});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.out, "");

    // Only standard output needs a temporary folder: without one that download fails and says
    // why, and a download to a file does not notice.
    const zktest::TempDir dir;
    // No folder can be made below a path that is a regular file, whatever the user's rights. The
    // path lies in dir, so dir has to exist first.
    const zktest::EnvScope noTemp{{"TMPDIR", dir.write("a-file", "").toUtf8()}};
    r = runCli({"download", site.url("/file.bin"), "-"});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "zelkit download: cannot make a temporary folder\n");
    r = runCli({"download", site.url("/file.bin"), dir.file("file.bin")});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(dir.read("file.bin"), QByteArray("bytes\0and\xff more", 15));
}

TEST(CliScripting, JsonLinesOfExtract) {
    const auto r = runCli({"extract", "--area-start", "<ul>", "--area-end", "</ul>", "--rule-start",
                           "<li>", "--rule-end", "</li>", "--json"},
                          "<ul><li>\"a\"\n</li><li>b</li></ul>");
    // The first item holds quotes and a line break. Both must be escaped: a raw line break would
    // cut the record into two lines that are no JSON.
    const auto all = records(r.out);
    // The indexes below need two records, so a wrong count ends the test here.
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0], (QJsonObject{{"item", "\"a\"\n"}}));
    EXPECT_EQ(all[1], (QJsonObject{{"item", "b"}}));
}

TEST(CliScripting, JsonLinesOfTheLookupCommands) {
    zktest::TempDir dir;
    const QString cfg = dir.file("s.cfg");
    // The rows below read this file, so a failed set stops the test. The name is given as "a" and
    // listed as "A".
    ASSERT_EQ(runCli({"settings", "set", cfg, "a", "1"}).code, 0);
    const QString ini = dir.write("a.ini", "[A]\r\nx=1\r\n[B]\r\n");
    QDir(dir.path()).mkpath("tree/sub");
    dir.write("tree/f.txt", "");
    const QString tree = dir.file("tree");
    struct Row {
        QStringList args;
        std::string input;
        std::vector<QJsonObject> records;
    };
    // Values read from a file are strings even when they are digits, while the word count is a
    // number; "2" and 2 compare unequal as JSON.
    const Row rows[] = {
        {{"settings", "get", cfg, "A", "--json"},
         "",
         {{{"file", cfg}, {"name", "A"}, {"value", "1"}}}},
        {{"settings", "list", cfg, "--json"}, "", {{{"file", cfg}, {"entry", "///A///1"}}}},
        {{"ini", "get", ini, "x", "--json"}, "", {{{"file", ini}, {"name", "x"}, {"value", "1"}}}},
        {{"ini", "section", ini, "[A]", "[B]", "--json"}, "", {{{"file", ini}, {"line", "x=1"}}}},
        {{"tag", "read", "-", "n", "--json"}, "<n>v</n>", {{{"name", "n"}, {"value", "v"}}}},
        {{"ls", tree, "--json"}, "", {{{"folder", tree}, {"path", dir.file("tree/f.txt")}}}},
        {{"folders", tree, "--json"}, "", {{{"folder", tree}, {"name", "sub"}}}},
        {{"text", "words", "--json"}, "one two\n", {{{"words", 2}}}},
        {{"text", "domains", "--ext", ".com", "--json"},
         "Red Shoes\nhats\n",
         {{{"item", "redshoes.com"}}, {{"item", "hats.com"}}}},
    };
    for (const Row& row : rows) {
        const auto r = runCli(row.args, row.input);
        EXPECT_EQ(r.code, 0) << row.args.join(' ').toStdString() << ": " << r.err;
        // Parsed objects are compared, so the order of keys within a record does not matter, but
        // the order of the records does.
        EXPECT_EQ(records(r.out), row.records) << row.args.join(' ').toStdString() << ": " << r.out;
    }
    EXPECT_EQ(runCli({"settings", "set", cfg, "a", "2", "--json"}).code, 2);
}

TEST(CliScripting, DashIsStandardInputOrOutput) {
    zktest::TempDir dir;
    const QString page =
        dir.write("p.html", "<html><body><p>Results</p><p>" + QByteArray(120, '.') +
                                "</p><ol><li>A, b!</li><li>C!</li></ol></body></html>");
    // The page holds the demanded "Results"; the area between the ol tags has two items between li
    // tags, "A, b!" and "C!".
    const std::string engine =
        "///BASICURL////s?q=#KEYWORD#\r\n///PAGEMUSTCONTAIN///Results\r\n///INICIOAREA///<ol>\r\n"
        "///FINAREA///</ol>\r\n///INICIOREGLA///<li>\r\n///FINREGLA///</li>\r\n";
    struct Row {
        QStringList args;
        std::string input, out;
    };
    // The lookup rows end their lines with LF though their input has CR LF; the harvest row keeps
    // the CR LF of a results file. There "A, b!" becomes "A## b.", with "!" turned into a full
    // stop.
    const Row rows[] = {
        {{"settings", "get", "-", "a"}, "///A///1\r\n", "1\n"},
        {{"settings", "list", "-"}, "///A///1\r\n", "///A///1\n"},
        {{"ini", "get", "-", "x"}, "x=1\r\n", "1\n"},
        {{"ini", "section", "-", "[A]", "[B]"}, "[A]\r\nx=1\r\n[B]\r\n", "x=1\n"},
        // The engine from standard input; the results file (commas as "##") to standard output.
        {{"harvest", "--engine", "-", "--page-file", page, "--out", "-"},
         engine,
         "A## b.\r\nC.\r\n"},
    };
    for (const Row& row : rows) {
        const auto r = runCli(row.args, row.input);
        EXPECT_EQ(r.code, 0) << row.args.join(' ').toStdString() << ": " << r.err;
        EXPECT_EQ(r.out, row.out) << row.args.join(' ').toStdString();
    }
    // Engine and page both name standard input, which is refused as a usage error.
    const auto twice = runCli({"harvest", "--engine", "-", "--page-file", "-"}, engine);
    EXPECT_EQ(twice.code, 2);
    EXPECT_EQ(twice.err,
              "zelkit harvest: standard input can be read once: give the engine as a file\n");

    zktest::LoopbackServer site;
    site.server.Get("/p", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("page", "text/plain");
    });
    // The body arrives as sent, with no newline added.
    EXPECT_EQ(runCli({"fetch", site.url("/p"), "--out", "-"}).out, "page");
}
