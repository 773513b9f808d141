// The lock of the current program file and the side files that belong to it.
//
// While a program with path P is open, this process holds P + ".temp" open
// with an exclusive flock, so a second copy of the application refuses to open
// or overwrite P. A lock file whose owner died holds no flock any more and is
// simply taken over. Releasing a program deletes its lock file and its side
// files: the device image file (GetLadFilePath) and the ".ret" file.
//
// The lock is the file's own, whatever name reaches it: P is resolved first
// (symbolic links followed), so the lock file lies beside the file itself, and
// the program file is held with a flock too, which a second copy meets through
// a hard link (the same device and inode) under another name.
//
// Side-file names are derived from the file name only: the extension is what
// follows the last "." of the file name, never a "." of a folder name.
#pragma once

#include <string>

namespace taleron {

// One lock taken for a program path.
struct ProgramFileLock {
    int LockFd = -1;        // the lock file, held open with an exclusive flock; -1 none
    int FileFd = -1;        // the program file itself, flocked as well; -1 when it had no file
    std::string Path;       // the program path the lock was taken for
    std::string Resolved;   // that path resolved (ResolvedPath); the lock file is beside it
};

// The lock this process holds for its program (Held), and the one just taken
// by TryLockProgramFile that the caller adopts once the old one is released
// (Pending).
struct ProgramLockState {
    ProgramFileLock Held;
    ProgramFileLock Pending;
    // The last lock refused was refused because the program's folder cannot
    // be written (not because another copy holds it).
    bool RefusedForWriteAccess = false;
    // The current program, opened read-only without a lock (its folder
    // cannot be written); empty when there is none.
    std::string ReadOnlyPath;
};
ProgramLockState& ProgramLocks();

// The lock file of a program path: P resolved, + ".temp".
std::string LockFilePath(const std::string& programPath);
// The device image file: P with the extension of its file name replaced by
// ".LAD" (appended when the name has none); for an empty P, a program opened
// read-only or one whose own extension is ".LAD", LAD.LAD in the data folder.
std::string GetLadFilePath(const std::string& programPath);
// The ".ret" side file, named like the device image file.
std::string RetFilePath(const std::string& programPath);

// Takes the lock of P into Pending (a lock still pending is dropped
// first). False, with nothing left open, when P is empty, the lock file cannot
// be created or another process holds it. This process holding P already
// counts as held by another: a second open of the current program is refused.
// RefusedForWriteAccess tells whether a refusal came from the folder.
bool TryLockProgramFile(const std::string& programPath);

// Takes the lock of P straight into Held (start-up). Nothing happens for
// an empty P. False when the lock cannot be taken.
bool LockProgramFile(const std::string& programPath);

// Makes the pending lock the held one, dropping a lock still held.
void AdoptPendingLock();

// Drops the pending lock: its lock file is deleted and closed.
void DropPendingLock();

// Releases the program P: when this process holds the lock of P, the lock file
// is deleted and closed and the side files of P are deleted. A path whose lock
// this process does not hold is left alone (it may be another copy's program),
// except that a lock still held for another path is dropped. Nothing is
// reported.
void ReleaseProgramFile(const std::string& programPath);

// Drops the held lock without touching the program's side files (a file that
// could not be read is not ours to clean up); a program opened read-only is
// forgotten.
void DropHeldLock();

// Makes P the current program opened read-only: no lock is held for it (its
// folder cannot be written), and a held lock of another program is dropped.
void OpenReadOnly(const std::string& programPath);
// True when P is the current program opened read-only.
bool IsReadOnlyProgram(const std::string& programPath);

// Deletes the device image file and the ".ret" file of P, when they are there
// (never P itself).
void DeleteSideFiles(const std::string& programPath);

// True when this process holds the lock of P, under this name or another
// that resolves to the same file.
bool HoldsProgramLock(const std::string& programPath);

// After a save of the held program, whose write put a new file in the place
// of the old: the flock of the program file moves to the new file.
void LockSavedProgramFile();

}  // namespace taleron
