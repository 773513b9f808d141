// Runs a piece of a test in a child process, for what a test cannot survive in
// its own process: a read that may wait forever on a named pipe, a limit on
// memory or on file sizes set with setrlimit, a signal that ends the process.
// The child runs plain logic only (no windows); what it returns comes back as
// text for the test to check.
#pragma once

#include <cstdio>
#include <functional>
#include <optional>
#include <poll.h>
#include <signal.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace taleron::testing {

// Runs fn in a child process and gives back the text it returned. Nothing when
// the child did not finish within `seconds` (it is then killed: it waited on
// something), or ended otherwise than by returning (a signal, an abort, an
// exception).
inline std::optional<std::string> RunInChild(const std::function<std::string()>& fn, int seconds = 10) {
    int out[2];
    if (::pipe(out) != 0) return std::nullopt;
    const pid_t pid = ::fork();
    if (pid < 0) return std::nullopt;
    if (pid == 0) {
        ::close(out[0]);
        std::string result;
        try {
            result = fn();
        } catch (...) {
            ::_exit(2);  // never back into the test runner: the child ends here
        }
        std::size_t done = 0;
        while (done < result.size()) {
            const ssize_t n = ::write(out[1], result.data() + done, result.size() - done);
            if (n <= 0) ::_exit(3);
            done += static_cast<std::size_t>(n);
        }
        ::_exit(0);
    }
    ::close(out[1]);
    std::string result;
    bool finished = false;
    for (int waited = 0; waited < seconds * 10;) {
        pollfd p{out[0], POLLIN, 0};
        const int ready = ::poll(&p, 1, 100);
        if (ready == 0) {
            ++waited;
            continue;
        }
        char buf[4096];
        const ssize_t n = ::read(out[0], buf, sizeof buf);
        if (n <= 0) {
            finished = true;
            break;
        }
        result.append(buf, static_cast<std::size_t>(n));
    }
    ::close(out[0]);
    if (!finished) ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!finished || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
    return result;
}

// The size of the address space this process has mapped, in bytes (VmSize).
inline std::size_t MappedBytes() {
    FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) return 0;
    char line[256];
    std::size_t kb = 0;
    while (std::fgets(line, sizeof line, f))
        if (std::sscanf(line, "VmSize: %zu kB", &kb) == 1) break;
    std::fclose(f);
    return kb * 1024;
}

// Lets the calling process map at most `more` bytes beyond what it has now.
inline void LimitMemoryTo(std::size_t more) {
    const rlim_t limit = static_cast<rlim_t>(MappedBytes() + more);
    rlimit r{limit, limit};
    ::setrlimit(RLIMIT_AS, &r);
}

// Lets the calling process write files of at most `bytes` bytes.
inline void LimitFileSizeTo(std::size_t bytes) {
    rlimit r{static_cast<rlim_t>(bytes), static_cast<rlim_t>(bytes)};
    ::setrlimit(RLIMIT_FSIZE, &r);
}

}  // namespace taleron::testing
