/*
 * Wires the Edit menu's ten element items and its clipboard items to the ladder editor, and keeps
 * their captions, visibility and enabled state in step with the selection. ConnectEditCommands
 * sets the file-wide main-window and editor pointers; the functions that touch the menu or editor
 * return early while the pointer they use is null. gLineMenu records whether the line menu or the
 * element menu was built last, and item clicks and the clipboard commands both read it. Properties
 * go through PropertiesDialogOf, which maps a block family to its current-number field, open flag,
 * show and close hooks and toolbox category.
 */
#include "editor/ui/EditCommands.h"

#include <QAction>
#include <QToolButton>

#include "base/Language.h"
#include "blocks/BlockParams.h"
#include "document/ProgramModel.h"
#include "editor/EditorState.h"
#include "editor/ElementMenu.h"
#include "editor/GridEdits.h"
#include "editor/GridView.h"
#include "editor/Selector.h"
#include "editor/UndoRedo.h"
#include "editor/ui/ClipboardCommands.h"
#include "editor/ui/EditorMouse.h"
#include "editor/ui/FindDialog.h"
#include "editor/ui/FooterPanel.h"
#include "editor/ui/Form1.h"
#include "editor/ui/Toolbox.h"
#include "frame/LanguageUi.h"
#include "frame/MainWindow.h"
#include "sim/SimulationState.h"

namespace taleron {
namespace {

frmMain* gMain = nullptr;
Form1* gEditor = nullptr;
// The element menu shows the line commands of a pressed line-number button.
bool gLineMenu = false;

void RunProgramChecksHook() {
    Hooks().RunProgramChecks();
}

// The window that shows a family's properties: the block it shows, whether it
// is loaded (none for the soft text window), how it is shown and closed, and
// the toolbox category that lists the family's comments.
struct PropertiesDialog {
    int16_t* cur;
    // Null for the soft text window, as is the close hook below. ShowElementProperties checks both
    // before closing a dialog.
    bool* open;
    Hook<void(bool)>* show;
    Hook<void()>* close;
    int category;
};

PropertiesDialog PropertiesDialogOf(Family family) {
    auto& d = BlockDialogs();
    auto& w = PropertyDialogs();
    switch (family) {
    case Family::Analog: return {&d.CurAnalogNo, &d.AnalogDialogOpen, &w.Analog, &w.CloseAnalog, kCategoryAnalog};
    case Family::Counter: return {&d.CurCounterNo, &d.CounterDialogOpen, &w.Counter, &w.CloseCounter, kCategoryCounters};
    case Family::Compare: return {&d.CurCompareNo, &d.CompareDialogOpen, &w.Compare, &w.CloseCompare, kCategoryCompare};
    case Family::Timer: return {&d.CurTimerNo, &d.TimerDialogOpen, &w.Timer, &w.CloseTimer, kCategoryTimers};
    case Family::TimeSwitch: return {&d.CurClockNo, &d.ClockDialogOpen, &w.Clock, &w.CloseClock, kCategoryTimeSwitches};
    default: break;  // the soft text messages, the one other family with properties
    }
    // Any family not listed in the switch falls through to the soft text entry, which has no open
    // flag and no close hook.
    return {&d.CurTextNo, nullptr, &w.SoftText, nullptr, kCategorySoftText};
}

QAction* Item(const char* name) { return gMain ? gMain->Item(name) : nullptr; }

// The Cut, Copy and Paste buttons follow their items, tooltip included.
void MirrorClipboardButtons() {
    if (!gMain) return;
    // Each pair names a menu item and the key of the toolbar button that mirrors it. The button
    // copies the item's enabled state, and takes the item's text without its access key as its
    // tooltip.
    for (auto [item, key] : {std::pair{"mnuEditCut", "Cut"}, {"mnuEditCopy", "Copy"}, {"mnuEditPaste", "Paste"}}) {
        QAction* a = gMain->Item(item);
        QToolButton* b = gMain->Button(key);
        b->setEnabled(a->isEnabled());
        b->setToolTip(WithoutAccessKey(a->text()));
    }
    // The Find button gets only its tooltip from its item; its enabled state is left as it is.
    gMain->Button("Find")->setToolTip(WithoutAccessKey(gMain->Item("mnuEditFind")->text()));
}

void SetClipboardItemsEnabled(bool on) {
    for (const char* name : {"mnuEditCut", "mnuEditCopy", "mnuEditPaste"})
        if (QAction* a = Item(name)) a->setEnabled(on);
    MirrorClipboardButtons();
}

// The ten element items of the Edit menu hidden.
void HideTheTenElementItems() {
    // Visits items mnuEditProperties0 to mnuEditProperties9. Any item for which Item returns null
    // is skipped.
    for (int i = 0; i < 10; ++i)
        if (QAction* a = Item(("mnuEditProperties" + std::to_string(i)).c_str())) a->setVisible(false);
}

}  // namespace

PropertyWindows& PropertyDialogs() {
    static PropertyWindows windows;
    return windows;
}

// Run mode overrides the request: while a simulation runs, the clipboard items are disabled even
// when enabled is true.
void EnableClipboardCommands(bool enabled) { SetClipboardItemsEnabled(enabled && !Simulation().RunMode); }

void DisableClipboardCommands() {
    SetClipboardItemsEnabled(false);
    HideTheTenElementItems();
}

void HideElementMenuItems() {
    if (!gMain) return;
    HideTheTenElementItems();
    gMain->Item("mnuEditBar3")->setVisible(false);
}

void ShowLineMenu(const LineMenuCaptions& c) {
    if (!gMain) return;
    // Set before the items change, so a later click on item 6 or 7 runs the line command instead
    // of the element command.
    gLineMenu = true;
    HideTheTenElementItems();
    gMain->Item("mnuEditBar3")->setVisible(true);
    // Only items 6 and 7 come back visible, retitled with the line captions and enabled. The other
    // eight stay hidden from the call above.
    for (auto [name, caption] : {std::pair{"mnuEditProperties6", &c.lineDelete}, {"mnuEditProperties7", &c.lineInsert}}) {
        QAction* a = gMain->Item(name);
        a->setText(QString::fromStdString(*caption));
        a->setVisible(true);
        a->setEnabled(true);
    }
    gMain->Item("mnuEditCopy")->setText(QString::fromStdString(c.copy));
    gMain->Item("mnuEditCut")->setText(QString::fromStdString(c.cut));
    gMain->Item("mnuEditPaste")->setText(QString::fromStdString(c.paste));
}

bool LineMenuShown() { return gLineMenu; }

void ShowElementMenu() {
    if (!gMain) return;
    gLineMenu = false;
    const auto& ed = Editor();
    // BuildElementMenu decides each item's caption, enabled state and visibility from the program,
    // the coil flag, the selected position, the language offset and run mode.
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
        // A caption of "-" turns the item into a separator with no text; any other caption is
        // shown as given.
        a->setSeparator(s.caption == "-");
        a->setText(s.caption == "-" ? QString() : QString::fromStdString(s.caption));
        a->setEnabled(s.enabled);
        a->setVisible(s.visible);
    }
}

