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

// The COM numbers 1..255 whose serial port can be opened.
std::vector<int> ScanSerialPorts(SerialPort& port, const SerialLineSettings& line);

// The COM number of a serial device name (ttyS0 -> 1, ttyUSB0 -> 33, ttyACM0 -> 65), or -1.
int ComNumberOfDeviceName(const std::string& name);

}  // namespace taleron
