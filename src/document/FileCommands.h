// The user's commands on the program file: File > New, Open (from the Open
// dialog, a dropped file or the command line), Save and Save As, and sending
// the program by mail; plus the main window's title bar text.
//
// The commands are plain logic. They reach the user through the message
// service (base/Messages.h), the file dialogs and the mail service declared
// here, and they reach the windows (toolbox, editor, error list, undo history,
// title bar, clock settings) through hooks that start-up registers. A hook
// that is not set does nothing, so the commands also run without windows.
//
// What protects the user's work:
//  - a save that fails (write failure, refused lock, cancelled dialog) leaves
//    the modified mark, the path and the title as they were and stops the
//    command that asked for it;
//  - the new file is locked before the old one is let go;
//  - a file that cannot be read as a program (missing, unreadable, empty, not
//    a regular file, too large, damaged) is refused with its path before
//    anything changes; an Open that fails to read it later gives back the
//    lock it took;
//  - a program whose folder cannot be written opens read-only, without a
//    lock, and its Save asks where to save it.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "base/Hook.h"

#include "document/ProgramLock.h"
#include "document/ProgramModel.h"

namespace taleron {

// ---- Results of SaveProgram ---------------------------------------------------

inline constexpr int16_t kSaveDone = 0;
inline constexpr int16_t kSaveCancelled = 32755;   // the Save dialog was cancelled
inline constexpr int16_t kSaveLockRefused = 70;    // another copy holds the target
inline constexpr int16_t kSaveWriteFailed = 75;    // the file could not be written

// ---- File dialogs ----------------------------------------------------------------

// The Open and Save dialogs of program files. fileName is what the dialog
// starts with: a path in a folder (the file name may be empty), or a bare
// name, possibly empty, shown in the user's documents folder (so is a path
// whose folder is gone). The result is
// the chosen path, or nothing when the user cancelled.
class ProgramFileDialogs {
public:
    virtual ~ProgramFileDialogs() = default;
    // Filters "q53 (*.q53)" and "w53 (*.w53)", default extension "q53"; the
    // file must exist.
    virtual std::optional<std::string> ShowOpenDialog(const std::string& fileName) = 0;
    // Filter "q53", default extension "q53"; replacing an existing file asks first.
    virtual std::optional<std::string> ShowSaveDialog(const std::string& fileName) = 0;
};

// The dialogs in use; until a window layer installs its own, every dialog is
// cancelled.
ProgramFileDialogs& FileDialogs();
void SetFileDialogs(ProgramFileDialogs* dialogs);  // nullptr restores the default

// ---- Mail ----------------------------------------------------------------------

struct MailMessage {
    std::string Subject;
    std::string Body;
    std::string AttachmentPath;   // the file to attach
    std::string AttachmentName;   // the name it carries in the message
};

enum class MailOutcome {
    HandedOver,    // the mail program has the message; the user sends it there
    Cancelled,     // the user cancelled
    LogonFailed,   // the mail system refused the sign-on
    NoMailProgram, // no mail program is set up
    Failed,        // the mail program reported a failure
};

class MailService {
public:
    virtual ~MailService() = default;
    // Hands the message to the mail program. done runs once with the outcome:
    // at once, or later from the event loop when the mail program reports
    // back (it may take a while to find out that it cannot send).
    virtual void Send(const MailMessage& message, std::function<void(MailOutcome)> done) = 0;
};

// The mail service in use; until one is installed, sending fails.
MailService& Mail();
void SetMailService(MailService* service);  // nullptr restores the default

// ---- Effects on windows --------------------------------------------------------------
// Besides these, the commands use the editor's view (EditorView.h) and the
// document hooks of ProgramModel.h: SetSelectorModuleBase, RunProgramChecks,
// SetTitleBar (which shows TitleBarText()) and ClearUndoHistory.
struct FileCommandHooks {
    // New: press the toolbox's Inputs button, give its four module pictures a
    // white background and select the base unit's picture.
    Hook<void()> ResetToolboxToInputs{"FileCommands.ResetToolboxToInputs"};
    // New: show the Program Errors window and the function toolbox again
    // (View > Program Errors and View > Function Selector unchecked and run).
    Hook<void()> ShowProgramErrors{"FileCommands.ShowProgramErrors"};
    Hook<void()> ShowFunctionSelector{"FileCommands.ShowFunctionSelector"};
    // Open: activate the toolbox window (it shows the configured modules).
    Hook<void()> ActivateToolbox{"FileCommands.ActivateToolbox"};
    // New and Open: the 15 daylight-saving settings of the clock dialog to "0".
    Hook<void()> ResetDstSettings{"FileCommands.ResetDstSettings"};
};
FileCommandHooks& FileHooks();

// ---- The commands ------------------------------------------------------------------

// Connects the release of a program file to the document's resets
// (Hooks().ReleaseProgramFile). Call once at start-up, before NewProgram.
void InitFileCommands();

// "Taleron      ( <title> )  ( <path> )".
std::string TitleBarText(const ProgramModel& doc = Program());

// The file name last chosen in the Open and Save dialogs; it carries over from
// one use to the next.
std::string& DialogFileName();
// What the Open and Save dialogs start with: the file name last chosen in them,
// in the folder of the current program, else of the program last opened or
// saved, else of that file name. Before any of these, only the name: the
// dialog then starts in the user's documents folder.
std::string DialogStartName(const ProgramModel& doc = Program());

// The save question of New, Open and the upload from the device: when the
// program is modified, asks whether to save it (Yes, No, Cancel). True when
// the command may go on: the user answered No, or Yes and the save succeeded.
bool AskToSaveChanges(ProgramModel& doc = Program());

// File > New and the toolbar's New button. Keeps the device model.
void mnuFileNew_Click(ProgramModel& doc = Program());

// File > Open and the toolbar's Open button; also a dropped file, after the
// drop handler set FileCommands().CommandLineFile and OpenWithoutDialog.
void OpenProgram(ProgramModel& doc = Program());

// A file dropped on the editor: a program file (a name ending in ".q53" or
// ".w53") opens as File > Open opens it, without the dialog; any other file
// is refused with a message.
void OpenDroppedFile(const std::string& path, ProgramModel& doc = Program());

// Save (saveAs false) and Save As (true). kSaveDone when the program was
// written; otherwise the reason it was not, and nothing of the document, its
// path, title or modified mark has changed.
int16_t SaveProgram(bool saveAs, ProgramModel& doc = Program());

// Start-up, before the main window loads: takes the program file named on the
// command line (argv[1]; double quotes around it are removed when it has both),
// checks its version and locks it. False when the application must end: the
// message has been shown. A file that cannot be read is named in a message and
// forgotten: the application starts with a new program.
bool OpenFileFromCommandLine(const std::string& commandLine);

// The editor's start-up: reads the command-line file into the document (path
// and title from the file name), or starts a new program when there is none.
// A file that cannot be read leaves an untitled program and gives back its lock.
void LoadStartupProgram(ProgramModel& doc = Program());

// File > Send: writes the program to Attachment.q53 in the data folder and
// hands it to the mail program under the program's title; when the mail
// program reports a failure, now or later, the user is told. Always 0.
int16_t SendProgramByMail(const ProgramModel& doc = Program());

}  // namespace taleron
