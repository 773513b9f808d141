// Undo and redo of grid edits. Before every edit the whole document is written
// as a snapshot in the program file format; undo reads the newest snapshot back.
// Snapshots live in two rings of 25 files ("Undo" and "Redo"), inside a private
// folder of this process, so two running copies never share a history.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "base/Hook.h"

#include "document/ProgramModel.h"

namespace taleron {

class ClassUndoRedo {
public:
    static constexpr int kSlots = 25;

    // baseFolder: the folder that holds "Undo" and "Redo". Snapshots left there
    // by an earlier use are removed.
    ClassUndoRedo(ProgramModel& doc, std::string baseFolder);
    ~ClassUndoRedo();
    ClassUndoRedo(const ClassUndoRedo&) = delete;
    ClassUndoRedo& operator=(const ClassUndoRedo&) = delete;

    bool ClearAllUndoRedoActions();
    // Writes the document as the next undo snapshot. False when the snapshot
    // could not be written; the step is then not counted. A failure is told
    // once, not again until a snapshot has been written.
    bool AddUndoAction(int16_t charPointer, bool bLine);
    // Restores the newest undo snapshot and marks the program modified. False
    // when there is none, or when it could not be read (damaged or gone): the
    // document then stays as it is, the snapshot is dropped and the next undo
    // goes on to the step before it.
    bool PerformUndoAction(int16_t& charPointer, bool& bLine);
    bool CanUndoMore() const;
    bool PerformRedoAction(int16_t& charPointer, bool& bLine);
    bool CanRedoMore() const;

    std::string SnapshotPath(bool redo, int slot) const;
    int16_t UndoIndex() const { return undoIndex_; }
    int16_t RedoIndex() const { return redoIndex_; }

private:
    struct Step {
        int16_t CharPointer = 0;
        bool bLine = false;
    };
    void ClearUndoActions();
    void ClearRedoActions();
    bool AddRedoAction(int16_t charPointer, bool bLine);
    bool Add(bool redo, int16_t charPointer, bool bLine);
    bool Perform(bool redo, int16_t& charPointer, bool& bLine);
    void ClearRing(bool redo);
    void RemoveUndoRedoFolders();
    std::string Folder(bool redo) const;

    ProgramModel& doc_;
    std::string base_;
    int16_t undoIndex_ = 0;
    int16_t redoIndex_ = 0;
    bool inRedo_ = false;
    bool snapshotFailureTold_ = false;  // a failed snapshot write was told; not again until one succeeds
    std::array<Step, 26> undoSteps_{};
    std::array<Step, 26> redoSteps_{};
};

// What the undo procedures need of the windows besides the editor's view
// (EditorView.h). Hooks not set do nothing.
struct UndoRedoHooks {
    Hook<void(bool undo, bool redo)> SetUndoRedoEnabled{"Undo.SetUndoRedoEnabled"};  // menu items and buttons
    Hook<int()> GetSelectedFunctionButton{"Undo.GetSelectedFunctionButton"};  // pressed toolbox category
    Hook<void(int)> PressFunctionButton{"Undo.PressFunctionButton"};  // toolbox category shown again
};
UndoRedoHooks& UndoHooks();

// The manager of the running program, created on first use in the private
// folder of this process (PrivateFolder, removed at exit).
ClassUndoRedo& UndoManager();
// Ends the manager of the running program and removes the private folder.
void EndUndoManager();

void ClearUndoHistory();
void RecordUndoStep();
void UndoEdit();
void RedoEdit();
void RefreshUndoRedoCommands(bool enable);

}  // namespace taleron
