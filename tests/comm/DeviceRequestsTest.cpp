// Identification, firmware support, status and the I/O requests against the
// simulated device: what each reply sets, the messages of the failures, and
// the frames the I/O routines send.
#include <gtest/gtest.h>

#include "base/StringTable.h"
#include "comm/DeviceRequests.h"
#include "sim/SimulationState.h"
#include "support/LinkFixtures.h"

namespace taleron {
namespace {

using testing::Chunk;
using testing::WithCrc;

// Panel double that only records what the device routines hand it: check states by index, slider
// values with a count of sets, and the key bytes. AnalogMaximum returns an adjustable limit so
// that clamping can be checked.
class FakePanel : public DeviceIoPanel {
public:
    void SetInputCheck(int index, bool on) override { checks[index] = on ? 1 : 0; }
    int AnalogMaximum(int) const override { return maximum; }
    void SetAnalogValue(int index, int value) override {
        sliders[index] = value;
        ++sliderSets;
    }
    void PassDeviceKeys(uint8_t keyByte) override { keys.push_back(keyByte); }

    std::array<int, 32> checks{};
    std::array<int, 8> sliders{};
    int sliderSets = 0;
    int maximum = 1023;
    std::vector<uint8_t> keys;
};

class DeviceRequestsTest : public ::testing::Test, public testing::MemoryDeviceLink {
protected:
    // Each test starts with the in-memory port open, and with a fresh doc, ident and sim.
    DeviceRequestsTest() { EXPECT_TRUE(link.OpenCommPort()); }

    ProgramModel doc;
    DeviceIdentityState ident;
    SimulationState sim;
};

TEST_F(DeviceRequestsTest, ModelCheckComparesOrAdopts) {
    int selectorUpdates = 0;
    // The hook counts its calls, to prove that the check itself never updates the selector.
    Hooks().ApplyModelToSelector = [&] { ++selectorUpdates; };
    struct Case {
        char deviceModel;
        int16_t programModel;
        uint8_t adopt;
        bool result;
        int16_t modelAfter;
        bool wrongModelShown;
    } cases[] = {
        {'0', 0, 0, true, 0, false},
        {'1', 0, 0, false, 0, true},
        {'1', 0, 1, true, 1, false},
        {'3', 2, 1, true, 3, false},
    };
    // Model '0' matches index 0. Model '1' against index 0 fails with message 4296 when adoption
    // is off; with adoption on, the index becomes 1. With adoption on, '3' also replaces 2. After
    // every one of these calls the adoption flag reads 0.
    for (const Case& c : cases) {
        messages.shown.clear();
        selectorUpdates = 0;
        device.model = c.deviceModel;
        doc.ModelIndex = c.programModel;
        ident.AdoptDeviceModel = c.adopt;
        EXPECT_EQ(CheckDeviceModel(link, doc, ident), c.result) << c.deviceModel;
        EXPECT_EQ(doc.ModelIndex, c.modelAfter);
        EXPECT_EQ(ident.AdoptDeviceModel, 0);
        EXPECT_EQ(selectorUpdates, 0) << "the check reads; its caller brings the windows up to date";
        // The version text is filled whatever the outcome of the comparison.
        EXPECT_EQ(ident.DeviceVersionText, "05.01.002");
        ASSERT_EQ(messages.shown.size(), c.wrongModelShown ? 1u : 0u);
        if (c.wrongModelShown) {
            EXPECT_EQ(messages.shown[0].text, ResText(4296));
            EXPECT_EQ(messages.shown[0].icon, MsgIcon::Information);
        }
    }
    Hooks().ApplyModelToSelector = nullptr;
    // The identification goes out as function 17 to slave 1, Report Slave ID in Modbus.
    EXPECT_EQ(line.written.back(), WithCrc({1, 17}));
}

TEST_F(DeviceRequestsTest, FamilyCheckAndBadSlaveIdReplies) {
    device.model = '2';
    // Model '2' passes against index 3 but not against index 1. The family check never adopts, so
    // the index stays 1.
    doc.ModelIndex = 3;
    EXPECT_TRUE(CheckDeviceModelFamily(link, doc, ident));
    doc.ModelIndex = 1;
    EXPECT_FALSE(CheckDeviceModelFamily(link, doc, ident));
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{ResText(4296)});
    EXPECT_EQ(doc.ModelIndex, 1);

