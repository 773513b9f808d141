/*
 * A modal dialog shown when the device link cannot reach the device. It has an error panel (Try
 * Again, Cancel, Scan Modbus ID) and a scan panel (trial ID, progress bar, Cancel) laid over it.
 * Button clicks and the dialog's finished signal go to logic_, which is built with the link, this
 * dialog and the probe services. The logic calls back to switch panels, show the trial ID and
 * progress, pump events and close. ConnectCommErrorDialog must run first: it installs the link's
 * hooks that open the dialog and close whichever one is open.
 */
#include "comm/ui/CommErrorDialog.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>

#include "platform/BusyPointer.h"
#include "frame/Twips.h"
#include "frame/WindowFrames.h"
#include "comm/ConfigIni.h"

namespace taleron {
namespace {

// Sizes in twips; the scan height is the dialog height once the scan panel replaces the error
// panel.
constexpr int kWidthTwips = 6720;
constexpr int kHeightTwips = 3690;
constexpr int kScanHeightTwips = 3000;

// Clears itself when the dialog is destroyed, so the close hook never reaches a deleted dialog.
QPointer<frmCommunicationErrorMsg> gOpenDialog;

QPushButton* Button(QWidget* parent, const char* name, const char* text) {
    auto* b = new QPushButton(QString::fromLatin1(text), parent);
    b->setObjectName(QString::fromLatin1(name));
    // Keeps a focused button from becoming the default that Enter presses.
    b->setAutoDefault(false);
    return b;
}


}  // namespace

frmCommunicationErrorMsg::frmCommunicationErrorMsg(QWidget* owner, ModbusLink& link, const ProbeServices& services)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), logic_(link, *this, services) {
    setObjectName("frmCommunicationErrorMsg");
    setModal(true);
    setWindowTitle(QStringLiteral("Taleron"));
    PlaceTwips(this, 0, 0, kWidthTwips, kHeightTwips);

    frmError = new QWidget(this);
    frmError->setObjectName("frmError");
    PlaceTwips(frmError, 120, 60, 6480, 3120);
    lblCommunicationError = new QLabel(frmError);
    lblCommunicationError->setObjectName("lblCommunicationError");
    lblCommunicationError->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblCommunicationError->setWordWrap(true);
    PlaceTwips(lblCommunicationError, 120, 120, 6240, 2280);
    btTryAgain = Button(frmError, "btTryAgain", "&Try Again");
    PlaceTwips(btTryAgain, 240, 2580, 1815, 435);
    btCancel = Button(frmError, "btCancel", "&Cancel");
    PlaceTwips(btCancel, 2333, 2580, 1815, 435);
    btScanModbusID = Button(frmError, "btScanModbusID", "Scan &Modbus ID");
    PlaceTwips(btScanModbusID, 4425, 2580, 1815, 435);

    frmeModScan = new QWidget(this);
    frmeModScan->setObjectName("frmeModScan");
    PlaceTwips(frmeModScan, 120, 60, 6480, 2400);
    gifScan = new QLabel(frmeModScan);
    gifScan->setObjectName("gifScan");
    gifScan->setAlignment(Qt::AlignCenter);
    gifScan->setPixmap(style()->standardIcon(QStyle::SP_DriveNetIcon).pixmap(32, 32).scaled(
        48, 48, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    PlaceTwips(gifScan, 120, 240, 1200, 1200);
    lblModbusId = new QLabel(QStringLiteral("Modbus ID"), frmeModScan);
    lblModbusId->setObjectName("lblModbusId");
    PlaceTwips(lblModbusId, 1560, 420, 1200, 315);
    txtModbusTrialID = new QLineEdit(frmeModScan);
    txtModbusTrialID->setObjectName("txtModbusTrialID");
    // Display only: the scan writes the ID it is trying through ShowTrialId.
    txtModbusTrialID->setEnabled(false);
    PlaceTwips(txtModbusTrialID, 2880, 360, 975, 375);
    prgScan = new QProgressBar(frmeModScan);
    prgScan->setObjectName("prgScan");
    prgScan->setRange(0, kScanProgressMaximum);
    prgScan->setValue(0);
    prgScan->setTextVisible(false);
    PlaceTwips(prgScan, 1560, 960, 4680, 330);
    btScanCancel = Button(frmeModScan, "btScanCancel", "Cancel");
    PlaceTwips(btScanCancel, 3300, 1620, 1215, 435);
    frmeModScan->hide();

    connect(btTryAgain, &QPushButton::clicked, this, [this] { logic_.TryAgain_Click(); });
    connect(btCancel, &QPushButton::clicked, this, [this] { logic_.Cancel_Click(); });
    connect(btScanModbusID, &QPushButton::clicked, this, [this] { logic_.ScanModbusId_Click(); });
    connect(btScanCancel, &QPushButton::clicked, this, [this] { logic_.ScanCancel_Click(); });
    // finished fires on every done call, so the logic learns of the close however it came about.
    connect(this, &QDialog::finished, this, [this] { logic_.Closed(); });

    // The text uses CRLF line ends, and each one becomes a single newline for the label.
    lblCommunicationError->setText(QString::fromStdString(CommFailureDialogText()).replace("\r\n", "\n"));
    logic_.Load();
    FitControlsToScreen(this);
    FitControlsToDpi(this);
    // Fixed after scaling to screen and DPI; ShowScanPanel later lowers only the height.
    setFixedSize(size());
    CentreOnMainWindow(this);
    gOpenDialog = this;
}

frmCommunicationErrorMsg::~frmCommunicationErrorMsg() {
    if (gOpenDialog == this) gOpenDialog = nullptr;
}

void frmCommunicationErrorMsg::ShowScanPanel() {
    frmError->hide();
    frmeModScan->show();
    // Scales the current pixel height by 3000/3690: a dialog 369 pixels high becomes 300 pixels
    // high, with the width unchanged.
    const int h = qRound(height() * double(kScanHeightTwips) / kHeightTwips);
    setFixedSize(width(), h);
}

void frmCommunicationErrorMsg::ShowTrialId(int id) { txtModbusTrialID->setText(QString::number(id)); }

void frmCommunicationErrorMsg::SetScanProgress(int value) { prgScan->setValue(value); }

void frmCommunicationErrorMsg::CloseDialog() {
    // Done runs only once, and closing_ is set before it so closeEvent accepts the close and
    // reject does nothing.
    if (closing_) return;
    closing_ = true;
    done(0);
}

void frmCommunicationErrorMsg::PumpEvents() { QCoreApplication::processEvents(); }

void frmCommunicationErrorMsg::reject() {
    if (closing_) return;
    // Escape does not close the dialog directly. It clicks the visible panel's Cancel, if that
    // button is visible and enabled, so the logic decides what happens.
    QPushButton* cancel = frmeModScan->isVisible() ? btScanCancel : btCancel;
    if (cancel->isVisible() && cancel->isEnabled()) cancel->click();
}

void frmCommunicationErrorMsg::closeEvent(QCloseEvent* event) {
    // Close requests from the window system are ignored until CloseDialog has begun closing.
    if (!closing_) event->ignore();
    else QDialog::closeEvent(event);
}

// Null while no dialog is open.
frmCommunicationErrorMsg* OpenCommErrorDialog() { return gOpenDialog.data(); }

void ConnectCommErrorDialog() {
    ModbusLink& link = DeviceLink();
    ConnectionProbeServices().SaveSettings = [] { WriteConfigIni(); };
    ConnectionProbeServices().SetBusyPointer = SetApplicationBusy;
    link.ShowCommErrorDialog = [&link] {
        // The dialog lives on the stack for the length of exec. Its destruction on return clears
        // gOpenDialog.
        frmCommunicationErrorMsg dialog(QApplication::activeWindow(), link, ConnectionProbeServices());
        dialog.exec();
    };
    link.CloseCommErrorDialog = [] {
        // Does nothing when no dialog is open.
        if (gOpenDialog) gOpenDialog->CloseDialog();
    };
}

}  // namespace taleron
