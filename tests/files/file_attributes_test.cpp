/*
 * Checks how Linux file properties are turned into attribute bits, and how folder listings use
 * those bits together with a wildcard. Both tests build real entries in a temporary folder.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <zelkit/files/file_attributes_p.h>
#include "support/temp_dir.h"

using namespace zelkit;

TEST(FileAttributes, TheLinuxMappingGivesEachEntryItsBits) {
    zktest::TempDir dir;
    dir.write("plain.txt", "x");
    dir.write(".dot", "x");
    dir.write("ro.txt", "x");
    // Without the owner's write permission the file counts as read-only.
    QFile::setPermissions(dir.file("ro.txt"), QFileDevice::ReadOwner);
    QDir().mkpath(dir.file("folder"));
    QDir().mkpath(dir.file(".hidden-folder"));
    QFile::link(dir.file("folder"), dir.file("folder-link"));
    // The target is never created, so the entry gets the Link bit alone, with neither Archive nor
    // Directory.
    QFile::link(dir.file("gone"), dir.file("broken-link"));
    using namespace fileattr;
    const std::vector<std::pair<QString, int>> cases = {
        {"plain.txt", Archive},
        {".dot", Archive | Hidden},
        {"ro.txt", Archive | ReadOnly},
        {"folder", Directory},
        {".hidden-folder", Directory | Hidden},
        {"folder-link", Directory | Link},
        {"broken-link", Link},
    };
    for (const auto& [name, bits] : cases) {
        // The whole value is compared, so a bit too many fails as well as one missing.
        EXPECT_EQ(attributesOf(QFileInfo(dir.file(name))), bits) << name.toStdString();
    }
}

TEST(FileAttributes, ListingsFilterByAttributeAndSortByName) {
    zktest::TempDir dir;
    for (const char* n : {"b.txt", "A.txt", "c.log", ".h.txt"}) dir.write(n, "x");
    QDir().mkpath(dir.file("sub.txt"));
    using namespace fileattr;
    EXPECT_EQ(listEntries(dir.file("*.txt"), Normal), (QStringList{"A.txt", "b.txt"}));
    // Asking for Directory adds folders to the plain files instead of listing folders alone;
    // Hidden does the same for hidden files.
    EXPECT_EQ(listEntries(dir.file("*.txt"), Directory),
              (QStringList{"A.txt", "b.txt", "sub.txt"}));
    EXPECT_EQ(listEntries(dir.file("*.txt"), Hidden), (QStringList{".h.txt", "A.txt", "b.txt"}));
    EXPECT_EQ(listPlainFiles(dir.path()), (QStringList{"A.txt", "b.txt", "c.log"}));
    EXPECT_EQ(listPlainFiles(dir.path(), "*.log"), QStringList{"c.log"});
    // A folder that does not exist gives an empty list and no error.
    EXPECT_TRUE(listEntries(dir.file("nowhere/*.*"), Directory).isEmpty());
    // The platform's wildcards (platform::matchesWildcard): "X.*" finds X without an extension.
    dir.write("noext", "x");
    EXPECT_EQ(listEntries(dir.file("noext.*"), Normal), QStringList{"noext"});
    EXPECT_EQ(listPlainFiles(dir.path(), "c.*"), QStringList{"c.log"});
}
