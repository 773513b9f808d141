// The Device Utilities dialog: starts and stops the device, sets or removes
// its program password and, on the display models, sets the backlight mode.
// The controls mirror UtilitiesLogic's UtilitiesControls.
#pragma once

#include <QDialog>
#include <memory>

#include "maintenance/UtilitiesLogic.h"

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace taleron {

class frmDeviceUtilities : public QDialog, public UtilitiesView {
    Q_OBJECT
public:
    // modelIndex: the program's model (0, 1 display models; 2, 3 LED models).
    frmDeviceUtilities(QWidget* parent, MaintenanceDevice& device, int modelIndex);
    ~frmDeviceUtilities() override;

    UtilitiesLogic& Logic() { return *logic_; }

    QLabel* Label3 = nullptr;
    QPushButton* SetPasswordButton = nullptr;
    QPushButton* RemovePassswordButton = nullptr;
    QLabel* lblNewPassword = nullptr;
    QLineEdit* txtNewPass = nullptr;
    QLabel* lblConfirmPassword = nullptr;
    QLineEdit* txtConfirmPass = nullptr;
    QLabel* lblOldPassword = nullptr;
    QLineEdit* txtOldPass = nullptr;
    QPushButton* OKPasswordButton = nullptr;
    QPushButton* CancelPasswordButton = nullptr;
    QLabel* Label6 = nullptr;
    QRadioButton* OptAuto = nullptr;
    QRadioButton* optOn = nullptr;
    QRadioButton* optOff = nullptr;
    QPushButton* SetModeButton = nullptr;
    QLabel* Label1 = nullptr;
    QPushButton* btnDeviceStart = nullptr;
    QPushButton* btnDeviceStop = nullptr;
    QPushButton* Command1 = nullptr;
    QPushButton* Command3 = nullptr;

    // UtilitiesView
    void ShowControls() override;
    void SetUtilityControlsEnabled(bool enable, bool passwordEntryActive) override;
    void SetDialogEnabled(bool enable) override;
    void FocusBox(PasswordBox box, bool selectAll) override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void TakeControls();

    std::unique_ptr<UtilitiesLogic> logic_;
    QFrame* backlightRule_ = nullptr;
    QFrame* deviceRule_ = nullptr;
    bool filling_ = false;
};

}  // namespace taleron
