/*
 * Builds the Transfer dialog, the Verify Password dialog and their start-up wiring. transfer_form
 * is the TransferView that DownloadProgram and UploadProgram drive through its buttons, status
 * text, progress bar and busy pointer; while it is open its bar is published in TransferDialog().
 * EnableTransferButtons(false) sets running_, which blocks Close, Escape and the close box until
 * the sequence enables the buttons again. frmPasswordCheck leaves the entered number and a
 * cancelled flag in PasswordCheck(), which AskDevicePassword reads and then clears.
 * ConnectTransfer fills the DeviceGateServices hooks and binds the Transfer menu command to a
 * modal transfer_form.
 */
#include "comm/ui/TransferDialog.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QToolButton>
#include <algorithm>

#include "platform/BusyPointer.h"
#include "frame/DrawnIcons.h"
#include "frame/LanguageUi.h"
#include "frame/MainWindow.h"
#include "frame/Twips.h"
#include "base/Messages.h"
#include "base/StringTable.h"
#include "blocks/BlockParams.h"
#include "blocks/ui/run_parameters.h"
#include "comm/ui/SerialSettingsDialog.h"
#include "document/FileCommands.h"
#include "editor/EditorState.h"
#include "editor/UndoRedo.h"

namespace taleron {
namespace {

// Centres on the screen's available area; a widget with no screen keeps its position.
void CentreOnScreen(QWidget* w) {
    if (QScreen* screen = w->screen()) {
        const QRect r = screen->availableGeometry();
        w->move(r.center() - QPoint(w->width() / 2, w->height() / 2));
    }
}


}  // namespace

// The progress bar as the device-file transfers drive it.
class transfer_form::Bar : public ProgressBarControl {
public:
    // Adapts the dialog's QProgressBar to ProgressBarControl; it does not own the bar, which
    // belongs to Frame1.
    explicit Bar(QProgressBar* bar) : bar_(bar) {}
    int Minimum() const override { return bar_->minimum(); }
    int Maximum() const override { return bar_->maximum(); }
    int Value() const override { return bar_->value(); }
    void SetRange(int minimum, int maximum) override { bar_->setRange(minimum, maximum); }
    void SetValue(int value) override { bar_->setValue(value); }

private:
    QProgressBar* bar_;
};

transfer_form::transfer_form(QWidget* parent, ModbusLink& link) : QDialog(parent), link_(link) {
    setObjectName("transfer_form");
    // A title bar without a close button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowIcon(TileIcon("L", QColor(0x20, 0x60, 0xA0)));
    SetTextId(this, 4032);
    setProperty("helpContext", 280);
    setFixedSize(qRound(6780 / kTwipsPerPixel), qRound(2880 / kTwipsPerPixel));

    pc_to_zov = new QPushButton(this);
    pc_to_zov->setObjectName("pc_to_zov");
    SetTextId(pc_to_zov, 4028);
    PlaceTwips(pc_to_zov, 120, 120, 1755, 465);
    zov_to_pc = new QPushButton(this);
    zov_to_pc->setObjectName("zov_to_pc");
    SetTextId(zov_to_pc, 4029);
    PlaceTwips(zov_to_pc, 2040, 120, 1755, 465);
    cmd_stop = new QPushButton(this);
    cmd_stop->setObjectName("cmd_stop");
    SetTextId(cmd_stop, 4197);
    PlaceTwips(cmd_stop, 5310, 120, 1395, 465);
    // Shown only while a transfer runs, through EnableTransferButtons(false).
    cmd_stop->hide();

    Frame1 = new QGroupBox("Status", this);
    Frame1->setObjectName("Frame1");
    PlaceTwips(Frame1, 120, 810, 6585, 1245);
    Label1 = new QLabel(Frame1);
    Label1->setObjectName("Label1");
    PlaceTwips(Label1, 120, 240, 6045, 375);
    prgBar = new QProgressBar(Frame1);
    prgBar->setObjectName("prgBar");
    prgBar->setTextVisible(false);
    PlaceTwips(prgBar, 240, 840, 5985, 285);
    // Shown by the transfer through ShowBar.
    prgBar->hide();

    Command3 = new QPushButton("&Comm Port Settings", this);
    Command3->setObjectName("Command3");
    PlaceTwips(Command3, 120, 2160, 2430, 465);
    Command2 = new QPushButton(this);
    Command2->setObjectName("Command2");
    SetTextId(Command2, 4031);
    PlaceTwips(Command2, 5310, 2160, 1395, 465);
    Command2->setDefault(true);
    Command2->setAutoDefault(true);
    // Close is the only auto-default button, so Enter closes the dialog instead of pressing a
    // focused transfer button.
    for (QPushButton* b : {pc_to_zov, zov_to_pc, cmd_stop, Command3}) b->setAutoDefault(false);

    connect(pc_to_zov, &QPushButton::clicked, this, &transfer_form::pc_to_zov_Click);
    connect(zov_to_pc, &QPushButton::clicked, this, &transfer_form::zov_to_pc_Click);
    connect(cmd_stop, &QPushButton::clicked, this, &transfer_form::cmd_stop_Click);
    connect(Command2, &QPushButton::clicked, this, &transfer_form::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &transfer_form::Command3_Click);

    // Load.
    bar_ = new Bar(prgBar);
    // Marks the dialog open and publishes its bar until Unload resets both.
    TransferDialog().TransferDialogOpen = -1;
    TransferDialog().prgBar = bar_;
    ApplyLanguage(this);
    FitControlsToScreen(this);
    FitControlsToDpi(this);
    CentreOnScreen(this);
}

transfer_form::~transfer_form() {
    // Unload clears the published bar pointer before bar_ is deleted, so nothing is left holding
    // the freed adapter.
    Unload();
    delete bar_;
}

void transfer_form::Unload() {
    // Runs once, even if called again from the destructor.
    if (unloaded_) return;
    unloaded_ = true;
    SetBusyPointer(false);
    TransferDialog().TransferDialogOpen = 0;
    TransferDialog().prgBar = nullptr;
    if (BlockDialogs().ParamsWndOpen) RedrawParametersTimers();
    // A stopped or failed sequence may leave the port open; it is closed when the dialog goes.
    if (link_.Port().IsOpen()) link_.CloseCommPort();
}

void transfer_form::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    Label1->clear();  // Activate
}

