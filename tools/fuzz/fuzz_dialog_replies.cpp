// libFuzzer driver for the replies the device dialogs read: the Device Clock
// dialog's clock and daylight-saving reads and writes (registers, and the
// date and time files of older firmware), the Device Utilities dialog's run,
// stop, password and backlight commands, one pass of the simulation with the
// device (inputs, keys, analog inputs, outputs) and the LED models' link
// settings. Every request of the chosen operation, its probe and gates
// included, is answered with the next piece of the input (see
// FuzzReplies.h); byte 0 chooses the operation, byte 1 answers the questions,
// byte 2 is the program's model and modules, byte 3 what the user typed or
// chose. Whatever the device answers, the dialogs only show values their
// controls can hold, the simulation only gets inputs and slider values that
// exist, and the port is closed again.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "FuzzReplies.h"
#include "comm/ClockRegisters.h"
#include "comm/ConnectionProbe.h"
#include "comm/DeviceFiles.h"
#include "comm/DeviceGates.h"
#include "comm/DeviceRequests.h"
#include "comm/PortCheck.h"
#include "maintenance/ClockSettings.h"
#include "maintenance/UtilitiesLogic.h"

namespace {

using namespace taleron;
using fuzz::Check;

bool OffsetTextIn(const std::string& text, int last) {
    if (text.empty() || text.size() > 2) return false;
    int v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
    }
    return v <= last && std::to_string(v) == text;
}

// The Device Clock dialog's controls take only a real date within the
// picker's years, a time of day and entries their lists have.
class ClockWindow final : public ClockView {
public:
    const ClockSettingsLogic* logic = nullptr;
    void ShowControls() override {
        const ClockControls& c = logic->Controls;
        Check(ValidClockDate(c.Clock.Year, c.Clock.Month, c.Clock.Day));
        Check(c.Clock.Hour >= 0 && c.Clock.Hour < 24 && c.Clock.Minute >= 0 && c.Clock.Minute < 60 &&
              c.Clock.Second >= 0 && c.Clock.Second < 60);
        Check(c.CheckDST >= 0 && c.CheckDST <= 2);
        for (int i = 0; i < 6; ++i) Check(c.DstList[i] >= 0 && c.DstList[i] < kDstListSizes[i]);
        for (int k = 0; k < 2; ++k) Check(c.DstHour[k] >= 0 && c.DstHour[k] < 24 && c.DstMinute[k] >= 0 && c.DstMinute[k] < 60);
        Check(OffsetTextIn(c.OffHr, kDstOffsetHours) && OffsetTextIn(c.OffMin, kDstOffsetMinutes));
    }
    void SetClockControlsEnabled(bool) override {}
    DeviceDateTime SystemNow() override { return {2024, 2, 29, 23, 59, 58}; }
};

class UtilitiesWindow final : public UtilitiesView {
public:
    const UtilitiesLogic* logic = nullptr;
    void ShowControls() override { Check(logic->Controls.Backlight >= kBacklightNone && logic->Controls.Backlight <= 2); }
    void SetUtilityControlsEnabled(bool, bool) override {}
    void SetDialogEnabled(bool) override {}
    void FocusBox(PasswordBox, bool) override {}
};

// The I/O panel of a simulation with the device: 32 input boxes, 8 sliders.
class IoPanel final : public DeviceIoPanel {
public:
    int maximum = 1023;
    void SetInputCheck(int index, bool) override { Check(index >= 0 && index < 32); }
    int AnalogMaximum(int index) const override {
        Check(index >= 0 && index < 8);
        return maximum;
    }
    void SetAnalogValue(int index, int value) override { Check(index >= 0 && index < 8 && value >= 0 && value <= maximum); }
    void PassDeviceKeys(uint8_t) override {}
};

