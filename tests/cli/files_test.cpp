#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "cli_support.h"
#include "support/temp_dir.h"

using zktest::runCli;

namespace {
// Creates the parent folders first, so a name such as src/sub/c.txt works in an empty folder.
void put(const zktest::TempDir& dir, const QString& name, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(dir.file(name)).path());
    dir.write(name, bytes);
}
}  // namespace

TEST(CliFiles, PackAndUnpackRoundTrip) {
    zktest::TempDir dir;
    put(dir, "src/a.txt", "abc");
    put(dir, "src/b.bin", QByteArray(3000, 'b'));
    put(dir, "src/.hidden", "stays");
    auto r = runCli({"pack", dir.file("src"), dir.file("p.pro"), "--delete-after"});
    ASSERT_EQ(r.code, 0) << r.err;
    // The archive is the bare file contents joined together: 3 bytes of abc plus 3000 of b.bin.
    // The 5 bytes of .hidden are missing, so hidden files are neither packed nor deleted by
    // --delete-after.
    EXPECT_EQ(QFileInfo(dir.file("p.pro")).size(), 3003);
    EXPECT_EQ(QFileInfo(dir.file("p.pro.idx")).size(), 128 + 15);
    EXPECT_EQ(QDir(dir.file("src")).entryList(QDir::Files | QDir::Hidden), QStringList{".hidden"});

    r = runCli({"unpack", dir.file("p.pro"), dir.file("out")});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(dir.read("out/a.txt"), "abc");
    EXPECT_EQ(dir.read("out/b.bin"), QByteArray(3000, 'b'));

    r = runCli({"pack", dir.file("out"), dir.file("q.pro"), "--ext", ".ix"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_TRUE(QFile::exists(dir.file("q.pro.ix")));
}

TEST(CliFiles, ProblemsGiveClearMessagesAndExitCodes) {
    zktest::TempDir dir;
    dir.write("only.pro", "abc");
    struct Case {
        QStringList args;
        int code;
        std::string err;
    };
    const std::vector<Case> cases = {
        // A missing input (file or folder) is exit 2 in every command, named on stderr.
        {{"unpack", dir.file("none.pro"), dir.file("out")},
         2,
         "zelkit unpack: cannot read " + dir.file("none.pro").toStdString() + ": no such file"},
        {{"unpack", dir.file("only.pro"), dir.file("out")},
         2,
         "zelkit unpack: cannot read " + dir.file("only.pro.idx").toStdString()},
        {{"pack", dir.file("nowhere"), dir.file("x.pro")}, 2, "zelkit pack: cannot read"},
        {{"pack", dir.path()}, 2, ""},
        {{"pack", dir.path(), dir.file("x.pro"), "--ext", ""}, 2, "--ext"},
        {{"ls", dir.file("nowhere")}, 2, "zelkit ls: cannot read"},
        {{"folders", dir.file("nowhere")}, 2, "zelkit folders: cannot read"},
        {{"folders", dir.file("only.pro")}, 2, "not a folder"},
        {{"xcopy", dir.file("nowhere"), dir.file("dst")}, 2, "no such folder"},
        {{"extract", "--area-start", "a", "--area-end", "b", "--rule-start", "c", "--rule-end", "d",
          dir.file("none.html")},
         2,
         "no such file"},
        {{"spin", dir.file("none.txt")}, 2, "no such file"},
        {{"list", "dedupe", dir.file("none.txt")}, 2, "no such file"},
        {{"results", "sort", dir.file("none.txt")}, 2, "no such file"},
        {{"tag", "read", dir.file("none.txt"), "x"}, 2, "no such file"},
    };
    for (const Case& c : cases) {
        const auto r = runCli(c.args);
        EXPECT_EQ(r.code, c.code) << c.args.join(' ').toStdString() << "\n" << r.err;
        EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
        if (c.code == 2) {
            EXPECT_EQ(r.out, "") << c.args.join(' ').toStdString();
        }
    }
    EXPECT_FALSE(QFileInfo::exists(dir.file("out")));
}

TEST(CliFiles, XcopyLsAndFolders) {
    zktest::TempDir dir;
    put(dir, "src/a.txt", "new");
    put(dir, "src/b.log", "b");
    put(dir, "src/sub/c.txt", "c");
    put(dir, "dst/a.txt", "old");

    auto r = runCli(
        {"xcopy", dir.file("src"), dir.file("dst"), "--pattern", "*.txt", "--keep-existing"});
    EXPECT_EQ(r.code, 0) << r.err;
    // A successful xcopy prints -1 and a failed one prints 0. Here the pattern also applies inside
    // sub, b.log is filtered out, and --keep-existing leaves the old a.txt alone.
    EXPECT_EQ(r.out, "-1\n");
    EXPECT_EQ(dir.read("dst/a.txt"), "old");
    EXPECT_FALSE(QFile::exists(dir.file("dst/b.log")));
    EXPECT_EQ(dir.read("dst/sub/c.txt"), "c");

    r = runCli({"xcopy", dir.file("src"), dir.file("flat"), "--no-subdirs"});
    EXPECT_EQ(r.out, "-1\n");
    EXPECT_FALSE(QFileInfo::exists(dir.file("flat/sub")));
    EXPECT_EQ(dir.read("flat/a.txt"), "new");

    r = runCli({"ls", dir.file("src")});
    EXPECT_EQ(r.code, 0);
    const QString s = dir.file("src/");
    EXPECT_EQ(QString::fromStdString(r.out), s + "a.txt\n" + s + "b.log\n" + s + "sub/c.txt\n");

    // Only direct subfolders are listed: sub is absent, while flat is there because the copy above
    // created it.
    r = runCli({"folders", dir.path()});
    EXPECT_EQ(r.out, "dst\nflat\nsrc\n");
}

TEST(CliFiles, XcopyTakesRelativeFoldersWithOrWithoutTheSeparator) {
    zktest::TempDir dir;
    put(dir, "src/a.txt", "a");
    put(dir, "src/sub/b.txt", "b");
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    struct Restore {
        QString path;
        ~Restore() { QDir::setCurrent(path); }
    } restore{before};

    auto r = runCli({"xcopy", "src", "dst"});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(dir.read("dst/a.txt"), "a");
    EXPECT_EQ(dir.read("dst/sub/b.txt"), "b");
    r = runCli({"xcopy", "src/", "other"});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(dir.read("other/a.txt"), "a");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              (QStringList{"dst", "other", "src"}));

    r = runCli({"xcopy", "nowhere", "dst"});
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "zelkit xcopy: cannot read nowhere: no such folder\n");
}

