#include "editor/ui/ClipboardCommands.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QThread>

#include "app/MainWindow.h"
#include "base/Messages.h"
#include "editor/ClipboardText.h"
#include "editor/EditorState.h"
#include "editor/GridView.h"
#include "editor/ui/Form1.h"
#include "sim/SimulationState.h"

namespace taleron {
namespace {

frmMain* gMain = nullptr;
Form1* gEditor = nullptr;

// The line form of Cut, Copy and Paste: the item shows the English or the
// Portuguese line caption of its command.
bool ShowsLineCaption(const char* item, std::string LineMenuCaptions::*caption) {
    QAction* a = gMain ? gMain->Item(item) : nullptr;
    if (!a) return false;
    const std::string text = a->text().toStdString();
    return text == LineMenuCaptionsFor(0).*caption || text == LineMenuCaptionsFor(900).*caption;
}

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
    if (r.removed) gEditor->RefreshLadderView(-1);
    QApplication::clipboard()->setText(QString::fromStdString(r.text));
    gEditor->Diselect_NumberBar();
    gEditor->RestoreSelectedCell();
}

void PerformPaste(bool bLine) {
    if (Simulation().RunMode || !gEditor) return;
    gEditor->RememberSelectedCell();
    const std::string text = QApplication::clipboard()->text().toStdString();
    const PasteResult r = PasteAtSelection(text, bLine, HighlightedLineStart());
    if (r.outcome == PasteOutcome::Failed) {
        ShowMessage(r.failure, MsgButtons::OK, MsgIcon::None);
    } else if (r.outcome == PasteOutcome::Written) {
        gEditor->RefreshLadderView(-1);
        // The pause after a paste, on a monotonic clock.
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < PasteSettleDelayMs()) QThread::msleep(10);
    }
    gEditor->Diselect_NumberBar();
    gEditor->RestoreSelectedCell();
}

void ConnectClipboardCommands(frmMain& main, Form1& editor) {
    gMain = &main;
    gEditor = &editor;
    main.SetCommand("mnuEditCut", [] { PerformCutCopy(true, ShowsLineCaption("mnuEditCut", &LineMenuCaptions::cut)); });
    main.SetCommand("mnuEditCopy", [] { PerformCutCopy(false, ShowsLineCaption("mnuEditCopy", &LineMenuCaptions::copy)); });
    main.SetCommand("mnuEditPaste", [] { PerformPaste(ShowsLineCaption("mnuEditPaste", &LineMenuCaptions::paste)); });
}

}  // namespace taleron
