#include "document/FileCommands.h"

#include <filesystem>
#include <memory>

#include "base/AppPaths.h"
#include "base/FileIo.h"
#include "base/Messages.h"
#include "base/StringTable.h"
#include "base/Text.h"
#include "document/EditorView.h"
#include "document/ProgramFile.h"

namespace taleron {
namespace {

// Messages of the file commands (English whatever the language).
constexpr const char* kSaveChangesQuestion = "Do you want to save the changes you made?";
constexpr const char* kIncompatibleMessage =
    "Ladder incompatible error. \r\n\r\nLadder file  is created in newer version software. ";
constexpr const char* kAlreadyOpened = "File already Opened!";
constexpr const char* kCannotReplace = "Can not replace. File already opened!";
constexpr const char* kOldFormatNotice =
    "This file is in old format(.w53). The file will now be saved in new file format(.q53)\r\n"
    "Original file will not be changed ";
constexpr const char* kMailFailed = "Unable to complete the current operation.";

constexpr const char* kMailSubject = "Your message subject";
constexpr const char* kMailBody = "    \r\n";

// Dialogs and mail until a window layer installs its own: nothing answers.
class NoFileDialogs final : public ProgramFileDialogs {
public:
    std::optional<std::string> ShowOpenDialog(const std::string&) override { return std::nullopt; }
    std::optional<std::string> ShowSaveDialog(const std::string&) override { return std::nullopt; }
};
class NoMail final : public MailService {
public:
    void Send(const MailMessage&, std::function<void(MailOutcome)> done) override { done(MailOutcome::Failed); }
};

NoFileDialogs gNoFileDialogs;
ProgramFileDialogs* gFileDialogs = &gNoFileDialogs;
NoMail gNoMail;
MailService* gMail = &gNoMail;

std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// Replaces "w53" by "q53" in the file name of a path; the folders stay as they are.
std::string ReplaceInFileName(const std::string& path, const std::string& from, const std::string& to) {
    std::size_t slash = path.find_last_of('/');
    std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    return path.substr(0, nameStart) + ReplaceAll(path.substr(nameStart), from, to);
}

// True when something (a file, a folder, a link) has the path.
bool PathTaken(const std::string& path) {
    std::error_code ec;
    return std::filesystem::exists(std::filesystem::symlink_status(path, ec));
}

// The steps New and Open share once the document is in place.
void SelectFirstCellAndForgetHistory() {
    TheEditorView().DiselectNumberBar();
    TheEditorView().SelectFirstContactCell();
    Hooks().ClearUndoHistory();
}

void EnableGrid(bool enabled) {
    TheEditorView().SetGridTakesClicks(enabled);
}

// The program's folder cannot be written (text id 4343 on Open, 4344 on Save),
// followed by the folder.
void ShowFolderNotWritable(int textId, const std::string& path) {
    ShowMessage(ResText(textId) + "\r\n\r\n" + FolderOf(path), MsgButtons::OK, MsgIcon::Exclamation, kAppTitle);
}

// A lock file that cannot be made, told as what failed.
void ShowLockFailure() {
    ShowMessage(ProgramLocks().RefusalText, MsgButtons::OK, MsgIcon::Exclamation, kAppTitle);
}

// The program has a path: its folder is where the file dialogs start from now on.
void RememberProgramFolder(const ProgramModel& doc) {
    if (!doc.ProgramPath.empty()) FileCommands().LastProgramFolder = FolderOf(doc.ProgramPath);
}

// Reads a program file into the program in place. The file is read into a
// copy, taken only when it was read whole: one that fails part way leaves
// nothing of itself (its messages, its analog options) in the program.
bool LoadWholeProgramFile(ProgramModel& doc, const std::string& file) {
    auto read = std::make_unique<ProgramModel>(doc);
    if (!LoadProgramFile(*read, file)) return false;
    doc = std::move(*read);
    return true;
}

// Open, once the file's lock is settled: the file becomes the program.
void ReadOpenedFile(ProgramModel& doc, const std::string& file) {
    doc.ProgramPath = file;
    doc.ProgramTitle = TitleOfPath(file);
    doc.ProgramModified = false;
    ClearProgram(doc);
    if (!LoadWholeProgramFile(doc, doc.ProgramPath)) {
        // The program is untitled now; the lock of the unreadable file goes
        // back, and its side files stay (they are not ours).
        ResetProgram(doc);
        DropHeldLock();
    }
    // The toolbox and the status bar show the model of the program in place.
    Hooks().ApplyModelToSelector();
    RememberProgramFolder(doc);
}

// Open, once the file is read: the autosave file gives the program the path
// of the program that was open at exit, and Save writes there. The program
// then holds the lock of that path, as if it had been opened from it, and no
// longer the autosave file's. Where that lock cannot be had the user is told
// why: a folder that cannot be written makes the program read-only, as Open
// does; anything else (another copy has the file open) leaves the program
// untitled, so that Save asks for a name and cannot replace the other copy's
// work.
void HoldRestoredPath(ProgramModel& doc, const std::string& file) {
    if (doc.ProgramPath == file) return;
    DropHeldLock();
    const std::string restored = doc.ProgramPath;
    if (restored.empty()) return;
    if (TryLockProgramFile(restored)) {
        AdoptPendingLock();
        return;
    }
    switch (ProgramLocks().Refusal) {
    case LockRefusal::FolderNotWritable:
        ShowFolderNotWritable(4343, restored);
        OpenReadOnly(restored);
        return;
    case LockRefusal::Failed: ShowLockFailure(); break;
    default:
        ShowMessage(ResText(4350) + "\r\n\r\n" + restored, MsgButtons::OK, MsgIcon::Exclamation, kAppTitle);
    }
    doc.ProgramPath.clear();
    doc.ProgramTitle = kUntitledTitle;
}

}  // namespace

ProgramFileDialogs& FileDialogs() { return *gFileDialogs; }
void SetFileDialogs(ProgramFileDialogs* dialogs) { gFileDialogs = dialogs ? dialogs : &gNoFileDialogs; }

MailService& Mail() { return *gMail; }
void SetMailService(MailService* service) { gMail = service ? service : &gNoMail; }

FileCommandHooks& FileHooks() {
    static FileCommandHooks hooks;
    return hooks;
}

std::string& DialogFileName() {
    static std::string name;
    return name;
}

std::string DialogStartName(const ProgramModel& doc) {
    const std::string& last = DialogFileName();
    const std::size_t slash = last.find_last_of('/');
    std::string folder = doc.ProgramPath.empty() ? FileCommands().LastProgramFolder : FolderOf(doc.ProgramPath);
    if (folder.empty() && slash != std::string::npos) folder = last.substr(0, slash + 1);
    return JoinPath(folder, last.substr(slash + 1));
}

void InitFileCommands() { Hooks().ReleaseProgramFile = ReleaseProgramFile; }

std::string TitleBarText(const ProgramModel& doc) {
    return std::string(kAppTitle) + "      ( " + doc.ProgramTitle + " )  ( " + doc.ProgramPath + " )";
}

bool AskToSaveChanges(ProgramModel& doc) {
    if (!doc.ProgramModified) return true;
    switch (ShowMessage(kSaveChangesQuestion, MsgButtons::YesNoCancel, MsgIcon::Exclamation, kAppTitle)) {
    case MsgResult::Yes: return SaveProgram(false, doc) == kSaveDone;
    case MsgResult::No: return true;
    default: return false;
    }
}

void mnuFileNew_Click(ProgramModel& doc) {
    if (!AskToSaveChanges(doc)) return;
    FileHooks().ResetToolboxToInputs();

    auto& files = FileCommands();
    if (!doc.ProgramPath.empty()) ReleaseProgramFile(doc.ProgramPath);
    else if (!files.CommandLineFile.empty()) ReleaseProgramFile(files.CommandLineFile);

    ClearToUntitled(doc);
    doc.ProgramPath.clear();
    Hooks().SetTitleBar();

    FileHooks().ShowProgramErrors();
    TheEditorView().DiselectNumberBar();
    FileHooks().ShowFunctionSelector();
    TheEditorView().SelectFirstContactCell();
    Hooks().ClearUndoHistory();
    FileHooks().ResetDstSettings();
}

void OpenProgram(ProgramModel& doc) {
    auto& files = FileCommands();
    EnableGrid(false);

    if (!AskToSaveChanges(doc)) {
        // A drop that was not carried out must not make the next File > Open
        // skip its dialog.
        files.OpenWithoutDialog = false;
        EnableGrid(true);
        return;
    }

    std::string file;
    if (files.OpenWithoutDialog) {
        files.OpenWithoutDialog = false;
        file = files.CommandLineFile;
    } else {
        auto chosen = FileDialogs().ShowOpenDialog(DialogStartName(doc));
        if (!chosen || chosen->empty()) {
            TheEditorView().StartBlinkAfterOpen();
            return;
        }
        file = *chosen;
        DialogFileName() = file;
    }

    // A file that cannot be read as a program, or one of a newer version,
    // is refused before anything changes.
    const ProgramFileCheck check = CheckProgramFile(file);
    if (check != ProgramFileCheck::Readable) {
        if (check == ProgramFileCheck::Unreadable) ShowUnableToOpenFile(file);
        else ShowMessage(kIncompatibleMessage, MsgButtons::OK, MsgIcon::Exclamation, kAppTitle);
        EnableGrid(true);
        return;
    }

    if (TryLockProgramFile(file)) {
        if (doc.ProgramPath != file) ReleaseProgramFile(doc.ProgramPath);
        AdoptPendingLock();
        ReadOpenedFile(doc, file);
        HoldRestoredPath(doc, file);
    } else if (ProgramLocks().Refusal == LockRefusal::FolderNotWritable) {
        // A folder the user cannot write (shared examples, a read-only
        // medium): the program opens read-only and is saved elsewhere. It is
        // told once the file is read and is the program: one that cannot be
        // read is not opened at all, and the autosave file brings back a
        // program of another folder, whose own lock decides.
        if (doc.ProgramPath != file) ReleaseProgramFile(doc.ProgramPath);
        OpenReadOnly(file);
        ReadOpenedFile(doc, file);
        if (doc.ProgramPath == file) ShowFolderNotWritable(4343, file);
        HoldRestoredPath(doc, file);
    } else if (ProgramLocks().Refusal == LockRefusal::Failed) {
        ShowLockFailure();
    } else {
        ShowMessage(kAlreadyOpened);
    }

    Hooks().SetTitleBar();
    Hooks().SetSelectorModuleBase();
    ConvertOldElementNumbers(doc);
    TheEditorView().RefreshLadderViewWithChecks();
    FileHooks().ActivateToolbox();
    // The toolbox's rows show the comments of the program just read.
    Hooks().RefillSelectorRows();
    SelectFirstCellAndForgetHistory();
    TheEditorView().ScrollToTop();
    TheEditorView().StartBlinkAfterOpen();
    FileHooks().ResetDstSettings();
}

void OpenDroppedFile(const std::string& path, ProgramModel& doc) {
    if (EndsWith(path, ".q53") || EndsWith(path, ".w53")) {
        FileCommands().CommandLineFile = path;
        FileCommands().OpenWithoutDialog = true;
        OpenProgram(doc);
        return;
    }
    ShowMessage(ResText(4302), MsgButtons::OK, MsgIcon::Exclamation, "Error");
}

int16_t SaveProgram(bool saveAs, ProgramModel& doc) {
    std::string targetPath = doc.ProgramPath;
    std::string targetTitle = doc.ProgramTitle;
    if (EndsWith(doc.ProgramTitle, "w53")) {
        ShowMessage(kOldFormatNotice, MsgButtons::OK, MsgIcon::Information);
        targetTitle = ReplaceAll(targetTitle, "w53", "q53");
        targetPath = ReplaceInFileName(targetPath, "w53", "q53");
    }

    bool askWhere = saveAs || doc.ProgramTitle == kUntitledTitle || EndsWith(doc.ProgramTitle, ".q50") ||
                    targetPath.empty() || IsReadOnlyProgram(doc.ProgramPath);
    // The new name of an old-format program may be another program's: that
    // file is replaced only when the user says so, else the dialog asks where.
    if (!askWhere && targetPath != doc.ProgramPath && PathTaken(targetPath) &&
        ShowMessage(ResText(4345) + "\r\n\r\n" + targetPath, MsgButtons::YesNoDefaultNo, MsgIcon::Exclamation,
                    kAppTitle) !=
            MsgResult::Yes)
        askWhere = true;
    if (askWhere) {
        auto chosen = FileDialogs().ShowSaveDialog(ReplaceInFileName(DialogStartName(doc), "w53", "q53"));
        if (!chosen || chosen->empty()) return kSaveCancelled;
        targetPath = *chosen;
        targetTitle = TitleOfPath(targetPath);
        DialogFileName() = targetPath;
    }

    // A target that is there and is no regular file (a named pipe, a device,
    // also at the end of a link) is refused before a lock file is made beside it.
    if (!ProgramFileTargetWritable(targetPath)) return kSaveWriteFailed;

    if (HoldsProgramLock(targetPath)) {
        // Saving over the program's own file: the lock stays held, so no other
        // copy can slip in; the side files go as on a release.
        DeleteSideFiles(targetPath);
        if (!SaveProgramFile(doc, targetPath)) return kSaveWriteFailed;
    } else {
        if (!TryLockProgramFile(targetPath)) {
            switch (ProgramLocks().Refusal) {
            case LockRefusal::FolderNotWritable: ShowFolderNotWritable(4344, targetPath); break;
            case LockRefusal::Failed: ShowLockFailure(); break;
            default: ShowMessage(kCannotReplace);
            }
            return kSaveLockRefused;
        }
        if (!SaveProgramFile(doc, targetPath)) {
            DropPendingLock();
            return kSaveWriteFailed;
        }
        if (!doc.ProgramPath.empty()) ReleaseProgramFile(doc.ProgramPath);
        AdoptPendingLock();
    }
    LockSavedProgramFile();

    doc.ProgramPath = targetPath;
    doc.ProgramTitle = targetTitle;
    RememberProgramFolder(doc);
    Hooks().SetTitleBar();
    doc.ProgramModified = false;
    return kSaveDone;
}

bool OpenFileFromCommandLine(const std::string& commandLine) {
    auto& files = FileCommands();
    std::string path = commandLine;
    if (path.size() >= 2 && path.front() == '"' && path.back() == '"') path = path.substr(1, path.size() - 2);
    if (!path.empty() && path.front() != '/') {
        std::error_code ec;
        auto absolute = std::filesystem::absolute(path, ec);
        if (!ec) path = absolute.string();
    }
    files.CommandLineFile = path;
    if (path.empty()) return true;

    switch (CheckProgramFile(path)) {
    case ProgramFileCheck::Readable: break;
    case ProgramFileCheck::Unreadable:
        // Told, and the application starts with a new program.
        ShowUnableToOpenFile(path);
        files.CommandLineFile.clear();
        return true;
    case ProgramFileCheck::Newer:
        ShowMessage(kIncompatibleMessage, MsgButtons::OK, MsgIcon::Exclamation, kAppTitle);
        return false;
    }
    if (!LockProgramFile(path)) {
        if (ProgramLocks().Refusal == LockRefusal::FolderNotWritable) {
            ShowFolderNotWritable(4343, path);
            OpenReadOnly(path);
            return true;
        }
        if (ProgramLocks().Refusal == LockRefusal::Failed) {
            // Told, and the application starts with a new program.
            ShowLockFailure();
            files.CommandLineFile.clear();
            return true;
        }
        ShowMessage(kAlreadyOpened, MsgButtons::OK, MsgIcon::Exclamation);
        return false;
    }
    return true;
}

void LoadStartupProgram(ProgramModel& doc) {
    const std::string file = FileCommands().CommandLineFile;
    if (file.empty()) {
        NewProgram(doc);
    } else {
        ClearProgram(doc);
        if (LoadWholeProgramFile(doc, file)) {
            doc.ProgramPath = file;
            doc.ProgramTitle = TitleOfPath(file);
            RememberProgramFolder(doc);
        } else {
            // Stay untitled, so that a later Save cannot replace the unreadable
            // file with an empty program.
            ResetProgram(doc);
            DropHeldLock();
        }
        Hooks().ApplyModelToSelector();
    }
    ConvertOldElementNumbers(doc);
}

int16_t SendProgramByMail(const ProgramModel& doc) {
    const std::string attachment = JoinPath(DataFolder(), "Attachment.q53");
    if (!SaveProgramFile(doc, attachment)) return 0;  // the writer showed why
    MailMessage message{kMailSubject, kMailBody, attachment, doc.ProgramTitle};
    Mail().Send(message, [](MailOutcome outcome) {
        if (outcome == MailOutcome::Failed) ShowMessage(kMailFailed, MsgButtons::OK, MsgIcon::Critical, kAppTitle);
        if (outcome == MailOutcome::NoMailProgram)
            ShowMessage(std::string(kMailFailed) + "\r\n\r\n" + ResText(4346), MsgButtons::OK, MsgIcon::Critical,
                        kAppTitle);
    });
    return 0;
}

}  // namespace taleron
