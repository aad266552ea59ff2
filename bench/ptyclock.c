/* The benches' own pseudo-terminal harness, small and in C, so that neither
 * the door nor its anchor pays for a script's start-up or read loop.
 *
 *   ptyclock run [--stdio] [--no-console] [--kill] [--console-keys] OUT STEPS -- PROGRAM...
 *       PROGRAM on a caller's line that is a pseudo-terminal held here
 *       ($QUILLO_COM1 names it; with --stdio it is the program's standard
 *       streams and QUILLO_COM1=stdio). Without --stdio the program's own
 *       terminal is a second pseudo-terminal (the sysop's console, 80 x 25,
 *       drained), or /dev/null with --no-console. STEPS has one line a step,
 *       "KEYS QUIET_MS" (KEYS in hex, "-" for none): the keys are typed, and
 *       the step ends once neither side wrote for QUIET_MS. For each step it
 *       prints the microseconds from the keys (the first step: from the fork)
 *       to the step's last byte on the line, the bytes, and the program's CPU
 *       time so far (ns, /proc/PID/schedstat). Once the steps are
 *       done the line is left alone until the program ends (--kill: it is
 *       ended); then "elapsed US" (fork to its end) "cpu US
 *       voluntary_switches N" (its rusage). Every byte from the line goes to
 *       OUT. The door's cursor-position requests are answered as a CP437
 *       ANSI terminal answers them. --console-keys: the keys are typed on the
 *       console instead (SETUP reads its keys there).
 *   ptyclock write FILE      writes FILE to $QUILLO_COM1 in one write
 *   ptyclock serve FILE      writes FILE to $QUILLO_COM1 each time a key comes
 */
#define _GNU_SOURCE
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

static long long now_us(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1000000LL + t.tv_nsec / 1000;
}

/* Time the process has been on a CPU, to the nanosecond (utime and stime
 * count whole ticks). */
static long long cpu_ns(pid_t pid) {
    char path[64];
    snprintf(path, sizeof path, "/proc/%d/schedstat", (int)pid);
    FILE* file = fopen(path, "r");
    long long ns = -1;
    if (file) {
        if (fscanf(file, "%lld", &ns) != 1) ns = -1;
        fclose(file);
    }
    return ns;
}

static void die(const char* what) {
    perror(what);
    exit(2);
}

static char* read_file(const char* path, size_t* size) {
    int fd = open(path, O_RDONLY);
    if (fd < 0) die(path);
    struct stat info;
    fstat(fd, &info);
    char* data = malloc(info.st_size + 1);
    size_t got = 0;
    while (got < (size_t)info.st_size) {
        ssize_t n = read(fd, data + got, info.st_size - got);
        if (n <= 0) die(path);
        got += n;
    }
    close(fd);
    *size = got;
    return data;
}

static void write_all(int fd, const char* data, size_t size) {
    while (size > 0) {
        ssize_t n = write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) die("write");
        data += n;
        size -= n;
    }
}

static int open_line(void) {
    const char* device = getenv("QUILLO_COM1");
    if (!device) die("QUILLO_COM1");
    int fd = open(device, O_RDWR | O_NOCTTY);
    if (fd < 0) die(device);
    return fd;
}

static int write_once(const char* path) {
    size_t size;
    char* data = read_file(path, &size);
    write_all(open_line(), data, size);
    return 0;
}

static int serve(const char* path) {
    size_t size;
    char* data = read_file(path, &size);
    int line = open_line();
    char key[64];
    while (read(line, key, sizeof key) > 0) write_all(line, data, size);
    return 0;
}

static void raw_pair(int* master, int* slave) {
    struct winsize size = {.ws_row = 25, .ws_col = 80};
    if (openpty(master, slave, NULL, NULL, &size) < 0) die("openpty");
    struct termios mode;
    tcgetattr(*slave, &mode);
    cfmakeraw(&mode);
    tcsetattr(*slave, TCSANOW, &mode);
}

/* What came from the line, and the cursor-position requests answered in it. */
struct Received {
    char* bytes;
    size_t size, capacity, looked_to;
    int answered;
};

static void take(struct Received* r, int line, const char* data, size_t n) {
    static const char request[] = "\x1b[6n";
    static const char* answers[] = {"\x1b[1;2R", "\x1b[1;4R"};
    if (r->size + n > r->capacity) {
        r->capacity = (r->size + n) * 2;
        r->bytes = realloc(r->bytes, r->capacity);
    }
    memcpy(r->bytes + r->size, data, n);
    r->size += n;
    while (r->answered < 2) {
        char* at = memmem(r->bytes + r->looked_to, r->size - r->looked_to, request, 4);
        if (!at) {
            r->looked_to = r->size > 3 ? r->size - 3 : 0;
            break;
        }
        r->looked_to = at - r->bytes + 4;
        write_all(line, answers[r->answered], strlen(answers[r->answered]));
        r->answered++;
    }
}

static size_t hex_keys(const char* hex, char* out) {
    size_t n = 0;
    if (strcmp(hex, "-") == 0) return 0;
    for (; hex[0] && hex[1]; hex += 2) {
        unsigned value;
        sscanf(hex, "%2x", &value);
        out[n++] = (char)value;
    }
    return n;
}

