#include "editor/UndoRedo.h"

#include <cstdlib>
#include <dirent.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

#include "base/AppPaths.h"
#include "base/Messages.h"
#include "base/PrivateFolder.h"
#include "base/Text.h"
#include "document/EditorView.h"
#include "document/ProgramFile.h"
#include "editor/EditorState.h"

namespace taleron {
namespace {

constexpr const char* kSnapshotSuffix = ".undoredo";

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
        // The program in place no longer matches its file, even when the
        // step being undone was saved: closing and New ask to save it again.
        scratch->ProgramModified = true;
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
        gManager = std::make_unique<ClassUndoRedo>(Program(), PrivateFolder());
        static bool registered = false;
        if (!registered) std::atexit(EndUndoManager);
        registered = true;
    }
    return *gManager;
}

void EndUndoManager() {
    gManager.reset();
    RemovePrivateFolder();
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
    view.DeselectPresentCell();
    int16_t pos = 0;
    bool bLine = false;
    bool done = redo ? UndoManager().PerformRedoAction(pos, bLine) : UndoManager().PerformUndoAction(pos, bLine);
    // The program in place may be of another model than the one it replaced.
    if (done) Hooks().ApplyModelToSelector();
    view.RefreshLadderViewWithChecks();
    if (done) view.GoToCell(pos);
    RefreshUndoRedoCommands(true);
    hooks.PressFunctionButton(button);
    view.DiselectNumberBar();
    view.RestoreSelectedCell();
}

}  // namespace

void UndoEdit() { UndoOrRedo(false); }
void RedoEdit() { UndoOrRedo(true); }

}  // namespace taleron
