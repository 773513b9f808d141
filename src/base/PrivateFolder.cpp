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

// A new private folder in `parent`, locked as this process's own; "" when
// none can be made there.
std::string MakePrivateFolderIn(const std::string& parent) {
    for (int attempt = 0; attempt < 10; ++attempt) {
        std::string tmpl = JoinPath(parent, std::string(kPrivatePrefix) + "XXXXXX");
        if (!::mkdtemp(tmpl.data())) return {};
        if (LockOwnFolder(tmpl)) return tmpl;
    }
    return {};
}

// The system's temporary folder: $TMPDIR when it names one by its full path,
// else /tmp.
std::string TemporaryFolder() {
    const char* env = std::getenv("TMPDIR");
    std::string folder = env && *env == '/' ? env : "/tmp";
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return folder;
}

// This user's folder in the temporary folder, which holds the private folders
// when the data folder cannot: made (mode 0700) when `make`, and taken only
// when it is a folder of this user that nobody else may enter, since anyone
// may put a name there first. "" when there is none to take.
std::string TemporaryParent(bool make) {
    const std::string parent = JoinPath(TemporaryFolder(), "Taleron-" + std::to_string(::geteuid()));
    if (make) ::mkdir(parent.c_str(), 0700);
    struct stat st {};
    if (::lstat(parent.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid() ||
        (st.st_mode & 077) != 0)
        return {};
    return parent;
}

// A new private folder, locked as this process's own: under the data folder,
// or, when none can be made there (a read-only data folder, a full disk), in
// this user's folder in the temporary folder. When neither can be had, the
// folder named for the process id under the data folder, locked the same way
// where it can be.
std::string MakePrivateFolder() {
    std::string folder = MakePrivateFolderIn(DataFolder());
    if (folder.empty()) {
        const std::string parent = TemporaryParent(true);
        if (!parent.empty()) folder = MakePrivateFolderIn(parent);
    }
    if (!folder.empty()) return folder;
    std::string fallback = JoinPath(DataFolder(), kPrivatePrefix + std::to_string(::getpid()));
    ::mkdir(fallback.c_str(), 0700);
    LockOwnFolder(fallback);
    return fallback;
}

// Removes the private folders that copies of the program left when they
// ended without removing them (a crash, a kill): a folder whose lock can be
// taken has no running owner. A running copy's folder is locked and stays.
void RemoveEndedFolders(const std::string& parent, const std::string& own) {
    DIR* dir = ::opendir(parent.c_str());
    if (!dir) return;
    std::vector<std::string> folders;
    while (dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name.rfind(kPrivatePrefix, 0) == 0) folders.push_back(JoinPath(parent, name));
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
        // Wherever this copy's folder is, those left in either place go.
        RemoveEndedFolders(DataFolder(), gPrivateFolder);
        if (const std::string parent = TemporaryParent(false); !parent.empty())
            RemoveEndedFolders(parent, gPrivateFolder);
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
