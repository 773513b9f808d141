/*
 * Keeps at most one parameter dialog per block kind and supplies the behaviour those dialogs
 * share. A per-kind QPointer slot holds the current window: ShowBlockDialog closes any earlier
 * one, creates the kind's form, stores it, and then runs it modal or shows it modeless with
 * delete-on-close. The base class tracks a dirty flag that the lock buttons and comment edits set,
 * asks before switching to another block while entries are unsaved, and keeps the shared
 * DialogOpen flag in step with the slot at construction, in done and at destruction.
 * RegisterBlockDialogs hands the open, close and live-refresh functions to the rest of the
 * program.
 */
#include "blocks/ui/BlockDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTimer>
#include <QEvent>
#include <array>
#include <exception>

#include "editor/ui/EditCommands.h"
#include "frame/LanguageUi.h"
#include "frame/MainWindow.h"
#include "frame/Twips.h"
#include "frame/WindowFrames.h"
#include "base/CodePage.h"
#include "base/Messages.h"
#include "base/StringTable.h"
#include "blocks/BlockDialogRules.h"
#include "blocks/BlockSimulationLink.h"
#include "blocks/ui/BlockForms.h"
#include "blocks/ui/DialogControls.h"
#include "blocks/ui/TimeswitchForm.h"
#include "blocks/ui/TimerForm.h"
#include "document/ProgramModel.h"
#include "sim/SimulationState.h"

