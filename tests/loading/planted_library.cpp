// A stand-in for an engine library planted where a user runs the tool (an unpacked project, a
// cloned repository): if anything loads it, it leaves a marker file behind.
#include <cstdio>
#include <cstdlib>

namespace {
const bool planted = [] {
    if (const char* marker = std::getenv("ZK_PLANTED_MARKER")) {
        if (std::FILE* f = std::fopen(marker, "w")) std::fclose(f);
    }
    std::fputs("the planted library was loaded\n", stderr);
    return true;
}();
}  // namespace
