// The program text file: one line-oriented format for program files (.q53 and
// the older .w53), the autosave def.txt, the mail attachment and the undo and
// redo snapshots. The current layout has 813 lines; older files (without a
// version line, or without the compare blocks) are read and converted.
#pragma once

#include <string>

#include "base/CodePage.h"
#include "base/FileIo.h"
#include "document/ProgramModel.h"

namespace taleron {

// Version of this program as it is written into the first line of a file.
inline constexpr const char* kAppVersionText = "4.1.20";

// The largest program file read. The writer's largest file is about 190 KB:
// 813 lines with every field at its longest (600-character line comments,
// 50-character element comments, a path of 4096 bytes); a file beyond this
// bound cannot be a program file and is refused before it is read.
inline constexpr std::size_t kLargestProgramFile = 1u << 20;

// The bytes of the file for a document (current layout, CR LF line ends).
std::string ProgramFileText(const ProgramModel& doc, CodePage cp);

// Outcome of reading a file's bytes into a document.
struct ProgramFileReadResult {
    bool ok = false;
    std::string failure;  // what went wrong, for diagnostics
};

// Reads file bytes into doc, item by item. On failure the fields read before
// it keep the values read and all others keep their previous values. The title
// and path are taken from the file only when restoreTitleAndPath is set, and
// then only a path Save may write to: absolute, ending in ".q53", ".w53" or
// ".q50", in a folder that is there; any other leaves the program untitled.
ProgramFileReadResult ParseProgramFile(ProgramModel& doc, const std::string& bytes, CodePage cp,
                                       bool restoreTitleAndPath);

// Writes doc to path as SaveProgramFile does, without a message: on failure
// returns false and the failure's description in error.
bool WriteProgramFile(const ProgramModel& doc, const std::string& path, std::string& error,
                      WriteMode mode = WriteMode::Durable);

// Writes doc to path in the current layout, through a temporary file renamed
// over the target (flushed to the disk unless mode is Scratch). A failure
// shows its description and returns false; the previous file at path is then
// unchanged.
bool SaveProgramFile(const ProgramModel& doc, const std::string& path, WriteMode mode = WriteMode::Durable);

// Whether a program file may be written at path (CheckWriteTarget); a refusal
// is shown as SaveProgramFile shows a failed write.
bool ProgramFileTargetWritable(const std::string& path);

// Reads the file at path into doc. A failure shows "Unable to open file." with
// the path on its own line and returns false. The title and path are restored only
// from the autosave file def.txt of the data folder. Nothing else is shown: doc
// may be a copy that is taken later or never, so what the windows show of the
// program (the model in the toolbox and the status bar) is brought up to date
// by the caller once the program read is the one in place.
bool LoadProgramFile(ProgramModel& doc, const std::string& path);

// What Open and start-up learn of a program file before they take it.
enum class ProgramFileCheck {
    Readable,    // a program file this program can read
    Newer,       // its first line names a version this program cannot read
    Unreadable,  // missing, no right to read it, empty, not a regular file (a
                 // folder, a named pipe), larger than any program file, or
                 // holding a byte no program file holds (NUL)
};
ProgramFileCheck CheckProgramFile(const std::string& path);

// "Unable to open file." and the path on its own line (error icon, application title).
void ShowUnableToOpenFile(const std::string& path);

// Converts element numbers of very old files: 49..64 -> 210..225, 10..24 -> 170..184.
void ConvertOldElementNumbers(ProgramModel& doc);

// The autosave file in the data folder.
std::string AutosaveFilePath();

}  // namespace taleron
