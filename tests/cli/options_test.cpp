#include <gtest/gtest.h>

#include <QRegularExpression>

#include "cli/cli_support.h"
#include "support/temp_dir.h"

using zktest::runCli;

namespace {

// The command names `zelkit --help` lists.
QStringList listedCommands() {
    QStringList names;
    const QString usage = QString::fromStdString(runCli({"--help"}).out);
    for (const QString& line : usage.split('\n')) {
        // The name must follow exactly two spaces and have a space after it. A line indented
        // deeper fails at \S, and a name that ends its line is not found either, so the layout of
        // the usage text matters here.
        const auto m = QRegularExpression("^  (\\S+) ").match(line);
        if (m.hasMatch()) names << m.captured(1);
    }
    return names;
}

// Words before and after a shared option that make each command stop on its own check once
// the option is taken (no page is loaded, no file is written).
struct Taker {
    // The first word of before must be the command name, because the expected "zelkit NAME: "
    // prefix is built from it.
    QStringList before, after;
    // Compared with the start of the message only, so a path or other detail may follow it.
    std::string ownError;  // what the command says once the option was taken
};

}  // namespace

TEST(CliOptions, EverySharedOptionHasOneRuleInEveryCommandThatTakesIt) {
    zktest::TempDir dir;
    const QString missing = dir.file("missing");
    const Taker batch{{"batch", missing, "--forms", dir.path()}, {}, "cannot read"};
    const Taker browse{{"browse", "http://127.0.0.1:9/", "pictures"}, {}, "unknown action"};
    const Taker research{{"research", "dog", ""}, {}, "TERM must not be empty"};
    const Taker fetch{{"fetch"}, {}, "missing arguments"};
    const Taker harvest{{"harvest"}, {}, "--engine-file is required"};
    const Taker pack{{"pack", dir.path()}, {}, "missing arguments"};
    const Taker unpack{{"unpack", missing}, {}, "missing arguments"};
    struct Row {
        std::vector<Taker> takers;
        QString option;
        QStringList refused, taken;
        std::string refusal;  // with %s for the value
    };
    const Row rows[] = {
        {.takers = {batch, research},
         .option = "--pause-scale",
         .refused = {"0", "-1", "100.5", "5000", "fast", "nan", "inf", ""},
         .taken = {"100", "0.05", "1e-3"},
         .refusal = "--pause-scale needs a number greater than 0 and at most 100, not \"%s\""},
        {.takers = {batch, browse, research},
         .option = "--engine",
         .refused = {"mosaic", "Lite", ""},
         .taken = {"lite", "webengine"},
         .refusal = "unknown engine %s (lite or webengine)"},
        {.takers = {fetch, harvest},
         .option = "--out",
         .refused = {""},
         .taken = {"x"},
         .refusal = "--out needs a file name"},
        {.takers = {pack, unpack},
         .option = "--ext",
         .refused = {""},
         .taken = {".x"},
         .refusal = "--ext must not be empty"},
    };
    for (const Row& row : rows) {
        for (const Taker& t : row.takers) {
            const std::string prefix = "zelkit " + t.before[0].toStdString() + ": ";
            for (const QString& v : row.refused) {
                std::string message = row.refusal;
                if (const auto at = message.find("%s"); at != std::string::npos)
                    message.replace(at, 2, v.toStdString());
                for (const QStringList& words : {t.before + QStringList{row.option, v},
                                                 t.before + QStringList{row.option + "=" + v}}) {
                    const auto r = runCli(words + t.after);
                    EXPECT_EQ(r.code, 2) << words.join(' ').toStdString();
                    EXPECT_EQ(r.err, prefix + message + "\n") << words.join(' ').toStdString();
                    EXPECT_EQ(r.out, "");
                }
            }
            for (const QString& v : row.taken) {
                const QStringList words = t.before + QStringList{row.option, v} + t.after;
                const auto r = runCli(words);
                EXPECT_EQ(r.code, 2) << words.join(' ').toStdString();
                EXPECT_EQ(r.err.rfind(prefix + t.ownError, 0), 0u)
                    << words.join(' ').toStdString() << ": " << r.err;
            }
        }
    }
    // A switch takes no value.
    for (const char* command : {"extract", "spin", "harvest"}) {
        const auto r = runCli({command, "--json=yes"});
        EXPECT_EQ(r.code, 2);
        EXPECT_EQ(r.err, std::string("zelkit ") + command + ": unknown option --json=yes\n");
    }
}

TEST(CliOptions, HelpForTheToolAndForEveryCommand) {
    const auto tool = runCli({"--help"});
    EXPECT_EQ(tool.code, 0);
    EXPECT_EQ(tool.out.rfind("usage: zelkit COMMAND", 0), 0u);
    EXPECT_EQ(runCli({"help"}).out, tool.out);
    // A bare zelkit is a wrong command line: the usage goes to stderr.
    EXPECT_EQ(runCli({}).code, 2);
    EXPECT_EQ(runCli({}).out, "");
    EXPECT_EQ(runCli({}).err, tool.out);

    const QStringList names = listedCommands();
    // Without a lower bound the loop below would pass without testing anything if the usage layout
    // changed and no names were found.
    EXPECT_GE(names.size(), 25);
    for (const QString& name : names) {
        const auto help = runCli({name, "--help"});
        EXPECT_EQ(help.code, 0) << name.toStdString();
        EXPECT_EQ(help.err, "");
        EXPECT_EQ(help.out.rfind("usage: zelkit " + name.toStdString(), 0), 0u) << help.out;
        const auto again = runCli({"help", name});
        EXPECT_EQ(again.code, 0);
        EXPECT_EQ(again.out, help.out) << name.toStdString();
        // Help is asked for wherever it stands, before any other word is checked.
        EXPECT_EQ(runCli({name, "no-such-word", "--help"}).out, help.out) << name.toStdString();
    }
    // Keeps the range in the help text in step with the --pause-scale rule tested above.
    for (const char* name : {"batch", "research"}) {
        EXPECT_NE(runCli({name, "--help"}).out.find("a number greater than 0 and at most 100"),
                  std::string::npos)
            << name;
    }
}

