/*
 * Packs folders into a data file and an index with SaveProject, unpacks them with OpenProject and
 * compares the results byte for byte. The data file holds the sources laid end to end in name
 * order, and the index gives their length, name and 1-based start in 128-byte slots. The Project
 * fixture supplies a temporary folder, the object under test and a log of missing-file events,
 * while slot() builds index bytes by hand, both as expected output and as damaged input. Many
 * tests list the folders after an exception, because a failure must leave them as they were.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTimer>
#include <functional>

#include <sys/stat.h>
#include <unistd.h>

#include <zelkit/files/zproject.h>
#include <zelkit/frame/error.h>
#include <zelkit/platform/codepage_p.h>
#include "support/temp_dir.h"

using namespace zelkit;

namespace {

// One index slot built byte by byte: length, name length, name, start, and
// `pad` zero bytes after it.
QByteArray slot(quint32 length, const QByteArray& name, quint32 start, int pad) {
    // Numbers are stored low byte first. The fixed fields take 4 + 2 + 4 = 10 bytes, so a slot for
    // "a.txt" is 15 bytes long and needs 113 bytes of padding to reach 128.
    QByteArray b;
    for (int i = 0; i < 4; ++i) b.append(char((length >> (8 * i)) & 0xFF));
    b.append(char(name.size() & 0xFF)).append(char((name.size() >> 8) & 0xFF));
    b += name;
    for (int i = 0; i < 4; ++i) b.append(char((start >> (8 * i)) & 0xFF));
    b.append(QByteArray(pad, '\0'));
    return b;
}

// The bytes repeat after 256 positions, so a copy shifted by less than that differs from the
// original. The seed gives files of one test different contents.
QByteArray pattern(int n, int seed = 0) {
    QByteArray b(n, '\0');
    for (int i = 0; i < n; ++i) b[i] = char((i * 7 + seed) & 0xFF);
    return b;
}

// Hidden entries are included so that leftover dot files show up. A missing folder also gives an
// empty list, so a test that cares whether the folder exists has to check that separately.
QStringList entries(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

// The event handler keeps a pointer to this object, so a Project must stay where it was built; the
// tests hold it as a local and pass it on by reference.
struct Project {
    zktest::TempDir dir;
    zProject p;
    QStringList missing;
    Project() {
        p.ProjectFileNotFound.connect([this](const QString& s) { missing << s; });
    }
    QString src() const { return dir.file("src"); }
    QString data() const { return dir.file("name.pro"); }
    // The index path is the data path with the extension appended, not swapped in.
    QString index() const { return dir.file("name.pro.idx"); }
    void source(const QString& name, const QByteArray& bytes) const {
        // The source folder comes into being with its first file. A test that wants it empty has
        // to make it itself.
        QDir().mkpath(src());
        dir.write("src/" + name, bytes);
    }
};

}  // namespace

TEST(zProject, SaveWritesTheDataAndTheSlottedIndexToTheByte) {
    Project t;
    const QByteArray b = pattern(2000);
    t.source("b.txt", b);
    t.source("a.txt", "abc");
    t.p.SaveProject(t.src(), t.data(), ".idx", false);

    EXPECT_EQ(t.dir.read("name.pro"), "abc" + b);
    // Starts count from 1: "abc" fills bytes 1 to 3, so b.txt starts at 4. The last slot ends
    // right after its start field, which makes the index 128 + 15 = 143 bytes. b.txt was created
    // first, yet a.txt leads, because entries go by name.
    const QByteArray expected = slot(3, "a.txt", 1, 128 - 15) + slot(2000, "b.txt", 4, 0);
    ASSERT_EQ(expected.size(), 128 + 15);
    EXPECT_EQ(t.dir.read("name.pro.idx"), expected);
    EXPECT_EQ(entries(t.src()), (QStringList{"a.txt", "b.txt"}));  // nothing deleted
}

TEST(zProject, ARoundTripRestoresEveryFileByteForByte) {
    Project t;
    // The sizes 0, 1, 1024, 1025 and 2048 cover an empty file, whole blocks and a remainder of one
    // byte, where a copy made in blocks would most easily lose or add data.
    const std::vector<std::pair<QString, QByteArray>> files = {
        {"empty.bin", {}},
        {"block.bin", pattern(1024, 1)},
        {"two.bin", pattern(2048, 2)},
        {"odd.bin", pattern(1025, 3)},
        {"tiny", "x"},
        {"n\xc3\xa4me.txt", "umlaut"},
    };
    for (const auto& [name, bytes] : files) t.source(name, bytes);
    // A trailing slash on the source folder is accepted as well.
    t.p.SaveProject(t.src() + "/", t.data(), ".idx", false);

    const QString out = t.dir.file("fresh");
    // The target does not exist yet, so opening has to create it.
    t.p.OpenProject(t.data(), ".idx", out);
    EXPECT_TRUE(t.missing.isEmpty());
    EXPECT_EQ(entries(out).size(), int(files.size()));
    for (const auto& [name, bytes] : files) {
        EXPECT_EQ(t.dir.read("fresh/" + name), bytes) << name.toStdString();
    }
}

TEST(zProject, AnEmptyFolderGivesEmptyFilesAndOpensToAnEmptyFolder) {
    Project t;
    QDir().mkpath(t.src());
    t.p.SaveProject(t.src(), t.data(), ".idx", false);
    EXPECT_TRUE(QFile::exists(t.data()));
    EXPECT_TRUE(QFile::exists(t.index()));
    EXPECT_EQ(QFileInfo(t.data()).size(), 0);
    EXPECT_EQ(QFileInfo(t.index()).size(), 0);
    // An index of zero bytes is valid and means no entries; the target folder is still made.
    t.p.OpenProject(t.data(), ".idx", t.dir.file("out"));
    EXPECT_TRUE(QFileInfo(t.dir.file("out")).isDir());
    EXPECT_TRUE(entries(t.dir.file("out")).isEmpty());
}

TEST(zProject, AMissingProjectFileIsReportedAndNothingChanges) {
    Project t;
    // With both files absent just the data file is reported. Once it exists, the second call gets
    // as far as the index and reports that one, so the log holds two paths. Neither call throws.
    t.p.OpenProject(t.data(), ".idx", t.dir.file("out"));
    t.dir.write("name.pro", "abc");
    t.p.OpenProject(t.data(), ".idx", t.dir.file("out"));
    EXPECT_EQ(t.missing, (QStringList{t.data(), t.index()}));
    EXPECT_FALSE(QFileInfo::exists(t.dir.file("out")));
}

TEST(zProject, ASlotPaddedToItsEndStillOpens) {
    Project t;
    t.dir.write("name.pro", "abcdef");
    // A one-letter name makes 11 bytes, so both slots are padded to 128 here, the last one
    // included. Readers must take the final slot with or without its padding. y starts at byte 3
    // and runs for 4, which gives "cdef".
    t.dir.write("name.pro.idx", slot(2, "x", 1, 128 - 11) + slot(4, "y", 3, 128 - 11));
    t.p.OpenProject(t.data(), ".idx", t.dir.file("out"));
    EXPECT_EQ(t.dir.read("out/x"), "ab");
    EXPECT_EQ(t.dir.read("out/y"), "cdef");
}

TEST(zProject, HostileOrDamagedIndexesFailBeforeAnythingIsWritten) {
    // A good entry stands first in the cases, so unpacking that wrote files while still checking
    // the index would leave ok.txt behind.
    const QByteArray first = slot(1, "ok.txt", 1, 128 - 16);
    // The data file has two bytes, so length 1 at start 2 is in range and the bad names fail for
    // the name alone. Length 500 runs past the end, and 0xFFFFFFFF is -1 as a signed number. A
    // name of 119 bytes needs 129 with the fixed fields, one more than a slot has. Cutting at 8
    // bytes leaves two letters of a seven-letter name.
    const std::vector<std::pair<const char*, QByteArray>> cases = {
        {"parent folder", first + slot(1, "..", 2, 0)},
        {"climbs out", first + slot(1, "../evil.txt", 2, 0)},
        {"absolute", first + slot(1, "/tmp/evil.txt", 2, 0)},
        {"sub folder", first + slot(1, "sub/evil.txt", 2, 0)},
        {"backslash", first + slot(1, "..\\evil.txt", 2, 0)},
        {"empty name", first + slot(1, "", 2, 0)},
        {"dot", first + slot(1, ".", 2, 0)},
        {"past the data", first + slot(500, "big.txt", 2, 0)},
        {"negative length", first + slot(0xFFFFFFFF, "neg.txt", 2, 0)},
        {"name too long for a slot", first + slot(1, QByteArray(119, 'n'), 2, 0)},
        // 100 bytes in the slot, read as Windows-1252: 100 euro signs, 300 bytes as a file name.
        {"name too long once encoded", first + slot(1, QByteArray(100, '\x80'), 2, 0)},
        {"cut short", first + slot(1, "cut.txt", 2, 0).left(8)},
    };
    for (const auto& [what, index] : cases) {
        Project t;
        t.dir.write("name.pro", "ab");
        t.dir.write("name.pro.idx", index);
        // The target sits one level down, so a file that climbed out with ".." would land in box,
        // where the listing below would show it.
        QDir().mkpath(t.dir.file("box/out"));
        EXPECT_THROW(t.p.OpenProject(t.data(), ".idx", t.dir.file("box/out")), Error) << what;
        EXPECT_TRUE(entries(t.dir.file("box/out")).isEmpty()) << what;
        EXPECT_EQ(entries(t.dir.file("box")), QStringList{"out"}) << what;
        EXPECT_FALSE(QFile::exists("/tmp/evil.txt"));
    }
}

TEST(zProject, NamesAndSizesTheSlotCannotHoldFailAndKeepTheOldProject) {
    Project t;
    t.source("a.txt", "abc");
    t.p.SaveProject(t.src(), t.data(), ".idx", false);
    const QByteArray oldData = t.dir.read("name.pro"), oldIndex = t.dir.read("name.pro.idx");

    // 118 is the longest name that fits: 128 less the 10 bytes of fixed fields.
    const QString longest(118, 'n');
    t.source(longest, "fits");
    t.p.SaveProject(t.src(), t.data(), ".idx", false);
    // Three bytes of "abc" and four of "fits".
    EXPECT_EQ(t.dir.read("name.pro").size(), 7);
    // Puts the first project back, so the failing saves below have a known old state to preserve.
    t.dir.write("name.pro", oldData);
    t.dir.write("name.pro.idx", oldIndex);
    QFile::remove(t.src() + "/" + longest);

    // One name too long, then one file of 2 GiB (sparse, never read).
    t.source(QString(119, 'n'), "too long");
    // Deletion is switched on in both failing saves. The sources still being there at the end
    // shows that they are removed only after the project has been written.
    EXPECT_THROW(t.p.SaveProject(t.src(), t.data(), ".idx", true), Error);
    QFile::remove(t.src() + "/" + QString(119, 'n'));
    t.source("z.big", {});
    QFile big(t.src() + "/z.big");
    // 2^31 is one more than the largest signed 32-bit length, 2147483647.
    ASSERT_TRUE(big.resize(qint64(1) << 31));
    try {
        t.p.SaveProject(t.src(), t.data(), ".idx", true);
        ADD_FAILURE() << "a 2 GiB file was packed";
    } catch (const Error& e) {
        EXPECT_EQ(e.code(), ErrorCode::Overflow);
    }
    EXPECT_EQ(t.dir.read("name.pro"), oldData);
    EXPECT_EQ(t.dir.read("name.pro.idx"), oldIndex);
    // The exact listing also rules out temporary files left beside the project.
    EXPECT_EQ(entries(t.dir.path()), (QStringList{"name.pro", "name.pro.idx", "src"}));
    EXPECT_EQ(entries(t.src()), (QStringList{"a.txt", "z.big"}));  // no deletion after a failure
}

TEST(zProject, AProjectInsideItsSourceFolderIsNeverPackedNorDeleted) {
    Project t;
    t.source("a.txt", "abc");
    t.source(".hidden", "stays");
    QDir().mkpath(t.src() + "/sub");
    // The project is written into the very folder it packs, so its own two files turn up among the
    // sources on the next save.
    const QString data = t.src() + "/in.pro";
    t.p.SaveProject(t.src(), data, ".idx", false);
    t.p.SaveProject(t.src(), data, ".idx", true);  // the first project is in the listing now
    EXPECT_EQ(t.dir.read("src/in.pro"), "abc");
    // One entry starting at 1 shows that neither project file was packed. Deletion then removes
    // a.txt alone; the hidden file and the subfolder, which were not packed, stay.
    EXPECT_EQ(t.dir.read("src/in.pro.idx"), slot(3, "a.txt", 1, 0));
    EXPECT_EQ(entries(t.src()), (QStringList{".hidden", "in.pro", "in.pro.idx", "sub"}));
}

TEST(zProject, SourceAndProjectProblemsAreErrors) {
    Project t;
    EXPECT_THROW(t.p.SaveProject(t.dir.file("nowhere"), t.data(), ".idx", false), Error);
    t.source("a.txt", "abc");
    EXPECT_THROW(t.p.SaveProject(t.src(), t.dir.file("no/such/name.pro"), ".idx", false), Error);
    // With an empty extension the index would have the same path as the data file, so the call is
    // refused before anything is written.
    EXPECT_THROW(t.p.SaveProject(t.src(), t.data(), "", false), Error);
    EXPECT_FALSE(QFile::exists(t.data()));
}

TEST(zProject, DeleteFilesFromFolderRemovesPlainFilesAndOptionallyTheEmptiedFolder) {
    zktest::TempDir dir;
    zProject p;
    // Folder "two" holds a hidden file, which is not deleted and therefore keeps its folder alive.
    // The subfolder in "three" does the same.
    for (const char* n : {"one/a", "one/b.txt", "two/a", "two/.keep"}) {
        QDir().mkpath(QFileInfo(dir.file(n)).path());
        dir.write(n, "x");
    }
    QDir().mkpath(dir.file("three/sub"));
    dir.write("three/c", "x");

    p.DeleteFilesFromFolder(dir.file("one"), false);
    EXPECT_TRUE(QFileInfo(dir.file("one")).isDir());
    EXPECT_TRUE(entries(dir.file("one")).isEmpty());
    // The folder is already empty by now and can still be removed.
    p.DeleteFilesFromFolder(dir.file("one"), true);
    p.DeleteFilesFromFolder(dir.file("two"), true);
    p.DeleteFilesFromFolder(dir.file("three"), true);
    // A missing folder is passed over without an error.
    p.DeleteFilesFromFolder(dir.file("missing"), true);
    EXPECT_EQ(entries(dir.path()), (QStringList{"three", "two"}));
    EXPECT_EQ(entries(dir.file("two")), QStringList{".keep"});
    EXPECT_EQ(entries(dir.file("three")), QStringList{"sub"});
}

TEST(zProject, PendingEventsRunWhileAProjectIsSavedAndOpened) {
    Project t;
    t.source("a.txt", pattern(5000));
    int ran = 0;
    // A zero timer fires only when events are processed, and the test runs no event loop of its
    // own. The count can reach 1 only if SaveProject processes events itself, so handlers may run
    // in the middle of a save or an open.
    QTimer::singleShot(0, [&] { ++ran; });
    t.p.SaveProject(t.src(), t.data(), ".idx", false);
    EXPECT_EQ(ran, 1);
    QTimer::singleShot(0, [&] { ++ran; });
    t.p.OpenProject(t.data(), ".idx", t.dir.file("out"));
    EXPECT_EQ(ran, 2);
}

TEST(zProject, NamesAreStoredInTheFileCodePage) {
    // The code page is shared by the whole process. Restoring it in a destructor also covers an
    // exception or an early return, so later tests see the setting they expect.
    struct Restore {
        platform::CodePage page = platform::fileCodePage();
        ~Restore() { platform::setFileCodePage(page); }
    } restore;
    platform::setFileCodePage(platform::CodePage::Windows1252);
    Project t;
    t.source("n\u00e4me", "x");
    t.p.SaveProject(t.src(), t.data(), ".idx", false);
    // In Windows-1252 the umlaut is the single byte E4, where UTF-8 would need two, so the stored
    // name length is 4.
    EXPECT_EQ(t.dir.read("name.pro.idx"), slot(1, "n\xe4me", 1, 0));  // four characters, four bytes
    t.p.OpenProject(t.data(), ".idx", t.dir.file("out"));
    EXPECT_EQ(t.dir.read("out/n\u00e4me"), "x");

    t.source("\u65e5\u672c", "no place in the code page");
    // These characters cannot be stored in Windows-1252. The save fails instead of putting in
    // substitutes, and the old index survives.
    EXPECT_THROW(t.p.SaveProject(t.src(), t.data(), ".idx", false), Error);
    EXPECT_EQ(t.dir.read("name.pro.idx"), slot(1, "n\xe4me", 1, 0));
}

TEST(zProject, UnpackingReplacesLinksInsteadOfWritingThroughThem) {
    Project t;
    t.source("a.txt", "packed a");
    t.source("b.txt", "packed b");
    t.source("c.txt", "packed c");
    t.p.SaveProject(t.src(), t.data(), ".idx", false);
    QDir().mkpath(t.dir.file("outside"));
    t.dir.write("outside/victim.txt", "victim");
    t.dir.write("outside/c.txt", "other");
    const QString dest = t.dir.file("dest");
    QDir().mkpath(dest);
    // The link target is relative to the folder holding the link, so dest and outside have to be
    // siblings.
    ASSERT_TRUE(QFile::link("../outside/victim.txt", dest + "/a.txt"));
    // Writing through this link would create outside/new.txt, which the listing of outside would
    // reveal.
    ASSERT_TRUE(QFile::link("../outside/new.txt", dest + "/b.txt"));  // dangling
    t.dir.write("dest/c.txt", "old c");
    ::chmod(QFile::encodeName(dest + "/c.txt").constData(), 0640);

    t.p.OpenProject(t.data(), ".idx", dest);
    EXPECT_EQ(t.dir.read("outside/victim.txt"), "victim");
    EXPECT_EQ(entries(t.dir.file("outside")), (QStringList{"c.txt", "victim.txt"}));
    EXPECT_EQ(entries(dest), (QStringList{"a.txt", "b.txt", "c.txt"}));  // no temporaries left
    for (const char* name : {"a.txt", "b.txt", "c.txt"}) {
        const QFileInfo info(dest + "/" + name);
        // isFile() follows links, so a link to a regular file would pass without the second test.
        EXPECT_TRUE(info.isFile() && !info.isSymLink()) << name;
        // The packed text ends in the first letter of its file's name, so swapped contents would
        // be noticed.
        EXPECT_EQ(t.dir.read(QString("dest/") + name), QByteArray("packed ") + name[0]) << name;
    }
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(dest + "/c.txt").constData(), &st), 0);
    // st_mode also carries the file type; the mask leaves the permission and special bits.
    EXPECT_EQ(st.st_mode & 07777, 0640u);  // a replaced file keeps its permissions
}

TEST(zProject, UnpackingRefusesEntriesThatAreNoFilesBeforeWritingAnything) {
    // a.txt sorts before b.txt. With the obstacle planted at b.txt, a check made file by file
    // would already have written a.txt.
    const auto prepare = [](const Project& t) {
        t.source("a.txt", "packed a");
        t.source("b.txt", "packed b");
        QDir().mkpath(t.dir.file("dest"));
        QDir().mkpath(t.dir.file("outside"));
    };
    struct Case {
        const char* what;
        std::function<bool(const QString& b)> plant;  // makes dest/b.txt
    };
    const std::vector<Case> cases = {
        {"a folder", [](const QString& b) { return QDir().mkdir(b); }},
        {"a pipe",
         [](const QString& b) { return ::mkfifo(QFile::encodeName(b).constData(), 0600) == 0; }},
    };
    for (const Case& c : cases) {
        Project t;
        prepare(t);
        t.p.SaveProject(t.src(), t.data(), ".idx", false);
        ASSERT_TRUE(c.plant(t.dir.file("dest/b.txt"))) << c.what;
        // Recorded rather than spelled out because the cases list differently: the folder appears,
        // while Qt leaves pipes out unless QDir::System is asked for.
        const QStringList before = entries(t.dir.file("dest"));
        EXPECT_THROW(t.p.OpenProject(t.data(), ".idx", t.dir.file("dest")), Error) << c.what;
        EXPECT_EQ(entries(t.dir.file("dest")), before) << c.what;  // a.txt not written either
        EXPECT_TRUE(entries(t.dir.file("outside")).isEmpty()) << c.what;
    }

    // A read-only file is refused as the platform's open for writing refuses it.
    if (::geteuid() == 0) GTEST_SKIP() << "running with permissions that ignore read-only files";
    Project t;
    prepare(t);
    t.p.SaveProject(t.src(), t.data(), ".idx", false);
    t.dir.write("dest/b.txt", "read-only");
    QFile::setPermissions(t.dir.file("dest/b.txt"), QFileDevice::ReadOwner);
    EXPECT_THROW(t.p.OpenProject(t.data(), ".idx", t.dir.file("dest")), Error);
    // a.txt is absent, so the read-only target was found before the first write.
    EXPECT_EQ(entries(t.dir.file("dest")), QStringList{"b.txt"});
    EXPECT_EQ(t.dir.read("dest/b.txt"), "read-only");
}

TEST(zProject, ALinkPlantedAsAFolderCannotLeadOutside) {
    // The index holds plain names only, so a link planted as a folder is never walked through.
    Project t;
    t.dir.write("name.pro", "ab");
    t.dir.write("name.pro.idx", slot(2, "sub/x.txt", 1, 0));
    QDir().mkpath(t.dir.file("dest"));
    QDir().mkpath(t.dir.file("outside"));
    // Following this link would put x.txt into outside.
    ASSERT_TRUE(QFile::link("../outside", t.dir.file("dest/sub")));
    EXPECT_THROW(t.p.OpenProject(t.data(), ".idx", t.dir.file("dest")), Error);
    EXPECT_TRUE(entries(t.dir.file("outside")).isEmpty());
}

TEST(zProject, AFailedUnpackLeavesNoFolderItMade) {
    Project t;
    t.dir.write("name.pro", "ab");
    t.dir.write("name.pro.idx",
                slot(1, "ok.txt", 1, 128 - 16) + slot(1, QByteArray(100, '\x80'), 2, 0));
    // The first entry is good and the second has a name that is too long once encoded. The target
    // did not exist before the call, so it must be gone afterwards, whereas a folder that was
    // already there stays.
    EXPECT_THROW(t.p.OpenProject(t.data(), ".idx", t.dir.file("made")), Error);
    EXPECT_FALSE(QFileInfo::exists(t.dir.file("made")));
}
