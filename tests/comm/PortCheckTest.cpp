// The port gate of device operations and the serial port scan.
#include <gtest/gtest.h>

#include "comm/PortCheck.h"
#include "comm/SomePorts.h"
#include "support/FakeMessages.h"

namespace taleron {
namespace {

using testing::SomePorts;

// Stands in for the USB bridge lookup: Bridges() returns whatever the test puts in list, once
// SetUsbBridgeFinder installs it.
class FakeBridges final : public UsbBridgeFinder {
public:
    std::vector<UsbBridge> list;
    std::vector<UsbBridge> Bridges() override { return list; }
};

TEST(PortCheckTest, SerialPortsAndTheGate) {
    testing::FakeMessages messages;
    SomePorts port;
    port.present = {1, 34, 200};
    const SerialPortScan scan = ScanSerialPorts(port, {});
    // No names are set on the fake port, so each scanned port comes back with an empty device
    // name.
    EXPECT_EQ(scan.usable, (std::vector<SerialPortScan::Port>{{1, ""}, {34, ""}, {200, ""}}));
    EXPECT_TRUE(scan.denied.empty());
    EXPECT_FALSE(port.IsOpen());

    CommSettings comm;
    comm.CommPortNo = 34;
    EXPECT_TRUE(CheckCommPort(comm, port, {}));
    EXPECT_FALSE(port.IsOpen());  // never left open
    comm.CommPortNo = 5;
    // Port 5 is not present, so the gate refuses it and shows one Critical message.
    EXPECT_FALSE(CheckCommPort(comm, port, {}));
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].icon, MsgIcon::Critical);

    // No port chosen: the settings dialog first; still none: false, no message.
    comm.CommPortNo = 0;
    int dialogs = 0;
    // The callback stands in for the settings dialog; it runs once, and CommPortNo stays 0, so the
    // gate returns false.
    EXPECT_FALSE(CheckCommPort(comm, port, [&] { ++dialogs; }));
    EXPECT_EQ(dialogs, 1);
    // Here the callback picks port 1, which is present, so the gate passes.
    EXPECT_TRUE(CheckCommPort(comm, port, [&] { comm.CommPortNo = 1; }));
}

TEST(PortCheckTest, ScanNamesDevicesOnceAndKeepsTheRefusedApart) {
    SomePorts port;
    port.present = {1, 2, 3, 4, 5, 6};
    port.refused = {2};
    port.names = {{1, "/dev/ttyS0"}, {2, "/dev/ttyS1"}, {3, "/dev/ttyS2"}};
    // Numbers 4, 5 and 6 lead to the same device, so only 4 is listed; 5 and 6 appear in neither
    // list.
    for (int n = 4; n <= 255; ++n) port.names[n] = "/dev/pts/5";  // every further number: one device
    const SerialPortScan scan = ScanSerialPorts(port, {});
    EXPECT_EQ(scan.usable, (std::vector<SerialPortScan::Port>{{1, "/dev/ttyS0"}, {3, "/dev/ttyS2"}, {4, "/dev/pts/5"}}));
    EXPECT_EQ(scan.denied, (std::vector<SerialPortScan::Port>{{2, "/dev/ttyS1"}}));
    EXPECT_EQ(port.opens, 4);
    EXPECT_EQ(SerialPortListText(33, "/dev/ttyUSB0"), "COM 33 - /dev/ttyUSB0");
    EXPECT_EQ(SerialPortListText(200, ""), "COM 200");
}

TEST(PortCheckTest, UsbCable) {
    testing::FakeMessages messages;
    SomePorts port;
    FakeBridges bridges;
    SetUsbBridgeFinder(&bridges);
    CommSettings comm;
    // As int16, 0x8000 | 5 is -32768 + 5 = -32763, the form in which a USB bridge is stored.
    comm.CommPortNo = -32763;  // the bridge, stored when it was on COM 5
    EXPECT_FALSE(CheckCommPort(comm, port, {}));
    EXPECT_EQ(messages.shown.back().text, "The USB cable is not connected. Please connect it and try again.");
    bridges.list = {{0x10C4, 0xEA60, "AB 12", 35}, {0x10C4, 0xEA60, "CD", 36}};
    EXPECT_FALSE(CheckCommPort(comm, port, {}));
    EXPECT_NE(messages.shown.back().text.find("Multiple USB-Serial cables detected."), std::string::npos);
    bridges.list = {{0x10C4, 0xEA60, "AB 12", -1}};
    // The bridge has no COM number (-1), so the gate fails and stores -1 as the port.
    EXPECT_FALSE(CheckCommPort(comm, port, {}));
    EXPECT_EQ(comm.CommPortNo, -1);
    bridges.list = {{0x10C4, 0xEA60, "AB 12", 35}};
    EXPECT_TRUE(CheckCommPort(comm, port, {}));
    // The bridge now on COM 35 is stored as 0x8000 | 35, which is -32733 as an int16.
    EXPECT_EQ(comm.CommPortNo, static_cast<int16_t>(0x8000 | 35));
    EXPECT_EQ(port.opens, 0);  // the cable's port is not opened by the gate
    // Uninstalls the fake so the later tests do not use a finder that no longer exists.
    SetUsbBridgeFinder(nullptr);
}

TEST(PortCheckTest, DeviceNames) {
    const std::pair<const char*, int> cases[] = {{"ttyS0", 1},   {"/dev/ttyS31", 32}, {"ttyUSB0", 33},
                                                 {"ttyUSB3", 36}, {"ttyACM1", 66},     {"ttyUSB32", -1},
                                                 {"ttyXYZ", -1},  {"ttyUSB", -1},      {"ttyUSB1a", -1}};
    // ttyS n maps to n+1, ttyUSB n to 33+n and ttyACM n to 65+n, with or without /dev/. An index
    // above 31, an unknown prefix, a missing index or trailing characters all give -1.
    for (auto [name, n] : cases) EXPECT_EQ(ComNumberOfDeviceName(name), n) << name;
}

}  // namespace
}  // namespace taleron
