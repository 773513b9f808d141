// What the Device Utilities dialog does: starts and stops the device, sets or
// removes its program password, and on the display models sets the
// backlight mode. Password and backlight live in the device settings block,
// changed by read-modify-write so every other byte keeps what the device
// holds. The device is left stopped after a change; the dialog never
// restarts it. The window (maintenance/ui) mirrors UtilitiesControls.
#pragma once

#include <string>

#include "comm/ReplyFault.h"
#include "maintenance/ClockDeviceOps.h"

namespace taleron {

inline constexpr int kBacklightNone = -1;

// The values and the entry state the dialog's controls show.
struct UtilitiesControls {
    std::string NewPass, ConfirmPass, OldPass;  // txtNewPass, txtConfirmPass, txtOldPass
    bool EntryShown = false;    // OK/Cancel, labels and boxes shown instead of Set/Remove
    bool NewBoxesShown = true;  // the new and confirm boxes (hidden while removing)
    bool OldBoxShown = true;    // the old box (hidden when the device has no password)
    int Backlight = 0;          // 0 Auto, 1 On, 2 Off, kBacklightNone
};

enum class PasswordBox { New, Confirm, Old };

class UtilitiesView {
public:
    virtual ~UtilitiesView() = default;
    virtual void ShowControls() = 0;
    // The password boxes and buttons, Close and Comm Port Settings take
    // enable; the run/stop and backlight controls take enable and not
    // passwordEntryActive.
    virtual void SetUtilityControlsEnabled(bool enable, bool passwordEntryActive) = 0;
    virtual void SetDialogEnabled(bool enable) = 0;
    virtual void FocusBox(PasswordBox box, bool selectAll) = 0;
};

class UtilitiesLogic {
public:
    UtilitiesLogic(MaintenanceDevice& device, UtilitiesView& view);

    UtilitiesControls Controls;
    bool PasswordEntryActive() const { return entryActive_; }
    bool SettingNewPassword() const { return settingNew_; }
    bool Busy() const { return busy_; }

    void btnDeviceStart_Click();
    void btnDeviceStop_Click();
    void SetPasswordButton_Click();
    void RemovePassswordButton_Click();
    void OKPasswordButton_Click();
    void CancelPasswordButton_Click();
    void SetModeButton_Click();
    // Close: ends the entry and forgets what was typed.
    void Command3_Click();

    bool SetDevicePassword();
    bool RemoveDevicePassword();
    void WriteBacklightMode();

private:
    // A failed read is told with the text deviceStateId: what became of the
    // device (nothing changed, or stopped by the operation before the read).
    bool AccessDeviceSettings(DeviceSettingsBlock& block, bool read, int deviceStateId = kNothingChangedText);
    bool Gate(bool wholeDialog, bool selectAuto);
    void EndOperation(bool wholeDialog);
    void ShowPasswordEntry(bool show);
    // The entry is over: the typed passwords are emptied.
    void EndPasswordEntry();
    bool OldPasswordMatches();
    void Forget();

    MaintenanceDevice& device_;
    UtilitiesView& view_;
    DeviceSettingsBlock current_, new_;
    bool settingNew_ = false;
    bool entryActive_ = false;
    bool busy_ = false;
};

// The number a 4-digit password text spells (leading zeros do not count).
int PasswordValue(const std::string& text);

}  // namespace taleron
