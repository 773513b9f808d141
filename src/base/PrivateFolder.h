// A folder of this running copy of the program only, under the data folder,
// or in this user's folder in the system's temporary folder when the data
// folder cannot be written: what must never be shared with another copy (the
// undo history, the device image of a program that has no folder of its own to
// hold it) lives there.
#pragma once

#include <string>

namespace taleron {

// The folder, made (mode 0700) on first use and held with a flock while the
// process runs; on making it, the folders that copies which ended without
// removing theirs (a crash, a kill) left behind in either place are removed.
std::string PrivateFolder();

// Removes the folder with all it holds; done at exit. The next
// PrivateFolder() makes a new one.
void RemovePrivateFolder();

}  // namespace taleron
