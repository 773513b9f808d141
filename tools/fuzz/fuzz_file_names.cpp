// libFuzzer driver for the file names the program is given from outside: the
// command line at start-up and a file dropped on the editor. Byte 0 chooses
// the way in (bit 0 a drop, else the command line; bits 1 and 2 a double
// quote before and after it; bit 3 the name from the root of the folder
// below); the rest is the name. The names are taken inside a private folder
// that holds programs under several names, an empty file, a damaged file and
// a folder named like a program, so the file commands open, refuse, lock and
// at exit release real files. Whatever the name, nothing may crash; a
// program that opened has its own title and lock; and after the program is
// released every file of the folder is still there with its content.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "FuzzSupport.h"
#include "document/FileCommands.h"
#include "document/ProgramFile.h"
#include "document/ProgramLock.h"
#include "document/ProgramModel.h"

namespace {

using namespace taleron;
using fuzz::Check;

std::string ReadAll(const std::string& path) {
    std::string bytes;
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
        char buffer[4096];
        for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) bytes.append(buffer, n);
        std::fclose(f);
    }
    return bytes;
}

// The private folder and what it holds: file name (relative) to content.
struct Folder {
    std::string root;
    int outside = -1;  // the working folder of the fuzzer
    std::map<std::string, std::string> files;
    std::set<std::string> folders{"sub", "dir.q53", "data"};
};

Folder& TheFolder() {
    static Folder folder;
    return folder;
}

// Removes what the run left beside the folder's own files (lock files and
// the like); the folders themselves stay.
void RemoveExtras(const Folder& folder, const std::string& sub) {
    const std::string path = sub.empty() ? folder.root : folder.root + "/" + sub;
    DIR* dir = ::opendir(path.c_str());
    if (!dir) return;
    while (dirent* e = ::readdir(dir)) {
        const std::string name = e->d_name;
        if (name == "." || name == "..") continue;
        const std::string relative = sub.empty() ? name : sub + "/" + name;
        if (folder.files.count(relative) || folder.folders.count(relative)) continue;
        ::unlink((path + "/" + name).c_str());
    }
    ::closedir(dir);
}

// A name that would leave the folder through "..".
bool LeavesFolder(const std::string& name) {
    size_t start = 0;
    while (start <= name.size()) {
        const size_t end = name.find('/', start);
        const size_t stop = end == std::string::npos ? name.size() : end;
        if (name.compare(start, stop - start, "..") == 0 && stop - start == 2) return true;
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Folder& folder = TheFolder();
    folder.root = fuzz::PrivateFolder("fuzz_file_names");
    folder.outside = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder.outside < 0) std::abort();
    for (const std::string& sub : folder.folders)
        if (::mkdir((folder.root + "/" + sub).c_str(), 0700) != 0) std::abort();
    ::setenv("TALERON_DATA_DIR", (folder.root + "/data").c_str(), 1);
    InitFileCommands();

    ProgramModel doc;
    NewProgram(doc);
    doc.ProgramTitle = "fuzz";
    const std::string program = folder.root + "/prog.q53";
    if (!SaveProgramFile(doc, program)) std::abort();
    const std::string text = ReadAll(program);
    // Programs under several names; none is a side file of another (the
    // image and ".ret" files of a program go when it is released).
    for (const char* name : {"prog.q53", "prog.w53", "prog.q50", "noext", "image.LAD", "retained.ret", "my prog.q53",
                             "sub/prog.q53"})
        folder.files[name] = text;
    folder.files["empty.q53"] = "";
    folder.files["damaged.q53"] = text.substr(0, text.size() / 3) + std::string(40, '\x7f');
    for (const auto& [name, content] : folder.files) fuzz::WriteFile(folder.root + "/" + name, content.data(), content.size());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const uint8_t how = data[0];
    const std::string name(reinterpret_cast<const char*>(data + 1), size - 1);
    // Neither a command line nor a dropped file's name holds a NUL byte.
    if (name.find('\0') != std::string::npos || LeavesFolder(name)) return 0;
    const Folder& folder = TheFolder();
    // Every question is answered No.
    fuzz::AnsweringMessages messages(~0u);

    // A name that does not start at the root is taken in the folder.
    if (::chdir(folder.root.c_str()) != 0) std::abort();
    static ProgramModel doc;
    doc = ProgramModel();
    FileCommands() = FileCommandState();
    NewProgram(doc);
    const std::string path = (how & 8) || (how & 1) ? folder.root + "/" + name : name;
    if (how & 1) {
        // A drop always names the file from the root.
        OpenDroppedFile(path, doc);
    } else {
        const std::string commandLine = (how & 2 ? "\"" : "") + path + (how & 4 ? "\"" : "");
        if (OpenFileFromCommandLine(commandLine)) LoadStartupProgram(doc);
    }
    if (!doc.ProgramPath.empty()) {
        Check(doc.ProgramTitle == TitleOfPath(doc.ProgramPath));
        Check(HoldsProgramLock(doc.ProgramPath) || IsReadOnlyProgram(doc.ProgramPath));
    }

    // The exit: the program and the file of the command line are released.
    ReleaseProgramFile(doc.ProgramPath);
    ReleaseProgramFile(FileCommands().CommandLineFile);
    DropPendingLock();
    DropHeldLock();
    for (const auto& [file, content] : folder.files) {
        struct stat st {};
        const std::string at = folder.root + "/" + file;
        Check(::lstat(at.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ReadAll(at) == content);
    }
    for (const std::string& sub : folder.folders) RemoveExtras(folder, sub);
    RemoveExtras(folder, "");
    if (::fchdir(folder.outside) != 0) std::abort();
    return 0;
}
