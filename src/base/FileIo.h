// Whole-file reads and safe whole-file writes. A write goes to a temporary file
// in the target's folder and is then renamed over the target, so a failure at
// any point leaves the previous file whole. (No fsync: every edit writes an undo
// snapshot through here, and the rename already replaces the file atomically.)
#pragma once

#include <string>

namespace taleron {

// Reads the whole file. On failure returns false and a description in error.
bool ReadWholeFile(const std::string& path, std::string& bytes, std::string& error);

// Replaces the file at path with bytes. On failure returns false and a
// description in error; the file at path is then unchanged.
bool WriteFileAtomically(const std::string& path, const std::string& bytes, std::string& error);

}  // namespace taleron
