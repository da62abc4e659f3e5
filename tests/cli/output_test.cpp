// Output that cannot be written, look-ups that find nothing, the options every command reads
// alike: the paths beside the ones the other tests walk.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <QFile>
#include <sstream>

#include "cli.h"
#include "cli/cli_support.h"
#include "io.h"
#include "support/temp_dir.h"

using zktest::runCli;

namespace {

QByteArray crlf(const QStringList& lines) {
    QByteArray out;
    for (const QString& l : lines) out += l.toUtf8() + "\r\n";
    return out;
}

// An engine for pages whose results sit between <li> and </li> of one <ol>.
QString writeEngine(const zktest::TempDir& dir) {
    return dir.write("test.engine",
                     crlf({"///BASICURL///http://127.0.0.1:1/s?q=#KEYWORD#",
                           "///PAGEMUSTCONTAIN///Results", "///INICIOAREA///<ol>",
                           "///FINAREA///</ol>", "///INICIOREGLA///<li>", "///FINREGLA///</li>"}));
}

const QByteArray kPage = "<html><body><p>Results</p><p>" + QByteArray(120, '.') +
                         "</p><ol><li>One result item " +
                         "here!</li><li>Another result item there!</li></ol></body></html>";

}  // namespace

// A file a command cannot write is a failure naming the file and the system's reason; a file it
// replaces stays whole.
TEST(CliOutput, AFileThatCannotBeWrittenFailsAndTheOldOneStaysWhole) {
    zktest::TempDir dir;
    const QString engine = writeEngine(dir);
    const QString page = dir.write("page.html", kPage);
    const QString missing = dir.file("no-such-folder/r.txt");
    // The staged writer's temporary name ("NAME.XXXXXX.part") is too long for the file system.
    const QString longName = dir.write(QString(250, u'r'), "b\r\na\r\n");
    struct Row {
        QStringList args;
        std::string err;  // after "zelkit CMD: "
        QString kept;     // a file that must hold what it held
    };
    const std::string longReason = longName.toStdString() + ": File name too long\n";
    const std::string missingReason = missing.toStdString() + ": No such file or directory\n";
    const Row rows[] = {
        {{"harvest", "--engine-file", engine, "--page-file", page, "--out", missing},
         "zelkit harvest: " + missingReason,
         {}},
        {{"results", "sort", longName, "--in-place"}, "zelkit results: " + longReason, longName},
        {{"results", "sort", longName, "--in-place", "--lines"},
         "zelkit results: " + longReason,
         longName},
        {{"settings", "set", missing, "name", "value"}, "zelkit settings: " + missingReason, {}},
        {{"fetch", "http://127.0.0.1:1/", "--out", missing}, "zelkit fetch: " + missingReason, {}},
        {{"download", "http://127.0.0.1:1/", missing}, "zelkit download: " + missingReason, {}},
    };
    for (const Row& row : rows) {
        const QByteArray before = row.kept.isEmpty() ? QByteArray() : dir.read(row.kept);
        const auto r = runCli(row.args);
        const std::string what = row.args.join(' ').toStdString();
        EXPECT_EQ(r.code, 1) << what << "\n" << r.err;
        EXPECT_EQ(r.err, row.err) << what;
        EXPECT_EQ(r.out, "") << what;
        if (!row.kept.isEmpty()) {
            EXPECT_EQ(dir.read(row.kept), before) << what;
        }
    }
    EXPECT_FALSE(QFile::exists(missing));
    // The same commands succeed where they can write.
    const auto saved = runCli(
        {"harvest", "--engine-file", engine, "--page-file", page, "--out", dir.file("r.txt")});
    EXPECT_EQ(saved.code, 0) << saved.err;
    EXPECT_EQ(dir.read("r.txt"), "One result item here.\r\nAnother result item there.\r\n");
    // --engine, the option's first spelling, is kept.
    const auto old = runCli({"harvest", "--engine", engine, "--page-file", page});
    EXPECT_EQ(old.out, "One result item here.\nAnother result item there.\n");
    EXPECT_EQ(
        runCli({"harvest", "--engine", engine, "--engine-file", engine, "--page-file", page}).code,
        2);
}

// Standard output that takes nothing (a full disk) fails every command, as curl and GNU tools
// fail there; the command's work is done, but what it printed is lost.
TEST(CliOutput, AFullStandardOutputFailsEveryCommand) {
    zktest::TempDir dir;
    const QString spin = dir.write("t.txt", "{a|b} c\n");
    const QString list = dir.write("l.txt", "x\r\ny\r\n");
    const QString tags = dir.write("tags.txt", "<name>value</name>");
    const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(full, 0);
    struct Row {
        QStringList args;
        const char* command;  // the prefix of the message ("" for the tool itself)
    };
    const Row rows[] = {
        {{"spin", "--count", "3", spin}, "zelkit spin: "},
        {{"list", "dedupe", list}, "zelkit list: "},
        {{"results", "sort", list}, "zelkit results: "},
        {{"tag", "read", tags, "name"}, "zelkit tag: "},
        {{"spin", "--help"}, "zelkit spin: "},
        {{"--version"}, "zelkit: "},
        {{"--help"}, "zelkit: "},
    };
    for (const Row& row : rows) {
        std::istringstream in;
        std::ostringstream err;
        int code = 0;
        {
            zelkit::cli::DescriptorOutput out(full);
            zelkit::cli::Io io{in, out, err};
            code = zelkit::cli::run(row.args, io);
        }
        const std::string what = row.args.join(' ').toStdString();
        EXPECT_EQ(code, 1) << what;
        EXPECT_EQ(err.str(),
                  std::string(row.command) + "standard output: No space left on device\n")
            << what;
    }
    ::close(full);
}

