// The lock of the current program file and the side files that belong to it.
//
// While a program with path P is open, this process holds P + ".temp" open
// with an exclusive flock, so a second copy of the application refuses to open
// or overwrite P. A lock file whose owner died holds no flock any more and is
// simply taken over. Releasing a program deletes its lock file and its side
// files: the device image file (GetLadFilePath) and the ".ret" file.
//
// Side-file names are derived from the file name only: the extension is what
// follows the last "." of the file name, never a "." of a folder name.
#pragma once

#include <string>

namespace taleron {

// The lock this process holds for its program, and the one just taken by
// TryLockProgramFile that the caller adopts once the old one is released.
struct ProgramLockState {
    int LockFileNo = -1;          // descriptor of the held lock file, -1 none
    std::string LockedPath;       // program path the held lock belongs to
    int PendingLockFileNo = -1;   // descriptor taken by TryLockProgramFile
    std::string PendingPath;
    // The last lock refused was refused because the program's folder cannot
    // be written (not because another copy holds it).
    bool RefusedForWriteAccess = false;
    // The current program, opened read-only without a lock (its folder
    // cannot be written); empty when there is none.
    std::string ReadOnlyPath;
};
ProgramLockState& ProgramLocks();

// The lock file of a program path: P + ".temp".
std::string LockFilePath(const std::string& programPath);
// The device image file: P with the extension of its file name replaced by
// ".LAD" (appended when the name has none); for an empty P, a program opened
// read-only or one whose own extension is ".LAD", LAD.LAD in the data folder.
std::string GetLadFilePath(const std::string& programPath);
// The ".ret" side file, named like the device image file.
std::string RetFilePath(const std::string& programPath);

// Takes the lock of P into PendingLockFileNo (a lock still pending is dropped
// first). False, with nothing left open, when P is empty, the lock file cannot
// be created or another process holds it. This process holding P already
// counts as held by another: a second open of the current program is refused.
// RefusedForWriteAccess tells whether a refusal came from the folder.
bool TryLockProgramFile(const std::string& programPath);

// Takes the lock of P straight into LockFileNo (start-up). Nothing happens for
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

// True when this process holds the lock of P.
bool HoldsProgramLock(const std::string& programPath);

}  // namespace taleron
