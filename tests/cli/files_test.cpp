#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "cli_support.h"
#include "support/temp_dir.h"

using zktest::runCli;

namespace {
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
        {{"unpack", dir.file("none.pro"), dir.file("out")}, 1, dir.file("none.pro").toStdString()},
        {{"unpack", dir.file("only.pro"), dir.file("out")},
         1,
         dir.file("only.pro.idx").toStdString()},
        {{"pack", dir.file("nowhere"), dir.file("x.pro")}, 1, "Path not found"},
        {{"pack", dir.path()}, 2, ""},
        {{"pack", dir.path(), dir.file("x.pro"), "--ext", ""}, 2, "--ext"},
        {{"ls", dir.file("nowhere")}, 1, "no such folder"},
        {{"xcopy", dir.file("nowhere"), dir.file("dst")}, 1, "Error: Path not found"},
    };
    for (const Case& c : cases) {
        const auto r = runCli(c.args);
        EXPECT_EQ(r.code, c.code) << c.args.join(' ').toStdString() << "\n" << r.err;
        EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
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

    r = runCli({"folders", dir.path()});
    EXPECT_EQ(r.out, "dst\nflat\nsrc\n");
}
