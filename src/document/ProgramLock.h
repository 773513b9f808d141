// The lock of the current program file and the side files that belong to it.
//
// While a program with path P is open, this process holds P + ".temp" open
// with an exclusive flock, so a second copy of the application refuses to open
// or overwrite P. A lock file whose owner died holds no flock any more and is
// simply taken over. A name too long to take ".temp" gives its lock file a
// shortened name of its own.
//
// The lock is the file's own, whatever name reaches it: P is resolved first
// (symbolic links followed), so the lock file lies beside the file itself, and
// the program file is held with a flock too, which a second copy meets through
// a hard link (the same device and inode) under another name.
//
// The side files of P are the device image file (GetLadFilePath) and the
// ".ret" file. Their names are derived from the file name only: the extension
// is what follows the last "." of the file name, never a "." of a folder name.
// A file under such a name is written over or deleted only when it truly is a
// side file: the image this copy wrote, or a file found there that holds what
// a device image or a retained file holds and that no other copy uses; never
// another program saved under that name.
#pragma once

#include <cstddef>
#include <string>
#include <sys/types.h>

namespace taleron {

// One lock taken for a program path.
struct ProgramFileLock {
    int LockFd = -1;        // the lock file, held open with an exclusive flock; -1 none
    int FileFd = -1;        // the program file itself, flocked as well; -1 when it had no file
    std::string Path;       // the program path the lock was taken for
    std::string Resolved;   // that path resolved (ResolvedPath); the lock file is beside it
};

// Why the last lock was not taken.
enum class LockRefusal {
    None,               // it was taken (or nothing was asked)
    HeldByAnother,      // another copy of the application holds it: "already opened"
    FolderNotWritable,  // the program's folder cannot be written
    Failed,             // the lock file cannot be made for another reason, told in RefusalText
};

// The lock this process holds for its program (Held), and the one just taken
// by TryLockProgramFile that the caller adopts once the old one is released
// (Pending).
struct ProgramLockState {
    ProgramFileLock Held;
    ProgramFileLock Pending;
    LockRefusal Refusal = LockRefusal::None;
    // For Failed: "Cannot lock " + the program path + ": " + what failed.
    std::string RefusalText;
    // The current program, opened read-only without a lock (its folder
    // cannot be written); empty when there is none.
    std::string ReadOnlyPath;
};
ProgramLockState& ProgramLocks();

// The largest device image file: the emulator's memory file ends with the
// spare copy of its settings, at byte 8180.
inline constexpr std::size_t kLargestDeviceImage = 8180;

// The lock file of a program path: P resolved, + ".temp" (its name shortened,
// see above, when it would be longer than a file name may be).
std::string LockFilePath(const std::string& programPath);
// The device image file this copy uses for P: P with the extension of its file
// name replaced by ".LAD" (appended when the name has none), when nothing is
// there or a side file is (see above), and the same holds for RET.LAD beside
// it, where the emulator keeps its retained counters; otherwise, and for an
// empty P, a program opened read-only, one whose own extension is ".LAD" or
// one whose image name would be too long, LAD.LAD in this copy's private
// folder, which no other copy shares.
std::string GetLadFilePath(const std::string& programPath);
// The ".ret" side file, named like the device image file.
std::string RetFilePath(const std::string& programPath);

// The image file at path has just been written by this copy: it is held
// (with a flock, which other copies see) as this copy's own until
// DeleteDeviceImage.
void HoldDeviceImage(const std::string& path);
// Deletes the device image file at path when it is a side file (this copy's
// own image, or one found there); this copy lets go of it in any case.
void DeleteDeviceImage(const std::string& path);

// Takes the lock of P into Pending (a lock still pending is dropped
// first). False, with nothing left open, when P is empty or the lock cannot
// be had; Refusal says why. This process holding P already counts as held by
// another: a second open of the current program is refused.
bool TryLockProgramFile(const std::string& programPath);

// Takes the lock of P straight into Held (start-up). Nothing happens for
// an empty P. False when the lock cannot be taken; Refusal says why.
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

// Deletes the side files of P that are there and truly side files (never P
// itself).
void DeleteSideFiles(const std::string& programPath);

// True when this process holds the lock of P, under this name or another
// that resolves to the same file.
bool HoldsProgramLock(const std::string& programPath);

// The open of a lock file (open(2)); tests put a failing one in its place to
// see a lock file that cannot be made.
using LockFileOpen = int (*)(const char* path, int flags, mode_t mode);
LockFileOpen& LockFileOpenFunction();

// After a save of the held program, whose write put a new file in the place
// of the old: the flock of the program file moves to the new file.
void LockSavedProgramFile();

}  // namespace taleron
