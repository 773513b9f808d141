// The ladder editor's view of the program document as the logic below the
// editor's window reaches it: the resets, the file commands, undo and redo,
// the grid edits, the transfer, the simulation and the model dialog keep and
// restore the selection, repaint the grid, scroll it and take the grid's
// clicks away while a file opens, through this one interface. The editor
// window implements it and start-up sets it once.
#pragma once

namespace taleron {

class EditorView {
public:
    virtual ~EditorView() = default;

    // The selected cell remembered, and later selected, focused and clicked
    // again (after an operation that moved the selection or repainted the grid).
    virtual void RememberSelectedCell() {}
    virtual void RestoreSelectedCell() {}
    // The visible lines painted again from the document; with the checks, the
    // program checks run after the paint.
    virtual void RefreshLadderViewNoChecks() {}
    virtual void RefreshLadderViewWithChecks() {}
    // Scrolls grid position pos into view and selects it; false when pos lies
    // outside the grid.
    virtual bool GoToCell(int /*pos*/) { return false; }
    // Line 1 at the top of the view.
    virtual void ScrollToTop() {}
    // Contact 1 of line 1 remembered as the selection and restored: selected,
    // focused and clicked (after New, Open and an upload).
    virtual void SelectFirstContactCell() {}
    // The selected cell painted in its own colour again (the selection state stays).
    virtual void DeselectPresentCell() {}
    // The line-number button of a highlighted line released, the line painted plain.
    virtual void DiselectNumberBar() {}
    // While a file is opened the grid takes no clicks; after the open a
    // 750 ms timer gives them back.
    virtual void SetGridTakesClicks(bool /*takes*/) {}
    virtual void StartBlinkAfterOpen() {}
};

// The editor's view of the running program. Until start-up sets it, and after
// the editor window is gone, a view that does nothing.
EditorView& TheEditorView();
// Start-up sets the editor window once (it is checked with the hooks, as
// "EditorView"); nullptr unsets it.
void SetEditorView(EditorView* view);
// Whether view is the one set.
bool IsEditorView(const EditorView* view);

}  // namespace taleron
