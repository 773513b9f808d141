// The USB-to-UART bridges of the cable, found among the system's serial
// devices by their USB vendor and product ids.
#pragma once

#include "comm/PortCheck.h"

namespace taleron {

class QtUsbBridges final : public UsbBridgeFinder {
public:
    std::vector<UsbBridge> Bridges() override;
};

// True for the vendor and product ids of the cable's bridge.
bool IsCableBridge(uint16_t vendorId, uint16_t productId);

}  // namespace taleron