namespace taleron {
namespace {

// One entry per BlockKind, indexed by its enum value. A QPointer turns null once its dialog is
// deleted, so a slot whose window is gone reads as empty instead of dangling.
std::array<QPointer<BlockDialog>, kBlockKindCount> gOpen;

QPointer<BlockDialog>& Slot(BlockKind kind) { return gOpen[static_cast<std::size_t>(kind)]; }

// Maps each of the five kinds to its form class; any other value gives nullptr.
BlockDialog* Create(BlockKind kind, QWidget* owner) {
    switch (kind) {
    case BlockKind::Timer: return new timer_form(owner);
    case BlockKind::Counter: return new counter_form(owner);
    case BlockKind::Clock: return new frmTimeswitchBlock(owner);
    case BlockKind::Analog: return new analog_form(owner);
    case BlockKind::Compare: return new compare_form(owner);
    }
    return nullptr;
}

// A comment box keeps what the program file can hold, whether the text was
// typed or pasted.
void SanitizeComment(QLineEdit* box) {
    // Cleans the text to what CommentBoxText allows and writes it back only when it changed.
    const QString text = box->text();
    const QString clean = Q(CommentBoxText(S(text)));
    if (clean != text) {
        // The cursor is clamped to the cleaned length, so removing characters cannot leave it past
        // the end of the text.
        const int cursor = std::min<int>(box->cursorPosition(), static_cast<int>(clean.size()));
        // setText emits textChanged again and re-enters this function through the handler in
        // MakeCommentBox; the clean != text check is what ends that re-entry once the text stops
        // changing.
        box->setText(clean);
        box->setCursorPosition(cursor);
    }
}

}  // namespace

// Skips setText when the label already shows the text.
void SetTextIfChanged(QLabel* label, const QString& text) {
    if (label->text() != text) label->setText(text);
}

BlockDialog::BlockDialog(BlockKind kind, QWidget* parent) : QDialog(parent), kind_(kind) {
    // The run mode is read once, so the dialog keeps the mode it was opened in; SetButtonsForMode
    // relies on it.
    runMode_ = Simulation().RunMode;
    SetFixedDialogFrame(this);
    setWindowIcon(QGuiApplication::windowIcon());
    // Set here, before ShowBlockDialog stores the new dialog in its slot.
    BlockDialogs().DialogOpen(kind) = true;
}

BlockDialog::~BlockDialog() {
    // A newer dialog of the kind keeps its flag.
    if (!Slot(kind_) || Slot(kind_) == this) BlockDialogs().DialogOpen(kind_) = false;
}

// The block shown comes from the shared per-kind number, not from the list's current row.
int BlockDialog::Block() const { return BlockDialogs().CurrentNo(kind_); }

// False when the dialog built no lock frame.
bool BlockDialog::Locked() const { return LockYes && LockYes->isChecked(); }

QGroupBox* BlockDialog::MakeLockFrame(QWidget* parent, const char* name, double left, double top, double width,
                                      double height, double yesLeft, double yesTop, double noLeft, double noTop) {
    auto* frame = MakeControl<QGroupBox>(parent, name, 4000, left, top, width, height);
    LockYes = MakeControl<QRadioButton>(frame, "Option1_0", 0, yesLeft, yesTop, 900, 255);
    LockYes->setText("Yes");
    LockNo = MakeControl<QRadioButton>(frame, "Option1_1", 0, noLeft, noTop, 900, 255);
    LockNo->setText("No");
    // No is the default; clicking either button marks the dialog dirty, while this programmatic
    // check does not emit clicked.
    LockNo->setChecked(true);
    for (QRadioButton* r : {LockYes, LockNo})
        connect(r, &QRadioButton::clicked, this, [this] { dirty = 1; });
    return frame;
}

QComboBox* BlockDialog::MakeBlockList(QWidget* parent, const char* name, const QStringList& entries, double left,
                                      double top, double width, double height) {
    BlockList = MakeControl<QComboBox>(parent, name, 0, left, top, width, height);
    BlockList->addItems(entries);
    // activated fires only on a user choice, so setting the index from code does not run
    // BlockList_Click.
    connect(BlockList, &QComboBox::activated, this, &BlockDialog::BlockList_Click);
    return BlockList;
}

QCheckBox* BlockDialog::MakeUsedCheck(QWidget* parent, const char* name, double left, double top, double width,
                                      double height) {
    UsedCheck = MakeControl<QCheckBox>(parent, name, 4016, left, top, width, height);
    // Disabled: the box only shows the used state and cannot be edited.
    UsedCheck->setEnabled(false);
    return UsedCheck;
}

QLineEdit* BlockDialog::MakeCommentBox(QWidget* parent, const char* name, double left, double top, double width,
                                       double height) {
    CommentBox = MakeControl<QLineEdit>(parent, name, 0, left, top, width, height);
    CommentBox->setMaxLength(static_cast<int>(kMaxCommentLength));
    CommentBox->installEventFilter(this);
    // Fires on programmatic text changes too, such as loading a block, which is why the load paths
    // reset dirty to 0 afterwards.
    connect(CommentBox, &QLineEdit::textChanged, this, [this] {
        SanitizeComment(CommentBox);
        dirty = 1;
    });
    return CommentBox;
}

bool BlockDialog::eventFilter(QObject* watched, QEvent* event) {
    // Only the comment box is handled, and the event is always passed on to the base class.
    if (watched == CommentBox) SelectAllOnFocusIn(watched, event);
    return QDialog::eventFilter(watched, event);
}

void BlockDialog::FinishLoad(int titleId, int helpContext, double width, double height,
                             std::initializer_list<QWidget*> widened) {
    SetTextId(this, titleId);
    setProperty("helpContext", helpContext);
    // Sizes are given in twips and converted to pixels with kTwipsPerPixel, then rounded.
    setFixedSize(qRound(width / kTwipsPerPixel), qRound(height / kTwipsPerPixel));
    PlaceTwips(this, 0, 0, width, height);
    if (OkButton) {
        OkButton->setDefault(true);
        connect(OkButton, &QPushButton::clicked, this, [this] { OkClick(); });
    }
    if (CancelButton) connect(CancelButton, &QPushButton::clicked, this, [this] { QDialog::reject(); });
    // On a screen too low for the whole dialog, OK and Cancel stay in view
    // while the rest scrolls.
    for (QPushButton* button : {OkButton, CancelButton})
        if (button) KeepInView(button);
    // The language is applied before widening, because the widths depend on the translated texts;
    // the screen and DPI fitting come last, once the sizes are final.
    ApplyLanguage(this);
    // The "Used in program" box and the controls the dialog names take the
    // width their texts need in the language shown (room is left right of them).
    if (UsedCheck) WidenToText(UsedCheck);
    for (QWidget* control : widened) WidenToText(control);
    FitControlsToScreen(this);
    FitControlsToDpi(this);
}

void BlockDialog::SetButtonsForMode() {
    // Needs both buttons to exist. In run mode OK is disabled and both buttons take different text
    // ids.
    OkButton->setText(Text(runMode_ ? 4105 : 4084));
    OkButton->setEnabled(!runMode_);
    CancelButton->setText(Text(runMode_ ? 4086 : 4085));
}

void BlockDialog::MarkSaved() {
    // Marks the program changed and the dialog clean after a successful save.
    Program().ProgramModified = true;
    dirty = 0;
}

void BlockDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Only the first show centres the dialog on the screen's available area and loads the block;
    // later shows leave the position and the contents alone.
    if (!activated) {
        if (QScreen* screen = this->screen()) {
            const QRect area = screen->availableGeometry();
            move(area.center() - QPoint(width() / 2, height() / 2));
        }
        FirstActivation();
    }
}

void BlockDialog::FirstActivation() {
    activated = true;
    // Cleared first, so the BlockList_Click below loads without asking about unsaved entries.
    dirty = 0;
    const int n = Block();
    if (BlockList && n >= 0 && n < BlockList->count()) {
        // The row is set with signals blocked, so only the explicit call below loads the block.
        const QSignalBlocker block(BlockList);
        BlockList->setCurrentIndex(n);
    }
    BlockList_Click(n);
    LoadBlock();
    SetupMode();
    // Cleared again, because loading and SetupMode can fire the handlers that set dirty.
    dirty = 0;
}

