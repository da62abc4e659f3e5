#include <zelkit/platform/staged_file_p.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "support/temp_dir.h"

using zelkit::platform::StagedFile;

namespace {

mode_t modeOf(const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

TEST(StagedFile, ReplacesTheTargetOnlyOnCommitAndKeepsItsPermissions) {
    zktest::TempDir dir;
    const QString target = dir.write("t.txt", "old");
    ::chmod(QFile::encodeName(target).constData(), 0604);
    {
        StagedFile f(target);
        ASSERT_TRUE(f.open());
        ASSERT_TRUE(f.write("new", 3));
        EXPECT_EQ(dir.read("t.txt"), "old") << "nothing shows before the commit";
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 2);
        ASSERT_TRUE(f.commit());
    }
    EXPECT_EQ(dir.read("t.txt"), "new");
    EXPECT_EQ(modeOf(target), 0604u);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList({"t.txt"}));

    {
        StagedFile dropped(target);
        ASSERT_TRUE(dropped.open());
        dropped.write("half", 4);
    }  // never committed
    EXPECT_EQ(dir.read("t.txt"), "new");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList({"t.txt"}));

    StagedFile fresh(dir.file("n.txt"));
    ASSERT_TRUE(fresh.open());
    ASSERT_TRUE(fresh.commit());
    const mode_t mask = ::umask(0);
    ::umask(mask);
    EXPECT_EQ(modeOf(dir.file("n.txt")), 0666u & ~mask);

    StagedFile nowhere(dir.file("no/such/folder/x"));
    EXPECT_FALSE(nowhere.open());
    EXPECT_FALSE(nowhere.commit());
}

}  // namespace

namespace {

TEST(StagedFile, ReplacesALinkInsteadOfWritingThroughIt) {
    zktest::TempDir dir;
    const QString victim = dir.write("victim.txt", "victim");
    ::chmod(QFile::encodeName(victim).constData(), 0600);
    const QString link = dir.file("link.txt");
    ASSERT_TRUE(QFile::link(victim, link));
    StagedFile f(link);
    ASSERT_TRUE(f.open());
    ASSERT_TRUE(f.write(QByteArray("new")));
    ASSERT_TRUE(f.commit());
    EXPECT_FALSE(QFileInfo(link).isSymLink());
    EXPECT_EQ(dir.read("link.txt"), "new");
    EXPECT_EQ(dir.read("victim.txt"), "victim");
    EXPECT_EQ(modeOf(victim), 0600u);
    const mode_t mask = ::umask(0);
    ::umask(mask);
    EXPECT_EQ(modeOf(link), 0666u & ~mask) << "the linked file's permissions are not copied";
}

TEST(StagedFile, NamedTemporariesNewPermissionsAndAFinishBeforeTheCommit) {
    zktest::TempDir dir;
    const QString target = dir.write("t.dat", "old");
    ::chmod(QFile::encodeName(target).constData(), 0604);
    StagedFile f(target, dir.file(".tmp-XXXXXX"), StagedFile::Mode::New);
    ASSERT_TRUE(f.open());
    ASSERT_TRUE(f.write(QByteArray("new")));
    const QStringList staged = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
    ASSERT_EQ(staged.size(), 2) << staged.join(' ').toStdString();
    EXPECT_TRUE(staged.first().startsWith(".tmp-") && staged.first().size() == 11);
    ASSERT_TRUE(f.finish());
    EXPECT_FALSE(f.write(QByteArray("more"))) << "a finished file takes no more bytes";
    EXPECT_EQ(dir.read("t.dat"), "old");
    ASSERT_TRUE(f.commit());
    EXPECT_EQ(dir.read("t.dat"), "new");
    const mode_t mask = ::umask(0);
    ::umask(mask);
    EXPECT_EQ(modeOf(target), 0666u & ~mask);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"t.dat"});

    StagedFile interrupted(dir.file("i.dat"));
    ASSERT_TRUE(interrupted.open());
    StagedFile::removeLiveFiles();
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"t.dat"});
    EXPECT_FALSE(interrupted.commit());
    EXPECT_FALSE(QFileInfo::exists(dir.file("i.dat")));
}

// A step that fails keeps the system's reason, for the caller's message.
TEST(StagedFile, AFailedStepKeepsTheSystemsErrorNumber) {
    zktest::TempDir dir;
    struct Row {
        QString target;
        int error;
    };
    const Row rows[] = {
        {dir.file("no-such-folder/t.dat"), ENOENT},
        {dir.file(QString(250, u'n')), ENAMETOOLONG},  // its temporary name is longer still
    };
    for (const Row& row : rows) {
        StagedFile f(row.target);
        EXPECT_FALSE(f.open());
        EXPECT_EQ(f.error(), row.error) << row.target.toStdString();
    }
    StagedFile full(dir.file("f.dat"));
    ASSERT_TRUE(full.open());
    EXPECT_EQ(full.error(), 0);
    ASSERT_TRUE(full.commit());
    EXPECT_EQ(full.error(), 0);
}

}  // namespace
