/*
 * Implements the guards and wrappers around device commands. ExchangeSettings underlies both the
 * password check and the public settings exchange: it checks the port, opens it, clears the abort
 * flag, reads or writes the settings block, converts the password bytes, and closes the port.
 * StartDevice and StopDevice each send one run-mode frame and lock the main window's commands
 * while they do. The overloads without a link or services call the same steps over DeviceLink()
 * and DeviceGateServices().
 */
#include "comm/DeviceGates.h"

#include "base/Messages.h"
#include "base/StringTable.h"
#include "comm/ConnectionProbe.h"
#include "comm/DeviceFiles.h"
#include "comm/PortCheck.h"

namespace taleron {
namespace {

void Warn(const std::string& text) { ShowMessage(text, MsgButtons::OK, MsgIcon::Exclamation, kAppTitle); }

// The settings exchange without a message of its own for a block the read
// could not take (the link has shown its messages; a fault it noted stays in
// its state for the caller to tell).
bool ExchangeSettings(ModbusLink& link, DeviceSettingsBlock& block, bool read, const GateServices& s) {
    // The busy pointer is switched off again at the end on every path, including when the port
    // check fails.
    ConnectionProbeServices().SetBusyPointer(true);
    bool result = false;
    // When the port is not usable, the port is neither opened nor closed.
    if (PortUsable(link, s)) {
        if (link.OpenCommPort()) {
            // Cleared before the first request, so an abort left in the flag does not end this
            // exchange.
            link.AbortFlag() = false;
            const bool swap = link.Settings().BigEndian;
            if (read) {
                if (ReadDeviceSettingsBlock(link, block)) {
                    // The password is converted only after a successful read. A write converts the
                    // caller's block before sending, so after a write it holds the device's order.
                    SwapSettingsPassword(block, swap);
                    result = true;
                }
            } else {
                SwapSettingsPassword(block, swap);
                result = WriteDeviceSettingsBlock(link, block);
            }
        }
        // Called even when opening failed.
        link.CloseCommPort();
    }
    ConnectionProbeServices().SetBusyPointer(false);
    return result;
}

}  // namespace

bool PortUsable(ModbusLink& link, const GateServices& s) {
    // A set hook replaces the link's own check entirely.
    if (s.CheckCommPort) return s.CheckCommPort();
    return CheckCommPort(link.Settings(), link.Port(), nullptr);
}

GateServices& DeviceGateServices() {
    static GateServices services;
    return services;
}

PasswordCheckState& PasswordCheck() {
    static PasswordCheckState state;
    return state;
}

// Exactly four characters, all digits; for example "0042" gives 42. The largest value, 9999, fits
// int16_t.
bool PasswordEntryValue(const std::string& text, int16_t& value) {
    if (text.size() != 4) return false;
    int v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
    }
    value = static_cast<int16_t>(v);
    return true;
}

bool ConfirmLeaveRunMode() {
    // Any answer other than No counts as yes.
    return ShowMessage(ResText(4279) + "\r\n" + ResText(4282), MsgButtons::YesNo, MsgIcon::Question, kAppTitle) !=
           MsgResult::No;
}

PasswordOutcome CheckDevicePassword(ModbusLink& link, const GateServices& s) {
    DeviceSettingsBlock block;
    // The block may be partly filled after a failed read, so its password is cleared here too.
    if (!ExchangeSettings(link, block, true, s)) {
        ForgetSettingsPassword(block);
        return PasswordOutcome::SettingsUnread;
    }
    PasswordOutcome result = PasswordOutcome::Passed;
    // The user is asked only when the device's password flag is set.
    if (block.Flags & kPasswordOnFlag) {
        int16_t entered = -1;
        const bool accepted = s.AskPassword(entered);
        if (!accepted) {
            result = PasswordOutcome::Refused;
        } else if (entered != block.Password) {
            Warn(ResText(4256));
            result = PasswordOutcome::Refused;
        }
        // The typed number is overwritten so it does not outlive the check.
        entered = -1;
    }
    // The password is kept no longer than the check needs it.
    ForgetSettingsPassword(block);
    return result;
}