    // An unknown model code: false, the version text kept, and the code
    // noted for the caller's message.
    messages.shown.clear();
    device.model = '7';
    ident.AdoptDeviceModel = 1;
    EXPECT_FALSE(CheckDeviceModel(link, doc, ident));
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(ident.DeviceVersionText, "05.01.002");
    // On this path the adoption flag is left set, unlike after the successful checks above.
    EXPECT_EQ(ident.AdoptDeviceModel, 1);
    EXPECT_EQ(state.Fault, ReplyFault::UnknownModel);
    EXPECT_EQ(state.FaultValue, '7');

    // A count or a frame that does not reach the model byte is refused, not read past.
    device.model = '1';
    // Each pair is an announced byte count and a frame length. Each pair shortens one of the two,
    // so that the reply no longer reaches the model byte; the version text is then cleared.
    const std::pair<uint8_t, std::size_t> shortReplies[] = {{40, 51}, {48, 46}};
    for (auto [count, length] : shortReplies) {
        device.slaveIdCount = count;
        device.slaveIdLength = length;
        EXPECT_FALSE(CheckDeviceModel(link, doc, ident));
        EXPECT_TRUE(ident.DeviceVersionText.empty());
        EXPECT_EQ(state.Fault, ReplyFault::ShortIdentification);
    }
    EXPECT_TRUE(messages.shown.empty());

    // Callers outside the transfer get the message from the program-wide form.
    InstallDeviceLink(&line, &line);
    // The program-wide settings are swapped for the fixture's, then restored, and the link is
    // uninstalled, so later tests see neither change.
    const CommSettings saved = Comm();
    Comm() = settings;
    EXPECT_FALSE(CheckDeviceModelFamily());
    // The program-wide form joins its two texts with a blank line between them.
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{ResText(4376) + "\r\n\r\n" + ResText(4381)});
    EXPECT_FALSE(ResText(4376).empty());
    Comm() = saved;
    InstallDeviceLink(nullptr, nullptr);
}

TEST_F(DeviceRequestsTest, FeatureLevelVersionAndStatus) {
    // The level is read as two BCD digits: 0x12 gives 12, and any nibble above 9, as in 0x1A or
    // 0xA1, gives 0. Levels from 3 up count as above 2.
    const std::pair<uint8_t, uint8_t> levels[] = {{0x00, 0}, {0x03, 3}, {0x12, 12}, {0x99, 99}, {0x1A, 0}, {0xA1, 0}};
    for (auto [bcd, level] : levels) {
        device.info[2] = bcd;
        EXPECT_EQ(ReadFirmwareFeatureLevel(link), level) << int(bcd);
        EXPECT_EQ(DeviceVersionAbove2(link), level >= 3);
        EXPECT_FALSE(line.IsOpen());  // closed by DeviceVersionAbove2
        // DeviceVersionAbove2 closes the port, so each pass reopens it.
        link.OpenCommPort();
    }
    EXPECT_EQ(line.written.back(), WithCrc({1, 100, 0, 1, 0, 0}));

    device.info = {1, 2, 0x05, 4, 5};
    EXPECT_EQ(ReadFirmwareVersion(link, ident), "05.01.002");
    EXPECT_EQ(ident.DeviceInfoBytes, (std::array<uint8_t, 5>{1, 2, 5, 4, 5}));
    EXPECT_FALSE(line.IsOpen());

    // Status 0 reads as no error and 3 as an error; this routine also closes the port.
    EXPECT_FALSE(ReadDeviceErrorStatus(link));
    device.status = 3;
    EXPECT_TRUE(ReadDeviceErrorStatus(link));
    EXPECT_EQ(line.written.back(), WithCrc({1, 100, 0, 13, 0, 0}));
    EXPECT_FALSE(line.IsOpen());

    EXPECT_TRUE(CheckDeviceLink(link));
    EXPECT_TRUE(messages.shown.empty());

    // A silent device: an empty version, no error reported, level 0.
    line.Device = nullptr;
    // With no device, each request fails quietly into its neutral value.
    EXPECT_EQ(ReadFirmwareVersion(link, ident), "");
    EXPECT_FALSE(ReadDeviceErrorStatus(link));
    EXPECT_FALSE(DeviceVersionAbove2(link));
}