void transfer_form::EnableTransferButtons(bool enabled) {
    running_ = !enabled;
    // running_ is the inverse of the buttons' state, and Stop is visible exactly while they are
    // disabled.
    cmd_stop->setVisible(!enabled);
    for (QPushButton* b : {pc_to_zov, zov_to_pc, Command2, Command3}) b->setEnabled(enabled);
}

void transfer_form::SetStatusText(const std::string& text) { Label1->setText(QString::fromStdString(text)); }
// Clamped to the bar's range: with 0..100, a value of 130 shows as 100.
void transfer_form::SetBarValue(int value) { prgBar->setValue(std::clamp(value, prgBar->minimum(), prgBar->maximum())); }
void transfer_form::ShowBar(bool visible) { prgBar->setVisible(visible); }

void transfer_form::SetBusyPointer(bool busy) {
    SetApplicationBusy(busy);
    // The application-wide busy state, plus the wait cursor on this dialog itself.
    if (busy) setCursor(Qt::WaitCursor);
    else unsetCursor();
}

void transfer_form::pc_to_zov_Click() {
    // A fresh context on each click, from the program-wide document, identity, hooks and gate
    // services, with this dialog as the view.
    TransferContext t{link_, Program(), DeviceIdentity(), *this, TransferHooks(), DeviceGateServices()};
    DownloadProgram(t);
}

void transfer_form::zov_to_pc_Click() {
    TransferContext t{link_, Program(), DeviceIdentity(), *this, TransferHooks(), DeviceGateServices()};
    UploadProgram(t);
}

void transfer_form::cmd_stop_Click() {
    StopTransfer(link_);
    // The pointer is reset at once instead of waiting for the sequence to wind down.
    SetBusyPointer(false);
}

void transfer_form::Command2_Click() {
    if (running_) return;
    accept();
}

void transfer_form::Command3_Click() { ShowSerialSettings(this); }

void transfer_form::reject() {
    // Ignored while a sequence runs.
    if (!running_) QDialog::reject();
}

