#include "base/PrivateFolder.h"

#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "base/AppPaths.h"

namespace taleron {
namespace {

std::string gPrivateFolder;
int gPrivateFolderLock = -1;  // held open, flocked, while this process runs

// The folders are named "history-" and six characters.
constexpr const char* kPrivatePrefix = "history-";

int OpenFolder(const std::string& path) { return ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC); }

// Takes the folder as this process's own: held open and flocked for as long
// as the process lives. The lock tells other copies that its owner still
// runs, and it goes by itself when the process ends, however it ends. False
// when another copy has swept the folder away or is sweeping it.
bool LockOwnFolder(const std::string& folder) {
    int fd = OpenFolder(folder);
    if (fd < 0) return false;  // another copy swept it away already
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
        ::close(fd);  // another copy is sweeping it away
        return false;
    }
    // (A file system without flock leaves the folder unlocked; no copy
    // can lock it then, so none removes it.)
    struct stat st {};
    if (::fstat(fd, &st) != 0 || st.st_nlink == 0) {
        ::close(fd);  // swept away between our open and our lock
        return false;
    }
    gPrivateFolderLock = fd;
    return true;
}

// A new private folder under the data folder, locked as this process's own.
// When no unique name can be made, the folder named for the process id,
// locked the same way where it can be.
std::string MakePrivateFolder() {
    for (int attempt = 0; attempt < 10; ++attempt) {
        std::string tmpl = JoinPath(DataFolder(), std::string(kPrivatePrefix) + "XXXXXX");
        if (!::mkdtemp(tmpl.data())) break;
        if (LockOwnFolder(tmpl)) return tmpl;
    }
    std::string fallback = JoinPath(DataFolder(), kPrivatePrefix + std::to_string(::getpid()));
    ::mkdir(fallback.c_str(), 0700);
    LockOwnFolder(fallback);
    return fallback;
}

// Removes the private folders that copies of the program left when they
// ended without removing them (a crash, a kill): a folder whose lock can be
// taken has no running owner. A running copy's folder is locked and stays.
void RemoveEndedFolders(const std::string& own) {
    DIR* dir = ::opendir(DataFolder().c_str());
    if (!dir) return;
    std::vector<std::string> folders;
    while (dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name.rfind(kPrivatePrefix, 0) == 0) folders.push_back(JoinPath(DataFolder(), name));
    }
    ::closedir(dir);
    for (const std::string& folder : folders) {
        if (folder == own) continue;
        int fd = OpenFolder(folder);
        if (fd < 0) continue;
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            std::error_code ignored;
            std::filesystem::remove_all(folder, ignored);
        }
        ::close(fd);
    }
}

}  // namespace

std::string PrivateFolder() {
    if (gPrivateFolder.empty()) {
        gPrivateFolder = MakePrivateFolder();
        RemoveEndedFolders(gPrivateFolder);
        static bool registered = false;
        if (!registered) std::atexit(RemovePrivateFolder);
        registered = true;
    }
    return gPrivateFolder;
}

void RemovePrivateFolder() {
    if (gPrivateFolder.empty()) return;
    std::error_code ignored;
    std::filesystem::remove_all(gPrivateFolder, ignored);
    if (gPrivateFolderLock >= 0) ::close(gPrivateFolderLock);
    gPrivateFolderLock = -1;
    gPrivateFolder.clear();
}

}  // namespace taleron
