// The Device Clock dialog: reads and sets the attached device's clock and
// its daylight-saving rule. The controls mirror ClockSettingsLogic's
// ClockControls; the buttons call its handlers.
#pragma once

#include <QDialog>
#include <array>
#include <memory>

#include "maintenance/ClockSettings.h"

// Forward declarations keep the Qt widget headers out of files that include this one.
class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QPushButton;
class QTimeEdit;

namespace taleron {

// Also acts as the ClockView through which the logic shows values and enables controls.
class frmClockSettings : public QDialog, public ClockView {
    Q_OBJECT
public:
    frmClockSettings(QWidget* parent, ModbusLink& link, MaintenanceDevice& device,
                     std::array<std::string, 15>& dstSettings);
    ~frmClockSettings() override;

    // logic_ is created in the constructor, so the reference is valid for the dialog's whole life.
    ClockSettingsLogic& Logic() { return *logic_; }

    QGroupBox* frmClockFrame = nullptr;  // the frame "Clock settings"
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QTimeEdit* dtpTime = nullptr;
    QDateEdit* dtpDate = nullptr;
    QPushButton* cmdSetClock = nullptr;
    QPushButton* cmdReadClock = nullptr;
    QPushButton* cmdSysClock = nullptr;
    QPushButton* cmdSetSystemClock = nullptr;
    QCheckBox* CheckDST = nullptr;
    QGroupBox* frmDst = nullptr;
    // Indexes 0..2 are the begin row (week, day, month) and 3..5 the end row.
    std::array<QComboBox*, 6> ComDSTDay{};
    // Slots 0..5 label the DST combos and 6..7 the two times.
    std::array<QLabel*, 8> Label18{};
    std::array<QTimeEdit*, 2> DSTSelectByDay_Time{};
    QComboBox* cmbDSTOffHr = nullptr;
    QComboBox* cmbDSTOffMin = nullptr;
    QPushButton* CmdSetDst = nullptr;
    QPushButton* CmdReadDst = nullptr;
    QPushButton* Command1 = nullptr;
    QPushButton* StopButton = nullptr;
    QPushButton* cmdClose = nullptr;

    // ClockView
    void ShowControls() override;
    void SetClockControlsEnabled(bool enable) override;
    DeviceDateTime SystemNow() override;

    void DstControl_EnableDisable(bool enable);

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void FillDstLists();
    void TakeControls();

    std::unique_ptr<ClockSettingsLogic> logic_;
    // Raised while controls are set from code; change signals are ignored while it is set.
    bool filling_ = false;
    // Set once Unload has run, so it never runs a second time.
    bool unloaded_ = false;
};

}  // namespace taleron
