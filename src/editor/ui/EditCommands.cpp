#include "editor/ui/EditCommands.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QMenu>
#include <QPointer>
#include <QThread>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>
#include <array>

#include "editor/ui/EditorWiring.h"
#include "app/MainWindow.h"
#include "base/Language.h"
#include "base/Messages.h"
#include "blocks/BlockParams.h"
#include "document/ProgramModel.h"
#include "editor/ClipboardText.h"
#include "editor/EditorState.h"
#include "editor/ElementMenu.h"
#include "editor/GridEdits.h"
#include "editor/GridView.h"
#include "editor/Selector.h"
#include "editor/UndoRedo.h"
#include "editor/ui/EditorMouse.h"
#include "editor/ui/FindDialog.h"
#include "editor/ui/FooterPanel.h"
#include "editor/ui/Form1.h"
#include "editor/ui/Toolbox.h"
#include "sim/SimulationState.h"

namespace taleron {
namespace {

frmMain* gMain = nullptr;
Form1* gEditor = nullptr;
QPointer<frmFind> gFind;
// The element menu shows the line commands of a pressed line-number button.
bool gLineMenu = false;
FooterPanel* gFooter = nullptr;

// What the print-footer editing mode keeps from entering to leaving.
struct FooterModeState {
    bool ToolboxWasVisible = false;
    bool ErrorListWasVisible = false;
    bool ToolbarWasVisible = false;
    std::array<QString, 10> SavedElementMenuCaptions;
} gFooterMode;

void RunChecksAndRepaint() {
    if (Hooks().RunProgramChecks) Hooks().RunProgramChecks();
}

QAction* Item(const char* name) { return gMain ? gMain->Item(name) : nullptr; }

// A menu caption as a tooltip shows it: without the marks of its access key
// ("Cu&t" is "Cut", "&&" is "&").
QString WithoutAccessKey(const QString& caption) {
    QString text;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption[i] == QLatin1Char('&') && i + 1 < caption.size()) ++i;
        text += caption[i];
    }
    return text;
}

// The Cut, Copy and Paste buttons follow their items, tooltip included.
void MirrorClipboardButtons() {
    if (!gMain) return;
    for (auto [item, key] : {std::pair{"mnuEditCut", "Cut"}, {"mnuEditCopy", "Copy"}, {"mnuEditPaste", "Paste"}}) {
        QAction* a = gMain->Item(item);
        QToolButton* b = gMain->Button(key);
        b->setEnabled(a->isEnabled());
        b->setToolTip(WithoutAccessKey(a->text()));
    }
    gMain->Button("Find")->setToolTip(WithoutAccessKey(gMain->Item("mnuEditFind")->text()));
}

// The line form of Cut, Copy and Paste: the item shows one of its line captions.
bool ShowsLineCaption(const char* item, const char* english, const char* portuguese) {
    QAction* a = Item(item);
    return a && (a->text() == english || a->text() == portuguese);
}

int HighlightedLineStart() {
    if (!gEditor || gEditor->HighlightedRow() < 0) return -1;
    return (Editor().FirstVisibleLine + gEditor->HighlightedRow()) * kCellsPerLine;
}

}  // namespace

PropertyWindows& PropertyDialogs() {
    static PropertyWindows windows;
    return windows;
}

int& PasteSettleDelayMs() {
    static int ms = 500;
    return ms;
}

void EnableClipboardCommands(bool enabled) {
    const bool on = enabled && !Simulation().RunMode;
    for (const char* name : {"mnuEditCut", "mnuEditCopy", "mnuEditPaste"})
        if (QAction* a = Item(name)) a->setEnabled(on);
    MirrorClipboardButtons();
}

void DisableClipboardCommands() {
    for (const char* name : {"mnuEditCut", "mnuEditCopy", "mnuEditPaste"})
        if (QAction* a = Item(name)) a->setEnabled(false);
    MirrorClipboardButtons();
    for (int i = 0; i < 10; ++i)
        if (QAction* a = Item(("mnuEditProperties" + std::to_string(i)).c_str())) a->setVisible(false);
}

void ShowLineMenu() { gLineMenu = true; }

