/*
 * Runs zFile against real files in a temporary folder, with file dialogs and message boxes
 * answered by a script instead of a user. A typical test installs a Dialogs object, queues the
 * names the next dialogs will return, calls zFile, then compares the return value, the document
 * state and the recorded requests or messages. The copy and listing tests build a small tree with
 * put and compare whole folders, so surplus files count as failures too. Queued answers are used
 * up in call order, and a dialog that finds the queue empty counts as cancelled.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <memory>

#include <zelkit/files/zfile.h>
#include <zelkit/frame/list_file_p.h>
#include <zelkit/frame/list_model.h>
#include <zelkit/frame/property_bag.h>
#include <zelkit/frame/text_model.h>
#include <zelkit/platform/dialogs.h>
#include <zelkit/platform/paths_p.h>
#include "support/env_scope.h"
#include "support/path_exists_cases.h"
#include "support/temp_dir.h"
#include "support/wait.h"

using namespace zelkit;
using platform::FileDialogRequest;
using platform::ScriptedDialogs;

namespace {

// Installs scripted dialogs for the life of the object.
struct Dialogs {
    // Held here and by the platform layer at once, so the test can queue answers and read the
    // records of the same object zFile talks to.
    std::shared_ptr<ScriptedDialogs> d = std::make_shared<ScriptedDialogs>();
    // Must stay below d, because its initializer installs d and keeps whatever was installed
    // before.
    std::shared_ptr<platform::Dialogs> previous = platform::setDialogs(d);
    // Runs even when a failed ASSERT leaves the test early, so later tests do not inherit this
    // script.
    ~Dialogs() { platform::setDialogs(previous); }
    ScriptedDialogs* operator->() { return d.get(); }
};

// Sorted by name so it can be compared with a literal list, and with hidden entries included. A
// folder that does not exist also gives an empty list, so an empty result alone does not prove the
// folder is there.
QStringList entries(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

// Creates the parent folders first, so a name such as "src/sub/c.txt" works in a fresh folder.
void put(const zktest::TempDir& dir, const QString& name, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(dir.file(name)).path());
    dir.write(name, bytes);
}

// The three document properties are compared as one value, so a check on one of them also catches
// an unwanted change in the others.
struct State {
    QString filename;
    bool isNew, isModified;
    bool operator==(const State&) const = default;
};
State stateOf(const zFile& f) {
    return {f.Filename(), f.IsNew(), f.IsModified()};
}

}  // namespace

// The load and save boxes only choose a name: nothing here creates the files under /docs, yet both
// calls succeed.
TEST(zFile, TheFirstDialogSetsTheTextExtensionAndOffersOneFilter) {
    Dialogs dialogs;
    zFile f;
    QStringList announced;
    f.PropertyChanged.connect([&](const QString& n) { announced << n; });
    EXPECT_EQ(f.Extension().toString(), "");
    dialogs->queueFiles({"/docs/chosen.txt"});
    EXPECT_TRUE(f.ShowLoadBox());
    EXPECT_EQ(f.Extension().toString(), ".txt");
    // The default extension is filled in before anything else changes, so listeners hear of it
    // first.
    EXPECT_EQ(announced.first(), "Extension");
    ASSERT_EQ(dialogs->requests.size(), 1u);
    EXPECT_EQ(dialogs->requests[0].kind, FileDialogRequest::Open);
    EXPECT_EQ(dialogs->requests[0].filter, "Text File (*.txt)");
    // The folder depends on the machine, so only its presence is checked.
    EXPECT_FALSE(dialogs->requests[0].initialFolder.isEmpty());
    EXPECT_EQ(stateOf(f), (State{"/docs/chosen.txt", false, false}));

    // An extension that is already set is kept, and only the pattern in the filter follows it.
    f.setExtension(".csv");
    f.setIsModified(true);
    dialogs->queueFiles({"/docs/out.csv"});
    EXPECT_TRUE(f.ShowSaveBox());
    EXPECT_EQ(dialogs->requests[1].kind, FileDialogRequest::Save);
    EXPECT_EQ(dialogs->requests[1].filter, "Text File (*.csv)");
    EXPECT_EQ(stateOf(f), (State{"/docs/out.csv", false, false}));

    // Set again because the save cleared it; a cancelled dialog that wrongly cleared the flag
    // would otherwise go unnoticed.
    f.setIsModified(true);
    EXPECT_FALSE(f.ShowLoadBox());  // cancelled
    EXPECT_FALSE(f.ShowSaveBox());
    EXPECT_EQ(stateOf(f), (State{"/docs/out.csv", false, true}));
    f.NewFile();
    EXPECT_EQ(stateOf(f), (State{"", true, false}));
}

// An explicit name loads or saves without touching the document state, while an empty name asks
// the dialog and makes the chosen file the current document.
TEST(zFile, ListsLoadAndSaveWithOrWithoutTheDialog) {
    Dialogs dialogs;
    zktest::TempDir dir;
    zFile f;
    // The double hash shows the difference between the loaders: the list turns it into a comma,
    // the combo keeps it.
    const QString file = dir.write("list.txt", "x##y\r\nz\r\n");
    ListModel list;
    list.AddItem("first");

    EXPECT_TRUE(f.LoadListBox(list, file));  // appends; the document state stays
    EXPECT_EQ(list.items(), (QStringList{"first", "x,y", "z"}));
    EXPECT_EQ(stateOf(f), (State{"", true, false}));

    dialogs->queueFiles({file});
    EXPECT_TRUE(f.LoadListBox(list, ""));
    // Three items were there and the second load appends "x,y" and "z" again, which makes five.
    EXPECT_EQ(list.ListCount(), 5);
    EXPECT_EQ(stateOf(f), (State{file, false, false}));

    ListModel combo;
    EXPECT_TRUE(f.LoadComboBox(combo, file));
    EXPECT_EQ(combo.items(), (QStringList{"x##y", "z"}));

    const QString saved = dir.file("saved.txt");
    EXPECT_TRUE(f.SaveListBox(list, saved));
    // Saving turns the comma in "x,y" back into "##" and ends each item with CR LF, the last one
    // included.
    EXPECT_EQ(dir.read("saved.txt"), "first\r\nx##y\r\nz\r\nx##y\r\nz\r\n");
    // Still the file chosen in the dialog, not saved.txt, because the save was given its name
    // directly.
    EXPECT_EQ(stateOf(f).filename, file);
}

TEST(zFile, FilesThatCannotBeOpenedOrCreatedAnswerFalseAndKeepTheState) {
    Dialogs dialogs;
    zktest::TempDir dir;
    zFile f;
    // Differs from a fresh zFile in all three properties, so a reset of any of them would show.
    f.setFilename("current.txt");
    f.setIsNew(false);
    f.setIsModified(true);
    const State before = stateOf(f);
    ListModel list;
    list.AddItem("a");
    TextModel text;
    text.setText("t");
    const QString missing = dir.file("missing.txt");
    // Its parent folders do not exist, and saving does not create them.
    const QString unwritable = dir.file("no/such/folder.txt");

    EXPECT_FALSE(f.LoadListBox(list, missing));
    EXPECT_FALSE(f.LoadComboBox(list, missing));
    EXPECT_FALSE(f.LoadListBox(list, dir.path()));  // a folder is no list file
    EXPECT_FALSE(f.SaveListBox(list, unwritable));
    EXPECT_FALSE(f.LoadTextBox(text, missing));
    EXPECT_FALSE(f.SaveTextBox(text, unwritable));
    // Even turns queue the unwritable path and odd turns the missing one, which lines up with the
    // save, load, save, load order of the first four calls below.
    for (int i = 0; i < 5; ++i) dialogs->queueFiles({i % 2 ? missing : unwritable});
    EXPECT_FALSE(f.SaveListBox(list, ""));
    EXPECT_FALSE(f.LoadListBox(list, ""));
    EXPECT_FALSE(f.SaveTextBox(text, ""));
    EXPECT_FALSE(f.LoadComboBox(list, ""));
    EXPECT_FALSE(f.LoadTextBox(text, ""));  // cancelled: the queue is empty
    // A name picked in a dialog becomes the document name only once the file could be opened or
    // created.
    EXPECT_EQ(stateOf(f), before);
    EXPECT_EQ(list.items(), QStringList{"a"});
    EXPECT_EQ(text.Text(), "t");
}

TEST(zFile, TextBoxesRoundTripThroughTheDialog) {
    Dialogs dialogs;
    zktest::TempDir dir;
    zFile f;
    TextModel text;
    text.setText("one\r\ntwo");
    const QString path = dir.file("t.txt");
    dialogs->queueFiles({path});
    EXPECT_TRUE(f.SaveTextBox(text, ""));
    EXPECT_EQ(dir.read("t.txt"), "one\r\ntwo");
    EXPECT_EQ(stateOf(f), (State{path, false, false}));
    TextModel back;
    EXPECT_TRUE(f.LoadTextBox(back, path));
    // Saving wrote the text exactly, without a final line end; loading ends each line with CR LF,
    // so the text comes back two characters longer.
    EXPECT_EQ(back.Text(), "one\r\ntwo\r\n");
}

// Only values that differ from their defaults are written, so a bag without a name means the
// default when it is read back.
TEST(zFile, PropertiesPersistWithTheirDefaults) {
    zFile f;
    f.InitProperties();
    PropertyBag bag;
    f.WriteProperties(bag);
    EXPECT_TRUE(bag.names().isEmpty());
    f.setExtension(".csv");
    f.setFilename("/a/b.csv");
    f.setIsNew(false);
    f.setIsModified(true);
    f.WriteProperties(bag);
    // IsNew appears because false is the unusual value: its default is true. The names are
    // compared in the order they are written.
    EXPECT_EQ(bag.names(), (QStringList{"Extension", "FileName", "IsNew", "IsModified"}));
    PropertyBag copy;
    // Goes through JSON so that the types, such as the two flags, must survive the text form as
    // well.
    ASSERT_TRUE(copy.fromJson(bag.toJson()));
    zFile g;
    g.ReadProperties(copy);
    EXPECT_EQ(g.Extension().toString(), ".csv");
    EXPECT_EQ(stateOf(g), (State{"/a/b.csv", false, true}));
    // Resize brings the object to a fixed size, whatever was stored before.
    f.Resize();
    EXPECT_EQ(f.Width(), 240);
    EXPECT_EQ(f.Height(), 240);
}

TEST(zFile, GetFileNameTakesThePartAfterTheLastSeparator) {
    zFile f;
    // Both separators count, and the last of either kind decides: "a/b\c.txt" gives "c.txt". A
    // path without a separator gives an empty name, not the path itself.
    const std::vector<std::pair<QString, QString>> cases = {
        {"C:\\dir\\file.txt", "file.txt"},  {"C:\\dir\\", ""},       {"file.txt", ""},
        {"/home/u/notes.txt", "notes.txt"}, {"a/b\\c.txt", "c.txt"}, {"", ""},
    };
    for (const auto& [path, name] : cases)
        EXPECT_EQ(f.GetFileName(path), name) << path.toStdString();
}

TEST(zFile, PathExistsCountsFilesAndOnlyOnRequestFolders) {
    zktest::TempDir dir;
    zFile f;
    put(dir, "a.txt", "x");
    put(dir, ".hidden", "x");
    put(dir, "sub/b.txt", "x");
    // A read-only file must still be found, just like the hidden one.
    QFile::setPermissions(dir.file("a.txt"), QFileDevice::ReadOwner);
    struct Case {
        QString path;
        bool isFolder, exists;
    };
    // The flag adds folders to the search: "sub" is found only when it is true. Wildcards are
    // matched against the names in the folder, a backslash works as a separator, and an empty path
    // never exists, even with the flag set.
    const std::vector<Case> cases = {
        {dir.file("a.txt"), false, true},
        {dir.file(".hidden"), false, true},
        {dir.file("sub"), false, false},
        {dir.file("sub"), true, true},
        {dir.file("missing"), true, false},
        {dir.file("*.txt"), false, true},
        {dir.file("*.log"), false, false},
        {dir.file("sub\\b.txt"), false, true},
        {"", true, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(f.PathExists(c.path, c.isFolder), c.exists) << c.path.toStdString();
    }
}

// The table's paths are relative to the folder that makePathExistsFolder fills, so that call has
// to come first.
TEST(zFile, PathExistsAnswersTheSharedTableOfPatterns) {
    zktest::TempDir dir;
    zktest::makePathExistsFolder(dir);
    zFile f;
    for (const auto& c : zktest::pathExistsCases()) {
        EXPECT_EQ(f.PathExists(dir.file(c.path), c.isFolder), c.exists)
            << c.path << " " << c.isFolder;
    }
}

// XCopy answers -1 for success and 0 for failure. After source and destination come the file
// pattern, whether to take subfolders and whether to overwrite; left out, they copy the whole tree
// except hidden files and folders.
TEST(zFile, XCopyCopiesTheTreeAsAsked) {
    Dialogs dialogs;
    zktest::TempDir dir;
    zFile f;
    put(dir, "src/a.txt", "a");
    put(dir, "src/b.log", "b");
    put(dir, "src/.hid", "h");
    put(dir, "src/sub/c.txt", "c");
    put(dir, "src/sub/deep/d.log", "d");
    put(dir, "src/.git/e.txt", "e");

    EXPECT_EQ(f.XCopy(dir.file("src"), dir.file("all")), -1);
    EXPECT_EQ(entries(dir.file("all")), (QStringList{"a.txt", "b.log", "sub"}));
    EXPECT_EQ(entries(dir.file("all/sub")), (QStringList{"c.txt", "deep"}));
    EXPECT_EQ(dir.read("all/sub/deep/d.log"), "d");

    EXPECT_EQ(f.XCopy(dir.file("src") + "/", dir.file("flat"), "*.*", false), -1);
    EXPECT_EQ(entries(dir.file("flat")), (QStringList{"a.txt", "b.log"}));

    // The pattern selects files, not folders: deep is created although its only file, d.log, does
    // not match.
    EXPECT_EQ(f.XCopy(dir.file("src"), dir.file("txt"), "*.txt"), -1);
    EXPECT_EQ(entries(dir.file("txt")), (QStringList{"a.txt", "sub"}));
    EXPECT_EQ(entries(dir.file("txt/sub")), (QStringList{"c.txt", "deep"}));
    EXPECT_TRUE(entries(dir.file("txt/sub/deep")).isEmpty());

    // With overwriting off, the existing a.txt keeps "old" while the absent b.log is still copied;
    // an existing file is skipped and is no failure.
    put(dir, "keep/a.txt", "old");
    EXPECT_EQ(f.XCopy(dir.file("src"), dir.file("keep"), "*.*", false, false), -1);
    EXPECT_EQ(dir.read("keep/a.txt"), "old");
    EXPECT_EQ(dir.read("keep/b.log"), "b");
    EXPECT_EQ(f.XCopy(dir.file("src"), dir.file("keep"), "*.*", false, true), -1);
    EXPECT_EQ(dir.read("keep/a.txt"), "a");
    EXPECT_TRUE(dialogs->messages.empty());
}

TEST(zFile, XCopyTakesPathsWithOrWithoutTheTrailingSeparatorAsFolders) {
    Dialogs dialogs;
    zktest::TempDir dir;
    put(dir, "work/src/a.txt", "a");
    put(dir, "work/src/sub/b.txt", "b");
    // The cases use relative paths, which depend on the current folder of the whole process.
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.file("work")));
    // Declared after dir and so destroyed before it: the process leaves the temporary folder
    // before that folder's own destructor runs.
    struct Restore {
        QString path;
        ~Restore() { QDir::setCurrent(path); }
    } restore{before};
    zFile f;
    struct Case {
        QString src, dst;
    };
    const std::vector<Case> cases = {
        {"src", "one"}, {"src/", "two"}, {"src", "three/"}, {"src\\", "four"}, {"./src", "five"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(f.XCopy(c.src, c.dst), -1) << c.src.toStdString() << " " << c.dst.toStdString();
        const QString d = platform::normalizePath(c.dst);
        EXPECT_EQ(dir.read("work/" + d + "/a.txt"), "a") << c.dst.toStdString();
        EXPECT_EQ(dir.read("work/" + d + "/sub/b.txt"), "b") << c.dst.toStdString();
    }
    // Nothing was glued onto the destination's name beside it.
    EXPECT_EQ(entries(dir.file("work")),
              (QStringList{"five", "four", "one", "src", "three", "two"}));
    EXPECT_TRUE(dialogs->messages.empty());

    // A source that is not there is a failure, not a copy of nothing.
    EXPECT_EQ(f.XCopy("missing", "out"), 0);
    ASSERT_EQ(dialogs->messages.size(), 1u);
    EXPECT_EQ(dialogs->messages[0].text, "Error: Path not found");
}

TEST(zFile, XCopyNeverCopiesIntoItselfNorFollowsLinksUpwards) {
    Dialogs dialogs;
    zktest::TempDir dir;
    zFile f;
    put(dir, "src/a.txt", "a");
    put(dir, "src/sub/b.txt", "b");
    // The link makes the tree endless for a copy that follows it: src/sub/loop leads back to src.
    ASSERT_TRUE(QFile::link(dir.file("src"), dir.file("src/sub/loop")));

    // The destination lies inside the source, so the copy must not pick up the folder it is
    // creating. Neither copy nor loop may appear in the result.
    EXPECT_EQ(f.XCopy(dir.file("src"), dir.file("src/copy")), -1);
    EXPECT_EQ(entries(dir.file("src/copy")), (QStringList{"a.txt", "sub"}));
    EXPECT_EQ(entries(dir.file("src/copy/sub")), QStringList{"b.txt"});

    // Onto itself: every file is its own destination and stays as it is.
    EXPECT_EQ(f.XCopy(dir.file("src/sub"), dir.file("src/sub")), -1);
    EXPECT_EQ(dir.read("src/sub/b.txt"), "b");
    EXPECT_EQ(entries(dir.file("src/sub")), (QStringList{"b.txt", "loop"}));
    EXPECT_TRUE(dialogs->messages.empty());
}

TEST(zFile, XCopyReportsFailuresInAMessageBox) {
    Dialogs dialogs;
    zktest::TempDir dir;
    zFile f;
    EXPECT_EQ(f.XCopy(dir.file("missing"), dir.file("out")), 0);
    put(dir, "src/sub/b.txt", "b");
    put(dir, "src/z.txt", "z");
    // A file already has the name the subfolder needs, so creating that folder fails.
    put(dir, "out/sub", "a file where the folder should go");
    EXPECT_EQ(f.XCopy(dir.file("src"), dir.file("out")), 0);
    EXPECT_EQ(dir.read("out/z.txt"), "z");  // the files came before the subfolders
    // Each of the two failed calls shows one message.
    ASSERT_EQ(dialogs->messages.size(), 2u);
    EXPECT_EQ(dialogs->messages[0].text, "Error: Path not found");
    EXPECT_EQ(dialogs->messages[1].text, "Error: Path/File access error");
    EXPECT_EQ(dialogs->messages[1].style, platform::msgbox::OkOnly);
}

// A folder is finished before its subfolders are opened, so x/b.txt and y/c.txt come before
// x/deep/d.txt. The read-only folder and the link are listed as items themselves instead of being
// entered, and the hidden .git does not appear at all.
TEST(zFile, DirToListboxListsBreadthFirstAndDescendsOnlyIntoPlainFolders) {
    zktest::TempDir dir;
    zFile f;
    put(dir, "top/a.txt", "");
    put(dir, "top/x/deep/d.txt", "");
    put(dir, "top/x/b.txt", "");
    put(dir, "top/y/c.txt", "");
    put(dir, "top/ro/hidden-by-readonly.txt", "");
    put(dir, "top/.git/config", "");
    QFile::setPermissions(dir.file("top/ro"), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    // Points back to the top, so following it would never end.
    ASSERT_TRUE(QFile::link(dir.file("top"), dir.file("top/y/up")));

    ListModel list;
    f.DirToListbox(dir.file("top"), list);
    const QString t = dir.file("top/");
    EXPECT_EQ(list.items(), (QStringList{t + "a.txt", t + "ro", t + "x/b.txt", t + "y/c.txt",
                                         t + "y/up", t + "x/deep/d.txt"}));
    // Files in a folder without write permission cannot be deleted, so the permission is given
    // back before the temporary folder goes.
    QFile::setPermissions(dir.file("top/ro"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    ListModel none;
    f.DirToListbox(dir.file("nowhere"), none);
    EXPECT_EQ(none.ListCount(), 0);
}

TEST(zFile, LoadListboxFromFoldersAddsFolderNamesOnly) {
    zktest::TempDir dir;
    zFile f;
    put(dir, "b/x", "");
    put(dir, "a/x", "");
    put(dir, ".h/x", "");
    put(dir, "file.txt", "");
    ListModel list;
    list.AddItem("kept");
    // The result holds just the names added by this call, so "kept" is in the list but not in the
    // return value. Hidden folders and plain files are left out.
    const QVariant added = f.LoadListboxFromFolders(dir.path(), list);
    EXPECT_EQ(list.items(), (QStringList{"kept", "a", "b"}));
    EXPECT_EQ(added.toStringList(), (QStringList{"a", "b"}));
    f.LoadListboxFromFolders(dir.file("nowhere"), list);
    EXPECT_EQ(list.ListCount(), 3);
    QStringList other;  // any target with an AddItem
    f.LoadListboxFromFolders(dir.path(), [&](const QString& s) { other << s; });
    f.DirToListbox(dir.file("a"), [&](const QString& s) { other << s; });
    // The folder loader passes bare names, while DirToListbox passes full paths.
    EXPECT_EQ(other, (QStringList{"a", "b", dir.file("a/x")}));
}

TEST(zFile, OpenFolderStartsTheFileBrowserWithTheFolderAsOneArgument) {
    zktest::TempDir dir;
    // A stand-in for xdg-open that records its arguments, one a line.
    const QString bin = dir.file("bin");
    QDir().mkpath(bin);
    const QString record = dir.file("args.txt");
    // The arguments go to a .part file that is renamed at the end, so the record never exists half
    // written and its existence is enough to wait for.
    const QString script =
        dir.write("bin/xdg-open", QString("#!/bin/sh\nfor a in \"$@\"; do "
                                          "printf '%s\\n' \"$a\"; done > '%1.part'"
                                          "\nmv '%1.part' '%1'\n")
                                      .arg(record)
                                      .toUtf8());
    QFile::setPermissions(script, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    // A shell would split this name at the blank and run the part after the semicolon, creating a
    // file named pwned.
    const QString folder = dir.file("a b; touch pwned");
    QDir().mkpath(folder);
    {
        const zktest::EnvScope path{{"PATH", bin.toUtf8() + ":" + qgetenv("PATH")}};
        zFile f;
        f.OpenFolder(folder);
    }

    // The stand-in runs on its own; its record appears in the folder when it is done.
    zktest::waitForChange(dir.path(), [&] { return QFile::exists(record); });
    // One line means one argument, with the blanks and the semicolon intact.
    EXPECT_EQ(dir.read("args.txt"), (folder + "\n").toUtf8());
    EXPECT_FALSE(QFile::exists(dir.file("pwned")));
    EXPECT_FALSE(QFile::exists("pwned"));
}
