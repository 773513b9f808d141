#include "document/ProgramLock.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/AppPaths.h"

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

// Opens and flocks the lock file of a program path. The lock file is never
// followed through a symbolic link and never truncated. Its previous owner
// may delete it between our open and our flock; then the descriptor locks a
// file nobody else can find, so the open is repeated on the new file.
int OpenAndLock(const std::string& programPath) {
    const std::string lockPath = LockFilePath(programPath);
    ProgramLocks().RefusedForWriteAccess = false;
    for (int attempt = 0; attempt < 5; ++attempt) {
        int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
        if (fd < 0) {
            ProgramLocks().RefusedForWriteAccess = FolderNotWritable(errno, lockPath);
            return -1;
        }
        struct stat held {};
        if (::fstat(fd, &held) != 0 || !S_ISREG(held.st_mode) || ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            ::close(fd);
            return -1;
        }
        struct stat named {};
        if (::lstat(lockPath.c_str(), &named) == 0 && named.st_dev == held.st_dev &&
            named.st_ino == held.st_ino)
            return fd;
        ::close(fd);
    }
    return -1;
}

// Deletes the lock file while still holding it, then closes it, so nobody can
// take the lock of a file that is about to disappear.
void Unlock(int& fd, std::string& path) {
    if (fd >= 0) {
        ::unlink(LockFilePath(path).c_str());
        ::close(fd);
    }
    fd = -1;
    path.clear();
}

}  // namespace

ProgramLockState& ProgramLocks() {
    static ProgramLockState state;
    return state;
}

std::string LockFilePath(const std::string& programPath) { return programPath + ".temp"; }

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
    int fd = OpenAndLock(programPath);
    if (fd < 0) return false;
    locks.PendingLockFileNo = fd;
    locks.PendingPath = programPath;
    return true;
}

bool LockProgramFile(const std::string& programPath) {
    if (programPath.empty()) return true;
    int fd = OpenAndLock(programPath);
    if (fd < 0) return false;
    auto& locks = ProgramLocks();
    DropHeldLock();
    locks.LockFileNo = fd;
    locks.LockedPath = programPath;
    return true;
}

void AdoptPendingLock() {
    auto& locks = ProgramLocks();
    if (locks.PendingLockFileNo < 0) return;
    DropHeldLock();
    locks.LockFileNo = locks.PendingLockFileNo;
    locks.LockedPath = locks.PendingPath;
    locks.PendingLockFileNo = -1;
    locks.PendingPath.clear();
}

void DropPendingLock() {
    auto& locks = ProgramLocks();
    Unlock(locks.PendingLockFileNo, locks.PendingPath);
}

void DropHeldLock() {
    auto& locks = ProgramLocks();
    Unlock(locks.LockFileNo, locks.LockedPath);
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
    const auto& locks = ProgramLocks();
    return locks.LockFileNo >= 0 && !programPath.empty() && locks.LockedPath == programPath;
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
