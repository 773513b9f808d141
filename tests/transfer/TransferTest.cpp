// The download and upload sequences and the device operation gates against
// the simulated device on an in-memory serial line with a virtual clock: what
// reaches the device, what the user is asked and shown, and what is left in
// the document, the device and the folder.
#include "transfer/TransferFixture.h"

#include <QTemporaryDir>
#include <fstream>
#include <iterator>

namespace taleron {
namespace {

TEST_F(TransferTest, DownloadWritesProgramAndModuleBitsOnly) {
    messages.answers = {kYes, kNo};
    ASSERT_TRUE(Download());

    const ProgramRecord expected = RecordOfDoc();
    EXPECT_EQ(device.files[kFileProgram], Frame(expected.begin(), expected.end()));
    // Only byte 4 of the settings block changed: modules A and C.
    Frame settingsAfter = kSettings;
    settingsAfter[4] = kModuleBitA | kModuleBitC;
    EXPECT_EQ(device.files[kFileSettings], settingsAfter);
    EXPECT_EQ(device.runMode, kModeStop);  // "No" to the run question
    EXPECT_EQ(messages.Texts(), (std::vector<std::string>{RunModeQuestion(), RunQuestion()}));
    EXPECT_EQ(view.status, ResText(4298));
    EXPECT_FALSE(view.barVisible);
    EXPECT_FALSE(view.busy);
    EXPECT_EQ(view.buttons.front(), false);
    EXPECT_EQ(view.buttons.back(), true);
    EXPECT_EQ(passwordAsked, 0);
    EXPECT_FALSE(line.IsOpen());
    // Every stop and run command is wrapped in the main window's lock.
    ASSERT_FALSE(locks.empty());
    for (std::size_t i = 0; i < locks.size(); ++i) EXPECT_EQ(locks[i], i % 2 == 0);
}

TEST_F(TransferTest, DownloadAnsweredYesStartsTheDevice) {
    messages.answers = {kYes, kYes};
    ASSERT_TRUE(Download());
    EXPECT_EQ(device.runMode, kModeRun);
    EXPECT_EQ(device.log.back()[1], kFnWriteFile);
    EXPECT_EQ(device.log.back()[3], kFileRunMode);
}

TEST_F(TransferTest, DownloadImageFileKeptOnlyForUntitledProgram) {
    messages.answers = {kYes, kNo};
    ASSERT_TRUE(Download());
    EXPECT_TRUE(Exists(GetLadFilePath("")));

    QTemporaryDir dir;
    doc.ProgramPath = dir.filePath("plant.q53").toStdString();
    messages.answers = {kYes, kNo};
    ASSERT_TRUE(Download());
    EXPECT_FALSE(Exists(GetLadFilePath(doc.ProgramPath)));

    // A program saved under the image file's own name stays as it is.
    doc.ProgramPath = dir.filePath("plant.LAD").toStdString();
    { std::ofstream(doc.ProgramPath, std::ios::binary) << "VERSION-"; }
    messages.answers = {kYes, kNo};
    ASSERT_TRUE(Download());
    std::ifstream kept(doc.ProgramPath, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "VERSION-");
}

TEST_F(TransferTest, DownloadRefusedBeforeTheDeviceIsTouched) {
    // A program that does not compile (a contact that runs on into nothing):
    // the compile gate's message, no question, no port.
    const auto cells = doc.Ladder.LadderCells;
    for (int k = 0; k < kCellsPerLine; ++k) doc.Cell(0, k) = kEmptyCell;
    doc.Cell(0, 0) = 'I';
    doc.Cell(0, 1) = kFirstElementNumber;
    doc.Cell(0, 2) = 128 | kLinkLeft | kLinkRight;
    EXPECT_FALSE(Download());
    EXPECT_TRUE(line.written.empty());
    ASSERT_FALSE(messages.shown.empty());
    EXPECT_EQ(messages.shown.back().text, ResText(4257) + ResText(4258));
    for (const auto& m : messages.shown) EXPECT_EQ(m.buttons, MsgButtons::OK) << m.text;  // nothing asked
    EXPECT_EQ(view.buttons, (std::vector<bool>{false, true}));

    // "No" to the run-mode question: no port opened, the device keeps running.
    doc.Ladder.LadderCells = cells;
    messages.answers = {kNo};
    EXPECT_FALSE(Download());
    EXPECT_EQ(line.opens, 0);
    EXPECT_EQ(device.runMode, kModeRun);
}

TEST_F(TransferTest, PasswordGate) {
    device.files[kFileSettings][2] = kPasswordOnFlag;  // password 1234 asked

    typedPassword = 1233;
    messages.answers = {kYes};
    EXPECT_FALSE(Download());
    EXPECT_EQ(passwordAsked, 1);
    EXPECT_EQ(messages.Texts().back(), ResText(4256));
    EXPECT_EQ(device.runMode, kModeRun);  // wrong password: device untouched
    EXPECT_EQ(WritesOf(kFileProgram), 0);
    EXPECT_FALSE(view.busy);

    typedPassword = -1;  // cancelled: no message of its own
    messages.shown.clear();
    messages.answers = {kYes};
    EXPECT_FALSE(Download());
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{RunModeQuestion()});