// A look-up that finds nothing prints nothing and exits 1, as `git config --get` does; one
// that finds an empty value prints it.
TEST(CliLookups, NothingFoundIsExitOneWithNothingPrinted) {
    zktest::TempDir dir;
    const QString settings = dir.write("s.cfg", "///NAME///value\r\n///EMPTY///\r\n");
    const QString ini = dir.write("s.ini", "[main]\r\nname=value\r\n");
    const QString tags = dir.write("t.txt", "<name>value</name><empty></empty>");
    struct Row {
        QStringList args;
        int code;
        std::string out;
    };
    const Row rows[] = {
        {{"settings", "get", settings, "name"}, 0, "value\n"},
        {{"settings", "get", settings, "empty"}, 0, "\n"},
        {{"settings", "get", settings, "other"}, 1, ""},
        {{"settings", "get", settings, "other", "--json"}, 1, ""},
        {{"ini", "get", ini, "name"}, 0, "value\n"},
        {{"ini", "get", ini, "other"}, 1, ""},
        {{"tag", "read", tags, "name"}, 0, "value\n"},
        {{"tag", "read", tags, "empty"}, 0, "\n"},
        {{"tag", "read", tags, "other"}, 1, ""},
    };
    for (const Row& row : rows) {
        const auto r = runCli(row.args);
        const std::string what = row.args.join(' ').toStdString();
        EXPECT_EQ(r.code, row.code) << what << "\n" << r.err;
        EXPECT_EQ(r.out, row.out) << what;
        EXPECT_EQ(r.err, "") << what;
    }
    for (const char* command : {"settings", "ini", "tag"}) {
        EXPECT_NE(runCli({command, "--help"}).out.find("1 when FILE holds\nno NAME"),
                  std::string::npos)
            << command;
    }
}

// -h is help on every command; any other word that begins with one dash is an unknown option
// (a usage error) unless it is "-", a number, an option's value, or comes after "--".
TEST(CliOptions, DashHIsHelpAndUnknownShortOptionsAreRefusedEverywhere) {
    const std::string usage = runCli({"--help"}).out;
    std::vector<QString> commands;  // the lines "  NAME  SUMMARY"
    for (const QString& line : QString::fromStdString(usage).split(u'\n'))
        if (line.startsWith(QLatin1String("  ")) && line.size() > 2 && line[2] != u' ')
            commands.push_back(line.mid(2).section(u' ', 0, 0));
    ASSERT_GT(commands.size(), 20u);
    for (const QString& c : commands) {
        const auto help = runCli({c, "-h"});
        EXPECT_EQ(help.code, 0) << c.toStdString();
        EXPECT_EQ(help.out, runCli({c, "--help"}).out) << c.toStdString();
        const auto unknown = runCli({c, "-x"});
        EXPECT_EQ(unknown.code, 2) << c.toStdString();
        EXPECT_EQ(unknown.out, "") << c.toStdString();
        EXPECT_NE(unknown.err.find("unknown option -x"), std::string::npos)
            << c.toStdString() << ": " << unknown.err;
    }
    struct Row {
        QStringList args;
        int code;
    };
    zktest::TempDir dir;
    const QString f = dir.write("-x", "<b>value</b>");
    const Row rows[] = {
        {{"fetch", "-h"}, 0},
        {{"get", "-x"}, 2},
        {{"spin", "-h"}, 0},
        {{"tag", "read", "--", f, "b"}, 0},  // after "--" a word is a word
        {{"extract", "--area-start", "-x", "--area-end", "-y", "--rule-start", "<b>", "--rule-end",
          "</b>", "-"},
         1},  // values of options are values; "-" is standard input
        {{"extract", "--area-start", "[", "--area-end", "]", "--rule-start", "<b>", "--rule-end",
          "</b>", "--add-chars", "-2", "-"},
         1},  // a number
        {{"fetch", ""}, 2},
        {{"get", " "}, 2},
        {{"download", "", "x"}, 2},
    };
    for (const Row& row : rows) {
        const auto r = runCli(row.args);
        EXPECT_EQ(r.code, row.code) << row.args.join(' ').toStdString() << "\n" << r.err;
    }
    EXPECT_EQ(runCli({"fetch", ""}).err, "zelkit fetch: the address (URL) is empty\n");
}
