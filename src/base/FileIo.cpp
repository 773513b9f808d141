#include "base/FileIo.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <new>
#include <string_view>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "base/StringTable.h"

namespace taleron {
namespace {

std::string Describe(const char* what, const std::string& path, int err) {
    return std::string(what) + " " + path + ": " + std::strerror(err);
}

std::string NameOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The folder as the start of a path inside it.
std::string Inside(const std::string& folder) { return folder == "/" ? folder : folder + "/"; }

bool TooLarge(const struct stat& st, std::size_t maxSize) {
    return static_cast<std::uintmax_t>(st.st_size) > maxSize;
}

// The temporary file of a write of "name" is "." + name + kTemporaryMark and
// six characters that make it unique: hidden, beside its file, and known as
// this program's own by its name. The name is cut where the whole would be
// longer than a file name may be (two files whose long names begin alike
// then share the leftovers' clean-up; a running write keeps its own).
constexpr std::string_view kTemporaryMark = ".taleron-";
constexpr std::size_t kUniqueChars = 6;

std::string TemporaryPrefix(const std::string& name) {
    constexpr std::size_t kNameRoom = NAME_MAX - 1 - kTemporaryMark.size() - kUniqueChars;
    return "." + name.substr(0, kNameRoom) + std::string(kTemporaryMark);
}

bool IsTemporaryOf(const std::string& entry, const std::string& name) {
    const std::string prefix = TemporaryPrefix(name);
    if (entry.size() != prefix.size() + kUniqueChars || entry.compare(0, prefix.size(), prefix) != 0) return false;
    for (std::size_t i = prefix.size(); i < entry.size(); ++i)
        if (!std::isalnum(static_cast<unsigned char>(entry[i]))) return false;
    return true;
}

// Creates the temporary file of a write, held with a flock until the write
// has renamed it, so that the clean-up of another write leaves it alone. That
// clean-up may have taken it between its creation and our flock and removed
// it; then another one is made.
int CreateTemporary(const std::string& folder, const std::string& name, std::string& temporary) {
    for (int attempt = 0; attempt < 5; ++attempt) {
        temporary = Inside(folder) + TemporaryPrefix(name) + "XXXXXX";
        const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
        if (fd < 0) return -1;
        // (Where the file system has no flock, no clean-up can take it either.)
        while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {
        }
        struct stat st {};
        if (::fstat(fd, &st) == 0 && st.st_nlink > 0) return fd;
        ::close(fd);
    }
    errno = EEXIST;
    return -1;
}

// Removes the temporary files that interrupted writes of `name` left in the
// folder (a crash, a kill): regular files of this user with the marked name
// that no running write holds.
void RemoveLeftoverTemporaries(const std::string& folder, const std::string& name) {
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return;
    std::vector<std::string> leftovers;
    while (dirent* entry = ::readdir(dir))
        if (IsTemporaryOf(entry->d_name, name)) leftovers.push_back(Inside(folder) + entry->d_name);
    ::closedir(dir);
    for (const std::string& path : leftovers) {
        const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat held {}, named {};
        // Deleted while held, and only when the name still is the file held.
        if (::fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && held.st_uid == ::geteuid() &&
            ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::lstat(path.c_str(), &named) == 0 &&
            named.st_dev == held.st_dev && named.st_ino == held.st_ino)
            ::unlink(path.c_str());
        ::close(fd);
    }
}

// Whether the file that is there (st) may be replaced by a write of path.
bool Replaceable(const struct stat& st, const std::string& path, std::string& error) {
    if (S_ISDIR(st.st_mode)) {
        error = Describe("Cannot write", path, EISDIR);
        return false;
    }
    // A named pipe or a device keeps its place: it is no file to replace.
    if (!S_ISREG(st.st_mode)) {
        error = "Cannot write " + path + ": Not a regular file";
        return false;
    }
    // A file nobody may write is not replaced, even by a user who could.
    if ((st.st_mode & 0222) == 0) {
        error = Describe("Cannot write", path, EACCES);
        return false;
    }
    return true;
}

}  // namespace

bool CheckWriteTarget(const std::string& path, std::string& error) {
    struct stat st {};
    return ::stat(path.c_str(), &st) != 0 || Replaceable(st, path, error);
}

std::string UnableToOpenFileText(const std::string& path) { return ResText(4226) + "\r\n" + path; }

bool ReadWholeFile(const std::string& path, std::string& bytes, std::string& error, std::size_t maxSize) {
    bytes.clear();
    auto refuse = [&] {
        bytes.clear();
        bytes.shrink_to_fit();
        error = UnableToOpenFileText(path);
        return false;
    };
    // Looked at before it is opened: the open of a named pipe waits for a
    // writer, and a device may act on being opened.
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        error = Describe("Cannot open", path, errno);
        return false;
    }
    if (!S_ISREG(st.st_mode) || TooLarge(st, maxSize)) return refuse();
    // Opened without waiting all the same, and looked at again: the name may
    // stand for another file by now.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        error = Describe("Cannot open", path, errno);
        return false;
    }
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || TooLarge(st, maxSize)) {
        ::close(fd);
        return refuse();
    }
    try {
        bytes.reserve(static_cast<std::size_t>(st.st_size));
        char buf[65536];
        for (;;) {
            const ssize_t n = ::read(fd, buf, sizeof buf);
            if (n < 0) {
                if (errno == EINTR) continue;
                const int err = errno;
                ::close(fd);
                bytes.clear();
                error = Describe("Cannot read", path, err);
                return false;
            }
            if (n == 0) break;
            if (bytes.size() + static_cast<std::size_t>(n) > maxSize) {  // it grew meanwhile
                ::close(fd);
                return refuse();
            }
            bytes.append(buf, static_cast<std::size_t>(n));
        }
    } catch (const std::bad_alloc&) {
        ::close(fd);
        return refuse();
    }
    ::close(fd);
    return true;
}