enum Operation {
    kReadClock, kSetClock, kReadDst, kSetDst, kStartDevice, kStopDevice, kSetPassword, kRemovePassword,
    kSetBacklight, kSimulationPass, kReadLinkSettings, kOperations
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4) return 0;
    const int operation = data[0] % kOperations;
    const uint8_t choice = data[3];

    fuzz::ScriptedLink<ModbusLink> device(data + 4, size - 4);
    device.messages.answers = data[1];
    auto& line = device.line;
    auto& settings = device.settings;
    auto& link = device.link;
    ProgramModel doc;
    doc.ModelIndex = data[2] & 3;
    for (int m = 0; m < 3; ++m) doc.ExtModulePresent[m] = (data[2] >> (2 + m)) & 1;
    DeviceIdentityState identity;
    GateServices gates;
    gates.AskPassword = [&](int16_t& entered) {
        entered = static_cast<int16_t>(choice * 37 % 10000);
        return (choice & 0x80) == 0;
    };
    ProbeServices probeServices;

    // The dialogs' device operations as start-up fills them, over this link.
    MaintenanceDevice ops;
    ops.CheckCommPort = [&] { return CheckCommPort(settings, line, nullptr); };
    ops.ProbeConnection = [&] {
        switch (ProbeDeviceConnection(link, probeServices)) {
        case ProbeOutcome::GoOn: return DeviceProbe::GoOn;
        case ProbeOutcome::StartAgain: return DeviceProbe::StartAgain;
        case ProbeOutcome::End: break;
        }
        return DeviceProbe::End;
    };
    ops.ReadFirmwareVersion = [&] { return ReadFirmwareVersion(link, identity); };
    ops.ReadFirmwareFeatureLevel = [&] { return ReadFirmwareFeatureLevel(link); };
    ops.VerifyDevicePassword = [&](int deviceStateId) { return VerifyDevicePassword(link, gates, deviceStateId); };
    ops.ConfirmLeaveRunMode = [] { return ConfirmLeaveRunMode(); };
    ops.StartDevice = [&] { return StartDevice(link, gates); };
    ops.StopDevice = [&] { return StopDevice(link, gates); };
    ops.OpenCommPort = [&] { return link.OpenCommPort(); };
    ops.CloseCommPort = [&] { link.CloseCommPort(); };
    ops.CheckDeviceModelFamily = [&] { return CheckDeviceModelFamily(link, doc, identity); };
    ops.ExchangeDeviceSettings = [&](DeviceSettingsBlock& block, bool read, int deviceStateId) {
        return ExchangeDeviceSettings(link, block, read, gates, deviceStateId);
    };
    ops.Sleep = [&](int ms) { line.Sleep(ms); };

    switch (operation) {
    case kReadClock:
    case kSetClock:
    case kReadDst:
    case kSetDst: {
        // The system's date and time formats: day, month or year first, and a
        // 24-hour or 12-hour clock.
        static const char* const kPatterns[] = {"dd/MM/yyyy", "M/d/yy", "yyyy-MM-dd"};
        const std::string pattern = kPatterns[(choice >> 4) % 3];
        const bool twelveHours = choice & 0x40;
        DateFormats().ShortDatePattern = [pattern] { return pattern; };
        DateFormats().LongTime = [twelveHours](int h, int m, int s) {
            char text[32];
            if (twelveHours)
                std::snprintf(text, sizeof text, "%d:%02d:%02d %s", (h + 11) % 12 + 1, m, s, h < 12 ? "AM" : "PM");
            else
                std::snprintf(text, sizeof text, "%02d:%02d:%02d", h, m, s);
            return std::string(text);
        };
        std::array<std::string, 15> kept;
        kept.fill("0");
        kept[0] = std::to_string(choice % 3);
        ClockWindow window;
        ClockSettingsLogic clock(link, ops, window, kept);
        window.logic = &clock;
        clock.Load();
        if (operation == kReadClock) clock.cmdReadClock_Click();
        else if (operation == kSetClock) clock.cmdSetClock_Click();
        else if (operation == kReadDst) clock.CmdReadDst_Click();
        else clock.CmdSetDst_Click();
        clock.Unload();
        break;
    }
    case kStartDevice:
    case kStopDevice:
    case kSetPassword:
    case kRemovePassword:
    case kSetBacklight: {
        UtilitiesWindow window;
        UtilitiesLogic utilities(ops, window);
        window.logic = &utilities;
        const std::string typed = std::to_string(1000 + choice * 31 % 9000);
        if (operation == kStartDevice) {
            utilities.btnDeviceStart_Click();
        } else if (operation == kStopDevice) {
            utilities.btnDeviceStop_Click();
        } else if (operation == kSetBacklight) {
            utilities.Controls.Backlight = choice % 3;
            utilities.SetModeButton_Click();
        } else {
            if (operation == kSetPassword) utilities.SetPasswordButton_Click();
            else utilities.RemovePassswordButton_Click();
            if (utilities.PasswordEntryActive()) {
                utilities.Controls.NewPass = utilities.Controls.ConfirmPass = typed;
                utilities.Controls.OldPass = choice & 1 ? typed : "1234";
                utilities.OKPasswordButton_Click();
            }
        }
        utilities.Command3_Click();
        break;
    }
    case kSimulationPass: {
        IoPanel panel;
        panel.maximum = 1 + choice * 4;
        std::array<uint8_t, kOperandCount> operands{};
        for (std::size_t i = 0; i < operands.size(); ++i) operands[i] = static_cast<uint8_t>((i * choice) >> 3 & 1);
        if (ReadDeviceInputs(link, operands, panel)) {
            for (int i = 0; i < 64; ++i) Check(operands[i] <= 1);
            ReadDeviceAnalogInputs(link, panel);
        }
        WriteDeviceOutputs(link, doc, operands);
        // The simulation keeps the port open between its passes.
        link.CloseCommPort();
        break;
    }
    case kReadLinkSettings: {
        if (link.OpenCommPort() && ReadLinkSettings(link, settings) == kLinkSettingsDone)
            Check(ModbusIdUsable(settings.ModbusId) && settings.BaudIndex <= 3 && settings.ParityIndex <= 2 &&
                  settings.StopBitIndex <= 1);
        link.CloseCommPort();
        break;
    }
    }
    Check(!line.IsOpen());
    return 0;
}
