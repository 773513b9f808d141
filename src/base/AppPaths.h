// The two folders of the program: the program folder (where the executable and
// its read-only files live) and the per-user data folder, where everything the
// program writes goes (Config.ini, def.txt, LAD.LAD, x.txt, snapshots, ...).
#pragma once

#include <string>

namespace taleron {

// Folder of the running executable, without a trailing slash.
std::string ProgramFolder();

// Per-user writable folder, created with mode 0700 on first use:
// $TALERON_DATA_DIR when set, else $XDG_DATA_HOME/Taleron, else ~/.local/share/Taleron.
std::string DataFolder();

// Forgets the cached folders so that a changed environment takes effect (tests).
void ResetAppPathsForTesting();

// Joins a folder and a file name with one "/".
std::string JoinPath(const std::string& folder, const std::string& name);

}  // namespace taleron
