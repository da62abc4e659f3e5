#include <ostream>

#include <zelkit/files/zproject.h>
#include "args.h"
#include "commands.h"

namespace zelkit::cli {

namespace {
const char* kPackUsage =
    "usage: zelkit pack FOLDER DATAFILE [--ext .idx] [--delete-after]\n"
    "Packs the plain files of FOLDER into the project DATAFILE and its index\n"
    "DATAFILE + EXT (default .idx); --delete-after deletes the packed files.\n";
const char* kUnpackUsage =
    "usage: zelkit unpack DATAFILE FOLDER [--ext .idx]\n"
    "Unpacks the project DATAFILE (index DATAFILE + EXT, default .idx) into\n"
    "FOLDER, which is created when missing.\n";

QString extensionOf(const Args& a) {
    const QString ext = a.value("--ext", ".idx");
    if (ext.isEmpty()) throw UsageError("--ext must not be empty");
    return ext;
}
}  // namespace

static int cmdPack(const QStringList& args, Io& io) {
    const Args a(args, {"--ext"}, {"--delete-after", "--help"});
    if (a.has("--help")) {
        io.out << kPackUsage;
        return 0;
    }
    a.expectPositional(2, 2);
    zProject project;
    project.SaveProject(a.positional()[0], a.positional()[1], extensionOf(a),
                        a.has("--delete-after"));
    return 0;
}

static int cmdUnpack(const QStringList& args, Io& io) {
    const Args a(args, {"--ext"}, {"--help"});
    if (a.has("--help")) {
        io.out << kUnpackUsage;
        return 0;
    }
    a.expectPositional(2, 2);
    zProject project;
    QString missing;
    project.ProjectFileNotFound.connect([&](const QString& path) { missing = path; });
    project.OpenProject(a.positional()[0], extensionOf(a), a.positional()[1]);
    if (!missing.isEmpty()) {
        printError(io, "zelkit unpack: project file not found: " + missing);
        return 1;
    }
    return 0;
}

ZELKIT_CLI_COMMAND(pack, "pack a folder's files into a project (data and index file)", cmdPack)
ZELKIT_CLI_COMMAND(unpack, "unpack a project into a folder", cmdUnpack)

}  // namespace zelkit::cli