std::string FolderOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash);
}

std::string ResolvedPath(const std::string& path) {
    if (path.empty()) return path;
    char resolved[PATH_MAX];
    if (::realpath(path.c_str(), resolved)) return resolved;
    if (::realpath(FolderOf(path).c_str(), resolved)) return Inside(resolved) + NameOf(path);
    return path;
}

void IgnoreFileSizeSignal() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    ::sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGXFSZ, &ignore, nullptr);
}

FlushFunction& FileFlushFunction() {
    static FlushFunction flush = &::fsync;
    return flush;
}

bool WriteFileAtomically(const std::string& path, const std::string& bytes, std::string& error, WriteMode writeMode) {
    // Through a symbolic link its target is written; the link stays.
    const std::string target = ResolvedPath(path);
    const std::string folder = FolderOf(target);
    const std::string name = NameOf(target);

    // Keep the mode of the file being replaced; a new file gets 0666 less umask.
    mode_t mode = 0;
    struct stat st {};
    if (::stat(target.c_str(), &st) == 0) {
        if (!Replaceable(st, path, error)) return false;
        mode = st.st_mode & 07777;
    } else {
        mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }

    std::string temporary;
    const int fd = CreateTemporary(folder, name, temporary);
    if (fd < 0) {
        error = Describe("Cannot write", path, errno);
        return false;
    }
    auto fail = [&](int err) {
        ::unlink(temporary.c_str());
        ::close(fd);
        error = Describe("Cannot write", path, err);
        return false;
    };
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return fail(errno);
        }
        done += static_cast<std::size_t>(n);
    }
    if (::fchmod(fd, mode) != 0) return fail(errno);
    const bool durable = writeMode == WriteMode::Durable;
    // The new bytes reach the disk before the new name points at them.
    if (durable && FileFlushFunction()(fd) != 0) return fail(errno);
    // Closed (which reports what the file system could not write) and then
    // renamed while a second descriptor still holds the flock, so no
    // clean-up takes it on the way.
    const int held = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (held < 0) return fail(errno);
    if (::close(fd) != 0) {
        const int err = errno;
        ::unlink(temporary.c_str());
        ::close(held);
        error = Describe("Cannot write", path, err);
        return false;
    }
    const bool renamed = ::rename(temporary.c_str(), target.c_str()) == 0;
    const int renameErrno = errno;
    if (!renamed) ::unlink(temporary.c_str());
    ::close(held);
    if (!renamed) {
        error = Describe("Cannot write", path, renameErrno);
        return false;
    }
    // Then the folder, which holds the new name. The new file is in place by
    // now, so the write has succeeded whatever this flush says: it only makes
    // the new name survive a power cut where the system allows it.
    if (durable) {
        int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dir >= 0) {
            FileFlushFunction()(dir);
            ::close(dir);
        }
    }
    RemoveLeftoverTemporaries(folder, name);
    return true;
}

}  // namespace taleron
