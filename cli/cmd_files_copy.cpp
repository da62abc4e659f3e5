#include <QFileInfo>
#include <memory>
#include <ostream>

#include <zelkit/files/zfile.h>
#include <zelkit/frame/error.h>
#include <zelkit/frame/list_model.h>
#include <zelkit/platform/dialogs.h>
#include <zelkit/platform/paths_p.h>
#include "commands.h"
#include "json_lines.h"

namespace zelkit::cli {

namespace {
const char* kXcopyUsage =
    "usage: zelkit xcopy SRC DST [--pattern P] [--no-subdirs] [--keep-existing]\n"
    "Copies the files of the folder SRC matching P (default *.*) to the folder\n"
    "DST (created when missing) and, unless --no-subdirs, the folder tree below\n"
    "it. --keep-existing leaves files that already exist in DST alone. Prints -1\n"
    "when done, 0 after a failure (its messages on stderr: zelkit xcopy: MESSAGE).\n"
    "Exits 0 when done, 1 after a failure, 2 for a wrong command line or a SRC that is no\n"
    "readable folder (nothing is printed on stdout then).\n";
const char* kLsUsage =
    "usage: zelkit ls FOLDER [--json]\n"
    "Prints the path of every file below FOLDER, breadth first, one a line\n"
    "(--json: one {\"folder\", \"path\"} a line).\n"
    "Exits 0 when listed (an empty folder prints nothing), 1 when the listing failed, 2 for\n"
    "a wrong command line or a FOLDER that is no readable folder.\n";
const char* kFoldersUsage =
    "usage: zelkit folders FOLDER [--json]\n"
    "Prints the name of every subfolder of FOLDER, one a line\n"
    "(--json: one {\"folder\", \"name\"} a line).\n"
    "Exits 0 when listed, 1 when the listing failed, 2 for a wrong command line or a FOLDER\n"
    "that is no readable folder.\n";

// Message boxes of a command go to stderr instead of a window.
class DialogsToStderr {
  public:
    DialogsToStderr(Io& io, const QString& command)
        : io_(io),
          prefix_("zelkit " + command + ": "),
          previous_(platform::setDialogs(scripted_)) {}
    ~DialogsToStderr() {
        platform::setDialogs(previous_);
        for (const auto& m : scripted_->messages) printError(io_, prefix_ + m.text);
    }

  private:
    Io& io_;
    QString prefix_;
    // Must be declared before previous_: members are initialised in this order, and the
    // initialiser of previous_ already passes scripted_ to setDialogs.
    std::shared_ptr<platform::ScriptedDialogs> scripted_ =
        std::make_shared<platform::ScriptedDialogs>();
    std::shared_ptr<platform::Dialogs> previous_;
};

// Prints, one a line, what `fill` lists of the command's one FOLDER (with --json as `key`).
int printFolderList(const Args& a, Io& io, const char* key,
                    void (*fill)(zFile&, const QString&, ListModel&)) {
    a.expectPositional(1, 1);
    const QString& folder = a.positional()[0];
    requireFolder(folder);
    zFile f;
    ListModel list;
    fill(f, folder, list);
    for (const QString& item : list.items()) {
        if (a.has(opt::json.name)) {
            printJsonLine(io, {{"folder", folder}, {key, item}});
        } else {
            printLine(io, item);
        }
    }
    return 0;
}

int cmdXcopy(const Args& a, Io& io) {
    a.expectPositional(2, 2);
    refuseStreamName(a.positional()[1], "the folder DST xcopy writes to");
    requireFolder(a.positional()[0]);
    int result = 0;
    {
        DialogsToStderr messages(io, "xcopy");
        zFile f;
        result = f.XCopy(a.positional()[0], a.positional()[1], a.value("--pattern", "*.*"),
                         !a.has("--no-subdirs"), !a.has("--keep-existing"));
    }
    printLine(io, QString::number(result));
    return result == -1 ? 0 : 1;
}

int cmdLs(const Args& a, Io& io) {
    // The listing calls differ in what they put in the list: paths here, names in cmdFolders.
    return printFolderList(a, io, "path", [](zFile& f, const QString& folder, ListModel& list) {
        f.DirToListbox(folder, list);
    });
}

int cmdFolders(const Args& a, Io& io) {
    return printFolderList(a, io, "name", [](zFile& f, const QString& folder, ListModel& list) {
        f.LoadListboxFromFolders(folder, list);
    });
}

const bool registered = addCommands({
    {
        .name = "xcopy",
        .summary = "copy a folder's files and optionally its tree",
        .usage = kXcopyUsage,
        .options = {{"--pattern", "P"}, {"--no-subdirs"}, {"--keep-existing"}},
        .run = cmdXcopy,
    },
    {
        .name = "ls",
        .summary = "list every file below a folder, breadth first",
        .usage = kLsUsage,
        .options = {opt::json},
        .run = cmdLs,
    },
    {
        .name = "folders",
        .summary = "list the subfolders of a folder",
        .usage = kFoldersUsage,
        .options = {opt::json},
        .run = cmdFolders,
    },
});
}  // namespace

}  // namespace zelkit::cli
