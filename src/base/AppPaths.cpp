/*
 * Finds and caches the two folders of the program. Each is worked out on its first call, kept in a
 * file-level optional and returned from there until ResetAppPathsForTesting empties both.
 * DataFolder also creates its folder with MakeFolders before caching it.
 */
#include "base/AppPaths.h"

#include <cerrno>
#include <cstdlib>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace taleron {
namespace {

std::optional<std::string> gProgramFolder;
std::optional<std::string> gDataFolder;

// mkdir -p with the given mode for the folders it creates.
void MakeFolders(const std::string& path, mode_t mode) {
    std::string part;
    for (std::size_t i = 0; i <= path.size(); ++i) {
        // For "/a/b" this creates "/a" and then "/a/b". Index 0 is skipped, so the root is never
        // created, and any failure other than EEXIST ends the walk.
        if (i == path.size() || (path[i] == '/' && i > 0)) {
            part = path.substr(0, i);
            if (::mkdir(part.c_str(), mode) != 0 && errno != EEXIST) return;
        }
    }
}

}  // namespace

std::string JoinPath(const std::string& folder, const std::string& name) {
    if (folder.empty()) return name;
    if (folder.back() == '/') return folder + name;
    return folder + "/" + name;
}

std::string ProgramFolder() {
    if (!gProgramFolder) {
        char buf[4096];
        ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
        // A failed readlink falls back to ".", and so does a path without a slash. "/app" gives
        // "/", and "/usr/bin/app" gives "/usr/bin".
        std::string exe = n > 0 ? std::string(buf, static_cast<std::size_t>(n)) : std::string(".");
        auto slash = exe.find_last_of('/');
        gProgramFolder = slash == std::string::npos ? std::string(".")
                         : slash == 0               ? std::string("/")
                                                    : exe.substr(0, slash);
    }
    return *gProgramFolder;
}

std::string DataFolder() {
    if (!gDataFolder) {
        std::string folder;
        if (const char* env = std::getenv("TALERON_DATA_DIR"); env && *env) {
            folder = env;
        } else if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
            folder = JoinPath(xdg, "Taleron");
        } else {
            const char* home = std::getenv("HOME");
            folder = JoinPath(JoinPath(home && *home ? home : "/tmp", ".local/share"), "Taleron");
        }
        while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
        MakeFolders(folder, 0700);
        gDataFolder = folder;
    }
    return *gDataFolder;
}

void ResetAppPathsForTesting() {
    gProgramFolder.reset();
    gDataFolder.reset();
}

}  // namespace taleron
