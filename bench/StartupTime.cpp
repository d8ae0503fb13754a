// Times whole processes: A and B in turn, after a warm-up of each, from the start to the exit;
// prints medians and the median of the pair-by-pair ratios A/B.
// Usage: StartupTime RUNS COMMAND_A [ARG ...] --vs COMMAND_B [ARG ...]
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// The longest single wait for a signal from the child before it is killed.
constexpr int kTimeoutSeconds = 30;

struct Run {
    double wallMs = 0;
    double cpuMs = 0;
    int status = 0;
    bool timedOut = false;
};

// Takes a copy because sorting reorders it. 1, 2, 10 give 2; 1, 2, 4, 10 give 3; an empty list
// gives 0.
double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    std::size_t n = v.size();
    return n == 0 ? 0 : (n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2);
}

// Runs one process to its end. argv must end with a null pointer, and SIGCHLD must already be
// blocked: a child that exits between wait4 and sigtimedwait then leaves the signal pending, and
// the wait returns at once instead of lasting the full timeout.
Run Start(const std::vector<char*>& argv) {
    Run run;
    sigset_t child;
    sigemptyset(&child);
    sigaddset(&child, SIGCHLD);
    auto t0 = std::chrono::steady_clock::now();
    pid_t pid = fork();
    if (pid == 0) {
        // The signal mask survives fork and exec, so without this the measured program would start
        // with SIGCHLD blocked.
        sigprocmask(SIG_UNBLOCK, &child, nullptr);
        int null = open("/dev/null", O_RDWR);
        // Input and output go to the null device; stderr stays, so the program's own errors can be
        // read.
        dup2(null, 0);
        dup2(null, 1);
        execvp(argv[0], argv.data());
        // Reached only if execvp failed. _exit leaves the stdio buffers copied from the parent
        // unflushed, and 127 makes Ok reject the run.
        std::fprintf(stderr, "cannot start %s: %s\n", argv[0], std::strerror(errno));
        _exit(127);
    }
    timespec timeout{kTimeoutSeconds, 0};
    int status = 0;
    rusage usage{};
    for (;;) {
        pid_t done = wait4(pid, &status, WNOHANG, &usage);
        if (done == pid) {
            break;
        }
        // Only EAGAIN means that the time ran out. After a signal, even one left over from an
        // earlier child, the loop simply asks wait4 again.
        if (sigtimedwait(&child, nullptr, &timeout) < 0 && errno == EAGAIN) {
            run.timedOut = true;
            kill(pid, SIGKILL);
            // Collects the killed child, so no zombie stays behind and its usage is filled in.
            wait4(pid, &status, 0, &usage);
            break;
        }
    }
    auto t1 = std::chrono::steady_clock::now();
    run.wallMs = std::chrono::duration<double, std::milli>(t1 - t0).count();
    // User and system time together: 1 s and 250000 µs come to 1250 ms.
    run.cpuMs = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
                (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
    run.status = status;
    return run;
}

std::string Describe(const std::vector<char*>& argv) {
    std::string s;
    for (char* a : argv) {
        if (a != nullptr) {
            if (!s.empty()) {
                s += ' ';
            }
            s += a;
        }
    }
    return s;
}

bool Ok(const Run& run, const std::vector<char*>& argv) {
    if (run.timedOut) {
        std::fprintf(stderr, "%s: still running after %d s, killed\n", argv[0], kTimeoutSeconds);
        return false;
    }
    // Death by a signal counts as failure just as a non-zero exit code does.
    if (!WIFEXITED(run.status) || WEXITSTATUS(run.status) != 0) {
        std::fprintf(stderr, "%s: ended with status 0x%x\n", argv[0], run.status);
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 5) {
        std::fprintf(stderr, "usage: %s RUNS COMMAND_A [ARG ...] --vs COMMAND_B [ARG ...]\n",
                     argv[0]);
        return 2;
    }
    int runs = std::max(1, std::atoi(argv[1]));
    std::vector<char*> a, b;
    std::vector<char*>* into = &a;
    for (int i = 2; i < argc; i++) {
        if (std::strcmp(argv[i], "--vs") == 0) {
            into = &b;
            continue;
        }
        into->push_back(argv[i]);
    }
    if (a.empty() || b.empty()) {
        std::fprintf(stderr, "two commands are needed\n");
        return 2;
    }
    // execvp needs the closing null pointer. It is added after the test for empty commands, which
    // it would otherwise defeat.
    a.push_back(nullptr);
    b.push_back(nullptr);
    sigset_t child;
    sigemptyset(&child);
    sigaddset(&child, SIGCHLD);
    // Blocked before the first fork, as Start relies on it.
    sigprocmask(SIG_BLOCK, &child, nullptr);

    // The warm-up runs are checked but not recorded.
    if (!Ok(Start(a), a) || !Ok(Start(b), b)) {
        return 1;
    }
    std::vector<double> wallA, wallB, cpuA, cpuB, ratio;
    for (int i = 0; i < runs; i++) {
        // A and B alternate, so a slow change in the machine's load falls on both, and each ratio
        // compares two neighbouring runs.
        Run ra = Start(a);
        Run rb = Start(b);
        if (!Ok(ra, a) || !Ok(rb, b)) {
            return 1;
        }
        wallA.push_back(ra.wallMs);
        wallB.push_back(rb.wallMs);
        cpuA.push_back(ra.cpuMs);
        cpuB.push_back(rb.cpuMs);
        ratio.push_back(ra.wallMs / rb.wallMs);
    }
    auto [minA, maxA] = std::minmax_element(wallA.begin(), wallA.end());
    auto [minB, maxB] = std::minmax_element(wallB.begin(), wallB.end());
    std::printf("A: %s\nB: %s\n", Describe(a).c_str(), Describe(b).c_str());
    std::printf("%-26s %10s %10s %10s %10s\n", "whole process, start to exit", "median ms",
                "min ms", "max ms", "cpu ms");
    std::printf("%-28s %10.1f %10.1f %10.1f %10.1f\n", "A", Median(wallA), *minA, *maxA,
                Median(cpuA));
    std::printf("%-28s %10.1f %10.1f %10.1f %10.1f\n", "B", Median(wallB), *minB, *maxB,
                Median(cpuB));
    std::printf("ratio A/B (median of %d pairs): %.2f\n", runs, Median(ratio));
    return 0;
}
