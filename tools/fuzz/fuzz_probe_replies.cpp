// libFuzzer driver for the connection probe: every identification request of
// the probe, and of the Modbus ID scan that the communication-error dialog
// may start, is answered with the next piece of the input (see
// FuzzReplies.h). The first byte is the configured Modbus ID, the second the
// dialog's choices (two bits per opening: Try Again, Cancel, Scan, closed).
// Whatever the device answers, the probe ends with the port closed, an
// identity the program can keep, and the dialog showing only identities and
// progress it has.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "FuzzReplies.h"
#include "comm/ConnectionProbe.h"

namespace {

using namespace taleron;
using fuzz::Check;

class Dialog final : public CommErrorView {
public:
    void ShowScanPanel() override {}
    void ShowTrialId(int id) override { Check(id >= 2 && id <= kLastScanId + 1); }
    void SetScanProgress(int value) override { Check(value >= 0 && value <= kScanProgressMaximum); }
    void CloseDialog() override {}
    void PumpEvents() override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const uint8_t configured = data[0];
    if (!ModbusIdUsable(configured)) return 0;
    unsigned choices = data[1];

    fuzz::ScriptedLink<ModbusLink> device(data + 2, size - 2);
    auto& line = device.line;
    auto& settings = device.settings;
    auto& state = device.state;
    auto& link = device.link;
    settings.ModbusId = configured;
    ProbeServices services;
    int saves = 0;
    services.SaveSettings = [&] {
        ++saves;
        Check(ModbusIdUsable(settings.ModbusId));
    };
    Dialog view;
    link.ShowCommErrorDialog = [&] {
        CommErrorDialogLogic logic(link, view, services);
        logic.Load();
        switch (choices & 3) {
        case 0: logic.TryAgain_Click(); break;
        case 1: logic.Cancel_Click(); break;
        case 2: logic.ScanModbusId_Click(); break;
        default: break;  // closed by its title bar
        }
        choices >>= 2;
        logic.Closed();
    };

    // A device operation starts over after Try Again, four times at most.
    for (int round = 0; round < 4; ++round) {
        const ProbeOutcome outcome = ProbeDeviceConnection(link, services);
        Check(!line.IsOpen());
        Check(!state.ProbeMode && !state.ScanMode && !state.DeviceAnswered);
        Check(ModbusIdUsable(settings.ModbusId));
        Check(saves > 0 || settings.ModbusId == configured);
        if (outcome != ProbeOutcome::StartAgain) break;
    }
    return 0;
}
