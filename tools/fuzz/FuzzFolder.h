// A private folder for the files a driver reads and writes, made once per
// process under /tmp and removed with what it holds when the process ends.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace taleron::fuzz {

// The folder /tmp/<name>.XXXXXX of this process.
inline std::string PrivateFolder(const std::string& name) {
    std::string pattern = "/tmp/" + name + ".XXXXXX";
    std::vector<char> path(pattern.begin(), pattern.end());
    path.push_back('\0');
    if (!::mkdtemp(path.data())) std::abort();
    static std::vector<std::string> made;
    if (made.empty())
        std::atexit([] {
            std::error_code ignored;
            for (const std::string& folder : made) std::filesystem::remove_all(folder, ignored);
        });
    made.push_back(path.data());
    return made.back();
}

}  // namespace taleron::fuzz
