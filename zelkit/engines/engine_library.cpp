#include <zelkit/engines/engine_offer_p.h>

#include <dlfcn.h>
#include <link.h>

#include <QFile>
#include <QFileInfo>

namespace zelkit::platform {

namespace {

struct ThisFile {
    bool program = false;  // the library's code is part of the program itself
    QString folder;        // where the loader found the file; "" when not known as an absolute path
};

// The file that holds this code, as the loader mapped it. dladdr names a library by the path it
// was found at; for the program it gives argv[0], which says nothing about where the program
// is, so the program is told apart by its empty name in the link map.
ThisFile thisFile() {
    Dl_info info{};
    link_map* map = nullptr;
    if (!dladdr1(reinterpret_cast<void*>(&thisFile), &info, reinterpret_cast<void**>(&map),
                 RTLD_DL_LINKMAP) ||
        !map)
        return {};
    if (!map->l_name || !*map->l_name) return {.program = true, .folder = {}};
    // A path relative to the current folder (LD_LIBRARY_PATH with a relative entry) is not used:
    // the folder may have changed since, and the loader's search below covers that entry anyway.
    if (!info.dli_fname || info.dli_fname[0] != '/') return {.program = false, .folder = {}};
    return {.program = false,
            .folder = QFileInfo(QFile::decodeName(info.dli_fname)).absolutePath()};
}

QString loaderError() {
    const char* e = dlerror();
    return e ? QString::fromLocal8Bit(e) : QStringLiteral("no reason given");
}

}  // namespace

bool loadEngineLibrary(const QString& file, QString* reason) {
    const auto fail = [&](const QString& why) {
        if (reason) *reason = why;
        return false;
    };
    if (file.isEmpty() || file.contains(u'/'))
        return fail(QStringLiteral("\"%1\" is not the file name of a library").arg(file));
    const ThisFile self = thisFile();
    if (self.program)
        return fail(QStringLiteral("this program is built from the library's modules, and %1 "
                                   "would load a second copy of the library into it (build the "
                                   "program with the engine's module, or link libzelkit)")
                        .arg(file));
    if (!self.folder.isEmpty()) {
        const QString beside = self.folder + u'/' + file;
        if (QFileInfo::exists(beside)) {
            if (dlopen(QFile::encodeName(beside).constData(), RTLD_NOW | RTLD_LOCAL)) return true;
            return fail(beside + QStringLiteral(" cannot be loaded: ") + loaderError());
        }
    }
    // A bare file name: the loader's own search, which never means the current folder unless
    // the user's LD_LIBRARY_PATH says so.
    if (dlopen(QFile::encodeName(file).constData(), RTLD_NOW | RTLD_LOCAL)) return true;
    const QString where = self.folder.isEmpty() ? QStringLiteral("on the library search path")
                                                : QStringLiteral(
                                                      "beside libzelkit (in %1) or on the library "
                                                      "search path")
                                                      .arg(self.folder);
    return fail(
        QStringLiteral("its library %1 was not found %2: %3").arg(file, where, loaderError()));
}

}  // namespace zelkit::platform