void ShowElementMenu() {
    if (!gMain) return;
    gLineMenu = false;
    const auto& ed = Editor();
    ElementMenuState m = BuildElementMenu(Program(), ed.CoilSelected, ed.SelectedCellPos, Language().LanguageOffset,
                                          Simulation().RunMode);
    gMain->Item("mnuEditBar3")->setVisible(true);
    gMain->Item("mnuEditCopy")->setText(QString::fromStdString(m.copy));
    gMain->Item("mnuEditCut")->setText(QString::fromStdString(m.cut));
    gMain->Item("mnuEditPaste")->setText(QString::fromStdString(m.paste));
    EnableClipboardCommands(true);
    for (int i = 0; i < 10; ++i) {
        QAction* a = gMain->Item("mnuEditProperties" + QString::number(i));
        const auto& s = m.items[static_cast<std::size_t>(i)];
        a->setSeparator(s.caption == "-");
        a->setText(s.caption == "-" ? QString() : QString::fromStdString(s.caption));
        a->setEnabled(s.enabled);
        a->setVisible(s.visible);
    }
}

void ShowElementProperties() {
    auto& doc = Program();
    const int pos = Editor().SelectedCellPos;
    if (pos < 0 || pos + 1 >= kLadderCellCount) return;
    const int code = doc.Ladder.LadderCells[pos];
    const int number = doc.Ladder.LadderCells[pos + 1];
    const int block = number >= 210 ? number - 210 : number - 49;
    auto& dialogs = BlockDialogs();
    auto& windows = PropertyDialogs();
    struct Target {
        int16_t* cur;
        bool* open;
        Hook<void(bool)>* show;
        Hook<void()>* close;
        int category, count;
    };
    std::optional<Target> t;
    switch (code) {
    case 65: case 91: t = Target{&dialogs.CurAnalogNo, &dialogs.AnalogDialogOpen, &windows.Analog, &windows.CloseAnalog, 4, 12}; break;
    case 67: case 93: t = Target{&dialogs.CurCounterNo, &dialogs.CounterDialogOpen, &windows.Counter, &windows.CloseCounter, 2, 16}; break;
    case 80: case 106: t = Target{&dialogs.CurCompareNo, &dialogs.CompareDialogOpen, &windows.Compare, &windows.CloseCompare, 10, 16}; break;
    case 84: case 110: t = Target{&dialogs.CurTimerNo, &dialogs.TimerDialogOpen, &windows.Timer, &windows.CloseTimer, 1, 16}; break;
    case 88: case 114: t = Target{&dialogs.CurTextNo, nullptr, &windows.SoftText, nullptr, 9, 16}; break;
    case 146: case 156: t = Target{&dialogs.CurClockNo, &dialogs.ClockDialogOpen, &windows.Clock, &windows.CloseClock, 5, 16}; break;
    default: break;
    }
    // A number outside the family opens nothing (damaged data).
    if (t && block >= 0 && block < t->count) {
        *t->cur = static_cast<int16_t>(block);
        if (Simulation().RunMode) {
            if (t->open && *t->open && t->close && *t->close) (*t->close)();
            if (*t->show) (*t->show)(false);
        } else {
            if (*t->show) (*t->show)(true);
            // The dialog may have changed the comment the toolbox shows.
            if (Form2* toolbox = Toolbox(); toolbox && Selector().SelectorCategory == t->category)
                toolbox->FillSelectorRows();
        }
    }
    RunChecksAndRepaint();
    if (gEditor) gEditor->ShowElementComments();
}

void mnuEditProperties_Click(int index) {
    if (!gEditor) return;
    auto& ed = Editor();
    auto& doc = Program();
    gEditor->RememberSelectedCell();
    const int coil = ed.CoilSelected;
    MenuCommand c = ElementMenuCommand(doc, coil, ed.SelectedCellPos, index);
    // Items 6 and 7 of a line's menu are its line commands, whatever the cell.
    if (gLineMenu && (index == 6 || index == 7)) c = {index == 6 ? MenuAction::LineDelete : MenuAction::LineInsert};
    switch (c.action) {
    case MenuAction::NormallyOpen:
        RecordUndoStep();
        SetContactNormallyOpen(doc, ed.SelectedCellPos);
        gEditor->RefreshLadderView(0);
        break;
    case MenuAction::NormallyClosed:
        RecordUndoStep();
        SetContactNormallyClosed(doc, ed.SelectedCellPos);
        gEditor->RefreshLadderView(0);
        break;
    case MenuAction::DeleteElement: DeleteSelectedElement(); break;
    case MenuAction::JoiningLink:
        RecordUndoStep();
        PlaceConnection();
        break;
    case MenuAction::LineDelete:
        DeleteSelectedLine();
        gEditor->SelectRung(-1);
        break;
    case MenuAction::LineInsert:
        InsertLineAtSelection();
        gEditor->SelectRung(-1);
        break;
    case MenuAction::Properties: ShowElementProperties(); break;
    case MenuAction::CoilKind:
        if (ed.SelectedCellPos >= 1 && ed.SelectedCellPos < kLadderCellCount) {
            RecordUndoStep();
            doc.Ladder.LadderCells[ed.SelectedCellPos - 1] = c.kind;
        }
        break;
    case MenuAction::None: break;
    }
    if (coil == 1) {
        RunChecksAndRepaint();
        gEditor->RefreshLadderView(-1);
    }
    gEditor->RestoreSelectedCell();
    if (Hooks().MarkUsedBlocks) Hooks().MarkUsedBlocks();
}