    typedPassword = 1234;
    messages.answers = {kYes, kNo};
    EXPECT_TRUE(Download());
    EXPECT_EQ(passwordAsked, 3);
    EXPECT_EQ(device.files[kFileSettings][0], 0x04);  // written back in the device's byte order
    EXPECT_EQ(device.files[kFileSettings][1], 0xD2);
}

TEST_F(TransferTest, DownloadStopsOnModelAndFirmware) {
    device.model = '3';
    messages.answers = {kYes};
    EXPECT_FALSE(Download());
    EXPECT_EQ(device.runMode, kModeStop);
    EXPECT_EQ(WritesOf(kFileProgram), 0);

    device.model = '1';
    device.supportsFirmware = false;
    messages.shown.clear();
    messages.answers = {kYes};
    EXPECT_FALSE(Download());
    // The link reports the exception reply first, then the firmware message.
    ASSERT_EQ(messages.shown.size(), 3u);
    EXPECT_EQ(messages.shown[1].text, kInvalidReplyText);
    EXPECT_EQ(messages.shown[2].text, FirmwareNotSupportedText() + "\r\n\r\n" + ResText(kStoppedUnchangedText));
    EXPECT_EQ(messages.shown[2].icon, MsgIcon::Critical);
    EXPECT_EQ(messages.shown[2].helpContext, kFirmwareSupportHelpContext);
    EXPECT_EQ(WritesOf(kFileProgram), 0);
    EXPECT_FALSE(view.barVisible);
    EXPECT_EQ(view.buttons.back(), true);
}

// The failed ends that no line fault reaches: the last message names the
// failure and what became of the device, and the device is left as it says.
TEST_F(TransferTest, EveryFailedEndTellsWhatBecameOfTheDevice) {
    const testing::RequestMatch stop = [](const Frame& r) {
        return r.size() == 9 && r[1] == kFnWriteFile && r[3] == kFileRunMode;
    };
    struct Case {
        const char* name;
        bool upload;
        std::function<void()> fault;
        std::string text;
        int state;
        uint8_t runMode;
    } cases[] = {
        {"download: another model", false, [this] { device.model = '3'; }, ResText(4299), kStoppedUnchangedText,
         kModeStop},
        {"download: the port does not open again after the stop", false,
         [this] { gates.LockMainCommands = [this](bool lock) { line.failOpen = !lock; }; }, ResText(4299),
         kStoppedUnchangedText, kModeStop},
        {"upload: the stop command lost", true,
         [this, stop] { for (int i = 0; i < 3; ++i) faults.Plan(stop, testing::LineFault::LostRequest); }, ResText(4307),
         kMayBeRunningText, kModeRun},
        {"upload: firmware not supported", true, [this] { device.supportsFirmware = false; },
         FirmwareNotSupportedText(), kStoppedUnchangedText, kModeStop},
        {"upload: the port does not open again after the stop", true,
         [this] { gates.LockMainCommands = [this](bool lock) { line.failOpen = !lock; }; }, ResText(4307),
         kStoppedUnchangedText, kModeStop},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        device = testing::SimulatedDevice{};
        device.files[kFileSettings] = kSettings;
        device.files[kFileProgram] = Frame(4066, 0);
        device.runMode = kModeRun;
        device.model = '1';
        gates.LockMainCommands = [this](bool lock) { locks.push_back(lock); };
        line.failOpen = false;
        c.fault();
        doc.ProgramModified = false;
        messages.shown.clear();
        messages.answers = {kYes};
        EXPECT_FALSE(c.upload ? Upload() : Download());
        ASSERT_FALSE(messages.shown.empty());
        EXPECT_EQ(messages.shown.back().text, c.text + "\r\n\r\n" + ResText(c.state));
        EXPECT_EQ(messages.shown.back().icon, MsgIcon::Critical);
        EXPECT_EQ(device.runMode, c.runMode);
        EXPECT_EQ(WritesOf(kFileProgram), 0);
        EXPECT_EQ(device.files[kFileProgram], Frame(4066, 0));
        EXPECT_FALSE(line.IsOpen());
        EXPECT_FALSE(view.barVisible);
        EXPECT_EQ(view.buttons.back(), true);
    }
}

TEST_F(TransferTest, StopDuringTheWriteEndsWithTheWriteFailure) {
    line.OnWait = [this] {
        if (WritesOf(kFileProgram) == 5) StopTransfer(link);
    };
    messages.answers = {kYes};
    EXPECT_FALSE(Download());
    EXPECT_LT(WritesOf(kFileProgram), 17);
    EXPECT_EQ(WritesOf(kFileSettings), 0);
    EXPECT_EQ(view.status, ResText(4299));
    EXPECT_EQ(messages.Texts().back(), ResText(4299) + "\r\n\r\n" + ResText(kStoppedIncompleteText));
    EXPECT_EQ(messages.shown.back().icon, MsgIcon::Critical);
    EXPECT_FALSE(line.IsOpen());
    EXPECT_EQ(view.buttons.back(), true);
}

TEST_F(TransferTest, TryAgainAsksTheRunModeQuestionAgain) {
    int probes = 0;
    hooks.ProbeDevice = [&probes] { return ++probes == 1 ? ProbeOutcome::StartAgain : ProbeOutcome::GoOn; };
    messages.answers = {kYes, kYes, kNo};
    EXPECT_TRUE(Download());
    EXPECT_EQ(probes, 2);
    EXPECT_EQ(messages.Texts(), (std::vector<std::string>{RunModeQuestion(), RunModeQuestion(), RunQuestion()}));

    hooks.ProbeDevice = [] { return ProbeOutcome::End; };
    device.log.clear();
    messages.answers = {kYes};
    EXPECT_FALSE(Download());
    EXPECT_TRUE(device.log.empty());
    EXPECT_FALSE(view.busy);
}

TEST_F(TransferTest, UploadReplacesTheDocument) {
    // The device holds another program, for model 3 with modules A and B.
    ProgramModel source;
    NewProgram(source);
    source.Cell(4, 0) = 'J';
    source.Cell(4, 1) = 213;
    source.Cell(4, 2) = 133;
    source.Cell(4, 9) = kCoilSet;
    source.Cell(4, 10) = 'M';
    source.Cell(4, 11) = 220;
    ProgramRecord r{};
    ProgramToDeviceRecord(source, r, true);
    device.files[kFileProgram] = Frame(r.begin(), r.end());
    device.files[kFileSettings][4] = kModuleBitA | kModuleBitB;
    device.model = '3';
    doc.ProgramPath = "/nonexistent/plant.q53";
    doc.ProgramModified = true;

    messages.answers = {kYes, kNo, MsgResult::OK};  // leave run mode, don't save
    editorView.calls.clear();
    ASSERT_TRUE(Upload());
    EXPECT_EQ(doc.Ladder.LadderCells, source.Ladder.LadderCells);
    EXPECT_EQ(doc.ModelIndex, 3);
    EXPECT_EQ(doc.ExtModulePresent, (std::array<int16_t, 3>{1, 1, 0}));
    EXPECT_TRUE(doc.ProgramPath.empty());
    EXPECT_EQ(doc.ProgramTitle, kUntitledTitle);
    EXPECT_TRUE(doc.ProgramModified);
    EXPECT_EQ(identity.AdoptDeviceModel, 0);
    EXPECT_EQ(device.runMode, kModeStop);
    EXPECT_EQ(FirstContactSelected(), 1);
    // The selection was kept before, and the grid repainted and checked after the read.
    EXPECT_EQ(editorView.calls.front(), "RememberSelectedCell");
    EXPECT_EQ(editorView.calls.end()[-2], "RefreshLadderViewWithChecks");
    EXPECT_EQ(editorView.calls.back(), "SelectFirstContactCell");
    EXPECT_EQ(messages.Texts().back(), "The program has been read successfully.");
    EXPECT_EQ(view.status, ResText(4306));
    EXPECT_FALSE(view.barVisible);
}

TEST_F(TransferTest, UploadCancelledAtTheSaveQuestionKeepsTheDocument) {
    doc.ProgramModified = true;
    doc.ProgramPath = "/nonexistent/plant.q53";
    const auto cells = doc.Ladder.LadderCells;
    messages.answers = {kYes, MsgResult::Cancel};
    int toolboxModel = -1;
    Hooks().ApplyModelToSelector = [&] { toolboxModel = doc.ModelIndex; };
    EXPECT_FALSE(Upload());
    Hooks().ApplyModelToSelector = nullptr;
    // The program took the device's model at the check; the toolbox shows it.
    EXPECT_EQ(toolboxModel, doc.ModelIndex);
    EXPECT_EQ(doc.Ladder.LadderCells, cells);
    EXPECT_EQ(doc.ProgramPath, "/nonexistent/plant.q53");
    EXPECT_EQ(device.runMode, kModeStop);
    for (const Frame& f : device.log) EXPECT_FALSE(f[1] == kFnReadFile && f[3] == kFileProgram);
    EXPECT_FALSE(view.barVisible);
    EXPECT_FALSE(line.IsOpen());
}

TEST_F(TransferTest, UploadReadFailureLeavesAnEmptyProgram) {
    device.files[kFileProgram].clear();  // the device reports an empty program file
    messages.answers = {kYes};
    EXPECT_FALSE(Upload());
    ProgramModel empty;
    NewProgram(empty);
    EXPECT_EQ(doc.Ladder.LadderCells, empty.Ladder.LadderCells);
    EXPECT_TRUE(doc.ProgramPath.empty());
    EXPECT_EQ(messages.Texts().back(), ResText(4307) + "\r\n\r\n" + ResText(kStoppedUnchangedText));
    EXPECT_EQ(view.status, ResText(4307));
    EXPECT_EQ(FirstContactSelected(), 1);
    EXPECT_EQ(view.buttons.back(), true);
}

TEST_F(TransferTest, UploadChecksThePortBeforeItAsks) {
    line.failOpen = true;
    EXPECT_FALSE(Upload());
    for (const auto& m : messages.shown) EXPECT_NE(m.text, RunModeQuestion());
    EXPECT_EQ(view.buttons.back(), true);
}

// ---- the gates on their own ----------------------------------------------------------

TEST(PasswordEntry, FourDigitsOnly) {
    const std::pair<const char*, int> cases[] = {{"0000", 0}, {"0042", 42}, {"1234", 1234}, {"9999", 9999},
                                                 {"123", -1}, {"", -1},     {"12a4", -1},   {"12345", -1}};
    for (const auto& [text, want] : cases) {
        int16_t v = -1;
        EXPECT_EQ(PasswordEntryValue(text, v), want >= 0) << text;
        if (want >= 0) EXPECT_EQ(v, want) << text;
    }
}

TEST_F(TransferTest, PasswordOffPassesWithoutTheDialog) {
    device.files[kFileSettings] = {0x04, 0xD2, 0xFD, 0, 0, 0, 0, 0};  // every flag but the password's
    EXPECT_TRUE(VerifyDevicePassword(link, gates));
    EXPECT_EQ(passwordAsked, 0);
    // With the little-endian setting the device's bytes are taken low byte first.
    settings.BigEndian = false;
    device.files[kFileSettings] = {0xD2, 0x04, kPasswordOnFlag, 0, 0, 0, 0, 0};
    typedPassword = 1234;
    EXPECT_TRUE(VerifyDevicePassword(link, gates));
    EXPECT_EQ(passwordAsked, 1);
}

TEST_F(TransferTest, StopWaitsBeforeItsCommandAndStartDoesNot) {
    ASSERT_TRUE(StopDevice(link, gates));
    EXPECT_EQ(device.runMode, kModeStop);
    // The pause is a wait that handles events, not a sleep.
    EXPECT_TRUE(line.sleeps.empty());
    ASSERT_EQ(line.writeTimes.size(), 1u);
    EXPECT_GE(line.writeTimes[0], 400);

    line.sleeps.clear();
    ASSERT_TRUE(StartDevice(link, gates));
    EXPECT_EQ(device.runMode, kModeRun);
    EXPECT_TRUE(line.sleeps.empty());
    EXPECT_EQ(locks, (std::vector<bool>{true, false, true, false}));
    EXPECT_FALSE(line.IsOpen());

    // A port that does not open: false, and the commands are unlocked again.
    line.failOpen = true;
    locks.clear();
    EXPECT_FALSE(StopDevice(link, gates));
    EXPECT_EQ(locks, (std::vector<bool>{true, false}));
}

TEST_F(TransferTest, ExtensionModuleCheckNamesTheLastMissingModule) {
    doc.ExtModulePresent = {1, 0, 1};
    EXPECT_FALSE(CheckDeviceExtensionModules(link, doc));
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{"Extension module C is not selected in device."});

