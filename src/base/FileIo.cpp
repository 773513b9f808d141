#include "base/FileIo.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace taleron {
namespace {

std::string Describe(const char* what, const std::string& path, int err) {
    return std::string(what) + " " + path + ": " + std::strerror(err);
}

}  // namespace

bool ReadWholeFile(const std::string& path, std::string& bytes, std::string& error) {
    bytes.clear();
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = Describe("Cannot open", path, errno);
        return false;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        int err = errno ? errno : EISDIR;
        if (S_ISDIR(st.st_mode)) err = EISDIR;
        ::close(fd);
        error = Describe("Cannot read", path, err);
        return false;
    }
    bytes.reserve(static_cast<std::size_t>(st.st_size));
    char buf[65536];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            int err = errno;
            ::close(fd);
            error = Describe("Cannot read", path, err);
            return false;
        }
        if (n == 0) break;
        bytes.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return true;
}

std::string FolderOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash);
}

FlushFunction& FileFlushFunction() {
    static FlushFunction flush = &::fsync;
    return flush;
}

bool WriteFileAtomically(const std::string& path, const std::string& bytes, std::string& error, WriteMode writeMode) {
    auto slash = path.find_last_of('/');
    std::string folder = FolderOf(path);
    std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    std::string tmpl = (folder == "/" ? std::string("/") : folder + "/") + "." + base + ".XXXXXX";

    // Keep the mode of the file being replaced; a new file gets 0666 less umask.
    mode_t mode = 0;
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) {
            error = Describe("Cannot write", path, EISDIR);
            return false;
        }
        mode = st.st_mode & 07777;
        // A file nobody may write is not replaced, even by a user who could.
        if ((mode & 0222) == 0) {
            error = Describe("Cannot write", path, EACCES);
            return false;
        }
    } else {
        mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }

    int fd = ::mkostemp(tmpl.data(), O_CLOEXEC);
    if (fd < 0) {
        error = Describe("Cannot write", path, errno);
        return false;
    }
    auto fail = [&](int err) {
        ::close(fd);
        ::unlink(tmpl.c_str());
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
    if (::close(fd) != 0) {
        int err = errno;
        ::unlink(tmpl.c_str());
        error = Describe("Cannot write", path, err);
        return false;
    }
    if (::rename(tmpl.c_str(), path.c_str()) != 0) {
        int err = errno;
        ::unlink(tmpl.c_str());
        error = Describe("Cannot write", path, err);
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
    return true;
}

}  // namespace taleron