// index is the block asked for, shown the block on screen. With unsaved entries, Yes saves and No
// leaves the modified state to ModifiedOnEitherAnswer.
void BlockDialog::BlockList_Click(int index) {
    const int shown = Block();
    if (dirty == 1) {
        const MsgResult answer = ShowMessage(SwitchPrompt(kind_, shown), MsgButtons::YesNo, MsgIcon::None, kAppTitle);
        if (answer == MsgResult::Yes) {
            if (!SaveParams()) {
                // The entries were refused: stay on the block with them.
                const QSignalBlocker block(BlockList);
                BlockList->setCurrentIndex(shown);
                dirty = 1;
                return;
            }
            Program().ProgramModified = true;
        } else if (ModifiedOnEitherAnswer()) {
            Program().ProgramModified = true;
        }
    }
    // An index outside 0..BlockCount-1, such as -1, keeps the current number, but the current
    // block is still reloaded below.
    if (index >= 0 && index < BlockCount(kind_)) BlockDialogs().CurrentNo(kind_) = static_cast<int16_t>(index);
    LoadBlock();
    dirty = 0;
}

void BlockDialog::done(int result) {
    QDialog::done(result);
    // Closing unloads the window: its flag clears at once.
    if (Slot(kind_) == this) BlockDialogs().DialogOpen(kind_) = false;
    if (testAttribute(Qt::WA_DeleteOnClose)) deleteLater();
}

// ---- One window per kind ----------------------------------------------------------------

BlockDialog* OpenBlockDialog(BlockKind kind) { return Slot(kind).data(); }

void ShowBlockDialog(BlockKind kind, bool modal) {
    CloseBlockDialog(kind);
    QWidget* owner = MainForm();
    BlockDialog* dialog = Create(kind, owner);
    Slot(kind) = dialog;
    if (modal) {
        // The guard is null if the dialog was deleted while exec ran, and deleting a null pointer
        // does nothing.
        const QPointer<BlockDialog> guard = dialog;
        dialog->exec();
        delete guard.data();
    } else {
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->show();
    }
}

void CloseBlockDialog(BlockKind kind) {
    if (QPointer<BlockDialog> dialog = Slot(kind)) {
        // Delete-on-close is turned off so close does not also schedule a deletion; the dialog is
        // then deleted at once.
        dialog->setAttribute(Qt::WA_DeleteOnClose, false);
        dialog->close();
        delete dialog.data();
    }
    // Cleared even when the slot was already empty.
    Slot(kind) = nullptr;
}

bool RefreshBlockDialogs() {
    for (BlockKind kind : {BlockKind::Timer, BlockKind::Counter, BlockKind::Analog, BlockKind::Clock,
                           BlockKind::Compare}) {
        BlockDialog* dialog = OpenBlockDialog(kind);
        // Kinds with no window, or whose flag done has already cleared, are skipped.
        if (!dialog || !BlockDialogs().DialogOpen(kind)) continue;
        try {
            dialog->RefreshLive();
        } catch (const std::exception& e) {
            // The first failure shows the error and stops, so the kinds after it are not refreshed
            // on this pass, and false is returned to the caller.
            ShowMessage(e.what(), MsgButtons::OK, MsgIcon::Critical);
            return false;
        }
    }
    return true;
}

void CloseBlockDialogs() {
    // Visits every enum value from 0 to kBlockKindCount - 1.
    for (int k = 0; k < kBlockKindCount; ++k) CloseBlockDialog(static_cast<BlockKind>(k));
}

// The frame argument is not used; this only registers the functions.
void ConnectBlockDialogs(frmMain&) { RegisterBlockDialogs(); }

void RegisterBlockDialogs() {
    auto& windows = PropertyDialogs();
    // Each kind's open and close functions go into the shared dialog table, so callers reach the
    // dialogs without the form classes.
    windows.Timer = [](bool modal) { ShowBlockDialog(BlockKind::Timer, modal); };
    windows.Counter = [](bool modal) { ShowBlockDialog(BlockKind::Counter, modal); };
    windows.Analog = [](bool modal) { ShowBlockDialog(BlockKind::Analog, modal); };
    windows.Compare = [](bool modal) { ShowBlockDialog(BlockKind::Compare, modal); };
    windows.Clock = [](bool modal) { ShowBlockDialog(BlockKind::Clock, modal); };
    windows.CloseTimer = [] { CloseBlockDialog(BlockKind::Timer); };
    windows.CloseCounter = [] { CloseBlockDialog(BlockKind::Counter); };
    windows.CloseAnalog = [] { CloseBlockDialog(BlockKind::Analog); };
    windows.CloseCompare = [] { CloseBlockDialog(BlockKind::Compare); };
    windows.CloseClock = [] { CloseBlockDialog(BlockKind::Clock); };
    // Lets the simulation refresh the live values and close the dialogs through these hooks.
    BlockSimulation().RefreshBlockDialogs = RefreshBlockDialogs;
    BlockSimulation().CloseBlockDialogs = CloseBlockDialogs;
}

}  // namespace taleron
