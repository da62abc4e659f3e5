#pragma once

#include <QFileInfo>
#include <QString>
#include <QStringList>

namespace zelkit::fileattr {

// File attributes with the host platform's numbers. On Linux every control
// derives them from the file system the same way:
//   folder    (16)   the entry is a directory (a link to one counts too);
//   hidden    (2)    the name starts with ".";
//   read-only (1)    the owner may not write the entry;
//   archive   (32)   the entry is a regular file (a link to one counts too);
//   system    (4)    never set;
//   link      (1024) the entry is a symbolic link (the platform's reparse point),
//                    so a linked folder never carries the folder bit alone.
// Anything else (sockets, pipes, devices, broken links) is "normal" (0).
constexpr int Normal = 0;
constexpr int ReadOnly = 1;
constexpr int Hidden = 2;
constexpr int System = 4;
constexpr int Directory = 16;
constexpr int Archive = 32;
constexpr int Link = 1024;

// The attributes of one entry, by the mapping above.
int attributesOf(const QFileInfo& info);

// The platform's folder listing: `searchPath` is a folder and a pattern
// ("dir/*.txt", matched by platform::matchesWildcard; "\" separates too; a path
// without separator is a pattern in the current folder; an empty pattern means
// "*"). An entry is listed when it matches and
// carries no hidden, system or folder bit beyond those asked for in
// `attributes`; read-only, archive and link entries always qualify. Names come
// sorted (case-insensitive, then exact); "." and ".." are never listed. A
// folder that does not exist lists nothing.
QStringList listEntries(const QString& searchPath, int attributes);

// The plain files of a folder matching `pattern`: regular files (links to them
// included) that are not hidden, sorted by name.
QStringList listPlainFiles(const QString& folder, const QString& pattern = "*");

// Splits a listing path into its folder ("" for the current one) and pattern.
void splitSearchPath(const QString& searchPath, QString& folder, QString& pattern);

}  // namespace zelkit::fileattr
