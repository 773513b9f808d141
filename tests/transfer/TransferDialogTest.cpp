// The Transfer dialog and the Verify Password dialog as windows: the download
// and the upload run from the dialog's buttons through the real serial port
// against the simulated device on a pseudo-terminal; the controls' states
// while idle and running; the password dialog's entry rules.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <atomic>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "base/Language.h"
#include "base/StringTable.h"
#include "comm/DeviceRecord.h"
#include "comm/ui/TransferDialog.h"
#include "compiler/ProgramChecks.h"
#include "document/FileCommands.h"
#include "editor/EditorState.h"
#include "editor/UndoRedo.h"
#include "frame/MainWindow.h"
#include "peers/LineFaults.h"
#include "support/LinkFixtures.h"

namespace taleron {
namespace {

using testing::FakeMessages;
using testing::PtyDevice;
using testing::SimulatedRelay;

// Saves a screenshot of the widget only when TALERON_SCREENSHOT_DIR is set and non-empty.
// Otherwise it does nothing, so the tests write no files unless asked to.
void Grab(QWidget& w, const char* name) {
    const QString dir = qEnvironmentVariable("TALERON_SCREENSHOT_DIR");
    if (!dir.isEmpty()) w.grab().save(QDir(dir).filePath(name));
}

// Three transfers run in order on one dialog, and each one depends on the state the previous one
// left. A download is stopped partway through the program file, which leaves the device stopped
// with a partial program. A second download then completes. Last, an upload into a cleared
// document must bring back the same cells and module flags.
TEST(TransferDialog, DownloadAndUploadThroughThePseudoTerminal) {
    testing::PtyDeviceLink own;
    ASSERT_TRUE(own.pty.Ok());
    PtyDevice& device = own.device;
    // With runs the lambda against the simulated relay and returns the lambda's result. Later
    // calls use that result to read back sizes and modes. The device starts in run mode with an
    // eight-byte all-zero settings block, so each download first asks to leave run mode.
    device.With([](SimulatedRelay& relay) {
        auto& d = relay.files;
        d.files[kFileSettings] = {0, 0, 0, 0, 0, 0, 0, 0};
        d.runMode = kModeRun;
        d.model = '1';
        return 0;
    });

    FakeMessages& messages = own.messages;
    QtSerialPort& port = own.port;
    ModbusLink& link = own.link;

    ProgramModel& doc = Program();
    NewProgram(doc);
    // The twelve cells of the first rung. The test copies them into `cells` and compares them
    // after the upload.
    const int16_t rung[12] = {'I', 211, 133, kWireCell, kWireCell, 133, kWireCell, kWireCell, 133, kCoilNormal, 'Q', 212};
    std::copy(rung, rung + 12, doc.Ladder.LadderCells.begin());
    // Only the middle module flag is set. The completed download is expected to write exactly
    // kModuleBitB into byte 4 of the settings file.
    doc.ExtModulePresent = {0, 1, 0};
    const auto cells = doc.Ladder.LadderCells;

    {
        transfer_form dialog(nullptr, link);
        // While the dialog exists, the shared TransferDialog state reads -1. After the dialog is
        // destroyed, it reads 0 and its bar pointer is null.
        EXPECT_EQ(TransferDialog().TransferDialogOpen, -1);
        dialog.show();
        EXPECT_FALSE(dialog.cmd_stop->isVisible());
        EXPECT_FALSE(dialog.prgBar->isVisible());
        EXPECT_EQ(dialog.windowTitle(), QString::fromStdString(ResText(4032)));

        // While a sequence runs only Stop can be used: look in from the first wait.
        bool sawRunning = false;
        // Every 20 ms the probe sets sawRunning, but only when Stop is visible and all three
        // transfer buttons are disabled at the same moment. Timers can fire here because the
        // transfer waits through the event loop.
        QTimer probe;
        QObject::connect(&probe, &QTimer::timeout, [&] {
            if (dialog.cmd_stop->isVisible() && !dialog.pc_to_zov->isEnabled() && !dialog.Command2->isEnabled() &&
                !dialog.Command3->isEnabled())
                sawRunning = true;
        });
        probe.start(20);

        // Stop pressed while the program file moves: the write failure, port closed.
        QTimer stopper;
        QObject::connect(&stopper, &QTimer::timeout, [&] {
            // The bar counts bytes in 240-byte blocks, so 3 * 240 = 720 means three blocks have
            // gone. The stopper stops itself before clicking, so Stop is pressed exactly once.
            if (dialog.prgBar->isVisible() && dialog.prgBar->value() >= 3 * 240) {
                stopper.stop();
                dialog.cmd_stop->click();
            }
        });
        stopper.start(5);
        // A single Yes answers the run-mode question. The second shown message is the failure,
        // which needs no answer.
        messages.answers = {MsgResult::Yes};
        dialog.pc_to_zov->click();
        EXPECT_TRUE(sawRunning);
        ASSERT_EQ(messages.shown.size(), 2u);
        // The failure heading, then a blank line, then the text saying the device is stopped with
        // an incomplete program.
        EXPECT_EQ(messages.shown[1].text, ResText(4299) + "\r\n\r\n" + ResText(kStoppedIncompleteText));
        EXPECT_EQ(dialog.Label1->text().toStdString(), ResText(4299));
        // Stopping the transfer also closed the serial port.
        EXPECT_FALSE(port.IsOpen());
        EXPECT_FALSE(dialog.prgBar->isVisible());
        // The device kept fewer bytes than the full 4066-byte record, and it stays in stop mode.
        EXPECT_LT(device.With([](SimulatedRelay& relay) {
        auto& d = relay.files; return d.files[kFileProgram].size(); }), 4066u);
        EXPECT_EQ(device.With([](SimulatedRelay& relay) {
        auto& d = relay.files; return d.runMode; }), kModeStop);

        messages.shown.clear();
        // Two answers for the two messages that the completed download shows. The second answer
        // declines.
        messages.answers = {MsgResult::Yes, MsgResult::No};
        dialog.pc_to_zov->click();
        // The record is built from the document the same way, with the flag true, so the device's
        // file can be compared byte for byte.
        ProgramRecord expected{};
        ProgramToDeviceRecord(doc, expected, true);
        EXPECT_EQ(device.With([](SimulatedRelay& relay) {
        auto& d = relay.files; return d.files[kFileProgram]; }),
                  Frame(expected.begin(), expected.end()));
        EXPECT_EQ(device.With([](SimulatedRelay& relay) {
        auto& d = relay.files; return d.files[kFileSettings][4]; }), kModuleBitB);
        EXPECT_EQ(dialog.Label1->text().toStdString(), ResText(4298));
        EXPECT_FALSE(dialog.cmd_stop->isVisible());
        EXPECT_TRUE(dialog.pc_to_zov->isEnabled());
        EXPECT_EQ(messages.shown.size(), 2u);

        // Upload into a cleared document: the program and its module come back.
        NewProgram(doc);
        messages.shown.clear();
        // Yes leaves run mode. OK acknowledges the message shown when the read completes.
        messages.answers = {MsgResult::Yes, MsgResult::OK};
        dialog.zov_to_pc->click();
        probe.stop();
        EXPECT_EQ(doc.Ladder.LadderCells, cells);
        EXPECT_EQ(doc.ExtModulePresent, (std::array<int16_t, 3>{0, 1, 0}));
        EXPECT_EQ(dialog.Label1->text().toStdString(), ResText(4306));
        EXPECT_EQ(device.With([](SimulatedRelay& relay) {
        auto& d = relay.files; return d.runMode; }), kModeStop);
        Grab(dialog, "transfer-idle.png");

        // The running look: status line, bar and Stop.
        dialog.EnableTransferButtons(false);
        // These calls set the running look by hand, only for the screenshot. 2160 of 4306 is nine
        // 240-byte blocks of a range one block longer than the record.
        dialog.SetStatusText(ResText(4297));
        dialog.ShowBar(true);
        dialog.prgBar->setRange(0, 4306);
        dialog.SetBarValue(2160);
        Grab(dialog, "transfer-running.png");
        // The buttons are restored and the port reopened. This lets the check after the scope show
        // that destroying the dialog closes the port.
        dialog.EnableTransferButtons(true);
        link.OpenCommPort();
    }
    // Unload: the bar is gone for the transfers and the port is closed.
    EXPECT_EQ(TransferDialog().TransferDialogOpen, 0);
    EXPECT_EQ(TransferDialog().prgBar, nullptr);
    EXPECT_FALSE(port.IsOpen());
    NewProgram(doc);
}

// Transfers that fail on the device's answers, whatever the answer: the last
// message gives the failure and what became of the device.
TEST(TransferDialog, FailedTransfersTellWhatBecameOfTheDevice) {
    using testing::BlockWrite;
    using testing::FirstBlockRead;
    using testing::FunctionRequest;
    using testing::LineFault;
    using testing::RequestMatch;
    // Each case changes one device answer and then checks four things: the status heading, the
    // final message, the device's run mode, and whether its program file holds the whole record.
    testing::PtyDeviceLink own;
    ASSERT_TRUE(own.pty.Ok());
    ProgramModel& doc = Program();
    NewProgram(doc);
    const int16_t rung[12] = {'I', 211, 133, kWireCell, kWireCell, 133, kWireCell, kWireCell, 133, kCoilNormal, 'Q', 212};
    std::copy(rung, rung + 12, doc.Ladder.LadderCells.begin());
    ProgramRecord record{};
    ProgramToDeviceRecord(doc, record, true);
    const Frame settings{0, 0, 0, 0, 0, 0, 0, 0};
    // An exception reply to every request that `match` picks.
    auto exceptionTo = [](RequestMatch match) {
        // Replaces the relay's line handler. Requests that `match` picks get an exception reply:
        // the same address, the function code with its high bit set, and code 4. All other
        // requests get the normal answer.
        return [match](SimulatedRelay& r) {
            r.line.handler = [&r, match](const Frame& req) -> std::optional<Frame> {
                if (match(req)) return testing::WithCrc({req[0], static_cast<uint8_t>(req[1] | 0x80), 4});
                return r.Answer(req);
            };
        };
    };
    // The same fault on three requests in a row that `match` picks.
    auto threeTimes = [](RequestMatch match, LineFault fault, int skip = 0) {
        // The fault is planned three times so that every attempt at the request meets it, and the
        // step fails as a whole. `skip` is passed unchanged to each plan.
        return [=](SimulatedRelay& r) {
            for (int i = 0; i < 3; ++i) r.line.Plan(match, fault, skip);
        };
    };
    auto settingsWrite = [](const Frame& r) { return r.size() > 8 && r[1] == kFnWriteFile && r[2] != 0 && r[3] == kFileSettings; };
    // `text` is the failure heading, expected both in the status label and at the start of the
    // last message. `state` is the device-state text. `programWhole` says whether the device's
    // program file equals the record afterwards.
    struct Case {
        const char* name;
        bool upload;
        std::function<void(SimulatedRelay&)> fault;
        int text, state;
        bool programWhole;
        uint8_t runMode = kModeStop;
    } cases[] = {
        {"bad CRC on every attempt of block 6", false, threeTimes(BlockWrite(kFileProgram, 6), LineFault::BadCrc), 4299,
         kStoppedIncompleteText, false},
        {"exception to the settings block written after the program", false, exceptionTo(settingsWrite), 4299,
         kStoppedIncompleteText, true},
        {"another address answers the settings read before the write", false,
         threeTimes(FirstBlockRead(kFileSettings), LineFault::WrongAddress, 1), 4299, kStoppedUnchangedText, false},
        {"bad CRC on every attempt of the first program block", true,
         threeTimes(FirstBlockRead(kFileProgram), LineFault::BadCrc), 4307, kStoppedUnchangedText, true},
        {"exception to the model question", true, exceptionTo(FunctionRequest(17)), 4307, kStoppedUnchangedText, true},
        // The password check reads the settings block before the device is stopped.
        {"download: exception to the password check", false, exceptionTo(FirstBlockRead(kFileSettings)), 4299,
         kNothingChangedText, false, kModeRun},
        {"upload: exception to the password check", true, exceptionTo(FirstBlockRead(kFileSettings)), 4307,
         kNothingChangedText, true, kModeRun},
    };
    // One dialog serves every case. Each case first resets the relay's handler, files and run
    // mode, so a fault from an earlier case does not carry over.
    transfer_form dialog(nullptr, own.link);
    dialog.show();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        own.device.With([&](SimulatedRelay& r) {
            r.line.handler = [&r](const Frame& req) { return r.Answer(req); };
            r.files.files[kFileSettings] = settings;
            r.files.files[kFileProgram] = c.upload ? Frame(record.begin(), record.end()) : Frame{};
            r.files.runMode = kModeRun;
            c.fault(r);
            return 0;
        });
        if (!c.upload) {  // the rung to send, checked as after an edit (a failed upload left an empty program)
            NewProgram(doc);
            std::copy(rung, rung + 12, doc.Ladder.LadderCells.begin());
            RunProgramChecks();
        }
        doc.ProgramModified = false;
        own.messages.shown.clear();
        own.messages.answers = {MsgResult::Yes};
        (c.upload ? dialog.zov_to_pc : dialog.pc_to_zov)->click();
        // Each planned fault was actually met, so the failure came from the fault that was meant
        // to cause it.
        EXPECT_TRUE(own.device.With([](SimulatedRelay& r) { return r.line.AllPlannedApplied(); }));
        EXPECT_EQ(dialog.Label1->text().toStdString(), ResText(c.text));
        ASSERT_FALSE(own.messages.shown.empty());
        const std::string& last = own.messages.shown.back().text;
        // rfind with position 0 equal to 0 means the last message begins with the failure heading.
        EXPECT_EQ(last.rfind(ResText(c.text), 0), 0u) << last;
        EXPECT_NE(last.find(ResText(c.state)), std::string::npos) << last;
        const auto [runMode, program] = own.device.With([](SimulatedRelay& r) {
            return std::pair{r.files.runMode, r.files.files[kFileProgram]};
        });
        EXPECT_EQ(runMode, c.runMode);
        EXPECT_EQ(program == Frame(record.begin(), record.end()), c.programWhole);
        EXPECT_TRUE(dialog.pc_to_zov->isEnabled());
    }
    NewProgram(doc);
}

// No device on the line: while the probe waits, the Status box names the
// identity each request goes to; the dialog's Cancel ends the download.
TEST(TransferDialog, StatusFollowsTheProbeOnASilentLine) {
    // An in-memory line whose device never answers, with the Modbus id set to 5. The probe has to
    // go through every identity it tries.
    testing::MemoryLink own;
    testing::UseTestLinkSettings(own.settings);
    own.settings.ModbusId = 5;
    ApplyCommSettings(own.settings);
    FakeMessages& messages = own.messages;
    testing::FakeSerialLine& line = own.line;
    ModbusLink& link = own.link;
    LinkState& state = own.state;
    // The transfer hooks are saved and emptied here, then restored at the end so later tests get
    // them back.
    const TransferServices savedHooks = TransferHooks();
    TransferHooks() = TransferServices{};
    // A program that passes the compile gate, checked as after an edit.
    ProgramModel& doc = Program();
    NewProgram(doc);
    const int16_t rung[12] = {'I', 211, 133, kWireCell, kWireCell, 133, kWireCell, kWireCell, 133, kCoilNormal, 'Q', 212};
    std::copy(rung, rung + 12, doc.Ladder.LadderCells.begin());
    RunProgramChecks();
    int errorDialogs = 0;
    // Stands in for the user cancelling the communication error dialog. It ends probing and
    // requests cancellation. Each of the three dialogs reaches it once.
    link.ShowCommErrorDialog = [&] {  // the user cancels
        ++errorDialogs;
        state.ProbeMode = false;
        state.ProbeAttempt = kProbeClosed;
        state.CancelRequested = true;
    };

    // Each language offset gets its own dialog. The status text is compared per language through
    // LookingForDeviceText.
    for (int offset : {0, 900, 1800}) {
        Language().LanguageOffset = static_cast<int16_t>(offset);
        transfer_form dialog(nullptr, link);
        dialog.show();
        std::vector<std::pair<int, std::string>> seen;  // request address, Status box
        // Records each request's address together with the Status box at that moment. Returning no
        // chunks keeps the line silent. The fourth request is the first one sent to 254.
        line.Device = [&](const Frame& request) {
            seen.emplace_back(request[0], dialog.Label1->text().toStdString());
            if (request[0] == 254 && seen.size() == 4) Grab(dialog, QString("transfer-probe-%1.png").arg(offset).toLatin1().constData());
            return std::vector<testing::Chunk>{};  // silence
        };
        messages.answers = {MsgResult::Yes};  // leave run mode
        dialog.pc_to_zov->click();

        // Three requests go to the configured id 5, then three to 254, then three to 1. The Status
        // box names each one.
        const int expected[] = {5, 5, 5, 254, 254, 254, 1, 1, 1};
        ASSERT_EQ(seen.size(), std::size(expected)) << offset;
        for (std::size_t i = 0; i < seen.size(); ++i) {
            EXPECT_EQ(seen[i].first, expected[i]) << i;
            EXPECT_EQ(seen[i].second, LookingForDeviceText(expected[i])) << i;
        }
        EXPECT_NE(LookingForDeviceText(254).find("254"), std::string::npos);
        EXPECT_TRUE(dialog.Label1->text().isEmpty());  // cancelled: nothing is being done
        EXPECT_TRUE(dialog.pc_to_zov->isEnabled());
    }
    EXPECT_EQ(errorDialogs, 3);
    // One run-mode question per offset. The comm failure went through the hook, not through a
    // message.
    EXPECT_EQ(messages.shown.size(), 3u);  // only the run-mode questions
    Language().LanguageOffset = 0;
    TransferHooks() = savedHooks;
    NewProgram(doc);
}

// The three cases cover a valid password, a valid all-zero password, and a closed dialog.
TEST(PasswordDialog, FourDigitsOrCancelled) {
    FakeMessages messages;
    struct Case {
        const char* typed;
        bool pressOk;
        bool accepted;
        int16_t value;
    };
    const Case cases[] = {{"0042", true, true, 42}, {"0000", true, true, 0}, {"", false, false, -1}};
    for (const Case& c : cases) {
        // `entered` starts at 99, so the check shows it was written: the typed value on OK, or -1
        // when the dialog is closed.
        int16_t entered = 99;
        // AskDevicePassword runs its dialog modally. The zero-delay timer fires inside that modal
        // loop, finds the dialog, types the text and then presses OK or closes the dialog.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<frmPasswordCheck*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            dialog->Text1->setText(c.typed);
            if (c.pressOk) dialog->OKButton->click();
            else dialog->close();  // the close box
        });
        EXPECT_EQ(AskDevicePassword(nullptr, entered), c.accepted) << c.typed;
        EXPECT_EQ(entered, c.value) << c.typed;
        // The entered value goes back only through the argument. The shared PasswordCheck state
        // stays -1.
        EXPECT_EQ(PasswordCheck().EnteredPassword, -1);  // not kept
    }
    EXPECT_TRUE(messages.shown.empty());

    // Fewer than four digits: the message, and the dialog stays open.
    frmPasswordCheck dialog(nullptr);
    dialog.show();
    dialog.Text1->setText("123");
    dialog.OKButton->click();
    EXPECT_TRUE(dialog.isVisible());
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, ResText(4301));
    // Letters cannot get in, not even by a paste.
    dialog.Text1->clear();
    // An insert that contains letters is rejected whole. Even its digits do not get in.
    dialog.Text1->insert("12ab");
    EXPECT_EQ(dialog.Text1->text(), "");
    dialog.Text1->insert("12");
    EXPECT_EQ(dialog.Text1->text(), "12");
    EXPECT_EQ(dialog.Text1->echoMode(), QLineEdit::Password);
    Grab(dialog, "password.png");
    dialog.Text1->setText("1234");
    dialog.OKButton->click();
    // Pressing OK with four digits leaves the shared cancelled flag false.
    EXPECT_FALSE(PasswordCheck().PasswordDialogCancelled);
}

}  // namespace
}  // namespace taleron