    device.files[kFileSettings][4] = kModuleBitA | kModuleBitC;
    messages.shown.clear();
    EXPECT_TRUE(CheckDeviceExtensionModules(link, doc));
    EXPECT_TRUE(messages.shown.empty());

    device.files[kFileSettings].clear();  // the read fails: false, no message of its own
    EXPECT_FALSE(CheckDeviceExtensionModules(link, doc));
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_FALSE(line.IsOpen());
}

TEST_F(TransferTest, SettingsExchangeInBothDirections) {
    DeviceSettingsBlock block;
    ASSERT_TRUE(ExchangeDeviceSettings(link, block, true, gates));
    EXPECT_EQ(block.Password, 1234);
    EXPECT_EQ(block.BacklightMode, 1);

    block.BacklightMode = 2;
    ASSERT_TRUE(ExchangeDeviceSettings(link, block, false, gates));
    EXPECT_EQ(block.Password, SwapBytes16(1234));  // handed back in the device's order
    Frame expected = kSettings;
    expected[3] = 2;
    EXPECT_EQ(device.files[kFileSettings], expected);
    EXPECT_FALSE(line.IsOpen());

    gates.CheckCommPort = [] { return false; };
    device.log.clear();
    EXPECT_FALSE(ExchangeDeviceSettings(link, block, true, gates));
    EXPECT_TRUE(device.log.empty());
}

}  // namespace
}  // namespace taleron
