#include <ostream>

#include <zelkit/files/zproject.h>
#include "commands.h"

namespace zelkit::cli {

namespace {
const char* kPackUsage =
    "usage: zelkit pack FOLDER DATAFILE [--ext .idx] [--delete-after]\n"
    "Packs the plain files of FOLDER into the project DATAFILE and its index\n"
    "DATAFILE + EXT (default .idx); --delete-after deletes the packed files.\n"
    "Exits 0 when packed, 1 when the project could not be written, 2 for a wrong command\n"
    "line or a FOLDER that is no readable folder.\n";
const char* kUnpackUsage =
    "usage: zelkit unpack DATAFILE FOLDER [--ext .idx]\n"
    "Unpacks the project DATAFILE (index DATAFILE + EXT, default .idx) into\n"
    "FOLDER, which is created when missing.\n"
    "Exits 0 when unpacked, 1 when the project could not be read whole (zelkit unpack:\n"
    "project file not found: FILE) or written out, 2 for a wrong command line or a DATAFILE\n"
    "or index that cannot be read.\n";

// With the default, data file site.dat goes with index site.dat.idx.
QString extensionOf(const Args& a) {
    return a.value(opt::indexExt.name, ".idx");
}

int cmdPack(const Args& a, Io&) {
    a.expectPositional(2, 2);
    refuseStreamName(a.positional()[1], "the DATAFILE pack writes");
    requireFolder(a.positional()[0]);
    requireWritableFolder(a.positional()[1]);
    zProject project;
    project.SaveProject(a.positional()[0], a.positional()[1], extensionOf(a),
                        a.has("--delete-after"));
    return 0;
}

int cmdUnpack(const Args& a, Io& io) {
    a.expectPositional(2, 2);
    refuseStreamName(a.positional()[1], "the FOLDER unpack writes to");
    requireReadable(a.positional()[0]);
    requireReadable(a.positional()[0] + extensionOf(a));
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

const bool registered = addCommands({
    {
        .name = "pack",
        .summary = "pack a folder's files into a project (data and index file)",
        .usage = kPackUsage,
        .options = {opt::indexExt, {"--delete-after"}},
        .run = cmdPack,
    },
    {
        .name = "unpack",
        .summary = "unpack a project into a folder",
        .usage = kUnpackUsage,
        .options = {opt::indexExt},
        .run = cmdUnpack,
    },
});
}  // namespace

}  // namespace zelkit::cli
