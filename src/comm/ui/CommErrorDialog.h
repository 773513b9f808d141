// The communication-error dialog: opened by the link when the connection
// probe's last identity stayed silent. Its error panel offers Try Again,
// Cancel and Scan Modbus ID; the scan panel shows the identity being tried
// with a progress bar and its own Cancel. What the buttons do lives in
// CommErrorDialogLogic; this window only shows it.
#pragma once

#include <QDialog>

#include "comm/ConnectionProbe.h"

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace taleron {

class frmCommunicationErrorMsg : public QDialog, public CommErrorView {
    Q_OBJECT
public:
    frmCommunicationErrorMsg(QWidget* owner, ModbusLink& link, const ProbeServices& services);
    ~frmCommunicationErrorMsg() override;

    // CommErrorView
    void ShowScanPanel() override;
    void ShowTrialId(int id) override;
    void SetScanProgress(int value) override;
    void CloseDialog() override;
    void PumpEvents() override;

    CommErrorDialogLogic& Logic() { return logic_; }

    QWidget* frmError = nullptr;
    QLabel* lblCommunicationError = nullptr;
    QPushButton* btTryAgain = nullptr;
    QPushButton* btCancel = nullptr;
    QPushButton* btScanModbusID = nullptr;
    QWidget* frmeModScan = nullptr;
    QLabel* lblModbusId = nullptr;
    QLineEdit* txtModbusTrialID = nullptr;
    QProgressBar* prgScan = nullptr;
    QLabel* gifScan = nullptr;
    QPushButton* btScanCancel = nullptr;

public slots:
    // Escape acts as the Cancel of the panel shown: on the error panel it
    // ends the operation, during a scan it stops the scan. Nothing else closes
    // the dialog but its buttons (the window has no close box).
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    CommErrorDialogLogic logic_;
    bool closing_ = false;
};

// The open dialog, or nullptr.
frmCommunicationErrorMsg* OpenCommErrorDialog();

// Hooks the dialog into the program-wide link (shown by the probe, closed by
// a Stop during a wait) and gives the probe its busy pointer.
void ConnectCommErrorDialog();

}  // namespace taleron
