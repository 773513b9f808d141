// Whole-file reads and safe whole-file writes. A write goes to a temporary file
// in the target's folder and is then renamed over the target, so a failure at
// any point leaves the previous file whole. A durable write also flushes the
// new file to the disk before the rename and, where the system allows it, the
// folder after it, so that once it has succeeded a power cut keeps the new file.
#pragma once

#include <string>

namespace taleron {

// The folder part of a path: "." for a bare name, "/" for a file in the root.
std::string FolderOf(const std::string& path);

// Reads the whole file. On failure returns false and a description in error.
bool ReadWholeFile(const std::string& path, std::string& bytes, std::string& error);

enum class WriteMode {
    Durable,  // the user's files: flushed to the disk
    Scratch,  // files a power cut may lose (undo snapshots, written on every edit)
};

// Replaces the file at path with bytes. On failure returns false and a
// description in error; the file at path is then unchanged.
bool WriteFileAtomically(const std::string& path, const std::string& bytes, std::string& error,
                         WriteMode mode = WriteMode::Durable);

// The flush of a file or folder descriptor to the disk (fsync); tests put a
// recorder in its place to see the order of the steps.
using FlushFunction = int (*)(int fd);
FlushFunction& FileFlushFunction();

}  // namespace taleron
