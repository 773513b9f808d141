/*
 * Checks and finds the serial port the device link will use, and lists the ports that can be
 * opened. CheckCommPort treats CommPortNo as unset (0), as a USB bridge (negative, bit 15 set) or
 * as a plain COM number. Bridges come from the installed UsbBridgeFinder. CountUsbBridges stores
 * the found list, and FindUsbBridgePort reads that stored list, so counting must come before the
 * lookup. ScanSerialPorts and ComNumberOfDeviceName turn the platform's port names into COM
 * numbers for the settings list.
 */
#include "comm/PortCheck.h"

#include <set>

#include "base/Messages.h"
#include "base/StringTable.h"

namespace taleron {
namespace {

class NoBridges final : public UsbBridgeFinder {
public:
    std::vector<UsbBridge> Bridges() override { return {}; }
};

NoBridges gNoBridges;
// Never null: SetUsbBridgeFinder puts gNoBridges back for a null finder, so UsbBridges() always
// has an object to return.
UsbBridgeFinder* gFinder = &gNoBridges;
std::vector<UsbBridge> gLastBridges;

constexpr const char* kCableNotConnected = "The USB cable is not connected. Please connect it and try again.";
constexpr int kSerialAccessDeniedTextId = 4313;

}  // namespace

UsbBridgeFinder& UsbBridges() { return *gFinder; }
void SetUsbBridgeFinder(UsbBridgeFinder* finder) { gFinder = finder ? finder : &gNoBridges; }

int32_t& UsbDeviceCount() {
    static int32_t count = 0;
    return count;
}

int32_t CountUsbBridges() {
    gLastBridges = UsbBridges().Bridges();
    UsbDeviceCount() = static_cast<int32_t>(gLastBridges.size());
    return UsbDeviceCount();
}

void FindUsbBridgePort(CommSettings& comm) {
    int result = -1;
    // The last bridge with a COM number from 1 to 0x7FFF wins. The number is stored with bit 15
    // set, so COM 5 becomes 0x8005, which is negative as int16_t; -1 means no bridge had a usable
    // number.
    for (const auto& bridge : gLastBridges)
        if (bridge.ComNumber > 0 && bridge.ComNumber < 0x8000) result = bridge.ComNumber;
    comm.CommPortNo = result < 0 ? int16_t(-1) : static_cast<int16_t>(0x8000 | result);
}

bool CheckCommPort(CommSettings& comm, SerialPort& port, const std::function<void()>& showSettings) {
    // The settings callback may choose a port; if CommPortNo is still 0 afterwards, the check
    // fails.
    if (comm.CommPortNo == 0) {
        if (showSettings) showSettings();
        if (comm.CommPortNo == 0) return false;
    }
    // Bridges are counted afresh on each check, and exactly one must be present.
    if (comm.CommPortNo < 0) {
        const int32_t count = CountUsbBridges();
        if (count == 0) {
            ShowMessage(kCableNotConnected, MsgButtons::OK, MsgIcon::Information, kAppTitle);
            return false;
        }
        if (count > 1) {
            ShowMessage(ResText(333) + "\r\n" + ResText(332), MsgButtons::OK, MsgIcon::Exclamation, kAppTitle);
            return false;
        }
        FindUsbBridgePort(comm);
        if (comm.CommPortNo == -1) {
            ShowMessage("USB Port is unavailable, it may be busy or cable driver are not properly installed.\r\n\r\n"
                        "Please check details and try again.",
                        MsgButtons::OK, MsgIcon::Critical, kAppTitle);
            return false;
        }
        // Success here does not test-open the bridge's port.
        return true;
    }
    std::string error;
    if (!port.Open(comm.CommPortNo & 0x7FFF, comm.Applied, error)) {
        ShowMessage(error, MsgButtons::OK, MsgIcon::Critical, kAppTitle);
        return false;
    }
    // Only a trial open: the port is left closed on success.
    port.Close();
    return true;
}

SerialPortScan ScanSerialPorts(SerialPort& port, const SerialLineSettings& line) {
    SerialPortScan scan;
    std::set<std::string> devices;
    for (int n = 1; n <= 255; ++n) {
        const std::string device = port.DeviceName(n);
        // A device name seen before is skipped; ports with an empty name are never treated as
        // duplicates.
        if (!device.empty() && !devices.insert(device).second) continue;
        std::string error;
        if (port.Open(n, line, error)) {
            scan.usable.push_back({n, device});
            port.Close();
        } else if (port.AccessDenied()) {
            scan.denied.push_back({n, device});
        }
    }
    return scan;
}

std::string SerialPortListText(int number, const std::string& device) {
    std::string text = "COM " + std::to_string(number);
    if (!device.empty()) text += " - " + device;
    return text;
}

std::string SerialAccessDeniedText(const std::string& device) {
    return ResText(kSerialAccessDeniedTextId) + " " + device;
}

int ComNumberOfDeviceName(const std::string& name) {
    struct Kind {
        const char* prefix;
        int first, count;
    } kinds[] = {{"ttyUSB", 33, 32}, {"ttyACM", 65, 32}, {"ttyS", 1, 32}};
    std::string base = name.substr(name.find_last_of('/') == std::string::npos ? 0 : name.find_last_of('/') + 1);
    for (const auto& k : kinds) {
        const std::string prefix = k.prefix;
        if (base.rfind(prefix, 0) != 0 || base.size() == prefix.size()) continue;
        int n = 0;
        for (std::size_t i = prefix.size(); i < base.size(); ++i) {
            // Any non-digit gives -1, and the n > 1000 guard stops a long run of digits before it
            // can overflow.
            if (base[i] < '0' || base[i] > '9' || n > 1000) return -1;
            n = n * 10 + (base[i] - '0');
        }
        return n < k.count ? k.first + n : -1;
    }
    return -1;
}

}  // namespace taleron
