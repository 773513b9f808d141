// The maintenance dialogs connected to the main window's menu, and the port
// settings dialog's link-setting exchange over the program-wide link through
// the real serial port against the simulated relay.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <cstdlib>

#include "base/StringTable.h"
#include "comm/ClockRegisters.h"
#include "comm/ReplyFault.h"
#include "comm/ui/SerialSettingsDialog.h"
#include "frame/MainWindow.h"
#include "maintenance/ui/ClockSettingsDialog.h"
#include "maintenance/ui/ClockWiring.h"
#include "maintenance/ui/UtilitiesDialog.h"
#include "peers/PtyDevice.h"
#include "peers/WithCrc.h"
#include "platform/QtSerialPort.h"
#include "support/FakeMessages.h"
#include "support/LinkFixtures.h"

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

// The password check of the Device Clock and Device Utilities windows, and
// the Device Utilities' own reads of the settings block, when the device's
// settings block cannot be read (an exception reply, or no reply at all):
// after the link's message the user is told, as by a transfer, what became of
// the device: nothing on it has been changed, or (Set mode, and OK of the
// password entry, which stop the device first) it has been stopped.
TEST(ClockWiring, PasswordCheckWithoutTheSettingsTellsWhatBecameOfTheDevice) {
    FakeMessages messages;
    frmMain main;
    ConnectDeviceClock(main);
    PtyPair pty;
    ASSERT_TRUE(pty.Ok());
    PtyDevice device(pty);
    testing::SerialPortOverride over(pty.slavePath);
    QtSerialPort port;
    testing::FastLinkClock clock(30);  // three silent attempts in a fraction of a second
    struct PutBack {
        const CommSettings saved = Comm();
        ~PutBack() {
            InstallDeviceLink(nullptr, nullptr);
            Comm() = saved;
        }
    } putBack;
    Comm().CommPortNo = 1;
    Comm().ModbusId = 1;
    Comm().BaudText = "9600";
    ApplyCommSettings();
    InstallDeviceLink(&port, &clock);

    const std::string question = ResText(4279) + "\r\n" + ResText(4282);
    struct Operation {
        const char* name;
        const char* menu;
        const char* button;
        const char* close;
        std::vector<std::string> before;  // what the window asks before the check
        int state;
        int answered = 0;                // settings reads answered before the one that fails
        std::vector<std::string> after;  // what the window says after
    } operations[] = {
        {"Read Device Clock", "mnuTransferDeviceClock", "cmdReadClock", "cmdClose", {}, kNothingChangedText},
        {"Set DST", "mnuTransferDeviceClock", "CmdSetDst", "cmdClose", {}, kNothingChangedText},
        {"Set mode", "mnuConfigDeviceUtilities", "SetModeButton", "Command3", {question}, kStoppedUnchangedText},
        {"Set password", "mnuConfigDeviceUtilities", "SetPasswordButton", "Command3", {}, kNothingChangedText},
        {"Remove password", "mnuConfigDeviceUtilities", "RemovePassswordButton", "Command3", {}, kNothingChangedText},
        // The check passed; the backlight's own read fails.
        {"Set mode, its own read", "mnuConfigDeviceUtilities", "SetModeButton", "Command3", {question},
         kStoppedUnchangedText, 1},
        // The entry opened; OK stops the device and reads the settings again.
        {"OK of the new password", "mnuConfigDeviceUtilities", "SetPasswordButton", "Command3", {question},
         kStoppedUnchangedText, 1, {ResText(4237)}},
    };
    const struct {
        const char* name;
        bool answered;  // an exception reply, else none
        std::string told;
    } faults[] = {{"exception reply", true, kInvalidReplyText}, {"no reply", false, kCommFailureText}};
    for (const Operation& op : operations) {
        for (const auto& fault : faults) {
            SCOPED_TRACE(std::string(op.name) + ", " + fault.name);
            device.With([answered = fault.answered, reads = op.answered](SimulatedRelay& r) {
                r.files.files[kFileSettings] = Frame{0, 0, 0, 0, 0, 0, 0, 0};
                r.files.runMode = kModeRun;
                r.line.handler = [&r, answered, reads](const Frame& req) mutable -> std::optional<Frame> {
                    if (!testing::FirstBlockRead(kFileSettings)(req) || reads-- > 0) return r.Answer(req);
                    if (!answered) return std::nullopt;
                    return testing::WithCrc({req[0], static_cast<uint8_t>(req[1] | 0x80), 4});
                };
                return 0;
            });
            messages.shown.clear();
            messages.answers = {MsgResult::Yes};  // the device may leave run mode
            QTimer::singleShot(0, [&op] {
                if (QWidget* w = QApplication::activeModalWidget()) {
                    w->findChild<QPushButton*>(op.button)->click();
                    if (auto* entry = w->findChild<QPushButton*>("OKPasswordButton"); entry && entry->isVisible()) {
                        for (const char* box : {"txtNewPass", "txtConfirmPass"})
                            w->findChild<QLineEdit*>(box)->setText("4321");
                        entry->click();
                    }
                    w->findChild<QPushButton*>(op.close)->click();
                }
            });
            main.Item(op.menu)->trigger();
            std::vector<std::string> expected = op.before;
            expected.insert(expected.end(), {fault.told, ResText(op.state)});
            expected.insert(expected.end(), op.after.begin(), op.after.end());
            EXPECT_EQ(messages.Texts(), expected);
            EXPECT_EQ(messages.shown[expected.size() - op.after.size() - 1].icon, MsgIcon::Exclamation);
            EXPECT_EQ(device.With([](SimulatedRelay& r) { return r.files.runMode; }),
                      op.state == kStoppedUnchangedText ? kModeStop : kModeRun);
        }
    }
}

}  // namespace
}  // namespace taleron
