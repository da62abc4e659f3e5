// Keeps settings in a settings file with zConfigFile, then packs a folder into a project with
// zProject and unpacks it elsewhere.
//
//   example_files_settings [FOLDER]
//
// Works in FOLDER (a new temporary folder when none is given) and prints what it read back.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

#include <zelkit/files/zconfigfile.h>
#include <zelkit/files/zproject.h>
#include <zelkit/frame/error.h>

namespace {
bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}
}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir temporary;
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : temporary.path();
    QDir(folder).mkpath(QStringLiteral("site"));

    // Settings: written, saved, and loaded by another object as a later run would.
    zelkit::zConfigFile settings;
    settings.WriteSetting(QStringLiteral("Proxy"), QStringLiteral("127.0.0.1:3128"));
    settings.WriteSetting(QStringLiteral("Pages"), QStringLiteral("3"));
    const QString settingsFile = folder + QStringLiteral("/app.cfg");
    if (!settings.SaveConfigFile(settingsFile)) {
        std::fprintf(stderr, "example_files_settings: cannot write %s\n", qPrintable(settingsFile));
        return 1;
    }
    zelkit::zConfigFile later;
    later.LoadConfigFile(settingsFile);
    std::printf("Proxy = %s\n", qPrintable(later.ReadSetting(QStringLiteral("proxy"))));
    std::printf("Pages = %s\n", qPrintable(later.ReadSetting(QStringLiteral("Pages"))));

    // A project: the folder's files in one data file and its index, unpacked elsewhere.
    const QString site = folder + QStringLiteral("/site");
    if (!writeFile(site + QStringLiteral("/index.html"), "<h1>Home</h1>\r\n") ||
        !writeFile(site + QStringLiteral("/notes.txt"), "first line\r\n"))
        return 1;
    try {
        zelkit::zProject project;
        const QString data = folder + QStringLiteral("/site.zkp");
        project.SaveProject(site, data, QStringLiteral(".idx"), false);
        project.OpenProject(data, QStringLiteral(".idx"), folder + QStringLiteral("/copy"));
    } catch (const zelkit::Error& e) {
        std::fprintf(stderr, "example_files_settings: %s (%d)\n", e.what(), int(e.number()));
        return 1;
    }
    const QDir copy(folder + QStringLiteral("/copy"));
    for (const QString& name : copy.entryList(QDir::Files, QDir::Name)) {
        QFile f(copy.filePath(name));
        if (!f.open(QIODevice::ReadOnly)) return 1;
        std::printf("%s: %s\n", qPrintable(name), f.readAll().trimmed().constData());
    }
    return 0;
}