namespace taleron {
namespace {

// Locking the main commands disables Undo, File New and Simulation End in both the menu and the
// button. Unlocking re-enables Undo and New, but the Simulation End menu item stays disabled.
TEST(TransferWiring, GatesLockTheMainWindowCommands) {
    frmMain main;
    // One step to undo: Undo is offered unless the commands are locked.
    bool undoRedo = true;
    // The hook records the Undo state. The single recorded step is what makes Undo available once
    // the commands are unlocked.
    UndoHooks().SetUndoRedoEnabled = [&undoRedo](bool undo, bool) { undoRedo = undo; };
    RecordUndoStep();
    ConnectTransfer(main);
    auto& gates = DeviceGateServices();
    gates.LockMainCommands(true);
    EXPECT_FALSE(undoRedo);
    EXPECT_FALSE(main.Item("mnuFileNew")->isEnabled());
    EXPECT_FALSE(main.Item("mnuSimulationEnd")->isEnabled());
    EXPECT_FALSE(main.Button("SimulationEnd")->isEnabled());
    gates.LockMainCommands(false);
    EXPECT_TRUE(undoRedo);
    EXPECT_TRUE(main.Item("mnuFileNew")->isEnabled());
    EXPECT_FALSE(main.Item("mnuSimulationEnd")->isEnabled());
    // Global hooks, undo history and the modified flag are reset, so later tests start from
    // defaults.
    DeviceGateServices() = GateServices{};
    TransferHooks() = TransferServices{};
    ClearUndoHistory();
    UndoHooks() = UndoRedoHooks{};
    Program().ProgramModified = false;
}

}  // namespace
}  // namespace taleron
