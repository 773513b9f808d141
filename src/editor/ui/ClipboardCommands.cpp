/*
 * Runs the Edit menu's Cut, Copy and Paste on the ladder grid through the system clipboard.
 * ConnectClipboardCommands stores the editor in a file-wide pointer and binds the three items.
 * Until that call, and always in run mode, both commands do nothing. Each command remembers the
 * selected cell, hands the work to CutCopySelection or PasteAtSelection, then deselects the number
 * bar and restores the selection.
 */
#include "editor/ui/ClipboardCommands.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QThread>

#include "base/Messages.h"
#include "editor/ClipboardText.h"
#include "editor/EditorState.h"
#include "editor/GridView.h"
#include "editor/ui/EditCommands.h"
#include "editor/ui/Form1.h"
#include "frame/MainWindow.h"
#include "sim/SimulationState.h"

namespace taleron {
namespace {

Form1* gEditor = nullptr;

int HighlightedLineStart() {
    if (!gEditor || gEditor->HighlightedRow() < 0) return -1;
    return (Editor().FirstVisibleLine + gEditor->HighlightedRow()) * kCellsPerLine;
}

}  // namespace

int& PasteSettleDelayMs() {
    static int ms = 500;
    return ms;
}

void PerformCutCopy(bool bCut, bool bLine) {
    if (Simulation().RunMode || !gEditor) return;
    gEditor->RememberSelectedCell();
    const CutCopyResult r = CutCopySelection(bCut, bLine, HighlightedLineStart());
    // Only a cut that actually removed cells redraws the grid. A plain copy changes no cells.
    if (r.removed) gEditor->RefreshLadderView(-1);
    QApplication::clipboard()->setText(QString::fromStdString(r.text));
    gEditor->DiselectNumberBar();
    gEditor->RestoreSelectedCell();
}

void PerformPaste(bool bLine) {
    if (Simulation().RunMode || !gEditor) return;
    gEditor->RememberSelectedCell();
    const std::string text = QApplication::clipboard()->text().toStdString();
    const PasteResult r = PasteAtSelection(text, bLine, HighlightedLineStart());
    if (r.outcome == PasteOutcome::Failed) {
        // Only a failed paste shows its message. A paste that wrote nothing, without failing,
        // skips both the message and the pause.
        ShowMessage(r.failure, MsgButtons::OK, MsgIcon::None);
    } else if (r.outcome == PasteOutcome::Written) {
        gEditor->RefreshLadderView(-1);
        // The pause after a paste, on a monotonic clock.
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < PasteSettleDelayMs()) QThread::msleep(10);
    }
    gEditor->DiselectNumberBar();
    gEditor->RestoreSelectedCell();
}

void ConnectClipboardCommands(frmMain& main, Form1& editor) {
    gEditor = &editor;
    // The line form of Cut, Copy and Paste while the line menu is shown.
    main.SetCommand("mnuEditCut", [] { PerformCutCopy(true, LineMenuShown()); });
    main.SetCommand("mnuEditCopy", [] { PerformCutCopy(false, LineMenuShown()); });
    main.SetCommand("mnuEditPaste", [] { PerformPaste(LineMenuShown()); });
}

}  // namespace taleron
