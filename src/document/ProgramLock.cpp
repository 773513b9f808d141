#include "document/ProgramLock.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/AppPaths.h"
#include "base/FileIo.h"

namespace taleron {
namespace {

// Position where the extension of the file name starts (its last "."), or
// npos when the file name has none.
std::size_t ExtensionStart(const std::string& path) {
    std::size_t nameStart = path.find_last_of('/');
    nameStart = nameStart == std::string::npos ? 0 : nameStart + 1;
    std::size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || dot < nameStart) return std::string::npos;
    return dot;
}

std::string WithSideExtension(const std::string& path, const char* extension) {
    std::size_t dot = ExtensionStart(path);
    return (dot == std::string::npos ? path : path.substr(0, dot)) + extension;
}

// True when the lock file could not be opened because the program's folder
// cannot be written: a read-only file system, or no lock file there and no
// right to create one. (A lock file that is there but cannot be opened
// belongs to someone else.)
bool FolderNotWritable(int openErrno, const std::string& lockPath) {
    if (openErrno == EROFS) return true;
    if (openErrno != EACCES && openErrno != EPERM) return false;
    struct stat st {};
    return ::lstat(lockPath.c_str(), &st) != 0 && errno == ENOENT;
}

// Holds the program file itself with a flock as well (when it is there), so
// that a second copy finds it locked under any name, a hard link's included.
// -1 when there is no regular file to hold, or the file system cannot lock
// it; -2 when another copy holds it.
int LockProgramItself(const std::string& resolved) {
    const int fd = ::open(resolved.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return -1;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const bool held = errno == EWOULDBLOCK;
        ::close(fd);
        return held ? -2 : -1;
    }
    return fd;
}

// The lock file of a resolved program path.
std::string LockFileOf(const std::string& resolved) { return resolved + ".temp"; }

// Deletes the lock file while still holding it, then closes it, so nobody can
// take the lock of a file that is about to disappear.
void Unlock(ProgramFileLock& lock) {
    if (lock.LockFd >= 0) {
        ::unlink(LockFileOf(lock.Resolved).c_str());
        ::close(lock.LockFd);
    }
    if (lock.FileFd >= 0) ::close(lock.FileFd);
    lock = ProgramFileLock{};
}

// Opens and flocks the lock file of a program path, then the program file.
// The lock file is never followed through a symbolic link and never
// truncated. Its previous owner may delete it between our open and our flock;
// then the descriptor locks a file nobody else can find, so the open is
// repeated on the new file.
bool OpenAndLock(const std::string& programPath, ProgramFileLock& lock) {
    lock = ProgramFileLock{};
    lock.Path = programPath;
    lock.Resolved = ResolvedPath(programPath);
    const std::string lockFile = LockFileOf(lock.Resolved);
    ProgramLocks().RefusedForWriteAccess = false;
    for (int attempt = 0; attempt < 5 && lock.LockFd < 0; ++attempt) {
        int fd = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
        if (fd < 0) {
            ProgramLocks().RefusedForWriteAccess = FolderNotWritable(errno, lockFile);
            return false;
        }
        struct stat held {};
        if (::fstat(fd, &held) != 0 || !S_ISREG(held.st_mode) || ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            ::close(fd);
            return false;
        }
        struct stat named {};
        if (::lstat(lockFile.c_str(), &named) == 0 && named.st_dev == held.st_dev &&
            named.st_ino == held.st_ino)
            lock.LockFd = fd;
        else
            ::close(fd);
    }
    if (lock.LockFd < 0) return false;
    lock.FileFd = LockProgramItself(lock.Resolved);
    if (lock.FileFd == -2) {  // another copy has the file under another name
        Unlock(lock);
        return false;
    }
    return true;
}

}  // namespace

ProgramLockState& ProgramLocks() {
    static ProgramLockState state;
    return state;
}

std::string LockFilePath(const std::string& programPath) { return LockFileOf(ResolvedPath(programPath)); }

std::string GetLadFilePath(const std::string& programPath) {
    // A program opened read-only has its device image in the data folder; so
    // has a program saved under its image file's name, which the image must
    // not overwrite.
    const std::string beside = WithSideExtension(programPath, ".LAD");
    if (programPath.empty() || IsReadOnlyProgram(programPath) || beside == programPath)
        return JoinPath(DataFolder(), "LAD.LAD");
    return beside;
}

std::string RetFilePath(const std::string& programPath) {
    return WithSideExtension(programPath, ".ret");
}

bool TryLockProgramFile(const std::string& programPath) {
    auto& locks = ProgramLocks();
    DropPendingLock();
    locks.RefusedForWriteAccess = false;
    if (programPath.empty()) return false;
    return OpenAndLock(programPath, locks.Pending);
}

bool LockProgramFile(const std::string& programPath) {
    if (programPath.empty()) return true;
    ProgramFileLock lock;
    if (!OpenAndLock(programPath, lock)) return false;
    DropHeldLock();
    ProgramLocks().Held = lock;
    return true;
}

void AdoptPendingLock() {
    auto& locks = ProgramLocks();
    if (locks.Pending.LockFd < 0) return;
    DropHeldLock();
    locks.Held = locks.Pending;
    locks.Pending = ProgramFileLock{};
}

void DropPendingLock() { Unlock(ProgramLocks().Pending); }

void DropHeldLock() {
    auto& locks = ProgramLocks();
    Unlock(locks.Held);
    locks.ReadOnlyPath.clear();
}

void OpenReadOnly(const std::string& programPath) {
    DropHeldLock();
    ProgramLocks().ReadOnlyPath = programPath;
}

bool IsReadOnlyProgram(const std::string& programPath) {
    return !programPath.empty() && ProgramLocks().ReadOnlyPath == programPath;
}

bool HoldsProgramLock(const std::string& programPath) {
    const auto& held = ProgramLocks().Held;
    if (held.LockFd < 0 || programPath.empty()) return false;
    return held.Path == programPath || held.Resolved == ResolvedPath(programPath);
}

void LockSavedProgramFile() {
    auto& held = ProgramLocks().Held;
    if (held.LockFd < 0) return;
    const int fd = LockProgramItself(held.Resolved);
    if (held.FileFd >= 0) ::close(held.FileFd);
    held.FileFd = fd < 0 ? -1 : fd;
}

void ReleaseProgramFile(const std::string& programPath) {
    if (programPath.empty()) return;
    if (!HoldsProgramLock(programPath)) {
        DropHeldLock();
        return;
    }
    DropHeldLock();
    DeleteSideFiles(programPath);
}

void DeleteSideFiles(const std::string& programPath) {
    if (programPath.empty()) return;
    // A program saved under a side file's name is no side file of its own.
    for (const std::string& side : {RetFilePath(programPath), GetLadFilePath(programPath)})
        if (side != programPath) ::unlink(side.c_str());
}

}  // namespace taleron
