// The small steps that guard a device operation or wrap one command: the
// question whether the device may leave run mode, the check of the device's
// program password, the run and stop commands, the check that the extension
// modules the program uses are enabled in the device, and the read or write of
// the device settings block with the port opened and closed around it.
//
// StartDevice, StopDevice, CheckDeviceExtensionModules and
// ExchangeDeviceSettings open the port and close it again before returning,
// whatever the outcome.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "base/Hook.h"

#include "comm/CommSettings.h"
#include "comm/DeviceSettings.h"
#include "comm/ModbusLink.h"
#include "comm/ReplyFault.h"
#include "document/ProgramModel.h"

namespace taleron {

// What the gates and the transfer need of the windows. A hook that is not set
// does nothing (AskPassword unset counts as a cancelled dialog; CheckCommPort
// unset checks the link's settings without the settings dialog).
struct GateServices {
    // true: disables the main window's undo, redo and editing commands and its
    // SimulationEnd controls; false: enables the editing commands again and lets
    // undo and redo follow the undo store (SimulationEnd stays disabled).
    Hook<void(bool lock)> LockMainCommands{"DeviceGates.LockMainCommands"};
    // Shows the Verify Password dialog modally. True with the typed number when
    // OK accepted an entry; false when it was closed any other way.
    Hook<bool(int16_t& entered)> AskPassword{"DeviceGates.AskPassword"};
    Hook<bool()> CheckCommPort{"DeviceGates.CheckCommPort"};
};
GateServices& DeviceGateServices();

// The Verify Password dialog's state: the typed number (-1 until OK accepted
// one) and whether the dialog closed without an accepted entry.
struct PasswordCheckState {
    int16_t EnteredPassword = -1;
    bool PasswordDialogCancelled = false;
};
PasswordCheckState& PasswordCheck();

// The password box's text read as the device password: exactly four digits,
// leading zeros counting for nothing ("0000" is 0). False for anything else.
bool PasswordEntryValue(const std::string& text, int16_t& value);

// Yes/No question: the device leaves run mode. True unless the user answers No.
bool ConfirmLeaveRunMode();

// How the password check ended: passed (no password, or the right one typed),
// refused by the user's entry (the dialog cancelled, or a wrong password after
// its message), or ended because the settings block could not be read (after
// the link's messages; a fault it noted is left in the link's state for the
// caller's own failure message). Nothing on the device is changed either way.
enum class PasswordOutcome { Passed, Refused, SettingsUnread };
PasswordOutcome CheckDevicePassword(ModbusLink& link, const GateServices& s);

// True when the check passed. A settings block the read could not take is
// told after the link's messages: what the device answered wrongly (when it
// did) and what became of the device, the text deviceStateId (nothing on it
// changed, unless the caller stopped it before the check).
bool VerifyDevicePassword(ModbusLink& link, const GateServices& s, int deviceStateId = kNothingChangedText);
bool VerifyDevicePassword(int deviceStateId = kNothingChangedText);

// The run and stop commands (device file 9). True when the device accepted it.
// StopDevice waits 400 ms after opening the port before it sends, handling
// the window's events; a transfer's Stop during that wait (which closes the
// port) keeps the command from going out.
bool StartDevice(ModbusLink& link, const GateServices& s);
bool StopDevice(ModbusLink& link, const GateServices& s);
bool StartDevice();
bool StopDevice();

// True when the settings block was read and every extension module the
// program uses is enabled in it; otherwise the last missing module is named.
bool CheckDeviceExtensionModules(ModbusLink& link, const ProgramModel& doc);
bool CheckDeviceExtensionModules();

// read true: fills block from the device; false: writes it to the device. The
// password field is in the application's order in the caller's block; a
// written block comes back with its password bytes in the device's order when
// BigEndian is set. True on success. A block the read could not take is told
// after the link's messages: what the device answered wrongly (when it did)
// and what became of the device, the text deviceStateId (nothing on it
// changed, unless the caller stopped it before the read).
bool ExchangeDeviceSettings(ModbusLink& link, DeviceSettingsBlock& block, bool read, const GateServices& s,
                            int deviceStateId = kNothingChangedText);
bool ExchangeDeviceSettings(DeviceSettingsBlock& block, bool read, int deviceStateId = kNothingChangedText);

// The port check before the device is asked anything: the settings dialog's
// check (CheckCommPort), or without it the link's own check.
bool PortUsable(ModbusLink& link, const GateServices& s);

}  // namespace taleron
