// The frame the five block dialogs share: one window per block kind, the lock
// options, the block list with its save question, the "Used In Program" mark,
// the comment box, OK/Cancel in edit mode and Update/Close while a simulation
// runs, the dirty byte and the once-only first activation. Each dialog adds
// its own fields by filling in the load, save and set-up steps.
#pragma once

#include <QDialog>
#include <initializer_list>
#include <QString>

#include "blocks/BlockParams.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace taleron {

class frmMain;

class BlockDialog : public QDialog {
    Q_OBJECT
public:
    BlockDialog(BlockKind kind, QWidget* parent);
    ~BlockDialog() override;

    BlockKind Kind() const { return kind_; }
    // The dialog was opened while a simulation ran (it keeps that set-up).
    bool RunModeDialog() const { return runMode_; }
    int Block() const;

    // The block list's click: asks to save unsaved edits, then shows the
    // chosen block.
    void BlockList_Click(int index);
    // OK in edit mode, Update in run mode.
    virtual void OkClick() = 0;
    // The per-scan refresh of the live values.
    virtual void RefreshLive() = 0;

    int dirty = 0;
    bool activated = false;

    QRadioButton* LockYes = nullptr;
    QRadioButton* LockNo = nullptr;
    QComboBox* BlockList = nullptr;
    QCheckBox* UsedCheck = nullptr;
    QLineEdit* CommentBox = nullptr;
    QPushButton* OkButton = nullptr;
    QPushButton* CancelButton = nullptr;

protected:
    // Fills every control from the record of Block().
    virtual void LoadBlock() = 0;
    // Writes the controls into the record when dirty; false when the dialog
    // refused the entries (nothing was written).
    virtual bool SaveParams() = 0;
    // Enables the controls for edit or run mode (first activation).
    virtual void SetupMode() = 0;
    // A dialog whose switch question sets ProgramModified whatever the answer.
    virtual bool ModifiedOnEitherAnswer() const { return false; }

    // Builders of the shared controls, at their designed twip geometry.
    QGroupBox* MakeLockFrame(QWidget* parent, const char* name, double left, double top, double width,
                             double height, double yesLeft, double yesTop, double noLeft, double noTop);
    QComboBox* MakeBlockList(QWidget* parent, const char* name, const QStringList& entries, double left,
                             double top, double width, double height);
    QCheckBox* MakeUsedCheck(QWidget* parent, const char* name, double left, double top, double width,
                             double height);
    QLineEdit* MakeCommentBox(QWidget* parent, const char* name, double left, double top, double width,
                              double height);
    // The end of the window's load: language, help id, the named controls
    // (and the "Used in program" box) widened to their texts, fitting.
    void FinishLoad(int titleId, int helpContext, double width, double height, std::initializer_list<QWidget*> widened = {});
    // Sets both buttons' captions for the dialog's mode.
    void SetButtonsForMode();
    // The save step every dialog shares: ProgramModified, dirty.
    void MarkSaved();
    bool Locked() const;

    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void done(int result) override;

private:
    void FirstActivation();

    BlockKind kind_;
    bool runMode_ = false;
};

// One label text of the live views, written only when it changes.
void SetTextIfChanged(QLabel* label, const QString& text);

// Shows the block dialog of a kind for BlockDialogs().CurrentNo(kind):
// modal (returns when it has closed) or modeless, owned by the main window.
void ShowBlockDialog(BlockKind kind, bool modal);
// Closes the kind's open dialog without saving.
void CloseBlockDialog(BlockKind kind);
// The open dialog of a kind, or nullptr.
BlockDialog* OpenBlockDialog(BlockKind kind);

// The per-scan refresh of every open block dialog (timer, counter, analog,
// time switch, compare); false after a failure, which it shows.
bool RefreshBlockDialogs();
// Every open block dialog closed without saving (end of a simulation).
void CloseBlockDialogs();

// Registers the block dialogs with the element menu's Properties command and
// the simulation's refresh and end; the dialogs are owned by the main window.
void ConnectBlockDialogs(frmMain& main);
void RegisterBlockDialogs();

}  // namespace taleron
