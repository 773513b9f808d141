// Whole-file reads and safe whole-file writes. A write goes to a temporary file
// in the target's folder and is then renamed over the target, so a failure at
// any point leaves the previous file whole. A durable write also flushes the
// new file to the disk before the rename and, where the system allows it, the
// folder after it, so that once it has succeeded a power cut keeps the new file.
#pragma once

#include <cstddef>
#include <string>

namespace taleron {

// The folder part of a path: "." for a bare name, "/" for a file in the root.
std::string FolderOf(const std::string& path);

// "Unable to open file." with the path on the line below it.
std::string UnableToOpenFileText(const std::string& path);

// No file this program reads is larger than this; readers of a format with a
// smaller largest file pass their own bound.
inline constexpr std::size_t kReadLimit = 16u << 20;

// Reads the whole file. Only a regular file of at most maxSize bytes is read:
// anything else (a named pipe, a device, a folder) is refused without being
// waited on, and a larger file before any of it is read; the description is
// then UnableToOpenFileText. On failure returns false and a description in
// error.
bool ReadWholeFile(const std::string& path, std::string& bytes, std::string& error,
                   std::size_t maxSize = kReadLimit);

enum class WriteMode {
    Durable,  // the user's files: flushed to the disk
    Scratch,  // files a power cut may lose (undo snapshots, written on every edit)
};

// Replaces the file at path with bytes. On failure returns false and a
// description in error; the file at path is then unchanged. A symbolic link at
// path stays: the file it points to is replaced. After a successful write the
// temporary files that earlier writes of the same file left behind (a crash,
// a kill) are removed; a write still running in another process keeps its own.
bool WriteFileAtomically(const std::string& path, const std::string& bytes, std::string& error,
                         WriteMode mode = WriteMode::Durable);

// Whether a write may replace what is at path: nothing, or a regular file
// (also at the end of a symbolic link) that someone may write. A folder, a
// named pipe, a device or a file nobody may write is refused: false, with the
// description a write of it gives ("Cannot write" and the path).
bool CheckWriteTarget(const std::string& path, std::string& error);

// The file a path names: symbolic links followed, "." and ".." resolved. A
// file that does not exist yet is named within its resolved folder; a path
// whose folder cannot be resolved either is given back as it is.
std::string ResolvedPath(const std::string& path);

// A file-size limit (ulimit -f) then makes a write fail with "File too large"
// instead of ending the process. Start-up calls it.
void IgnoreFileSizeSignal();

// The flush of a file or folder descriptor to the disk (fsync); tests put a
// recorder in its place to see the order of the steps.
using FlushFunction = int (*)(int fd);
FlushFunction& FileFlushFunction();

}  // namespace taleron
