#include "editor/UndoRedo.h"

#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "base/AppPaths.h"
#include "base/Messages.h"
#include "document/EditorView.h"
#include "document/ProgramFile.h"
#include "editor/EditorState.h"

namespace taleron {
namespace {

constexpr const char* kSnapshotSuffix = ".undoredo";

bool EndsWith(const std::string& s, const std::string& suffix) {
    return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Calls fn with the path of every snapshot file in folder.
template <typename Fn>
void ForEachSnapshot(const std::string& folder, Fn fn) {
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return;
    while (dirent* entry = ::readdir(dir)) {
        std::string name = entry->d_name;
        if (EndsWith(name, kSnapshotSuffix)) {
            if (!fn(JoinPath(folder, name))) break;
        }
    }
    ::closedir(dir);
}

std::unique_ptr<ClassUndoRedo> gManager;
std::string gPrivateFolder;
int gPrivateFolderLock = -1;  // held open, flocked, while this process runs

constexpr const char* kHistoryPrefix = "history-";

int OpenFolder(const std::string& path) { return ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC); }

// Takes the folder as this process's own: held open and flocked for as long
// as the process lives. The lock tells other copies that its owner still
// runs, and it goes by itself when the process ends, however it ends. False
// when another copy has swept the folder away or is sweeping it.
bool LockOwnFolder(const std::string& folder) {
    int fd = OpenFolder(folder);
    if (fd < 0) return false;  // another copy swept it away already
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
        ::close(fd);  // another copy is sweeping it away
        return false;
    }
    // (A file system without flock leaves the folder unlocked; no copy
    // can lock it then, so none removes it.)
    struct stat st {};
    if (::fstat(fd, &st) != 0 || st.st_nlink == 0) {
        ::close(fd);  // swept away between our open and our lock
        return false;
    }
    gPrivateFolderLock = fd;
    return true;
}

// A new private history folder under the data folder, locked as this
// process's own. When no unique name can be made, the folder named for the
// process id, locked the same way where it can be.
std::string MakePrivateFolder() {
    for (int attempt = 0; attempt < 10; ++attempt) {
        std::string tmpl = JoinPath(DataFolder(), std::string(kHistoryPrefix) + "XXXXXX");
        if (!::mkdtemp(tmpl.data())) break;
        if (LockOwnFolder(tmpl)) return tmpl;
    }
    std::string fallback = JoinPath(DataFolder(), kHistoryPrefix + std::to_string(::getpid()));
    ::mkdir(fallback.c_str(), 0700);
    LockOwnFolder(fallback);
    return fallback;
}

// Removes the history folders that copies of the program left when they
// ended without removing them (a crash, a kill): a folder whose lock can be
// taken has no running owner. A running copy's folder is locked and stays.
void RemoveEndedHistories(const std::string& own) {
    DIR* dir = ::opendir(DataFolder().c_str());
    if (!dir) return;
    std::vector<std::string> folders;
    while (dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name.rfind(kHistoryPrefix, 0) == 0) folders.push_back(JoinPath(DataFolder(), name));
    }
    ::closedir(dir);
    for (const std::string& folder : folders) {
        if (folder == own) continue;
        int fd = OpenFolder(folder);
        if (fd < 0) continue;
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            std::error_code ignored;
            std::filesystem::remove_all(folder, ignored);
        }
        ::close(fd);
    }
}

}  // namespace

ClassUndoRedo::ClassUndoRedo(ProgramModel& doc, std::string baseFolder) : doc_(doc), base_(std::move(baseFolder)) {
    RemoveUndoRedoFolders();
}

ClassUndoRedo::~ClassUndoRedo() { RemoveUndoRedoFolders(); }

std::string ClassUndoRedo::Folder(bool redo) const { return JoinPath(base_, redo ? "Redo" : "Undo"); }

std::string ClassUndoRedo::SnapshotPath(bool redo, int slot) const {
    return JoinPath(Folder(redo), "_" + std::to_string(slot) + "_" + kSnapshotSuffix);
}

void ClassUndoRedo::ClearRing(bool redo) {
    ForEachSnapshot(Folder(redo), [](const std::string& path) {
        ::unlink(path.c_str());
        return true;
    });
    (redo ? redoIndex_ : undoIndex_) = kSlots - 1;
}

void ClassUndoRedo::ClearUndoActions() { ClearRing(false); }
void ClassUndoRedo::ClearRedoActions() { ClearRing(true); }

bool ClassUndoRedo::ClearAllUndoRedoActions() {
    ClearUndoActions();
    ClearRedoActions();
    return false;
}

bool ClassUndoRedo::Add(bool redo, int16_t charPointer, bool bLine) {
    ::mkdir(Folder(redo).c_str(), 0700);
    int16_t& index = redo ? redoIndex_ : undoIndex_;
    const int slot = (index + 1) % kSlots;
    std::string error;
    if (!WriteProgramFile(doc_, SnapshotPath(redo, slot), error, WriteMode::Scratch)) {
        // Told once; the edits go on without history steps until a snapshot
        // can be written again.
        if (!snapshotFailureTold_) ShowMessage(error, MsgButtons::OK, MsgIcon::None, kAppTitle);
        snapshotFailureTold_ = true;
        return false;
    }
    snapshotFailureTold_ = false;
    (redo ? redoSteps_ : undoSteps_)[slot] = {charPointer, bLine};
    index = static_cast<int16_t>(slot);
    return true;
}