TEST(CliFiles, UnpackReplacesLinksInTheDestinationInsteadOfWritingThroughThem) {
    zktest::TempDir dir;
    put(dir, "src/a.txt", "packed a");
    put(dir, "src/b.txt", "packed b");
    put(dir, "outside/victim.txt", "victim");
    QDir().mkpath(dir.file("dest"));
    // A relative link target is resolved from the link's own folder, so this one reaches
    // outside/victim.txt from dest.
    ASSERT_TRUE(QFile::link("../outside/victim.txt", dir.file("dest/a.txt")));
    ASSERT_TRUE(QFile::link("../outside/new.txt", dir.file("dest/b.txt")));  // dangling
    auto r = runCli({"pack", dir.file("src"), dir.file("p.pro")});
    ASSERT_EQ(r.code, 0) << r.err;

    r = runCli({"unpack", dir.file("p.pro"), dir.file("dest")});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(dir.read("outside/victim.txt"), "victim");
    EXPECT_FALSE(QFileInfo::exists(dir.file("outside/new.txt")));
    // Reading a file follows links, so the content checks below could not tell a replaced link
    // from one written through.
    for (const char* name : {"a.txt", "b.txt"}) {
        EXPECT_FALSE(QFileInfo(dir.file(QString("dest/") + name)).isSymLink()) << name;
    }
    EXPECT_EQ(dir.read("dest/a.txt"), "packed a");
    EXPECT_EQ(dir.read("dest/b.txt"), "packed b");
}
