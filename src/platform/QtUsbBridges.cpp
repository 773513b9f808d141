/*
 * Lists the system's serial ports whose USB ids pass IsCableBridge, each with its ids, serial
 * number and the COM number its device name maps to.
 */
#include "platform/QtUsbBridges.h"

#include <QSerialPortInfo>

namespace taleron {

bool IsCableBridge(uint16_t vendorId, uint16_t productId) {
    // Only this one vendor id qualifies, and then only the product ids listed below.
    if (vendorId != 0x10C4) return false;
    switch (productId) {
    case 0xEA60: case 0xEA61: case 0xEA63: case 0xEA70: case 0xEA71: case 0xEA7A: case 0xEA7B: return true;
    default: return false;
    }
}

std::vector<UsbBridge> QtUsbBridges::Bridges() {
    std::vector<UsbBridge> bridges;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
        // Ports lacking either id are skipped rather than tested with default values.
        if (!info.hasVendorIdentifier() || !info.hasProductIdentifier()) continue;
        if (!IsCableBridge(info.vendorIdentifier(), info.productIdentifier())) continue;
        UsbBridge b;
        b.VendorId = info.vendorIdentifier();
        b.ProductId = info.productIdentifier();
        b.SerialNumber = info.serialNumber().toStdString();
        b.ComNumber = ComNumberOfDeviceName(info.portName().toStdString());
        bridges.push_back(b);
    }
    return bridges;
}

}  // namespace taleron
