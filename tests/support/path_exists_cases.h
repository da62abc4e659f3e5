#pragma once

#include <vector>

#include "support/temp_dir.h"

namespace zktest {

// The one table of path tests that zFile.PathExists and zTools.PathExists both answer, so the
// two can never disagree: the folder it runs on, then (path below it, IsFolder, exists).
struct PathExistsCase {
    const char* path;
    bool isFolder, exists;
};

// Makes the files and folders the cases look for in `dir`.
void makePathExistsFolder(const TempDir& dir);

std::vector<PathExistsCase> pathExistsCases();

}  // namespace zktest
