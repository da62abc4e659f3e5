/*
 * Builds a small folder and the table of answers expected for it. The two belong together: a new
 * file or folder can turn a pattern that should find nothing into a match.
 */
#include "support/path_exists_cases.h"

#include <QDir>
#include <QFile>

namespace zktest {

void makePathExistsFolder(const TempDir& dir) {
    for (const char* name : {"noext", "a.b.c", "report-2024.txt", ".hidden"}) dir.write(name, "x");
    // Leaves only the owner's read permission, so the "a.b.*" and "a.*" rows must find a read-only
    // file.
    QFile::setPermissions(dir.file("a.b.c"), QFileDevice::ReadOwner);
    QDir(dir.path()).mkdir("sub");
    dir.write("sub/inner.txt", "x");
}

// The flag picks the kind looked for, so "sub" is missing as a file but present as a folder. Both
// slash directions separate folders, and "a.b" does not match "a.b.c" without a wildcard.
std::vector<PathExistsCase> pathExistsCases() {
    return {
        {"noext", false, true},
        {"noext.*", false, true},  // the platform lets "X.*" find X without an extension
        {"no*.*", false, true},
        {"n?ext.*", false, true},
        {"noext.txt", false, false},
        {"noextra.*", false, false},
        {"NOEXT.*", false, false},  // names are case-sensitive here
        {"*", false, true},
        {"*.*", false, true},
        {"a.b.*", false, true},
        {"a.*", false, true},
        {"a.b", false, false},
        {"*.txt", false, true},
        {"report-????.txt", false, true},
        {"*.TXT", false, false},
        {"*.csv", false, false},
        {".hidden", false, true},
        {"sub", false, false},
        {"sub", true, true},
        {"sub.*", false, false},
        {"sub.*", true, true},
        {"s?b", true, true},
        {"sub\\inner.txt", false, true},
        {"sub/*.txt", false, true},
        {"missing", true, false},
        {"missing.*", true, false},
    };
}

}  // namespace zktest
