// The maintenance dialogs connected to the main window's menu, and the port
// settings dialog's link-setting exchange over the program-wide link through
// the real serial port against the simulated relay.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <cstdlib>

#include "comm/ClockRegisters.h"
#include "comm/ui/SerialSettingsDialog.h"
#include "frame/MainWindow.h"
#include "maintenance/ui/ClockSettingsDialog.h"
#include "maintenance/ui/ClockWiring.h"
#include "maintenance/ui/UtilitiesDialog.h"
#include "peers/PtyDevice.h"
#include "platform/QtSerialPort.h"
#include "support/FakeMessages.h"

namespace taleron {
namespace {

using testing::FakeMessages;
using testing::PtyDevice;
using testing::PtyPair;
using testing::SimulatedRelay;

// Triggers a menu item whose command shows a modal dialog and closes the
// dialog once it is up; the dialog's object name.
QString OpenAndClose(frmMain& main, const char* item) {
    QString seen;
    QTimer::singleShot(0, [&seen] {
        if (QWidget* w = QApplication::activeModalWidget()) {
            seen = w->objectName();
            if (auto* close = w->findChild<QPushButton*>(seen == "frmClockSettings" ? "cmdClose" : "Command3"))
                close->click();
        }
    });
    main.Item(item)->trigger();
    return seen;
}

TEST(ClockWiring, MenuCommandsAndLinkSettingsExchange) {
    FakeMessages messages;
    frmMain main;
    ConnectDeviceClock(main);
    EXPECT_EQ(OpenAndClose(main, "mnuTransferDeviceClock"), "frmClockSettings");
    EXPECT_EQ(OpenAndClose(main, "mnuConfigDeviceUtilities"), "frmDeviceUtilities");

    PtyPair pty;
    ASSERT_TRUE(pty.Ok());
    PtyDevice device(pty);
    testing::SerialPortOverride over(pty.slavePath);
    QtSerialPort port;
    QtLinkClock clock;
    const CommSettings saved = Comm();
    Comm().CommPortNo = 1;
    Comm().ModbusId = 254;
    Comm().Applied = SerialLineSettings{};
    InstallDeviceLink(&port, &clock);
    device.With([](SimulatedRelay& r) {
        r.registers.regs[1000] = 5;
        r.registers.regs[1001] = 1;
        return 0;
    });
    ASSERT_TRUE(OpenCommPort());
    EXPECT_EQ(ReadLinkSettings(), kLinkSettingsDone);
    EXPECT_EQ(Comm().ModbusId, 5);
    EXPECT_EQ(Comm().BaudIndex, 1);
    EXPECT_EQ(WriteLinkSettings(9, 2, 1, 0), kLinkSettingsDone);
    EXPECT_EQ(device.With([](SimulatedRelay& r) { return r.registers.regs[1000]; }), 9);
    CloseCommPort();
    InstallDeviceLink(nullptr, nullptr);
    Comm() = saved;
    EXPECT_TRUE(messages.shown.empty());
}

}  // namespace
}  // namespace taleron