void ShowElementProperties() {
    const int pos = Editor().SelectedCellPos;
    // Rejects negative positions, and any position whose next cell (pos + 1) would fall outside
    // the ladder. In those cases nothing opens, and the checks and comment refresh below are
    // skipped too.
    if (pos < 0 || pos + 1 >= kLadderCellCount) return;
    if (const auto target = PropertiesTargetAt(Program(), pos)) {
        const PropertiesDialog d = PropertiesDialogOf(target->family);
        *d.cur = static_cast<int16_t>(target->block);
        if (Simulation().RunMode) {
            // In run mode an open dialog is closed first, then the window is shown modeless. The
            // soft text entry has no open flag, so it is only shown.
            if (d.open && *d.open && d.close) (*d.close)();
            (*d.show)(false);
        } else {
            (*d.show)(true);
            // The dialog may have changed the comment the toolbox shows.
            if (Form2* toolbox = Toolbox(); toolbox && Selector().SelectorCategory == d.category)
                toolbox->FillSelectorRows();
        }
    }
    // Runs whenever the position check passed, even if the cell had no properties target, so the
    // program checks and the element comments are refreshed afterwards.
    RunProgramChecksHook();
    if (gEditor) gEditor->ShowElementComments();
}

void mnuEditProperties_Click(int index) {
    if (!gEditor) return;
    auto& ed = Editor();
    auto& doc = Program();
    gEditor->RememberSelectedCell();
    // Read before the command runs, so the redraw at the end follows the cell chosen when the item
    // was clicked, even if the command changes the selection.
    const int coil = ed.CoilSelected;
    MenuCommand c = ElementMenuCommand(doc, coil, ed.SelectedCellPos, index);
    // Items 6 and 7 of a line's menu are its line commands, whatever the cell.
    if (gLineMenu && (index == 6 || index == 7)) c = {index == 6 ? MenuAction::LineDelete : MenuAction::LineInsert};
    switch (c.action) {
    case MenuAction::NormallyOpen:
        // Each document change records an undo step before it writes, so Undo returns to the state
        // before the edit.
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
            // The coil kind goes into the cell just before the selected position. Positions below
            // 1 are skipped, so the index never goes below zero.
            doc.Ladder.LadderCells[ed.SelectedCellPos - 1] = c.kind;
        }
        break;
    case MenuAction::None: break;
    }
    // After a command on a coil cell, the program checks run and the whole view is redrawn.
    // Contact commands redraw only through their own cases.
    if (coil == 1) {
        RunProgramChecksHook();
        gEditor->RefreshLadderView(-1);
    }
    gEditor->RestoreSelectedCell();
    // Runs after every item click, including MenuAction::None.
    Hooks().MarkUsedBlocks();
}

void ConnectEditCommands(frmMain& main, Form1& editor) {
    gMain = &main;
    gEditor = &editor;
    // The main window's hook goes through this file's function, so run mode still disables the
    // items.
    main.EnableClipboardCommands = [](bool on) { EnableClipboardCommands(on); };
    // Each lambda captures i by value, so item n always reports index n.
    for (int i = 0; i < 10; ++i) main.SetCommand("mnuEditProperties" + QString::number(i), [i] { mnuEditProperties_Click(i); });
    ConnectClipboardCommands(main, editor);
    ConnectFindDialog(main, editor);
    ConnectFooterPanel(main, editor);
}

}  // namespace taleron