TEST(CliOptions, UnknownCommandsAndOptionsExitWith2) {
    struct Row {
        QStringList args;
        std::string err;
    };
    // The rows cover a bad first word, a surplus word, an option at the end with no value, and
    // --rules followed by one word where it takes four.
    const Row rows[] = {
        {{"nonsense"}, "zelkit: unknown command nonsense (zelkit --help lists them)\n"},
        {{"help", "nonsense"}, "zelkit: unknown command nonsense (zelkit --help lists them)\n"},
        {{"--verbose"}, "zelkit: unknown option --verbose (zelkit --help lists the commands)\n"},
        {{"help", "spin", "extra"}, "zelkit help: unexpected argument extra\n"},
        {{"extract", "--area-start"}, "zelkit extract: --area-start needs a value\n"},
        {{"research", "dog", "t", "--rules", "<ol>"},
         "zelkit research: --rules needs 4 words: AREA_START AREA_END RULE_START RULE_END\n"},
    };
    for (const Row& row : rows) {
        const auto r = runCli(row.args);
        EXPECT_EQ(r.code, 2) << row.args.join(' ').toStdString();
        EXPECT_EQ(r.err, row.err);
        EXPECT_EQ(r.out, "");
    }
    // Only the name and the bad option are given, so a command that needs arguments must still
    // report the option first. With "--bogus=1" the message keeps the "=1".
    for (const QString& name : listedCommands()) {
        for (const QString& word : {QString("--bogus"), QString("--bogus=1")}) {
            const auto r = runCli({name, word});
            EXPECT_EQ(r.code, 2) << name.toStdString();
            EXPECT_EQ(r.err, "zelkit " + name.toStdString() + ": unknown option " +
                                 word.toStdString() + "\n");
        }
    }
}

TEST(CliOptions, WordsWithOneDashAreWords) {
    zktest::TempDir dir;
    const QString f = dir.file("s.cfg");
    // "-1" must be stored as the value and not refused as an unknown option; reading it back
    // proves that it arrived unchanged.
    EXPECT_EQ(runCli({"settings", "set", f, "x", "-1"}).code, 0);
    EXPECT_EQ(runCli({"settings", "get", f, "x"}).out, "-1\n");
    // The first "--" ends the options; a second one is a word.
    EXPECT_EQ(runCli({"tag", "read", "-", "--", "--"}, "<-->v</-->").out, "v\n");
    // Option values may start with a dash too. The area between "-[" and "]-" is "-a-b-", and the
    // rule from "-" to "-" takes "a". The dash that closes "a" is used up, so "b" has no opening
    // dash and is not printed.
    const auto r = runCli({"extract", "--area-start", "-[", "--area-end", "]-", "--rule-start", "-",
                           "--rule-end", "-", "-"},
                          "-[-a-b-]-");
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "a\n");
}

// The tool loads the webengine engine's library before the application object only then.
TEST(CliOptions, OnlyTheWebEngineEngineAsksForItsLibrary) {
    using zelkit::cli::applicationFor;
    // Naming webengine is not enough: the command must take it as an engine choice. With --help
    // nothing is browsed, and harvest reads the word as the name of an engine file.
    const std::pair<QStringList, bool> rows[] = {
        {{"browse", "http://h/", "--engine", "webengine", "source"}, true},
        {{"batch", "s.batch", "--forms", "f", "--engine", "webengine", "--show"}, true},
        {{"batch", "s.batch", "--forms", "f", "--show"}, false},
        {{"browse", "http://h/", "source"}, false},
        {{"browse", "--help", "--engine", "webengine"}, false},
        {{"harvest", "--engine", "webengine"}, false},
    };
    // Only the words are looked at, so the files and hosts in the rows need not exist.
    for (const auto& [args, webengine] : rows)
        EXPECT_EQ(applicationFor(args).webengine, webengine) << args.join(' ').toStdString();
}

TEST(CliOptions, TheCommandAndItsEngineChooseTheApplication) {
    using zelkit::cli::applicationFor;
    // widgets is expected with the webengine engine or with --show, window with --show alone.
    struct Row {
        QStringList args;
        bool widgets, window;
    };
    // Both spellings of the option count, and its place among the words does not matter. The bare
    // word "webengine" after get, an unknown command and an empty list must all leave both flags
    // false.
    const Row rows[] = {
        {{"browse", "http://h/", "--engine", "webengine", "source"}, true, false},
        {{"research", "dog", "t", "--engine=webengine"}, true, false},
        {{"batch", "s.batch", "--forms", "f", "--engine", "webengine"}, true, false},
        {{"batch", "s.batch", "--forms", "f", "--show"}, true, true},
        {{"batch", "s.batch", "--forms", "f"}, false, false},
        {{"browse", "http://h/", "--engine", "lite", "source"}, false, false},
        {{"browse", "--help", "--engine", "webengine"}, false, false},
        {{"harvest", "--engine", "webengine"}, false, false},  // an engine file
        {{"get", "webengine"}, false, false},
        {{"nonsense", "--engine", "webengine"}, false, false},
        {{}, false, false},
    };
    for (const Row& row : rows) {
        const auto app = applicationFor(row.args);
        EXPECT_EQ(app.widgets, row.widgets) << row.args.join(' ').toStdString();
        EXPECT_EQ(app.window, row.window) << row.args.join(' ').toStdString();
    }
}