void transfer_form::closeEvent(QCloseEvent* event) {
    if (running_) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

// ---- Verify Password ----------------------------------------------------------------

frmPasswordCheck::frmPasswordCheck(QWidget* parent) : QDialog(parent) {
    setObjectName("frmPasswordCheck");
    // Unlike the Transfer dialog, this one keeps its close button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    SetTextId(this, 4089);
    setFixedSize(qRound(4020 / kTwipsPerPixel), qRound(1500 / kTwipsPerPixel));
    Label1 = new QLabel(this);
    SetTextId(Label1, 4075);
    PlaceTwips(Label1, 240, 300, 1200, 285);
    Text1 = new QLineEdit(this);
    Text1->setObjectName("Text1");
    Text1->setMaxLength(4);
    Text1->setEchoMode(QLineEdit::Password);
    // Digits only, also for a paste or a drop.
    Text1->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]{0,4}"), Text1));
    PlaceTwips(Text1, 1560, 270, 2160, 315);
    OKButton = new QPushButton(this);
    OKButton->setObjectName("OKButton");
    SetTextId(OKButton, 4084);
    PlaceTwips(OKButton, 840, 840, 1215, 405);
    OKButton->setDefault(true);
    CancelButton = new QPushButton(this);
    CancelButton->setObjectName("CancelButton");
    SetTextId(CancelButton, 4085);
    PlaceTwips(CancelButton, 2280, 840, 1215, 405);
    CancelButton->setAutoDefault(false);
    connect(OKButton, &QPushButton::clicked, this, &frmPasswordCheck::OKButton_Click);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);

    // Load.
    ApplyLanguage(this);
    // -1 until OK accepts a valid entry.
    PasswordCheck().EnteredPassword = -1;
    FitControlsToScreen(this);
    FitControlsToDpi(this);
    CentreOnScreen(this);
}

void frmPasswordCheck::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    Text1->setFocus();
}

void frmPasswordCheck::OKButton_Click() {
    int16_t value = -1;
    // A text PasswordEntryValue refuses shows message 4301 and keeps the dialog open.
    if (!PasswordEntryValue(Text1->text().toStdString(), value)) {
        ShowMessage(ResText(4301), MsgButtons::OK, MsgIcon::Exclamation, kAppTitle);
        return;
    }
    PasswordCheck().EnteredPassword = value;
    accepted_ = true;
    accept();
}

void frmPasswordCheck::done(int result) {
    // Every way of closing passes through here: OK sets accepted_, while Cancel, Escape and the
    // close box leave the dialog counted as cancelled; the typed digits are cleared from the field
    // either way.
    PasswordCheck().PasswordDialogCancelled = !accepted_;
    Text1->clear();
    QDialog::done(result);
}

bool AskDevicePassword(QWidget* parent, int16_t& entered) {
    frmPasswordCheck dialog(parent);
    dialog.exec();
    auto& state = PasswordCheck();
    const bool ok = !state.PasswordDialogCancelled;
    entered = ok ? state.EnteredPassword : -1;
    state.EnteredPassword = -1;  // not kept past the check
    return ok;
}

// ---- Start-up ----------------------------------------------------------------------

void ConnectTransfer(frmMain& main) {
    frmMain* m = &main;
    auto& gates = DeviceGateServices();
    gates.LockMainCommands = [m](bool lock) {
        // Locking disables undo and redo, the editing commands and Simulation End; unlocking
        // enables the first two again but leaves Simulation End as it is.
        RefreshUndoRedoCommands(!lock);
        m->EnableEditingCommands(!lock);
        if (lock) {
            if (QAction* item = m->Item("mnuSimulationEnd")) item->setEnabled(false);
            if (QToolButton* button = m->Button("SimulationEnd")) button->setEnabled(false);
        }
    };
    // The password dialog opens over whichever window is active.
    gates.AskPassword = [](int16_t& entered) { return AskDevicePassword(QApplication::activeWindow(), entered); };
    gates.CheckCommPort = [] { return CheckCommPort(); };

    main.SetCommand("mnuTransferProg", [m] {
        // A new modal dialog on each use, on the default DeviceLink().
        transfer_form dialog(m);
        dialog.exec();
    });
}

}  // namespace taleron
