// Downloads and uploads through a line that shows the faults of a real serial
// line: each ends with exactly the same record on both sides, or with a
// failure message that says what went wrong and what became of the device,
// never with a success over other bytes.
#include "transfer/TransferFixture.h"

#include <iostream>
#include <memory>
#include <random>

namespace taleron {
namespace {

using testing::BlockWrite;
using testing::FunctionRequest;
using testing::kEveryLineFault;
using testing::LineFault;
using testing::LineFaultName;
using testing::NextBlockRead;
using testing::RequestMatch;

constexpr const char* kReadDone = "The program has been read successfully.";

class LineFaultsTest : public TransferTest {
protected:
    LineFaultsTest() { line.Device = [this](const Frame& req) { return faulty->Respond(req); }; }

    // A fresh line (no faults planned) and the device as it was set up.
    FaultyLine& NewLine() {
        faulty = std::make_unique<FaultyLine>(device);
        device.files.erase(kFileProgram);
        device.files[kFileSettings] = kSettings;
        device.runMode = kModeRun;
        device.log.clear();
        messages.shown.clear();
        messages.answers.clear();
        return *faulty;
    }

    // A program of some rungs over inputs, relays and outputs, varied by seed.
    static ProgramModel SomeProgram(unsigned seed) {
        std::mt19937 rng(seed);
        ProgramModel p;
        NewProgram(p);
        const int16_t contacts[] = {'I', 'M', 'Q'};
        const int lines = 40 + static_cast<int>(rng() % 200);
        for (int l = 0; l < lines; ++l) {
            p.Cell(l, 0) = contacts[rng() % 3];
            p.Cell(l, 1) = static_cast<int16_t>(210 + rng() % 8);
            p.Cell(l, 2) = 133;
            for (int c = 3; c < 9; ++c) p.Cell(l, c) = c % 3 == 2 ? 133 : kWireCell;
            p.Cell(l, 9) = kCoilNormal;
            p.Cell(l, 10) = rng() % 2 ? 'M' : 'Q';
            p.Cell(l, 11) = static_cast<int16_t>(210 + rng() % 4);
        }
        return p;
    }
    static Frame RecordOf(const ProgramModel& p) {
        ProgramRecord r{};
        ProgramToDeviceRecord(p, r, true);
        return Frame(r.begin(), r.end());
    }
    Frame DocRecord() { return RecordOf(doc); }
    bool EmptyDocument() {
        ProgramModel empty;
        NewProgram(empty);
        return doc.Ladder.LadderCells == empty.Ladder.LadderCells && !doc.ProgramModified;
    }
    bool Shown(const std::string& text) const {
        for (const auto& m : messages.shown)
            if (m.text == text) return true;
        return false;
    }
    // The last message names each of the texts.
    ::testing::AssertionResult LastMessageSays(std::initializer_list<std::string> parts) const {
        if (messages.shown.empty()) return ::testing::AssertionFailure() << "no message";
        const std::string& text = messages.shown.back().text;
        for (const std::string& p : parts)
            if (p.empty() || text.find(p) == std::string::npos)
                return ::testing::AssertionFailure() << "\"" << text << "\" does not say \"" << p << "\"";
        return ::testing::AssertionSuccess();
    }
    // The last message tells what became of the device.
    bool LastMessageTellsDeviceState() const {
        for (int id : {kNothingChangedText, kMayBeRunningText, kStoppedUnchangedText, kStoppedIncompleteText})
            if (LastMessageSays({ResText(id)})) return true;
        return false;
    }
    bool BareTrapTextShown() const {
        for (const auto& m : messages.shown)
            if (m.text == "Overflow" || m.text == "Subscript out of range") return true;
        return false;
    }

