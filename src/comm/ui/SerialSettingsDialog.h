// The Comm Port Settings dialog: the serial port or the USB cable, the Modbus
// ID and the serial framing; on the LED models also the device's own link
// settings (read and written through the connected device).
#pragma once

#include <QDialog>
#include <functional>
#include <string>

#include "comm/CommSettings.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace taleron {

class SerialPort;

class ser_setting_form : public QDialog {
    Q_OBJECT
public:
    // port: the serial port the dialog scans for the COM numbers it lists.
    ser_setting_form(QWidget* parent, SerialPort& port);

    QGroupBox* Frame = nullptr;
    QLabel* Label2 = nullptr;
    QRadioButton* optUSB = nullptr;
    QRadioButton* optUART = nullptr;
    QComboBox* cmbCommPort = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* txtModbusID = nullptr;
    QComboBox* CmbBaud = nullptr;
    QComboBox* cmbParity = nullptr;
    QComboBox* cmbStop = nullptr;
    QPushButton* btnReadPara = nullptr;
    QPushButton* btnWritePara = nullptr;
    QPushButton* Command1 = nullptr;      // OK
    QPushButton* CancelButton = nullptr;  // the default button

    void Command1_Click();
    void btnReadPara_Click();
    void btnWritePara_Click();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    // Said when the dialog shows: why a port is not listed (this user may
    // not open it). Empty when every port found is listed.
    std::string accessNote_;

    void SetDialogEnabled(bool enabled);
    bool PortFromDialog();
    void ShowLinkValues();
    void KeepExchangedSettings();

    SerialPort& port_;
    bool exchanging_ = false;
    bool exchanged_ = false;  // a Read or Write Parameters succeeded
    // What Cancel puts back: the settings as the dialog found them, or as
    // the last Read or Write Parameters that succeeded left them.
    CommSettings saved_;
};

// Options > Comm Port and the first gate of every device operation.
void ShowSerialSettings(QWidget* parent);
bool CheckCommPort();

}  // namespace taleron
