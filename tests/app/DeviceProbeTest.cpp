// The communication error box through the started program, over the real
// serial port on a pseudo-terminal with no device answering: a Cancel of the
// Modbus ID scan, with the mouse or with Escape, ends the device operation
// that probed there and then, whatever the scan was waiting for.
#include "app/ApplicationFixture.h"

#include <QAction>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <optional>

#include "comm/CommSettings.h"
#include "comm/ModbusLink.h"
#include "comm/ui/CommErrorDialog.h"
#include "peers/PtyDevice.h"
#include "peers/PtyPair.h"
#include "platform/QtSerialPort.h"
#include "support/LinkFixtures.h"

namespace taleron {
namespace {

using testing::ApplicationTest;
using testing::Click;

// A device operation as the user starts it: a menu command, then (when the
// command opens a window) a button of that window; the window is closed with
// its close button once the operation is over.
struct DeviceOperation {
    const char* name;
    const char* menu;
    const char* window;  // nullptr: the menu command runs the operation itself
    const char* button;
    const char* close;
    bool escape;  // Escape rather than a click on the scan panel's Cancel
    std::size_t messages;  // shown before the probe (the run-mode question)
};

// Every operation that probes the device, each cancelled during the scan while
// a trial waits for its answer: nothing more goes out on the line, no message
// comes, the box closes and the operation is over.
TEST_F(ApplicationTest, CancelInTheModbusIdScanEndsTheOperationAtOnce) {
    testing::PtyPair pty;
    ASSERT_TRUE(pty.Ok());
    testing::SerialPortOverride over(pty.slavePath);
    testing::PtyDevice device(pty);
    // Only the model check before Simulate with Device is answered; every
    // request is noted.
    device.With([](testing::SimulatedRelay& r) {
        r.files.id = 5;
        r.line.handler = [&r](const Frame& req) {
            std::optional<Frame> reply = r.files.Handle(req);
            return req[1] == 17 ? reply : std::nullopt;
        };
        return 0;
    });
    auto requests = [&device] {
        return device.With([](testing::SimulatedRelay& r) { return r.files.log; });
    };
    // The identities the pings went to (the probe's and the scan's), in order.
    auto pinged = [](const std::vector<Frame>& log) {
        std::vector<int> ids;
        for (const Frame& f : log)
            if (f.size() == 8 && f[1] == 100 && f[3] == 6) ids.push_back(f[0]);
        return ids;
    };
    QtSerialPort port;
    testing::FastLinkClock clock(30);  // the probe's 27 silent seconds in under one
    struct PutBack {
        const CommSettings saved = Comm();
        ~PutBack() {
            Comm() = saved;
            InstallDeviceLink(nullptr, nullptr);
        }
    } putBack;
    InstallDeviceLink(&port, &clock);

    const DeviceOperation operations[] = {
        {"Device Clock Read", "mnuTransferDeviceClock", "frmClockSettings", "cmdReadClock", "cmdClose", false, 0},
        {"Device Clock Read", "mnuTransferDeviceClock", "frmClockSettings", "cmdReadClock", "cmdClose", true, 0},
        {"Device Utilities Start", "mnuConfigDeviceUtilities", "frmDeviceUtilities", "btnDeviceStart", "Command3",
         false, 0},
        {"Transfer upload", "mnuTransferProg", "transfer_form", "zov_to_pc", "Command2", true, 1},
        {"Transfer download", "mnuTransferProg", "transfer_form", "pc_to_zov", "Command2", false, 1},
        {"Simulate with Device", "mnuSimulateWithPLC", nullptr, nullptr, nullptr, true, 1},
    };
    for (const DeviceOperation& op : operations) {
        SCOPED_TRACE(std::string(op.name) + (op.escape ? ", Escape" : ", mouse"));
        Start();
        Comm().CommPortNo = 1;
        Comm().ModbusId = 5;
        Comm().BaudText = "9600";
        ApplyCommSettings();
        const int16_t rung[12] = {'I', 210, 133, 133, 133, 133, 133, 133, 133, kCoilNormal, 'Q', 210};
        for (int i = 0; i < 12; ++i) Program().Cell(0, i) = rung[i];
        Grid().RefreshLadderView(-1);
        messages.shown.clear();
        messages.answers = {MsgResult::Yes};  // leave the device's run mode
        device.With([](testing::SimulatedRelay& r) {
            r.files.log.clear();
            return 0;
        });

        bool started = false, scanClicked = false, ended = false, scanShown = false;
        int boxes = 0;
        std::size_t seen = 0, atCancel = 0;
        std::optional<bool> cancelled;  // the Cancel was given; whether the box closed
        QPointer<frmCommunicationErrorMsg> box;
        QTimer user;
        QObject::connect(&user, &QTimer::timeout, [&] {
            const std::vector<Frame> log = requests();
            const std::size_t sent = log.size();
            const bool newRequest = sent > seen;
            seen = sent;
            if (auto* dialog = OpenCommErrorDialog(); dialog && dialog->isVisible() && !cancelled) {
                if (dialog != box) {
                    box = dialog;
                    ++boxes;
                }
                if (!scanClicked) {
                    // The scan runs inside the button's click, this timer going on meanwhile.
                    scanClicked = true;
                    QTimer::singleShot(0, [dialog] { Click(dialog->btScanModbusID); });
                    return;
                }
                if (!dialog->frmeModScan->isVisible()) return;
                scanShown = true;
                // A few identities into the scan, just after a trial's request went out.
                if (pinged(log).size() < 9 + 3 || !newRequest) return;
                atCancel = sent;
                if (op.escape) QTest::keyClick(dialog->focusWidget() ? dialog->focusWidget() : dialog, Qt::Key_Escape);
                else Click(dialog->btScanCancel);
                cancelled = !dialog->isVisible();
                return;
            }
            QWidget* window = op.window ? QApplication::activeModalWidget() : nullptr;
            if (!window || window->objectName() != op.window) return;
            auto* button = window->findChild<QPushButton*>(op.button);
            if (!started) {
                started = true;
                // Returns when the operation is over.
                QTimer::singleShot(0, [&ended, button] {
                    Click(button);
                    ended = true;
                });
            } else if (ended) {
                Click(window->findChild<QPushButton*>(op.close));
            }
        });
        user.start(1);
        Main().Item(op.menu)->trigger();  // returns when the operation is over and its window closed
        user.stop();
        QTest::qWait(50);  // for anything still on its way to the device

        ASSERT_TRUE(cancelled.has_value());
        EXPECT_TRUE(*cancelled);  // the box closed on the Cancel
        EXPECT_TRUE(scanShown);
        EXPECT_EQ(boxes, 1);
        EXPECT_FALSE(OpenCommErrorDialog());
        if (op.window) EXPECT_TRUE(ended);
        // Nothing went out after the Cancel: not the trial's identity again, not another one.
        const std::vector<Frame> log = requests();
        EXPECT_EQ(log.size(), atCancel);
        // The probe's three identities, then the scan's trials from 2 up, once each.
        const std::vector<int> ids = pinged(log);
        ASSERT_GE(ids.size(), 9u + 3u);
        EXPECT_EQ(std::vector<int>(ids.begin(), ids.begin() + 9), (std::vector<int>{5, 5, 5, 254, 254, 254, 1, 1, 1}));
        for (std::size_t k = 9; k < ids.size(); ++k) EXPECT_EQ(ids[k], int(k) - 7) << k;
        // No message after the Cancel.
        EXPECT_EQ(messages.shown.size(), op.messages) << (messages.shown.empty() ? "" : messages.shown.back().text);
        EXPECT_EQ(Comm().ModbusId, 5);
        EXPECT_FALSE(DeviceLink().Port().IsOpen());
        EXPECT_FALSE(Simulation().RunMode);
        app.reset();
    }
}

}  // namespace
}  // namespace taleron
