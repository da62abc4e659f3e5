#pragma once

#include <QByteArray>
#include <QString>

#include <zelkit/platform/private_export_p.h>

namespace zelkit::platform {

// "\" is read as a separator: returns the path with "/" throughout.
ZELKIT_PRIVATE_EXPORT QString normalizePath(const QString& path);
// folder + "/" + name, with one separator between them.
QString joinPath(const QString& folder, const QString& name);
// True when `path`, made absolute and cleaned, lies inside `folder` (not the folder itself).
bool isInsideFolder(const QString& folder, const QString& path);
// True when `name` matches the platform's wildcard `pattern`: "*" any run, "?" one character,
// every other character exactly (letters too, as the file system compares them). An empty
// pattern, "*" and "*.*" match every name, and "X.*" also matches "X" alone, as the platform's
// listing lets a name without an extension match. The one matcher of every listing and path test.
bool matchesWildcard(const QString& name, const QString& pattern);
// The folder that holds the loaded library (falling back to the executable's folder).
QString libraryFolder();

// Whole-file reading and writing, with the host platform's error numbers
// (0 on success; 53 file not found, 70 permission denied, 75 path/file access
// error, 76 path not found).
ZELKIT_PRIVATE_EXPORT int readWholeFile(const QString& path, QByteArray& out);
// Creates or truncates the file and writes the bytes.
ZELKIT_PRIVATE_EXPORT int writeWholeFile(const QString& path, const QByteArray& bytes);
// Writes to a temporary file in the same folder and replaces the file only
// when everything was written.
int replaceFileContents(const QString& path, const QByteArray& bytes);

}  // namespace zelkit::platform
