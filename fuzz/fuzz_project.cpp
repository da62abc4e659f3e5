// The project archive reader. The input is an index file and a data file:
//   2 bytes little-endian: the index's length, then the index, then the data.
// Both are written into the scratch folder and unpacked into a folder beside them.
// Whatever the index says, nothing may be written outside that folder, and the
// unpacked files hold no more than the data file.

#include <QDirIterator>
#include <QFileInfo>

#include <zelkit/files/zproject.h>
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zkfuzz::clearScratch();
    const QByteArray in = zkfuzz::bytesOf(data, size);
    const qsizetype indexLength =
        in.size() < 2 ? 0 : std::min<qsizetype>(quint8(in[0]) | quint8(in[1]) << 8, in.size() - 2);
    const QByteArray index = in.mid(2, indexLength);
    const QByteArray bytes = in.mid(2 + indexLength);

    QDir(zkfuzz::scratch().path()).mkdir(QStringLiteral("project"));
    const QString dataPath = zkfuzz::scratchPath(QStringLiteral("project/p.dat"));
    zkfuzz::writeFile(dataPath, bytes);
    zkfuzz::writeFile(dataPath + QStringLiteral(".idx"), index);
    const QString out = zkfuzz::scratchPath(QStringLiteral("out"));

    zelkit::zProject project;
    bool missing = false;
    project.ProjectFileNotFound.connect([&](const QString&) { missing = true; });
    zkfuzz::expectOnlyLibraryErrors(
        [&] { project.OpenProject(dataPath, QStringLiteral(".idx"), out); });
    ZKFUZZ_CHECK(!missing, "both project files exist");

    // Only the two project folders lie in the scratch folder, the project folder holds its
    // two files, and the output folder only plain files.
    const QStringList top =
        QDir(zkfuzz::scratch().path())
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& name : top)
        ZKFUZZ_CHECK(name == QLatin1String("project") || name == QLatin1String("out"),
                     "written outside the destination: %s", qPrintable(name));
    const QStringList projectFiles =
        QDir(zkfuzz::scratchPath(QStringLiteral("project")))
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    ZKFUZZ_CHECK(projectFiles.size() == 2, "written beside the project files");
    qint64 total = 0;
    QDirIterator it(out, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        const QFileInfo f(it.next());
        ZKFUZZ_CHECK(f.isFile() && !f.isSymLink(), "not a plain file: %s",
                     qPrintable(f.fileName()));
        total += f.size();
    }
    ZKFUZZ_CHECK(total <= bytes.size(), "more bytes unpacked than the data file holds");
    return 0;
}