void PerformCutCopy(bool bCut, bool bLine) {
    if (Simulation().RunMode || !gEditor) return;
    gEditor->RememberSelectedCell();
    auto& doc = Program();
    auto& cells = doc.Ladder.LadderCells;
    const auto& ed = Editor();
    std::string text;
    const int lineStart = HighlightedLineStart();
    if (!bLine) {
        if (bCut) RecordUndoStep();
        text = ElementToClipText(cells, ed.SelectedCellPos, ed.SelectedCellKind);
        if (bCut) {
            CutElementCells(cells, ed.SelectedCellPos, ed.SelectedCellKind);
            gEditor->RefreshLadderView(-1);
        }
    } else if (lineStart >= 0) {
        if (bCut) RecordUndoStep();
        text = LineToClipText(cells, lineStart);
        if (bCut) {
            for (int i = 0; i < kCellsPerLine; ++i) cells[lineStart + i] = kEmptyCell;
            DeleteLineCells(doc, lineStart);
            gEditor->RefreshLadderView(-1);
        }
    }
    QApplication::clipboard()->setText(QString::fromStdString(text));
    gEditor->Diselect_NumberBar();
    gEditor->RestoreSelectedCell();
}

void PerformPaste(bool bLine) {
    if (Simulation().RunMode || !gEditor) return;
    gEditor->RememberSelectedCell();
    const std::string text = QApplication::clipboard()->text().toStdString();
    const auto& ed = Editor();
    const int lineStart = HighlightedLineStart();
    PasteResult r;
    if (!bLine) {
        RecordUndoStep();
        r = PasteClipText(Program().Ladder.LadderCells, text, true, ed.SelectedCellPos, ed.SelectedCellKind);
    } else if (lineStart >= 0) {
        RecordUndoStep();
        r = PasteClipText(Program().Ladder.LadderCells, text, false, lineStart, 0);
    }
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

void ShowFindDialog() {
    if (!gMain || !gEditor) return;
    if (!gFind) {
        Form1* editor = gEditor;
        gFind = new frmFind(gMain,
                            {[] { return Editor().SelectedCellPos; },
                             [editor](int16_t pos) { return pos >= 0 && editor->GoToCell(pos); }},
                            [editor] {
                                editor->RememberSelectedCell();
                                editor->RestoreSelectedCell();
                            });
        gFind->setAttribute(Qt::WA_DeleteOnClose);
    }
    gFind->show();
    gFind->raise();
    gFind->activateWindow();
}

void CloseFindDialog() {
    if (gFind) gFind->close();
}

namespace {

void EnterFooterMode() {
    frmMain& main = *gMain;
    Form1& editor = *gEditor;
    editor.RememberSelectedCell();
    editor.Diselect_NumberBar();
    editor.RefreshLadderView(-1);
    main.Item("mnuEditPrintFooter")->setChecked(true);
    main.EnableEditingCommands(false);
    for (const char* name : {"mnuSimulationEnd", "mnuViewTextDisplay", "mnuViewComments", "mnuViewParameters"})
        main.Item(name)->setEnabled(false);
    for (int i = 0; i < 10; ++i) {
        QAction* a = main.Item("mnuEditProperties" + QString::number(i));
        gFooterMode.SavedElementMenuCaptions[static_cast<std::size_t>(i)] = a->isSeparator() ? "-" : a->text();
        if (!a->isVisible()) gFooterMode.SavedElementMenuCaptions[static_cast<std::size_t>(i)].clear();
        a->setText(QString());
        a->setVisible(false);
    }
    main.Item("mnuEditFind")->setEnabled(false);
    for (const char* name : {"mnuEditUndo", "mnuEditRedo", "mnuEditBar2", "mnuEditBar3"}) main.Item(name)->setVisible(false);
    editor.Picture4()->setEnabled(false);
    main.Item("mnuEditPrintFooter")->setEnabled(true);
    auto& links = Form1Links();
    QWidget* toolbox = links.Toolbox ? links.Toolbox() : nullptr;
    QWidget* errors = links.ErrorList ? links.ErrorList() : nullptr;
    gFooterMode.ToolboxWasVisible = toolbox && toolbox->isVisible();
    gFooterMode.ErrorListWasVisible = errors && errors->isVisible();
    gFooterMode.ToolbarWasVisible = main.Toolbar()->isVisible();
    if (toolbox) toolbox->close();
    if (errors) errors->close();
    main.Toolbar()->hide();
    gFooter->Label1->setText(QString("Taleron -  ") + QString::fromStdString(Program().ProgramPath));
    gFooter->ShowControls(false);
    editor.setGeometry(0, 0, editor.ScaledTwips(15315), editor.ScaledTwips(12190));
}

void LeaveFooterMode() {
    frmMain& main = *gMain;
    Form1& editor = *gEditor;
    for (int i = 0; i < 10; ++i) {
        const QString& caption = gFooterMode.SavedElementMenuCaptions[static_cast<std::size_t>(i)];
        if (caption.isEmpty()) continue;
        QAction* a = main.Item("mnuEditProperties" + QString::number(i));
        a->setSeparator(caption == "-");
        a->setText(caption == "-" ? QString() : caption);
        a->setVisible(true);
    }
    main.Item("mnuEditFind")->setEnabled(true);
    for (const char* name : {"mnuEditUndo", "mnuEditRedo", "mnuEditBar2", "mnuEditBar3"}) main.Item(name)->setVisible(true);
    editor.Picture4()->setEnabled(true);
    if (gFooterMode.ToolboxWasVisible) main.Item("mnuViewFuncSelector")->setChecked(true);
    if (gFooterMode.ErrorListWasVisible) main.Item("mnuViewErrors")->setChecked(true);
    main.Item("mnuEditPrintFooter")->setChecked(false);
    main.EnableEditingCommands(true);
    main.Item("mnuViewComments")->setEnabled(true);
    main.Item("mnuViewParameters")->setEnabled(true);
    gFooter->ShowControls(true);
    auto& links = Form1Links();
    if (QWidget* toolbox = links.Toolbox ? links.Toolbox() : nullptr) toolbox->setVisible(gFooterMode.ToolboxWasVisible);
    if (QWidget* errors = links.ErrorList ? links.ErrorList() : nullptr) errors->setVisible(gFooterMode.ErrorListWasVisible);
    main.Toolbar()->setVisible(gFooterMode.ToolbarWasVisible);
    main.ArrangeMainWindows();
    if (Hooks().RefillSelectorRows && gFooterMode.ToolboxWasVisible) {
        if (auto* t = Toolbox()) t->ShowDetails(t->ToggleKey() == "Hide");
    }
    editor.setFocus();
    editor.RestoreSelectedCell();
}

}  // namespace

void ShowFooter() {
    if (!gMain || !gEditor || !gFooter) return;
    if (gMain->Item("mnuEditPrintFooter")->isChecked()) LeaveFooterMode();
    else EnterFooterMode();
}

void ConnectEditCommands(frmMain& main, Form1& editor) {
    gMain = &main;
    gEditor = &editor;
    auto& links = Form1Links();
    links.ShowElementMenu = [] { ShowElementMenu(); };
    MouseLinks().ShowElementMenu = [] { ShowElementMenu(); };
    links.ShowElementProperties = [] { ShowElementProperties(); };
    links.EnableClipboardCommands = [](bool on) { EnableClipboardCommands(on); };
    links.DisableClipboardCommands = [] { DisableClipboardCommands(); };
    main.EnableClipboardCommands = [](bool on) { EnableClipboardCommands(on); };
    for (int i = 0; i < 10; ++i) main.SetCommand("mnuEditProperties" + QString::number(i), [i] { mnuEditProperties_Click(i); });
    main.SetCommand("mnuEditCut", [] { PerformCutCopy(true, ShowsLineCaption("mnuEditCut", "Cu&t Line", "Recortar Linha")); });
    main.SetCommand("mnuEditCopy", [] { PerformCutCopy(false, ShowsLineCaption("mnuEditCopy", "&Copy Line", "Copiar Linha")); });
    main.SetCommand("mnuEditPaste", [] { PerformPaste(ShowsLineCaption("mnuEditPaste", "&Paste Line", "Colar Linha")); });
    main.SetCommand("mnuEditFind", [] { ShowFindDialog(); });
    gFooter = new FooterPanel(editor);
    QObject::connect(gFooter->Command4, &QPushButton::clicked, gFooter, [] { ShowFooter(); });
    main.SetCommand("mnuEditPrintFooter", [] { ShowFooter(); });
    main.CloseFindDialog = [] { CloseFindDialog(); };
}

}  // namespace taleron
