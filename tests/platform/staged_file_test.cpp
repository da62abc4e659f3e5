#include <zelkit/platform/staged_file_p.h>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>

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
