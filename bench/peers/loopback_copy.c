// The floor for the transfer rows: FILE copied to OUT through a TCP connection on 127.0.0.1,
// the sending side a child process writing 256 KB at a time as the rows' servers write (sendfile
// was slower from tmpfs, where the bench keeps these files), the receiving side reading 256 KB
// at a time and writing to OUT, as a client that stores a download does. No protocol, no parsing. The
// sender plays the rows' servers, which run on any core: it leaves the cores the bench pins the
// receiver to.
//   cc -O2 -o loopback_copy loopback_copy.c && ./loopback_copy FILE OUT
#define _GNU_SOURCE
#include <arpa/inet.h>
#include <sched.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

static int fail(const char* what) {
    perror(what);
    return 1;
}

int main(int argc, char** argv) {
    if (argc != 3) {
        fprintf(stderr, "usage: loopback_copy FILE OUT\n");
        return 2;
    }
    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    struct sockaddr_in address = {.sin_family = AF_INET, .sin_port = 0};
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (listener < 0 || bind(listener, (struct sockaddr*)&address, sizeof address) != 0 ||
        listen(listener, 1) != 0 || getsockname(listener, (struct sockaddr*)&address, &length) != 0)
        return fail("listen on 127.0.0.1");
    const pid_t sender = fork();
    if (sender < 0) return fail("fork");
    if (sender == 0) {
        cpu_set_t all;
        CPU_ZERO(&all);
        for (long c = 0; c < sysconf(_SC_NPROCESSORS_ONLN) && c < CPU_SETSIZE; ++c) CPU_SET(c, &all);
        sched_setaffinity(0, sizeof all, &all);
        const int in = open(argv[1], O_RDONLY);
        const int peer = accept(listener, NULL, NULL);
        if (in < 0 || peer < 0) _exit(1);
        static char chunk[256 * 1024];
        for (ssize_t n; (n = read(in, chunk, sizeof chunk)) != 0;) {
            if (n < 0) _exit(1);
            for (ssize_t done = 0; done < n;) {
                const ssize_t w = write(peer, chunk + done, (size_t)(n - done));
                if (w <= 0) _exit(1);
                done += w;
            }
        }
        _exit(close(peer) == 0 ? 0 : 1);
    }
    close(listener);
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    const int out = open(argv[2], O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (s < 0 || connect(s, (struct sockaddr*)&address, sizeof address) != 0)
        return fail("connect");
    if (out < 0) return fail(argv[2]);
    static char buffer[256 * 1024];
    for (ssize_t n; (n = read(s, buffer, sizeof buffer)) != 0;) {
        if (n < 0) return fail("read");
        for (ssize_t done = 0; done < n;) {
            const ssize_t w = write(out, buffer + done, (size_t)(n - done));
            if (w <= 0) return fail("write");
            done += w;
        }
    }
    int status = 0;
    waitpid(sender, &status, 0);
    return close(out) == 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 0 : 1;
}