bool ClassUndoRedo::AddUndoAction(int16_t charPointer, bool bLine) {
    bool written = Add(false, charPointer, bLine);
    // A new edit ends the redo history, whether or not its snapshot was written.
    if (!inRedo_) ClearRedoActions();
    return written;
}

bool ClassUndoRedo::AddRedoAction(int16_t charPointer, bool bLine) { return Add(true, charPointer, bLine); }

bool ClassUndoRedo::Perform(bool redo, int16_t& charPointer, bool& bLine) {
    if (!(redo ? CanRedoMore() : CanUndoMore())) return false;
    int16_t& index = redo ? redoIndex_ : undoIndex_;
    const Step step = (redo ? redoSteps_ : undoSteps_)[index];
    bLine = step.bLine;
    charPointer = step.CharPointer;
    const std::string snapshot = SnapshotPath(redo, index);
    // The snapshot is read into a copy and taken only when it was read whole.
    auto scratch = std::make_unique<ProgramModel>(doc_);
    const bool read = LoadProgramFile(*scratch, snapshot);
    if (read) {
        // The present document goes to the other ring, then the copy replaces it.
        if (redo) {
            inRedo_ = true;
            AddUndoAction(charPointer, bLine);
            inRedo_ = false;
        } else {
            AddRedoAction(charPointer, bLine);
        }
        scratch->ProgramTitle = doc_.ProgramTitle;
        scratch->ProgramPath = doc_.ProgramPath;
        scratch->ProgramModified = doc_.ProgramModified;
        doc_ = std::move(*scratch);
    }
    // A snapshot that cannot be read, damaged or gone (the reader has said
    // so), is dropped all the same, so the next step goes on to the one
    // before it.
    ::unlink(snapshot.c_str());
    index = static_cast<int16_t>(index == 0 ? kSlots - 1 : index - 1);
    return read;
}

bool ClassUndoRedo::PerformUndoAction(int16_t& charPointer, bool& bLine) { return Perform(false, charPointer, bLine); }

bool ClassUndoRedo::PerformRedoAction(int16_t& charPointer, bool& bLine) { return Perform(true, charPointer, bLine); }

bool ClassUndoRedo::CanUndoMore() const {
    bool found = false;
    ForEachSnapshot(Folder(false), [&](const std::string&) { return !(found = true); });
    return found;
}

bool ClassUndoRedo::CanRedoMore() const {
    bool found = false;
    ForEachSnapshot(Folder(true), [&](const std::string&) { return !(found = true); });
    return found;
}

void ClassUndoRedo::RemoveUndoRedoFolders() {
    for (bool redo : {false, true}) {
        ForEachSnapshot(Folder(redo), [](const std::string& path) {
            ::unlink(path.c_str());
            return true;
        });
        ::rmdir(Folder(redo).c_str());
    }
}

UndoRedoHooks& UndoHooks() {
    static UndoRedoHooks hooks;
    return hooks;
}

ClassUndoRedo& UndoManager() {
    if (!gManager) {
        gPrivateFolder = MakePrivateFolder();
        RemoveEndedHistories(gPrivateFolder);
        gManager = std::make_unique<ClassUndoRedo>(Program(), gPrivateFolder);
        static bool registered = false;
        if (!registered) std::atexit(EndUndoManager);
        registered = true;
    }
    return *gManager;
}

void EndUndoManager() {
    if (!gManager) return;
    gManager.reset();
    ::rmdir(gPrivateFolder.c_str());
    if (gPrivateFolderLock >= 0) ::close(gPrivateFolderLock);
    gPrivateFolderLock = -1;
}

void RefreshUndoRedoCommands(bool enable) {
    auto& hooks = UndoHooks();
    bool undo = false, redo = false;
    if (enable && !SimulationRunning()) {
        undo = UndoManager().CanUndoMore();
        redo = UndoManager().CanRedoMore();
    }
    hooks.SetUndoRedoEnabled(undo, redo);
}

void ClearUndoHistory() {
    UndoManager().ClearAllUndoRedoActions();
    RefreshUndoRedoCommands(true);
}

void RecordUndoStep() {
    UndoManager().AddUndoAction(Editor().SelectedCellPos, false);
    RefreshUndoRedoCommands(true);
    Program().ProgramModified = true;
}

namespace {

void UndoOrRedo(bool redo) {
    auto& hooks = UndoHooks();
    EditorView& view = TheEditorView();
    view.RememberSelectedCell();
    int button = hooks.GetSelectedFunctionButton();
    RefreshUndoRedoCommands(false);
    hooks.DeselectPresentCell();
    int16_t pos = 0;
    bool bLine = false;
    bool done = redo ? UndoManager().PerformRedoAction(pos, bLine) : UndoManager().PerformUndoAction(pos, bLine);
    // The program in place may be of another model than the one it replaced.
    if (done) Hooks().ApplyModelToSelector();
    view.RefreshLadderViewWithChecks();
    if (done) view.GoToCell(pos);
    RefreshUndoRedoCommands(true);
    hooks.PressFunctionButton(button);
    hooks.DiselectNumberBar();
    view.RestoreSelectedCell();
}

}  // namespace

void UndoEdit() { UndoOrRedo(false); }
void RedoEdit() { UndoOrRedo(true); }

}  // namespace taleron
