// Runs commands one after another and reports, for each, the wall time, the
// CPU time and the peak memory that the kernel accounts to that process.
//
// Input (standard input): one command per line, fields separated by TAB:
//     stdin-path  stdout-path  stderr-path  [NAME=value...]  program  argument...
// A path "-" leaves that stream as it is. Fields of the form NAME=value
// before the program are set in its environment, as env(1) does. The
// program is looked up on PATH.
// Output (standard output): one line per command:
//     status  wall-microseconds  user-microseconds  system-microseconds  max-rss-KiB
// where status is the exit status, or 128 + the signal number.
//
// The runner forks itself rather than being forked by the driver: a child's
// peak memory starts from the memory of the process that forked it, and this
// process is small, while the Python driver is not.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

long long now_us() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<long long>(t.tv_sec) * 1000000 + t.tv_nsec / 1000;
}

long long to_us(const timeval& t) { return static_cast<long long>(t.tv_sec) * 1000000 + t.tv_usec; }

// In the child: puts `path` on descriptor `fd`, or leaves it for "-".
void redirect(const char* path, int fd, int flags) {
    if (std::strcmp(path, "-") == 0) return;
    int opened = open(path, flags, 0644);
    if (opened < 0 || dup2(opened, fd) < 0) {
        std::perror(path);
        _exit(127);
    }
    close(opened);
}

// Splits `line` at TABs in place.
std::vector<char*> split_fields(char* line) {
    std::vector<char*> fields;
    char* start = line;
    for (char* p = line;; ++p) {
        if (*p == '\t' || *p == '\0') {
            bool last = *p == '\0';
            *p = '\0';
            fields.push_back(start);
            if (last) break;
            start = p + 1;
        }
    }
    return fields;
}

}  // namespace

int main() {
    char* line = nullptr;
    std::size_t capacity = 0;
    ssize_t length;
    while ((length = getline(&line, &capacity, stdin)) > 0) {
        if (line[length - 1] == '\n') line[length - 1] = '\0';
        std::vector<char*> fields = split_fields(line);
        if (fields.size() < 4) {
            std::fprintf(stderr, "run_commands: a command needs stdin, stdout, stderr and a program\n");
            return 2;
        }
        std::vector<char*> argv(fields.begin() + 3, fields.end());
        argv.push_back(nullptr);

        long long start = now_us();
        pid_t pid = fork();
        if (pid < 0) {
            std::perror("fork");
            return 2;
        }
        if (pid == 0) {
            redirect(fields[0], 0, O_RDONLY);
            redirect(fields[1], 1, O_WRONLY | O_CREAT | O_TRUNC);
            redirect(fields[2], 2, O_WRONLY | O_CREAT | O_TRUNC);
            std::size_t program = 0;
            while (argv[program] != nullptr && std::strchr(argv[program], '=') != nullptr) putenv(argv[program++]);
            if (argv[program] == nullptr) _exit(127);
            execvp(argv[program], argv.data() + program);
            std::perror(argv[0]);
            _exit(127);
        }
        int status = 0;
        rusage usage;
        if (wait4(pid, &status, 0, &usage) < 0) {
            std::perror("wait4");
            return 2;
        }
        long long wall = now_us() - start;
        int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        std::printf("%d %lld %lld %lld %ld\n", code, wall, to_us(usage.ru_utime), to_us(usage.ru_stime),
                    usage.ru_maxrss);
        std::fflush(stdout);
    }
    std::free(line);
    return 0;
}
