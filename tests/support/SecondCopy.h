// A second copy of the program for tests of what two copies of one user meet:
// this test binary run once more, in a process of its own, on the same data
// folder (TALERON_TEST_DATA_DIR), running one disabled test that plays the
// second copy. TALERON_SECOND_COPY tells that test what to do.
//
// The copy may stop half way: it says it is ready (SecondCopyReady) and waits
// until the test that started it lets it go on, so that the test acts while
// the copy holds what it opened.
#pragma once

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "base/AppPaths.h"
#include "support/EnvironmentOverride.h"

namespace taleron::testing {

// The descriptors the second copy finds its two pipes at.
inline constexpr int kSecondCopyReadyFd = 3;  // the copy writes one byte when ready
inline constexpr int kSecondCopyGoOnFd = 4;   // the copy reads until the test closes it

class SecondCopy {
public:
    // Starts the copy: the disabled test `test` (full name) with
    // TALERON_SECOND_COPY set to `task`; its output goes to `log`.
    SecondCopy(const std::string& test, const std::string& task, const std::string& log) : log_(log) {
        int ready[2], goOn[2];
        if (!Pipe(ready) || !Pipe(goOn)) return;
        posix_spawn_file_actions_t io;
        posix_spawn_file_actions_init(&io);
        posix_spawn_file_actions_addopen(&io, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_adddup2(&io, 1, 2);
        posix_spawn_file_actions_adddup2(&io, ready[1], kSecondCopyReadyFd);
        posix_spawn_file_actions_adddup2(&io, goOn[0], kSecondCopyGoOnFd);
        std::string exe = std::filesystem::read_symlink("/proc/self/exe");
        std::string filter = "--gtest_filter=" + test;
        std::string disabled = "--gtest_also_run_disabled_tests";
        char* argv[] = {exe.data(), filter.data(), disabled.data(), nullptr};
        {
            const EnvironmentOverride data("TALERON_TEST_DATA_DIR", DataFolder().c_str());
            const EnvironmentOverride what("TALERON_SECOND_COPY", task.c_str());
            if (posix_spawn(&pid_, exe.c_str(), &io, nullptr, argv, environ) != 0) pid_ = -1;
        }
        posix_spawn_file_actions_destroy(&io);
        ::close(ready[1]);
        ::close(goOn[0]);
        ready_ = ready[0];
        goOn_ = goOn[1];
    }
    ~SecondCopy() { Finish(); }
    SecondCopy(const SecondCopy&) = delete;
    SecondCopy& operator=(const SecondCopy&) = delete;

    bool Started() const { return pid_ > 0; }

    // Waits until the copy says it is ready; false when it ended first.
    bool WaitUntilReady() {
        char byte = 0;
        ssize_t n;
        do n = ::read(ready_, &byte, 1);
        while (n < 0 && errno == EINTR);
        return n == 1;
    }

    // Lets the copy go on and waits for its end. True when its test passed.
    bool Finish() {
        if (goOn_ >= 0) ::close(goOn_);
        if (ready_ >= 0) ::close(ready_);
        goOn_ = ready_ = -1;
        if (pid_ <= 0) return passed_;
        int status = -1;
        while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
        pid_ = -1;
        passed_ = WIFEXITED(status) && WEXITSTATUS(status) == 0;
        return passed_;
    }

    // What the copy wrote.
    std::string Log() const {
        std::ifstream in(log_, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

private:
    // A pipe whose ends lie above the copy's descriptors 3 and 4, so that
    // putting one end there never overwrites another.
    static bool Pipe(int ends[2]) {
        if (::pipe2(ends, O_CLOEXEC) != 0) return false;
        for (int i = 0; i < 2; ++i) {
            const int high = ::fcntl(ends[i], F_DUPFD_CLOEXEC, 10);
            ::close(ends[i]);
            ends[i] = high;
        }
        return ends[0] >= 0 && ends[1] >= 0;
    }

    std::string log_;
    pid_t pid_ = -1;
    int ready_ = -1, goOn_ = -1;
    bool passed_ = false;
};

// In the second copy: tells the test that started it that the copy is ready,
// and waits until the test lets it go on (or has ended).
inline void SecondCopyReady() {
    const char byte = 'r';
    (void)!::write(kSecondCopyReadyFd, &byte, 1);
    ::close(kSecondCopyReadyFd);
    for (char rest;;) {
        const ssize_t n = ::read(kSecondCopyGoOnFd, &rest, 1);
        if (n == 0 || (n < 0 && errno != EINTR)) break;
    }
    ::close(kSecondCopyGoOnFd);
}

}  // namespace taleron::testing
