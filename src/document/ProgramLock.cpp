#include "document/ProgramLock.h"

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string_view>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "base/AppPaths.h"
#include "base/FileIo.h"
#include "base/PrivateFolder.h"

namespace taleron {
namespace {

// Position where the file name of a path starts.
std::size_t NameStart(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? 0 : slash + 1;
}

// Position where the extension of the file name starts (its last "."), or
// npos when the file name has none.
std::size_t ExtensionStart(const std::string& path) {
    std::size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || dot < NameStart(path)) return std::string::npos;
    return dot;
}

std::string WithSideExtension(const std::string& path, const char* extension) {
    std::size_t dot = ExtensionStart(path);
    return (dot == std::string::npos ? path : path.substr(0, dot)) + extension;
}

// The device image of a program that has no place of its own for it.
std::string PrivateImage() { return JoinPath(PrivateFolder(), "LAD.LAD"); }

// ---- the lock ----------------------------------------------------------------

constexpr std::string_view kLockExtension = ".temp";

// The lock file of a resolved program path: the path + ".temp". A name that
// leaves no room for ".temp" (251 to 255 bytes) gives its lock file a
// shortened name that still is its own: as much of the name as fits, "~" and
// a hash of the whole name.
std::string LockFileOf(const std::string& resolved) {
    const std::size_t nameStart = NameStart(resolved);
    const std::size_t nameLength = resolved.size() - nameStart;
    if (nameLength + kLockExtension.size() <= NAME_MAX) return resolved + std::string(kLockExtension);
    std::uint64_t hash = 14695981039346656037ull;  // FNV-1a
    for (std::size_t i = nameStart; i < resolved.size(); ++i) {
        hash ^= static_cast<unsigned char>(resolved[i]);
        hash *= 1099511628211ull;
    }
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
    const std::size_t kept = NAME_MAX - kLockExtension.size() - 1 - 16;
    return resolved.substr(0, nameStart + kept) + "~" + hex + std::string(kLockExtension);
}

// The last lock refused and why.
bool Refuse(LockRefusal why, std::string text = {}) {
    ProgramLocks().Refusal = why;
    ProgramLocks().RefusalText = std::move(text);
    return false;
}

std::string CannotLock(const std::string& programPath, const std::string& reason) {
    return "Cannot lock " + programPath + ": " + reason;
}

// Why the lock file could not be opened, when the program's folder or
// another copy refuses it: a read-only file system, or no right to create a
// lock file that is not there, is the folder; a lock file that is there and
// may not be opened belongs to another user's copy. None for any other
// failure (no room, a name too long, ...), which is told as what it is.
LockRefusal OpenRefusal(int openErrno, const std::string& lockPath) {
    if (openErrno == EROFS) return LockRefusal::FolderNotWritable;
    if (openErrno != EACCES && openErrno != EPERM) return LockRefusal::None;
    struct stat st {};
    const bool missing = ::lstat(lockPath.c_str(), &st) != 0 && errno == ENOENT;
    return missing ? LockRefusal::FolderNotWritable : LockRefusal::HeldByAnother;
}

// Holds the program file itself with a flock as well (when it is there), so
// that a second copy finds it locked under any name, a hard link's included.
// -1 when there is no regular file to hold (anything else is not even
// opened), or the file system cannot lock it; -2 when another copy holds it.
int LockProgramItself(const std::string& resolved) {
    struct stat st {};
    if (::stat(resolved.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
    const int fd = ::open(resolved.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return -1;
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
// repeated on the new file. A refusal says why (ProgramLocks().Refusal).
bool OpenAndLock(const std::string& programPath, ProgramFileLock& lock) {
    lock = ProgramFileLock{};
    lock.Path = programPath;
    lock.Resolved = ResolvedPath(programPath);
    const std::string lockFile = LockFileOf(lock.Resolved);
    Refuse(LockRefusal::None);
    for (int attempt = 0; attempt < 5 && lock.LockFd < 0; ++attempt) {
        int fd = LockFileOpenFunction()(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
        if (fd < 0) {
            const int err = errno;
            const LockRefusal why = OpenRefusal(err, lockFile);
            return why != LockRefusal::None ? Refuse(why)
                                            : Refuse(LockRefusal::Failed, CannotLock(programPath, std::strerror(err)));
        }
        struct stat held {};
        if (::fstat(fd, &held) != 0 || !S_ISREG(held.st_mode)) {
            ::close(fd);
            return Refuse(LockRefusal::Failed, CannotLock(programPath, lockFile + " is not a regular file"));
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int err = errno;
            ::close(fd);
            return err == EWOULDBLOCK ? Refuse(LockRefusal::HeldByAnother)
                                      : Refuse(LockRefusal::Failed, CannotLock(programPath, std::strerror(err)));
        }
        struct stat named {};
        if (::lstat(lockFile.c_str(), &named) == 0 && named.st_dev == held.st_dev &&
            named.st_ino == held.st_ino)
            lock.LockFd = fd;
        else
            ::close(fd);
    }
    if (lock.LockFd < 0) return Refuse(LockRefusal::HeldByAnother);  // taken from us each time
    lock.FileFd = LockProgramItself(lock.Resolved);
    if (lock.FileFd == -2) {  // another copy has the file under another name
        Unlock(lock);
        return Refuse(LockRefusal::HeldByAnother);
    }
    return true;
}

// ---- the device image and the side files ---------------------------------------

// A device image this copy wrote, held open with a flock until it is deleted,
// so that other copies see it in use.
struct HeldImage {
    std::string path;
    dev_t dev = 0;
    ino_t ino = 0;
    int fd = -1;
};
std::vector<HeldImage>& HeldImages() {
    static std::vector<HeldImage> images;
    return images;
}

// True when the image's name still names the file this copy wrote (not one
// put in its place since).
bool StillNamed(const HeldImage& image) {
    struct stat st {};
    return ::lstat(image.path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && image.dev == st.st_dev &&
           image.ino == st.st_ino;
}

// Lets go of the image held under path, and of those whose names are gone
// (a private folder removed, an image deleted by hand).
void Forget(const std::string& path) {
    auto& images = HeldImages();
    for (auto it = images.begin(); it != images.end();) {
        if (it->path == path || !StillNamed(*it)) {
            ::close(it->fd);
            it = images.erase(it);
        } else {
            ++it;
        }
    }
}

// True when the path names an image this copy wrote.
bool OwnImage(const std::string& path) {
    for (const HeldImage& image : HeldImages())
        if (image.path == path && StillNamed(image)) return true;
    return false;
}

// A file found beside a program under a side file's name, as the side-file
// rules see it.
enum class SideFile {
    Missing,     // nothing is there
    Own,         // the device image this copy wrote
    DeviceFile,  // what a device image or a retained file holds, in no one's use
    Other,       // anything else: another program, another copy's image, a link, ...
};

// A device image (at most kLargestDeviceImage bytes) and a retained file
// (smaller still) are binary: they hold NUL bytes, which no program file
// holds. One that another copy holds with a flock is in its use.
SideFile LookAtSideFile(const std::string& path) {
    if (OwnImage(path)) return SideFile::Own;
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return errno == ENOENT ? SideFile::Missing : SideFile::Other;
    if (!S_ISREG(st.st_mode) || static_cast<std::uintmax_t>(st.st_size) > kLargestDeviceImage) return SideFile::Other;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return SideFile::Other;
    SideFile found = SideFile::Other;
    char bytes[kLargestDeviceImage + 1];
    struct stat held {};
    if (::fstat(fd, &held) == 0 && held.st_dev == st.st_dev && held.st_ino == st.st_ino) {
        const ssize_t n = ::pread(fd, bytes, sizeof bytes, 0);
        const bool binary = n > 0 && n <= static_cast<ssize_t>(kLargestDeviceImage) &&
                            std::memchr(bytes, '\0', static_cast<std::size_t>(n)) != nullptr;
        if (binary && ::flock(fd, LOCK_EX | LOCK_NB) == 0) found = SideFile::DeviceFile;
    }
    ::close(fd);
    return found;
}

}  // namespace

LockFileOpen& LockFileOpenFunction() {
    static LockFileOpen open = [](const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); };
    return open;
}

ProgramLockState& ProgramLocks() {
    static ProgramLockState state;
    return state;
}

std::string LockFilePath(const std::string& programPath) { return LockFileOf(ResolvedPath(programPath)); }

std::string GetLadFilePath(const std::string& programPath) {
    // A program opened read-only has its device image in this copy's private
    // folder; so has a program saved under its image file's name, one whose
    // name leaves no room for the image's, and one beside which another file
    // has that name. The emulator keeps its retained counters in RET.LAD
    // beside the image: another file of that name keeps the image away too.
    if (programPath.empty() || IsReadOnlyProgram(programPath)) return PrivateImage();
    const std::string beside = WithSideExtension(programPath, ".LAD");
    if (beside == programPath || beside.size() - NameStart(beside) > NAME_MAX) return PrivateImage();
    if (LookAtSideFile(beside) == SideFile::Other ||
        LookAtSideFile(JoinPath(FolderOf(beside), "RET.LAD")) == SideFile::Other)
        return PrivateImage();
    return beside;
}

std::string RetFilePath(const std::string& programPath) {
    return WithSideExtension(programPath, ".ret");
}

void HoldDeviceImage(const std::string& path) {
    Forget(path);
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return;
    }
    ::flock(fd, LOCK_EX | LOCK_NB);  // (a file system without flock: held all the same)
    HeldImages().push_back({path, st.st_dev, st.st_ino, fd});
}

void DeleteDeviceImage(const std::string& path) {
    const SideFile found = LookAtSideFile(path);
    if (found == SideFile::Own || found == SideFile::DeviceFile) ::unlink(path.c_str());
    Forget(path);
}

bool TryLockProgramFile(const std::string& programPath) {
    DropPendingLock();
    Refuse(LockRefusal::None);
    if (programPath.empty()) return false;
    return OpenAndLock(programPath, ProgramLocks().Pending);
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
    for (const std::string& side : {RetFilePath(programPath), WithSideExtension(programPath, ".LAD")})
        if (side != programPath) DeleteDeviceImage(side);
}

}  // namespace taleron