    std::unique_ptr<FaultyLine> faulty = std::make_unique<FaultyLine>(device);
};

TEST_F(LineFaultsTest, DownloadRecoversFromEachLineFault) {
    for (LineFault fault : kEveryLineFault) {
        SCOPED_TRACE(LineFaultName(fault));
        NewLine().Plan(BlockWrite(kFileProgram, 6), fault);
        messages.answers = {kYes, kNo};
        EXPECT_TRUE(Download());
        EXPECT_TRUE(faulty->AllPlannedApplied());
        EXPECT_EQ(device.files[kFileProgram], DocRecord());
        Frame settingsAfter = kSettings;
        settingsAfter[4] = kModuleBitA | kModuleBitC;
        EXPECT_EQ(device.files[kFileSettings], settingsAfter);
        EXPECT_EQ(messages.Texts(), (std::vector<std::string>{RunModeQuestion(), RunQuestion()}));
    }
}

// The acknowledgement of block 5 comes after the timeout and is taken for the
// answer to block 5 sent again; the device's slow answer to that repeat then
// arrives while block 6, lost on the line, waits for its own.
TEST_F(LineFaultsTest, LateAcknowledgementIsNotTakenForTheNextBlock) {
    FaultyLine& f = NewLine();
    f.Plan(BlockWrite(kFileProgram, 5), LineFault::LateReply);
    f.Plan(BlockWrite(kFileProgram, 5), LineFault::LateReply, 1, 200);
    f.Plan(BlockWrite(kFileProgram, 6), LineFault::LostRequest);
    messages.answers = {kYes, kNo};
    const bool done = Download();
    EXPECT_TRUE(f.AllPlannedApplied());
    if (done) EXPECT_EQ(device.files[kFileProgram], DocRecord());
    else EXPECT_TRUE(LastMessageSays({ResText(4299)}));
    EXPECT_TRUE(done);
}

TEST_F(LineFaultsTest, UploadRecoversFromEachLineFault) {
    for (bool repeats : {false, true}) {
        for (LineFault fault : kEveryLineFault) {
            SCOPED_TRACE(std::string(LineFaultName(fault)) + (repeats ? ", device repeats the block" : ""));
            NewLine().Plan(NextBlockRead(kFileProgram), fault, 5);
            device.repeatAfterSpoiledReply = repeats;
            const Frame source = RecordOf(SomeProgram(static_cast<unsigned>(fault) * 2 + repeats));
            device.files[kFileProgram] = source;
            doc.ProgramModified = false;
            messages.answers = {kYes};
            EXPECT_TRUE(Upload());
            EXPECT_TRUE(faulty->AllPlannedApplied());
            EXPECT_EQ(DocRecord(), source);
            EXPECT_EQ(messages.Texts(), (std::vector<std::string>{RunModeQuestion(), kReadDone}));
        }
    }
}

TEST_F(LineFaultsTest, ProgramReadOfAnotherLengthFails) {
    const Frame source = RecordOf(SomeProgram(7));
    struct Case {
        const char* name;
        std::optional<uint8_t> announced;
        std::size_t deviceBytes;
        const char* received;
    } cases[] = {
        {"one block announced", 1, 4066, "240"},
        {"last-block flag one block early", std::nullopt, 3826, "3826"},
        {"a block more than the record", std::nullopt, 4066 + 240, "4306"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NewLine();
        Frame file = source;
        file.resize(c.deviceBytes, 0x55);
        device.files[kFileProgram] = file;
        device.announcedBlocks = c.announced;
        doc.ProgramModified = false;
        messages.answers = {kYes};
        EXPECT_FALSE(Upload());
        EXPECT_TRUE(EmptyDocument());
        EXPECT_EQ(view.status, ResText(4307));
        EXPECT_TRUE(LastMessageSays({ResText(4307), ResText(4378), c.received, ResText(4382)}));
        EXPECT_FALSE(Shown(kReadDone));
    }
    device.announcedBlocks.reset();
}

TEST_F(LineFaultsTest, ShortSettingsBlockEndsTheDownloadBeforeAnyWrite) {
    // Short at the password check: nothing on the device has been touched.
    NewLine();
    device.files[kFileSettings] = Frame(kSettings.begin(), kSettings.begin() + 7);
    messages.answers = {kYes};
    EXPECT_FALSE(Download());
    EXPECT_EQ(WritesOf(kFileProgram) + WritesOf(kFileSettings), 0);
    EXPECT_EQ(device.runMode, kModeRun);
    // Told once, in the download's own failure.
    const std::string told = ResText(4299) + "\r\n\r\n" + ResText(4379) + "7\r\n\r\n" + ResText(4381);
    EXPECT_EQ(messages.Texts(), (std::vector<std::string>{RunModeQuestion(), told}));
    EXPECT_EQ(view.status, ResText(4299));

    // Short only at the read that the download writes back: the device is stopped, its program untouched.
    FaultyLine& f = NewLine();
    int settingsReads = 0;
    f.handler = [this, &settingsReads](const Frame& req) -> std::optional<Frame> {
        std::optional<Frame> r = device.Handle(req);
        if (r && req[1] == kFnReadFile && req[2] == kReadFirstBlock && req[3] == kFileSettings && ++settingsReads == 2)
            r = testing::WithCrc({1, 100, 3, 4, 1, 5, 0x04, 0xD2, 0, 1, 0});
        return r;
    };
    messages.answers = {kYes};
    EXPECT_FALSE(Download());
    EXPECT_EQ(settingsReads, 2);
    EXPECT_EQ(WritesOf(kFileProgram) + WritesOf(kFileSettings), 0);
    EXPECT_EQ(device.files[kFileSettings], kSettings);
    EXPECT_EQ(device.runMode, kModeStop);
    EXPECT_TRUE(LastMessageSays({ResText(4299), ResText(4379), "5", ResText(4382)}));
    EXPECT_FALSE(Shown(RunQuestion()));
}

// Requests around the stop and before the program file that go unanswered: after
// the link's own message the transfer says what became of the device.
TEST_F(LineFaultsTest, UnansweredStepsAfterTheStopTellTheDeviceState) {
    const RequestMatch stop = [](const Frame& r) { return r.size() == 9 && r[1] == kFnWriteFile && r[3] == kFileRunMode; };
    const RequestMatch firmwareQuery = [](const Frame& r) { return r.size() == 9 && r[1] == kFnReadFile && r[3] == 14; };
    struct Case {
        const char* name;
        bool upload;
        RequestMatch match;
        std::string says;
        int state;
        uint8_t runMode;
    } cases[] = {
        {"stop command lost", false, stop, ResText(4299), kMayBeRunningText, kModeRun},
        {"model question lost", true, FunctionRequest(17), ResText(4307),
         kStoppedUnchangedText, kModeStop},
        {"firmware query lost", false, firmwareQuery, TransferCommFailureText(),
         kStoppedUnchangedText, kModeStop},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FaultyLine& f = NewLine();
        for (int i = 0; i < 3; ++i) f.Plan(c.match, LineFault::LostRequest);
        device.files[kFileProgram] = RecordOf(SomeProgram(5));
        doc.ProgramModified = false;
        messages.answers = {kYes};
        EXPECT_FALSE(c.upload ? Upload() : Download());
        EXPECT_TRUE(f.AllPlannedApplied());
        EXPECT_TRUE(Shown(kCommFailureText));
        EXPECT_TRUE(LastMessageSays({c.says, ResText(c.state)}));
        EXPECT_EQ(device.runMode, c.runMode);
        EXPECT_EQ(WritesOf(kFileProgram), 0);
    }
}

TEST_F(LineFaultsTest, IdentificationTheTransferCannotUse) {
    struct Case {
        const char* name;
        std::size_t length;
        uint8_t count;
        char model;
        std::vector<std::string> says;
    } cases[] = {
        {"40-byte reply", 38, 35, '1', {ResText(4376), ResText(4382)}},
        {"unknown model", 51, 48, '7', {ResText(4377), "7", ResText(4382)}},
    };
    for (const Case& c : cases) {
        for (bool upload : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (upload ? ", upload" : ", download"));
            NewLine();
            device.files[kFileProgram] = RecordOf(SomeProgram(3));
            device.slaveIdLength = c.length;
            device.slaveIdCount = c.count;
            device.model = c.model;
            doc.ProgramModified = false;
            const auto cells = doc.Ladder.LadderCells;
            messages.answers = {kYes};
            EXPECT_FALSE(upload ? Upload() : Download());
            EXPECT_EQ(WritesOf(kFileProgram), 0);
            EXPECT_EQ(doc.Ladder.LadderCells, cells);
            EXPECT_EQ(device.runMode, kModeStop);
            EXPECT_FALSE(BareTrapTextShown());
            ASSERT_GE(messages.shown.size(), 2u);
            EXPECT_TRUE(LastMessageSays({c.says.begin()[0], c.says.back()}));
            for (const std::string& s : c.says) EXPECT_TRUE(LastMessageSays({s}));
        }
    }
    device.slaveIdLength = 51;
    device.slaveIdCount = 48;
    device.model = '1';
}

// Random faults at a few percent on every reply: a transfer ends with the
// record on both sides or says it failed; it never reports success over
// other bytes.
TEST_F(LineFaultsTest, RandomFaultsNeverEndInFalseSuccess) {
    int downloads = 0, uploads = 0, succeeded = 0, failed = 0, faultsMet = 0;
    for (unsigned run = 0; run < 100; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        FaultyLine& f = NewLine();
        f.Randomly(0.04, 1000 + run);
        device.repeatAfterSpoiledReply = run % 3 == 0;
        const ProgramModel program = SomeProgram(run);
        const bool upload = run % 2 == 1;
        bool reported;
        bool exact;
        if (upload) {
            ++uploads;
            const Frame source = RecordOf(program);
            device.files[kFileProgram] = source;
            doc.ProgramModified = false;
            messages.answers = {kYes};
            reported = Upload();
            exact = DocRecord() == source;
            EXPECT_EQ(reported, Shown(kReadDone));
            if (!reported) EXPECT_FALSE(doc.ProgramModified);
        } else {
            ++downloads;
            doc.Ladder = program.Ladder;
            doc.ExtModulePresent = {1, 0, 1};
            messages.answers = {kYes, kNo};
            reported = Download();
            Frame settingsAfter = kSettings;
            settingsAfter[4] = kModuleBitA | kModuleBitC;
            exact = device.files[kFileProgram] == DocRecord() && device.files[kFileSettings] == settingsAfter;
            EXPECT_EQ(reported, Shown(RunQuestion()));
        }
        EXPECT_TRUE(!reported || exact) << "success reported over other bytes";
        if (!reported) EXPECT_FALSE(messages.shown.empty()) << "failed without a word";
        EXPECT_FALSE(BareTrapTextShown());
        (reported ? succeeded : failed) += 1;
        faultsMet += static_cast<int>(f.applied.size());
    }
    EXPECT_GE(downloads, 20);
    EXPECT_GE(uploads, 20);
    // The line really was faulty, and most transfers still got through.
    EXPECT_GE(faultsMet, 80);
    EXPECT_GE(succeeded, 60);
    std::cout << "soak: " << succeeded << " transfers succeeded, " << failed << " failed honestly, " << faultsMet
              << " line faults met\n";
}

// Uploads from a device that moves on after every reply it sends and answers
// a next-block request past its last block with an exception, through a line
// that spoils about 1 % of the replies with each of its faults: nearly every
// upload ends exact, the others say so.
TEST_F(LineFaultsTest, UploadsAtALowFaultRateEndExact) {
    constexpr double kPerFaultKind = 0.01;
    int exact = 0, faultsMet = 0;
    for (unsigned run = 0; run < 100; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        FaultyLine& f = NewLine();
        f.Randomly(kPerFaultKind * std::size(kEveryLineFault), 5000 + run);
        device.exceptionPastLastBlock = true;
        const Frame source = RecordOf(SomeProgram(run));
        device.files[kFileProgram] = source;
        doc.ProgramModified = false;
        messages.answers = {kYes};
        if (Upload()) {
            EXPECT_EQ(DocRecord(), source) << "success reported over other bytes";
            exact += DocRecord() == source;
        } else {
            EXPECT_FALSE(messages.shown.empty()) << "failed without a word";
            EXPECT_FALSE(Shown(kReadDone));
            // Once the device was stopped, the failure says so.
            if (device.runMode == kModeStop) EXPECT_TRUE(LastMessageSays({ResText(4307)}) && LastMessageTellsDeviceState());
        }
        EXPECT_FALSE(BareTrapTextShown());
        faultsMet += static_cast<int>(f.applied.size());
    }
    device.exceptionPastLastBlock = false;
    EXPECT_GE(faultsMet, 150);
    EXPECT_GE(exact, 95);
    std::cout << "low-rate upload soak: " << exact << " of 100 exact, " << faultsMet << " line faults met\n";
}

}  // namespace
}  // namespace taleron