bool VerifyDevicePassword(ModbusLink& link, const GateServices& s, int deviceStateId) {
    const PasswordOutcome result = CheckDevicePassword(link, s);
    // Only an unread block shows the device state here; a refusal has already had its message or
    // was a cancel.
    if (result == PasswordOutcome::SettingsUnread) ShowDeviceState(link.State(), deviceStateId);
    return result == PasswordOutcome::Passed;
}

bool VerifyDevicePassword(int deviceStateId) {
    return VerifyDevicePassword(DeviceLink(), DeviceGateServices(), deviceStateId);
}

bool StartDevice(ModbusLink& link, const GateServices& s) {
    bool result = false;
    if (link.OpenCommPort()) {
        // The lock is taken only after the port opened, but it is released at the end either way.
        s.LockMainCommands(true);
        link.AbortFlag() = false;
        result = ModeCommandFrame(link, kModeRun);
    }
    link.CloseCommPort();
    s.LockMainCommands(false);
    return result;
}

bool StopDevice(ModbusLink& link, const GateServices& s) {
    // Unlike StartDevice, the commands are locked before the port is opened.
    s.LockMainCommands(true);
    link.AbortFlag() = false;
    bool result = false;
    if (link.OpenCommPort()) {
        link.AbortFlag() = false;
        // The window stays alive through the pause. A transfer's Stop in it
        // closes the port, and then the command is not sent.
        link.Pause(400);
        result = ModeCommandFrame(link, kModeStop);
    }
    link.CloseCommPort();
    s.LockMainCommands(false);
    return result;
}

bool StartDevice() { return StartDevice(DeviceLink(), DeviceGateServices()); }
bool StopDevice() { return StopDevice(DeviceLink(), DeviceGateServices()); }

bool CheckDeviceExtensionModules(ModbusLink& link, const ProgramModel& doc) {
    if (!link.OpenCommPort()) return false;
    DeviceSettingsBlock block;
    const bool read = ReadDeviceSettingsBlock(link, block);
    std::string message;
    if (read) {
        static const char* const kMissing[3] = {"Extension module A is not selected in device.",
                                                "Extension module B is not selected in device.",
                                                "Extension module C is not selected in device."};
        static const uint8_t kBits[3] = {kModuleBitA, kModuleBitB, kModuleBitC};
        // Each missing module overwrites message, so with A and C both missing, C is named.
        for (int m = 0; m < 3; ++m)
            if (doc.ExtModulePresent[m] != 0 && !(block.ExtModuleBits & kBits[m])) message = kMissing[m];
    }
    // Cleared whether or not the read succeeded.
    ForgetSettingsPassword(block);
    link.CloseCommPort();
    if (!message.empty()) {
        Warn(message);
        return false;
    }
    // Reached only with no module message; a failed read always leaves message empty, so this
    // reports the read fault.
    if (!read) ShowReplyFault(link.State(), kNothingChangedText);
    return read;
}

bool CheckDeviceExtensionModules() { return CheckDeviceExtensionModules(DeviceLink(), Program()); }

bool ExchangeDeviceSettings(ModbusLink& link, DeviceSettingsBlock& block, bool read, const GateServices& s,
                            int deviceStateId) {
    const bool result = ExchangeSettings(link, block, read, s);
    // A settings block the read could not take has no message yet.
    if (!result && read) ShowDeviceState(link.State(), deviceStateId);
    return result;
}

bool ExchangeDeviceSettings(DeviceSettingsBlock& block, bool read, int deviceStateId) {
    return ExchangeDeviceSettings(DeviceLink(), block, read, DeviceGateServices(), deviceStateId);
}

}  // namespace taleron
