#include "webengine_library.h"

#include <dlfcn.h>

#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include <zelkit/engines/engine_offer_p.h>

namespace zelkit::cli {

namespace {

// The folders to look in before the loader's own search: beside the file holding this code
// (the tool, or a library it is part of) and in the library folder of the prefix it is
// installed in.
QStringList foldersBesideThisCode() {
    Dl_info info{};
    if (!dladdr(reinterpret_cast<void*>(&foldersBesideThisCode), &info) || !info.dli_fname)
        return {};
    const QString dir = QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath();
    QStringList folders{dir};
#ifdef ZK_LIBDIR_FROM_BINDIR
    folders << QDir::cleanPath(dir + QStringLiteral("/" ZK_LIBDIR_FROM_BINDIR));
#endif
    folders.removeDuplicates();
    return folders;
}

struct Loaded {
    bool ok = false;
    QString reason;
};

Loaded load() {
#ifdef ZK_WEBENGINE_LIBRARY
    const QString file = QStringLiteral(ZK_WEBENGINE_LIBRARY);
    const QStringList folders = foldersBesideThisCode();
    for (const QString& folder : folders) {
        const QString path = folder + u'/' + file;
        if (!QFileInfo::exists(path)) continue;
        if (dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL)) return {true, {}};
        return {false, file + " cannot be loaded: " + QString::fromLocal8Bit(dlerror())};
    }
    // Then the loader's own search: the tool's run path, LD_LIBRARY_PATH, the system folders.
    if (dlopen(QFile::encodeName(file).constData(), RTLD_NOW | RTLD_LOCAL)) return {true, {}};
    QString missing =
        QStringLiteral(
            "its library %1 was not found (looked in %2 and the library "
            "search path): %3")
            .arg(file, folders.join(QStringLiteral(", ")), QString::fromLocal8Bit(dlerror()));
#ifdef ZK_WEBENGINE_PACKAGE
    missing += QStringLiteral("; it comes with the package " ZK_WEBENGINE_PACKAGE);
#endif
    return {false, missing};
#else
    return {false, QStringLiteral("this build has no webengine engine")};
#endif
}

}  // namespace

bool loadWebEngineLibrary(QString* reason) {
    static const Loaded loaded = load();
    if (!loaded.ok && reason) *reason = loaded.reason;
    return loaded.ok;
}

void offerWebEngineLibrary() {
#ifdef ZK_WEBENGINE_LIBRARY
    platform::offerBrowserEngine(QStringLiteral("webengine"),
                                 [](QString* reason) { return loadWebEngineLibrary(reason); });
#endif
}

}  // namespace zelkit::cli
