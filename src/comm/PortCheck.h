// The first gate of every device operation: is a port chosen, and can it be
// used? For a serial port the port is opened once as a test; for the USB
// cable the USB-to-UART bridges are counted and the serial port of the single
// one is looked up. Also the scan of the serial ports the settings dialog lists.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "comm/CommSettings.h"
#include "comm/SerialPort.h"

namespace taleron {

struct UsbBridge {
    uint16_t VendorId = 0;
    uint16_t ProductId = 0;
    std::string SerialNumber;
    int ComNumber = -1;  // the COM number of its serial port, -1 when it has none
};

// The USB-to-UART bridges attached, as the system reports them.
class UsbBridgeFinder {
public:
    virtual ~UsbBridgeFinder() = default;
    virtual std::vector<UsbBridge> Bridges() = 0;
};
UsbBridgeFinder& UsbBridges();
void SetUsbBridgeFinder(UsbBridgeFinder* finder);  // nullptr: none attached

// Number of bridges the last count found.
int32_t& UsbDeviceCount();
int32_t CountUsbBridges();
// CommPortNo := 0x8000 with the bridge's COM number, or -1 when it has none.
void FindUsbBridgePort(CommSettings& comm);

// True when a usable port is chosen. With none chosen, showSettings (the
// port settings dialog) runs first. Every failure shows its own message.
bool CheckCommPort(CommSettings& comm, SerialPort& port, const std::function<void()>& showSettings);

// The serial ports found among the COM numbers 1..255: those that can be
// opened, and those that exist but this user may not open. A device behind
// several numbers counts once, under its first number.
struct SerialPortScan {
    struct Port {
        int number;
        std::string device;  // empty when the port layer does not know it
        bool operator==(const Port&) const = default;
    };
    std::vector<Port> usable;
    std::vector<Port> denied;
};
SerialPortScan ScanSerialPorts(SerialPort& port, const SerialLineSettings& line);

// How the port list shows a port: "COM 33 - /dev/ttyUSB0", or "COM 33" when
// its device is not known.
std::string SerialPortListText(int number, const std::string& device);

// The message for a serial device that exists but this user may not open:
// the cause (the user must be allowed to use serial devices, the group
// "dialout") and the device(s).
std::string SerialAccessDeniedText(const std::string& device);

// The COM number of a serial device name (ttyS0 -> 1, ttyUSB0 -> 33, ttyACM0 -> 65), or -1.
int ComNumberOfDeviceName(const std::string& name);

}  // namespace taleron
