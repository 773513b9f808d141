// The Transfer dialog (download into and upload from the device) and the
// Verify Password dialog of the device operations, plus the start-up wiring
// that connects Transfer > Program... and the gates' window effects.
#pragma once

#include <QDialog>

#include "comm/DeviceFiles.h"
#include "comm/Transfer.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace taleron {

class frmMain;

class transfer_form : public QDialog, public TransferView {
    Q_OBJECT
public:
    explicit transfer_form(QWidget* parent, ModbusLink& link = DeviceLink());
    ~transfer_form() override;

    // TransferView
    void EnableTransferButtons(bool enabled) override;
    void SetStatusText(const std::string& text) override;
    void SetBarValue(int value) override;
    void ShowBar(bool visible) override;
    void SetBusyPointer(bool busy) override;

    void pc_to_zov_Click();
    void zov_to_pc_Click();
    void cmd_stop_Click();
    void Command2_Click();
    void Command3_Click();

    QPushButton* pc_to_zov = nullptr;
    QPushButton* zov_to_pc = nullptr;
    QPushButton* cmd_stop = nullptr;
    QGroupBox* Frame1 = nullptr;
    QLabel* Label1 = nullptr;
    QProgressBar* prgBar = nullptr;
    QPushButton* Command3 = nullptr;
    QPushButton* Command2 = nullptr;

public slots:
    // Escape and the window's close only work while no sequence runs.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    class Bar;
    void Unload();

    ModbusLink& link_;
    Bar* bar_ = nullptr;
    bool running_ = false;
    bool unloaded_ = false;
};

class frmPasswordCheck : public QDialog {
    Q_OBJECT
public:
    explicit frmPasswordCheck(QWidget* parent);

    void OKButton_Click();

    QLabel* Label1 = nullptr;
    QLineEdit* Text1 = nullptr;
    QPushButton* OKButton = nullptr;
    QPushButton* CancelButton = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    bool accepted_ = false;
};

// Shows the Verify Password dialog modally: true with the typed number when OK
// accepted an entry.
bool AskDevicePassword(QWidget* parent, int16_t& entered);

// Start-up: Transfer > Program... (and its toolbar button) opens the Transfer
// dialog; the gates get the main window's command locking, the password
// dialog, the hourglass pointer and the port check; the transfer gets the
// editor and toolbox hooks of the document.
void ConnectTransfer(frmMain& main);

}  // namespace taleron
