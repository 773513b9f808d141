/*
 * Carries out the Device Utilities dialog's operations against a MaintenanceDevice and reports
 * them through a UtilitiesView. Most handlers first pass Gate (port check, busy state, connection
 * probe), do their work, and finish with EndOperation, which clears the busy state and re-enables
 * controls. Password and backlight changes read the settings block into current_, copy it to new_,
 * change one field and write new_ back. Forget then clears both blocks. Changing a password takes
 * two steps: Set or Remove opens the entry boxes and records settingNew_, then OK checks the typed
 * text and calls SetDevicePassword or RemoveDevicePassword.
 */
#include "maintenance/UtilitiesLogic.h"

#include "base/Messages.h"
#include "base/StringTable.h"
#include "comm/ReplyFault.h"

namespace taleron {
namespace {

void Say(int textId, MsgIcon icon) { ShowMessage(ResText(textId), MsgButtons::OK, icon, kAppTitle); }
// The checks of the typed passwords answer without the title of their own.
void SayUntitled(int textId) { ShowMessage(ResText(textId), MsgButtons::OK, MsgIcon::Information); }

}  // namespace

// Reads only the first four characters and returns -1 at the first non-digit among them. "0042"
// gives 42, "12a4" gives -1, "12345" gives 1234 and "" gives 0.
int PasswordValue(const std::string& text) {
    int v = 0;
    for (std::size_t i = 0; i < text.size() && i < 4; ++i) {
        if (text[i] < '0' || text[i] > '9') return -1;
        v = v * 10 + (text[i] - '0');
    }
    return v;
}

UtilitiesLogic::UtilitiesLogic(MaintenanceDevice& device, UtilitiesView& view) : device_(device), view_(view) {}

// The password read from the device is kept only for the one comparison.
void UtilitiesLogic::Forget() {
    // Both blocks are reset after every operation, so each step must read the device again before
    // it compares or writes.
    ForgetSettingsPassword(current_);
    ForgetSettingsPassword(new_);
    current_ = new_ = DeviceSettingsBlock{};
}

bool UtilitiesLogic::AccessDeviceSettings(DeviceSettingsBlock& block, bool read, int deviceStateId) {
    // The whole dialog is disabled during the exchange and enabled again whatever the result.
    view_.SetDialogEnabled(false);
    const bool ok = device_.ExchangeDeviceSettings(block, read, deviceStateId);
    view_.SetDialogEnabled(true);
    return ok;
}

void UtilitiesLogic::ShowPasswordEntry(bool show) {
    Controls.EntryShown = show;
    // Showing the entry makes all boxes visible; the callers then hide the ones that do not apply.
    if (show) Controls.NewBoxesShown = Controls.OldBoxShown = true;
    view_.ShowControls();
}

void UtilitiesLogic::EndPasswordEntry() {
    // Cleared before EndOperation runs so that the run/stop and backlight controls are enabled
    // again.
    entryActive_ = false;
    Controls.NewPass.clear();
    Controls.ConfirmPass.clear();
    Controls.OldPass.clear();
}

void UtilitiesLogic::EndOperation(bool wholeDialog) {
    if (device_.SetBusyPointer) device_.SetBusyPointer(false);
    if (wholeDialog) view_.SetDialogEnabled(true);
    busy_ = false;
    view_.SetUtilityControlsEnabled(true, entryActive_);
}

// Port check, busy state, probe; Try Again starts over. False when the
// operation ends here (the busy state is then undone).
bool UtilitiesLogic::Gate(bool wholeDialog, bool selectAuto) {
    // A StartAgain from the probe repeats everything from the port check. A failed port check or
    // End leaves through EndOperation, so the caller only has to undo the busy state after a true
    // result. selectAuto puts the backlight choice back to Auto.
    for (;;) {
        if (!device_.CheckCommPort()) break;
        busy_ = true;
        if (device_.SetBusyPointer) device_.SetBusyPointer(true);
        view_.SetUtilityControlsEnabled(false, entryActive_);
        if (wholeDialog) view_.SetDialogEnabled(false);
        if (selectAuto) {
            Controls.Backlight = 0;
            view_.ShowControls();
        }
        const DeviceProbe probe = device_.ProbeConnection();
        if (probe == DeviceProbe::StartAgain) continue;
        if (probe == DeviceProbe::GoOn) return true;
        break;
    }
    EndOperation(wholeDialog);
    return false;
}

void UtilitiesLogic::btnDeviceStart_Click() {
    if (!Gate(true, false)) return;
    device_.StartDevice();
    EndOperation(true);
}

void UtilitiesLogic::btnDeviceStop_Click() {
    if (!Gate(true, false)) return;
    device_.StopDevice();
    EndOperation(true);
}

void UtilitiesLogic::SetPasswordButton_Click() {
    if (!Gate(false, true)) return;
    if (device_.SetBusyPointer) device_.SetBusyPointer(false);
    // The old box stays visible only when the device's block has the password flag set.
    if (!AccessDeviceSettings(current_, true)) {
        ShowPasswordEntry(false);
    } else {
        EndPasswordEntry();
        settingNew_ = true;
        const bool hasPassword = (current_.Flags & kPasswordOnFlag) != 0;
        ShowPasswordEntry(true);
        Controls.OldBoxShown = hasPassword;
        entryActive_ = true;
        view_.ShowControls();
        view_.FocusBox(PasswordBox::New, false);
    }
    Forget();
    // current_ is forgotten here, so OK has to read the block again before it compares anything.
    Controls.Backlight = 0;
    view_.ShowControls();
    EndOperation(false);
}

void UtilitiesLogic::RemovePassswordButton_Click() {
    if (!Gate(false, false)) return;
    if (device_.SetBusyPointer) device_.SetBusyPointer(false);
    // The entry opens only when the device has a password; otherwise the user is told and no boxes
    // appear.
    if (!AccessDeviceSettings(current_, true)) {
        ShowPasswordEntry(false);
    } else if (current_.Flags & kPasswordOnFlag) {
        ShowPasswordEntry(true);
        Controls.NewBoxesShown = false;
        Controls.OldPass.clear();
        settingNew_ = false;
        entryActive_ = true;
        view_.ShowControls();
        view_.FocusBox(PasswordBox::Old, false);
    } else {
        ShowPasswordEntry(false);
        Say(4234, MsgIcon::Information);
        entryActive_ = false;
    }
    Forget();
    EndOperation(false);
}

void UtilitiesLogic::OKPasswordButton_Click() {
    busy_ = true;
    if (device_.SetBusyPointer) device_.SetBusyPointer(true);
    view_.SetUtilityControlsEnabled(false, entryActive_);
    bool done = false;
    // Nothing is checked or written unless the user agrees to leave run mode and the stop
    // succeeds.
    if (device_.ConfirmLeaveRunMode() && device_.StopDevice()) {
        const auto shortText = [](const std::string& s) { return s.size() < 4; };
        if (settingNew_) {
            // Each visible box needs at least four characters, and the new values must be above 0,
            // so "0000" is refused. On any failure the entry stays open so the user can retype.
            if ((Controls.OldBoxShown && shortText(Controls.OldPass)) || shortText(Controls.NewPass) ||
                shortText(Controls.ConfirmPass)) {
                Say(4301, MsgIcon::Exclamation);
            } else if (PasswordValue(Controls.NewPass) <= 0 || PasswordValue(Controls.ConfirmPass) <= 0) {
                Say(4256, MsgIcon::Exclamation);
            } else if (SetDevicePassword()) {
                Say(4232, MsgIcon::Information);
                done = true;
            }
        } else {
            if (shortText(Controls.OldPass)) {
                Say(4301, MsgIcon::Exclamation);
            } else if (RemoveDevicePassword()) {
                Say(4233, MsgIcon::Information);
                done = true;
            }
        }
    }
    if (done) {
        EndPasswordEntry();
        ShowPasswordEntry(false);
    }
    EndOperation(false);
}

bool UtilitiesLogic::OldPasswordMatches() {
    // A device without the password flag accepts any old text. The comparison is by value, so
    // "0042" matches a stored 42.
    if (!(current_.Flags & kPasswordOnFlag)) return true;
    if (PasswordValue(Controls.OldPass) == current_.Password) return true;
    SayUntitled(4235);
    if (Controls.OldBoxShown) view_.FocusBox(PasswordBox::Old, true);
    return false;
}

bool UtilitiesLogic::SetDevicePassword() {
    // OK of the entry has stopped the device.
    if (!AccessDeviceSettings(current_, true, kStoppedUnchangedText)) {
        Say(4237, MsgIcon::Exclamation);
        return false;
    }
    bool ok = false;
    if (!OldPasswordMatches()) {
    } else if (PasswordValue(Controls.NewPass) != PasswordValue(Controls.ConfirmPass)) {
        SayUntitled(4236);
        view_.FocusBox(PasswordBox::Confirm, true);
    } else {
        // new_ starts as a copy of what was just read, so only the password and the flag bit
        // change.
        new_ = current_;
        new_.Password = static_cast<int16_t>(PasswordValue(Controls.NewPass));
        new_.Flags = static_cast<uint8_t>(new_.Flags | kPasswordOnFlag);
        ok = AccessDeviceSettings(new_, false);
    }
    Forget();
    return ok;
}

bool UtilitiesLogic::RemoveDevicePassword() {
    // OK of the entry has stopped the device.
    if (!AccessDeviceSettings(current_, true, kStoppedUnchangedText)) {
        Say(4238, MsgIcon::Exclamation);
        return false;
    }
    bool ok = false;
    if (OldPasswordMatches()) {
        new_ = current_;
        new_.Password = 0;
        // Keeps only the flag bits in 0x0D; for example, flags 0x0F become 0x0D.
        new_.Flags = static_cast<uint8_t>(new_.Flags & 0x0D);
        ok = AccessDeviceSettings(new_, false);
    }
    Forget();
    return ok;
}

void UtilitiesLogic::CancelPasswordButton_Click() {
    // There is no device access here; the controls come back with entryActive_ already false.
    EndPasswordEntry();
    ShowPasswordEntry(false);
    view_.SetUtilityControlsEnabled(true, entryActive_);
}

void UtilitiesLogic::Command3_Click() {
    EndPasswordEntry();
    Forget();
}

void UtilitiesLogic::SetModeButton_Click() {
    for (;;) {
        if (!device_.CheckCommPort()) break;
        busy_ = true;
        if (device_.SetBusyPointer) device_.SetBusyPointer(true);
        view_.SetDialogEnabled(false);
        view_.SetUtilityControlsEnabled(false, entryActive_);
        // The device is stopped before the probe, so a StartAgain asks to stop it again.
        if (!device_.ConfirmLeaveRunMode() || !device_.StopDevice()) break;
        const DeviceProbe probe = device_.ProbeConnection();
        if (probe == DeviceProbe::StartAgain) continue;
        if (probe == DeviceProbe::End) break;
        // The device has been stopped above.
        if (!device_.VerifyDevicePassword(kStoppedUnchangedText)) break;
        // The model-family check runs only when the port opens; the port is closed before the
        // write either way.
        if (device_.OpenCommPort()) {
            if (!device_.CheckDeviceModelFamily()) {
                device_.CloseCommPort();
                break;
            }
        }
        device_.CloseCommPort();
        WriteBacklightMode();
        break;
    }
    EndOperation(true);
}

void UtilitiesLogic::WriteBacklightMode() {
    // Only 0..2 are written; kBacklightNone (-1) and other values are refused with a message.
    if (Controls.Backlight < 0 || Controls.Backlight > 2) {
        SayUntitled(4240);
        return;
    }
    // Set mode has stopped the device.
    if (AccessDeviceSettings(current_, true, kStoppedUnchangedText)) {
        new_ = current_;
        new_.BacklightMode = static_cast<uint8_t>(Controls.Backlight);
        // Waits 200 ms between the read and the write whenever a Sleep callback is set.
        if (device_.Sleep) device_.Sleep(200);
        if (AccessDeviceSettings(new_, false)) Say(4239, MsgIcon::Information);
    }
    Forget();
}

}  // namespace taleron