TEST_F(DeviceRequestsTest, FirmwareSupportQuery) {
    EXPECT_EQ(ProbeFirmwareSupport(link), kFirmwareSupported);
    // The query sends kFirmwareCheckByte and counts as supported only when the device echoes it
    // back; an echo of 0x11 gives unsupported.
    EXPECT_EQ(line.written.back(), WithCrc({1, 100, 0, 14, 0, 1, kFirmwareCheckByte}));
    device.supportEcho = 0x11;
    EXPECT_EQ(ProbeFirmwareSupport(link), kFirmwareUnsupported);
    EXPECT_TRUE(messages.shown.empty());

    // The exception reply: the link reports the invalid reply once after its
    // three attempts, and the firmware counts as unsupported.
    device.supportsFirmware = false;
    EXPECT_EQ(ProbeFirmwareSupport(link), kFirmwareUnsupported);
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{kInvalidReplyText});

    // A block reply that comes late, while the query waits, is not its
    // answer: the query is asked again and the device's answer counts.
    device.supportsFirmware = true;
    device.supportEcho = kFirmwareCheckByte;
    messages.shown.clear();
    // The first reply is a block-read answer, which the query must refuse. The flag then turns
    // off, so the repeated request gets the device's own answer.
    line.Device = [this, late = true](const Frame& req) mutable {
        if (!late) return testing::DeviceReply(device, req);
        late = false;
        return std::vector<Chunk>{{5, WithCrc({1, 100, 4, 2, 1, 1, 0x11})}};
    };
    EXPECT_EQ(ProbeFirmwareSupport(link), kFirmwareSupported);
    EXPECT_TRUE(messages.shown.empty());

    line.Device = nullptr;
    // No answer at all gives a third result, with the communication failure text.
    EXPECT_EQ(ProbeFirmwareSupport(link), kFirmwareNoAnswer);
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{kCommFailureText});
}

TEST_F(DeviceRequestsTest, InputsAndKeysIntoOperandsAndPanel) {
    FakePanel panel;
    device.inputs = {0x81, 0x02, 0x00, 0xFF, 0x20};
    ASSERT_TRUE(ReadDeviceInputs(link, sim.OperandState, panel));
    // Function 2 from address 0 for 40 inputs, which is five data bytes.
    EXPECT_EQ(line.written.back(), WithCrc({1, 2, 0, 0, 0, 40}));
    // I1 and I8 on, their negations off; J2 on; every L on.
    EXPECT_EQ(sim.OperandState[0], 1);
    // Byte 0x81 sets bits 0 and 7: operands 0 and 7 are 1 and their negations 8 and 15 are 0. J
    // starts at 16 with its negations at 24, so 0x02 gives operand 17 = 1 and operand 25 = 0.
    EXPECT_EQ(sim.OperandState[7], 1);
    EXPECT_EQ(sim.OperandState[1], 0);
    EXPECT_EQ(sim.OperandState[8], 0);
    EXPECT_EQ(sim.OperandState[9], 1);
    EXPECT_EQ(sim.OperandState[15], 0);
    EXPECT_EQ(sim.OperandState[17], 1);
    EXPECT_EQ(sim.OperandState[25], 0);
    // The fourth byte 0xFF sets operands 48 to 55, clears 56 to 63 and checks panel boxes 24 to
    // 31. The zero third byte leaves boxes 16 to 23 off.
    for (int k = 0; k < 8; ++k) {
        EXPECT_EQ(sim.OperandState[48 + k], 1);
        EXPECT_EQ(sim.OperandState[56 + k], 0);
        EXPECT_EQ(panel.checks[24 + k], 1);
        EXPECT_EQ(panel.checks[16 + k], 0);
    }
    EXPECT_EQ(panel.checks[0], 1);
    EXPECT_EQ(panel.checks[7], 1);
    EXPECT_EQ(panel.checks[9], 1);
    // The fifth byte is no operand; it goes whole to PassDeviceKeys.
    EXPECT_EQ(panel.keys, std::vector<uint8_t>{0x20});
    EXPECT_EQ(sim.OperandState[64], 0);  // nothing past L touched

    // A reply with fewer data bytes than asked is refused, not read past.
    line.Device = [](const Frame&) { return std::vector<Chunk>{{5, WithCrc({1, 2, 2, 0xFF, 0xFF})}}; };
    EXPECT_FALSE(ReadDeviceInputs(link, sim.OperandState, panel));
    EXPECT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(panel.keys.size(), 1u);
}

