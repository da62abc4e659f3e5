#pragma once

#include <cstdio>
#include <cstdlib>
#include <cstring>

// The one optional argument of a bench: a count from 1 to 1,000,000, `fallback` when there is
// none. Anything else (a word, "--help", a sign, a fraction) prints the usage and exits 2.
inline int countArgument(int argc, char** argv, int fallback, const char* usage) {
    if (argc < 2) return fallback;
    const char* s = argv[1];
    char* end = nullptr;
    const long n = std::strtol(s, &end, 10);
    const bool digits = *s >= '0' && *s <= '9' && end && *end == '\0';
    if (argc > 2 || !digits || n < 1 || n > 1'000'000) {
        std::fprintf(stderr, "usage: %s\n(%s is not a count from 1 to 1000000)\n", usage,
                     argc > 2 ? argv[2] : s);
        std::exit(2);
    }
    return int(n);
}
