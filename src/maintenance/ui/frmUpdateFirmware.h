// The Update Firmware window: picks and unpacks a firmware package, then runs
// the update over a serial port of its own, with Stop, the port settings and
// a help pane with the instructions.
#pragma once

#include <QDialog>
#include <functional>
#include <optional>
#include <string>

#include "maintenance/BootLink.h"
#include "maintenance/FirmwareUpdater.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTextBrowser;

namespace taleron {

class frmMain;

class frmUpdateFirmware : public QDialog {
    Q_OBJECT
public:
    // port and clock: the update's own serial port and the clock of its
    // waits; the window's link takes over the port's receive notification.
    frmUpdateFirmware(QWidget* parent, SerialPort& port, LinkClock& clock);
    ~frmUpdateFirmware() override;

    QLabel* Label8 = nullptr;
    QLineEdit* txtBinFile = nullptr;
    QPushButton* BrowseBinFile = nullptr;
    QGroupBox* Frame2 = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* lblVersion = nullptr;
    QLabel* Label6 = nullptr;
    QLabel* lblDateTime = nullptr;
    QLabel* lblNote = nullptr;
    QProgressBar* prgBar = nullptr;
    QPushButton* WriteHexFileButton = nullptr;
    QPushButton* Command1 = nullptr;
    QPushButton* StopButton = nullptr;
    QPushButton* Check1 = nullptr;
    QTextBrowser* RichTextBox1 = nullptr;
    QGroupBox* Frame1 = nullptr;
    QCheckBox* chkErase = nullptr;
    QCheckBox* chkProgram = nullptr;
    QCheckBox* chkVerify = nullptr;
    QCheckBox* chkBlank = nullptr;

    // The package picker (the file dialog's Open box; nothing when cancelled)
    // and the port settings dialog. Tests replace them.
    std::function<std::optional<std::string>()> PickPackage;
    std::function<void()> ShowPortSettings;

    void SetBinFileName(const std::string& name) { strPackagePath = name; }
    const std::string& PackagePath() const { return strPackagePath; }
    bool Busy() const;

    void BrowseBinFile_Click();
    void WriteHexFileButton_Click();
    void StopButton_Click();
    void Command1_Click();
    void Check1_Click();

    BootLink& Link() { return link_; }
    FirmwareUpdater& Updater() { return updater_; }

protected:
    void reject() override;  // Escape and the window's close box

private:
    void SetBusyPointer(bool on);
    void SetHeightTwips(double clientTwips);

    SerialPort* port_;
    BootLink link_;
    FirmwareUpdater updater_;
    std::string strPackagePath;
    double scale_ = 1.0;       // pixels per designed pixel after fitting
};

// Shows the window modally over parent with the Qt serial port and clock.
void ShowFirmwareUpdateWindow(QWidget* parent);

// File > Update Firmware... opens the window (after the main window's own
// question).
void ConnectFirmwareUpdate(frmMain& main);

}  // namespace taleron