TEST_F(DeviceRequestsTest, AnalogInputsCheckedPerUnit) {
    FakePanel panel;
    // 1023 is above the panel maximum of 1000 and is clamped to it; the other counts pass
    // unchanged.
    device.analog = {0, 1023, 512, 7, 100, 200, 300, 400};
    panel.maximum = 1000;
    ASSERT_TRUE(ReadDeviceAnalogInputs(link, panel));
    EXPECT_EQ(panel.sliders, (std::array<int, 8>{0, 1000, 512, 7, 100, 200, 300, 400}));
    // Function 4 reads eight input registers from address 64.
    EXPECT_EQ(line.written.back(), WithCrc({1, 4, 0, 64, 0, 8}));

    // Each pair of channels has its own range message.
    const int texts[] = {4252, 4252, 4253, 4253, 4254, 4254, 4255, 4255};
    for (int i = 0; i < 8; ++i) {
        messages.shown.clear();
        panel.sliderSets = 0;
        device.analog = {};
        // With 1024 in channel i only, ReadInputRegisters stops there: channels before i are
        // written 0 and channel i keeps -1. The panel read then sets no slider, shows the
        // channel's range message first, then a second message.
        device.analog[i] = 1024;
        std::array<int16_t, 8> values{};
        values.fill(-1);
        EXPECT_FALSE(ReadInputRegisters(link, values));
        for (int j = 0; j < i; ++j) EXPECT_EQ(values[j], 0);
        EXPECT_EQ(values[i], -1);
        EXPECT_FALSE(ReadDeviceAnalogInputs(link, panel));
        EXPECT_EQ(panel.sliderSets, 0);
        ASSERT_EQ(messages.shown.size(), 2u);
        EXPECT_EQ(messages.shown[0].text, ResText(texts[i]));
        EXPECT_EQ(messages.shown[0].icon, MsgIcon::Exclamation);
    }
}

TEST_F(DeviceRequestsTest, OutputsOnlyOfPresentModules) {
    for (int i = 0; i < 4; ++i) {
        sim.OperandState[176 + i] = 1;
        sim.OperandState[184 + i] = 1;
        sim.OperandState[192 + i] = 1;
        sim.OperandState[200 + i] = 1;
    }
    sim.OperandState[178] = 2;  // only 1 counts as on
    // Only a value of exactly 1 counts: operand 178 at 2 leaves bit 2 clear, which gives 0x0B.
    // With no extension module present, the second byte stays 0.
    ASSERT_TRUE(WriteDeviceOutputs(link, doc, sim.OperandState));
    EXPECT_EQ(device.coils, (std::array<uint8_t, 2>{0x0B, 0x00}));
    EXPECT_EQ(line.written.back().size(), 11u);

    sim.OperandState[178] = 1;
    ASSERT_TRUE(WriteDeviceOutputs(link, doc, sim.OperandState));
    // Function 15 to coil 0 for 16 coils in 2 bytes, 11 bytes with the CRC.
    EXPECT_EQ(line.written.back(), (Frame{0x01, 0x0F, 0x00, 0x00, 0x00, 0x10, 0x02, 0x0F, 0x00, 0xE7, 0xD0}));

    doc.ExtModulePresent = {1, 0, 1};
    sim.OperandState[201] = 0;
    // The first module flag gates operands 184 to 187 (first byte, high nibble), the second gates
    // 192 to 195 (second byte, low nibble) and the third gates 200 to 203 (second byte, high
    // nibble). So {1, 0, 1} with 201 cleared gives 0xFF, 0xD0, and {0, 1, 0} gives 0x0F, 0x0F.
    EXPECT_EQ(DeviceOutputBytes(doc, sim.OperandState), (std::array<uint8_t, 2>{0xFF, 0xD0}));
    doc.ExtModulePresent = {0, 1, 0};
    EXPECT_EQ(DeviceOutputBytes(doc, sim.OperandState), (std::array<uint8_t, 2>{0x0F, 0x0F}));
}

}  // namespace
}  // namespace taleron
