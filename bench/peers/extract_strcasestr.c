// The extraction peer in plain C: the walk of bench_extract on the bytes of
// PAGE (written by `bench_extract --write-page=MB:PAGE`) with strcasestr,
// the area cut out by ending the string at its end, each item copied out,
// again and again for SECONDS, checking that ITEMS items came out. Prints the
// rate in MB/s (10^6 bytes of page a second).
//   cc -O2 -o extract_strcasestr extract_strcasestr.c
//   ./extract_strcasestr PAGE ITEMS [SECONDS]
// With --print in place of ITEMS it walks once and prints the items one a line, as
// `zelkit extract` does with the same markers (bench/compare.sh compares the two outputs).
#define _GNU_SOURCE
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

static double now(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (double)t.tv_sec + (double)t.tv_nsec / 1e9;
}

// One walk: the number of items found; each item is written to `print` when it is given.
static long walk(char* page, FILE* print) {
    char* area = strcasestr(page, "<UL class=\"results\">");
    if (!area) return 0;
    area += strlen("<UL class=\"results\">");
    char* areaEnd = strcasestr(area, "</ul>");
    if (!areaEnd) return 0;
    const char saved = *areaEnd;
    *areaEnd = '\0';  // the cut: the area alone
    long items = 0;
    for (char* at = area;;) {
        char* li = strcasestr(at, "<LI>");
        if (!li) break;
        li += 4;
        char* close = strcasestr(li, "</li>");
        if (!close) break;
        char* item = malloc((size_t)(close - li) + 1);
        memcpy(item, li, (size_t)(close - li));
        item[close - li] = '\0';
        if (print) fprintf(print, "%s\n", item);
        free(item);
        at = close + 5;
        ++items;
    }
    *areaEnd = saved;
    return items;
}

int main(int argc, char** argv) {
    if (argc != 3 && argc != 4) {
        fprintf(stderr, "usage: extract_strcasestr PAGE ITEMS|--print [SECONDS]\n");
        return 2;
    }
    FILE* f = fopen(argv[1], "rb");
    if (!f) {
        perror(argv[1]);
        return 1;
    }
    fseek(f, 0, SEEK_END);
    const long size = ftell(f);
    fseek(f, 0, SEEK_SET);
    char* page = malloc((size_t)size + 1);
    if (!page || fread(page, 1, (size_t)size, f) != (size_t)size) {
        fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    fclose(f);
    page[size] = '\0';
    if (strcmp(argv[2], "--print") == 0)
        return walk(page, stdout) > 0 && fflush(stdout) == 0 ? 0 : 1;
    const long items = atol(argv[2]);
    const double seconds = argc == 4 ? atof(argv[3]) : 2.0;
    long runs = 0;
    const double start = now();
    double elapsed = 0;
    do {
        const long found = walk(page, NULL);
        if (found != items) {
            fprintf(stderr, "extract_strcasestr: %ld items, not %ld\n", found, items);
            return 1;
        }
        ++runs;
        elapsed = now() - start;
    } while (elapsed < seconds || runs < 2);
    printf("%.1f\n", (double)size * (double)runs / elapsed / 1e6);
    free(page);
    return 0;
}