static int run(int argc, char** argv) {
    int stdio = 0, console = 1, kill_after = 0, console_keys = 0, at = 2;
    for (; at < argc && strncmp(argv[at], "--", 2) == 0 && argv[at][2]; ++at) {
        if (strcmp(argv[at], "--stdio") == 0) stdio = 1;
        if (strcmp(argv[at], "--no-console") == 0) console = 0;
        if (strcmp(argv[at], "--kill") == 0) kill_after = 1;
        if (strcmp(argv[at], "--console-keys") == 0) console_keys = 1;
    }
    if (argc - at < 4 || strcmp(argv[at + 2], "--") != 0) {
        fprintf(stderr, "usage: ptyclock run [--stdio] [--no-console] OUT STEPS -- PROGRAM...\n");
        return 2;
    }
    const char *out_path = argv[at], *steps_path = argv[at + 1];
    char** program = argv + at + 3;
    FILE* steps = fopen(steps_path, "r");
    if (!steps) die(steps_path);

    int line, line_slave, sysop = -1, sysop_slave = -1;
    raw_pair(&line, &line_slave);
    if (!stdio && console) raw_pair(&sysop, &sysop_slave);
    char device[64];
    snprintf(device, sizeof device, "%s", ttyname(line_slave));

    long long started = now_us();
    pid_t pid = fork();
    if (pid == 0) {
        setsid();
        int own = stdio ? line_slave : console ? sysop_slave : open("/dev/null", O_RDWR);
        if (stdio || console) ioctl(own, TIOCSCTTY, 0);
        dup2(own, 0), dup2(own, 1), dup2(own, 2);
        setenv("QUILLO_COM1", stdio ? "stdio" : device, 1);
        setenv("TERM", "xterm-256color", 1);
        setenv("LANG", "C.UTF-8", 1);
        execvp(program[0], program);
        _exit(127);
    }
    if (sysop_slave >= 0) close(sysop_slave);
    if (stdio) close(line_slave); /* else kept open: the program opens it by name */

    struct Received received = {0};
    char keys[4096], hex[8192], buffer[65536];
    int quiet_ms, first = 1, status = 0;
    struct rusage usage;
    while (fscanf(steps, "%8191s %d", hex, &quiet_ms) == 2) {
        size_t key_count = hex_keys(hex, keys);
        long long sent = first ? started : now_us(), last = sent, activity = now_us();
        size_t step_start = received.size;
        if (key_count) write_all(console_keys && sysop >= 0 ? sysop : line, keys, key_count);
        first = 0;
        for (;;) {
            struct pollfd fds[2] = {{line, POLLIN, 0}, {sysop, POLLIN, 0}};
            int left = quiet_ms - (int)((now_us() - activity) / 1000);
            if (left <= 0) break;
            if (poll(fds, sysop >= 0 ? 2 : 1, left) < 0 && errno != EINTR) die("poll");
            if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
                ssize_t n = read(line, buffer, sizeof buffer);
                if (n > 0) {
                    last = activity = now_us();
                    take(&received, line, buffer, n);
                } else if (stdio) {
                    break; /* the program closed its end */
                }
            }
            if (sysop >= 0 && (fds[1].revents & (POLLIN | POLLHUP | POLLERR))) {
                ssize_t n = read(sysop, buffer, sizeof buffer);
                if (n > 0)
                    activity = now_us();
                else
                    close(sysop), sysop = -1;
            }
        }
        printf("step %lld %zu %lld\n", last - sent, received.size - step_start, cpu_ns(pid));
    }
    /* The steps are done: drain until the program ends (or end it). */
    if (kill_after) kill(pid, SIGKILL);
    int ended = (int)syscall(SYS_pidfd_open, pid, 0);
    if (ended < 0) die("pidfd_open");
    for (;;) {
        struct pollfd fds[3] = {{ended, POLLIN, 0}, {line, POLLIN, 0}, {sysop, POLLIN, 0}};
        if (poll(fds, sysop >= 0 ? 3 : 2, -1) < 0 && errno != EINTR) die("poll");
        if (fds[1].revents & POLLIN) {
            ssize_t n = read(line, buffer, sizeof buffer);
            if (n > 0) take(&received, line, buffer, n);
        }
        if (sysop >= 0 && (fds[2].revents & (POLLIN | POLLHUP | POLLERR))) {
            if (read(sysop, buffer, sizeof buffer) <= 0) close(sysop), sysop = -1;
        }
        if (fds[0].revents & POLLIN) break;
    }
    wait4(pid, &status, 0, &usage);
    long long elapsed = now_us() - started;
    /* What the program wrote just before it ended. */
    for (struct pollfd ready = {line, POLLIN, 0};
         poll(&ready, 1, 0) == 1 && (ready.revents & POLLIN);) {
        ssize_t n = read(line, buffer, sizeof buffer);
        if (n <= 0) break;
        take(&received, line, buffer, n);
    }
    FILE* out = fopen(out_path, "wb");
    if (!out) die(out_path);
    fwrite(received.bytes, 1, received.size, out);
    fclose(out);
    printf("elapsed %lld cpu %lld voluntary_switches %ld exit %d\n", elapsed,
           usage.ru_utime.tv_sec * 1000000LL + usage.ru_utime.tv_usec +
               usage.ru_stime.tv_sec * 1000000LL + usage.ru_stime.tv_usec,
           usage.ru_nvcsw, WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
    return 0;
}

int main(int argc, char** argv) {
    if (argc >= 3 && strcmp(argv[1], "write") == 0) return write_once(argv[2]);
    if (argc >= 3 && strcmp(argv[1], "serve") == 0) return serve(argv[2]);
    if (argc >= 2 && strcmp(argv[1], "run") == 0) return run(argc, argv);
    fprintf(stderr, "usage: ptyclock run|write|serve ... (see the top of ptyclock.c)\n");
    return 2;
}
