// Runs a command and writes what it used to FILE: "wall-microseconds peak-KB cpu-microseconds"
// (user and system time of the command and its children), to the microsecond where GNU time
// prints hundredths. Exits with the command's status.
//   cc -O2 -o run_usage run_usage.c && ./run_usage FILE COMMAND [ARGS...]
#define _GNU_SOURCE
#include <stdio.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static long long micros(struct timeval t) {
    return (long long)t.tv_sec * 1000000 + t.tv_usec;
}

int main(int argc, char** argv) {
    if (argc < 3) {
        fprintf(stderr, "usage: run_usage FILE COMMAND [ARGS...]\n");
        return 2;
    }
    struct timespec t0, t1;
    clock_gettime(CLOCK_MONOTONIC, &t0);
    const pid_t child = fork();
    if (child < 0) return 2;
    if (child == 0) {
        execvp(argv[2], argv + 2);
        perror(argv[2]);
        _exit(127);
    }
    int status = 0;
    struct rusage usage;
    if (wait4(child, &status, 0, &usage) != child) return 2;
    clock_gettime(CLOCK_MONOTONIC, &t1);
    FILE* out = fopen(argv[1], "w");
    if (!out) return 2;
    const long long wall = (t1.tv_sec - t0.tv_sec) * 1000000LL + (t1.tv_nsec - t0.tv_nsec) / 1000;
    fprintf(out, "%lld %ld %lld\n", wall, usage.ru_maxrss,
            micros(usage.ru_utime) + micros(usage.ru_stime));
    if (fclose(out) != 0) return 2;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
