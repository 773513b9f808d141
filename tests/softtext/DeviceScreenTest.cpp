// The Device Screen: the choice of the shown message, the drawing of each
// field kind with fixed values, the default screen and the front keys.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "../support/FakeMessages.h"
#include "base/StringTable.h"
#include "blocks/BlockParams.h"
#include "softtext/DeviceScreen.h"
#include "softtext/SoftTextStore.h"

namespace taleron {
namespace {

// The clock always reports the same moment, so every screen drawn in these tests can expect fixed
// time and date text, such as 09:05 on the default screen and 05/03/24 in the date field.
class FixedClock : public ScreenClock {
public:
    LocalTime now{2024, 3, 5, 9, 5, 2};
    LocalTime Now() const override { return now; }
    // Weekday 1 maps to MONDAY and 7 to SUNDAY; the default screen test expects TU, which fits the
    // fixed date falling on a Tuesday.
    std::string UpperWeekdayName(int weekday) const override {
        static const char* names[] = {"MONDAY", "TUESDAY", "WEDNESDAY", "THURSDAY", "FRIDAY", "SATURDAY", "SUNDAY"};
        return names[(weekday - 1) % 7];
    }
};

// Records what the screen code asks of the front panel: the last value written to each operand
// index, an ordered list of Z-key events, and a count of position changes.
struct Panel : DeviceKeyPanel {
    std::map<int, int16_t> operands;
    std::vector<std::string> events;
    int positionChanges = 0;
    void WriteOperandState(int index, int16_t value) override { operands[index] = value; }
    void ShowZKeyPressed(int key, bool pressed) override {
        // The key index is zero-based but the event names it one-based, so key 2 is logged as "Z3
        // Pressed".
        events.push_back("Z" + std::to_string(key + 1) + (pressed ? " Pressed" : " Unpressed"));
    }
    void RestartZKeyTimer() override { events.push_back("timer"); }
    void StopZKeyTimer() override { events.push_back("stop"); }
    void ShowZKeyPanel(bool visible) override { events.push_back(visible ? "panel" : "nopanel"); }
    void PositionChanged() override { ++positionChanges; }
};

// Holds every input a scan reads, plus the display state, screen cells and panel, so each test
// changes only what it checks and then calls Run.
struct Scan {
    ProgramModel doc;
    std::vector<int16_t> operands = std::vector<int16_t>(501, 0);
    std::vector<int16_t> rungs = std::vector<int16_t>(250, 0);
    std::vector<uint16_t> xd = std::vector<uint16_t>(16, 255), xr = std::vector<uint16_t>(16, 255);
    std::vector<double> preset = std::vector<double>(16, 0), preset2 = std::vector<double>(16, 0),
                        elapsed = std::vector<double>(16, 0);
    std::vector<float> counters = std::vector<float>(16, 0);
    std::vector<uint8_t> phase = std::vector<uint8_t>(16, 0);
    std::vector<int16_t> analog = std::vector<int16_t>(8, 0);
    FixedClock clock;
    SoftTextDisplayState state;
    DeviceScreenCells screen;
    Panel panel;

    Scan() {
        // Fills every message with 32 so unwritten cells draw as blanks; the zeros test refills
        // one message with 0 to see the other case.
        for (auto& m : doc.Ladder.SoftText) m.fill(32);
    }
    SoftTextScanInputs Inputs() const {
        return {operands, rungs, xd, xr, preset, preset2, elapsed, phase, counters, analog, '.'};
    }
    // Ties a message to a rung through xd and turns that rung on, which makes the message count as
    // active.
    void Activate(int message, int rung) {
        xd[static_cast<std::size_t>(message)] = static_cast<uint16_t>(rung);
        rungs[static_cast<std::size_t>(rung)] = 1;
    }
    bool Run() { return EvaluateSoftTextDisplay(true, doc, Inputs(), clock, state, screen, panel); }
    std::string Line(int line) const {
        std::string s;
        for (int c = 0; c < 12; ++c) {
            const std::string& cap = screen.captions[static_cast<std::size_t>(line * 12 + c)];
            // Maps an empty caption to "_" and a caption holding one NUL character to "0", so each
            // line compares as a printable string.
            s += cap.empty() ? "_" : cap == std::string(1, '\0') ? "0" : cap;
        }
        return s;
    }
    void Text(int message, int cell, const std::string& s) {
        for (std::size_t k = 0; k < s.size(); ++k)
            doc.Ladder.SoftText[static_cast<std::size_t>(message)][static_cast<std::size_t>(cell) + k] = static_cast<uint8_t>(s[k]);
    }
};

TEST(DeviceScreen, ActiveMessagesAndThePosition) {
    Scan s;
    s.Activate(2, 10);   // X3
    s.Activate(6, 11);   // X7
    // Message 9 has both its set rung and its reset rung on and is not counted. That leaves
    // messages 2 and 6, shown as SEVEN at message 1 of 2 and THREE at message 2 of 2.
    s.Activate(9, 12);   // X10: its reset rung is on as well
    s.xr[9] = 13;
    s.rungs[13] = 1;
    s.Text(2, 0, "THREE");
    s.Text(6, 0, "SEVEN");
    EXPECT_EQ(SelectActiveSoftText(0, s.Inputs()), 2);
    EXPECT_EQ(SelectActiveSoftText(1, s.Inputs()), 6);
    EXPECT_EQ(SelectActiveSoftText(2, s.Inputs(), 2), 2);
    EXPECT_EQ(SelectActiveSoftText(2, s.Inputs(), 3), 0);

    ASSERT_TRUE(s.Run());
    EXPECT_EQ(s.screen.messageNumber, "Priority Message 1 of 2");
    EXPECT_EQ(s.Line(0), "SEVEN       ");
    EXPECT_EQ(s.panel.positionChanges, 1);  // from 0 to 1

    ZKeyButton_MouseDown(3, s.state, s.panel);  // Z4: next message
    ZKeyButton_MouseDown(3, s.state, s.panel);  // at the last position: nothing
    // The second Z4 press at the last position adds no change, so the count goes from 1 to 2, not
    // 3.
    EXPECT_EQ(s.panel.positionChanges, 2);
    ASSERT_TRUE(s.Run());
    EXPECT_EQ(s.screen.messageNumber, "Priority Message 2 of 2");
    EXPECT_EQ(s.Line(0), "THREE       ");

    // Back to priority while the flag is set; position above the count too.
    s.state.SoftTextBackToPriority = true;
    // With the flag set, Run shows the first priority message again.
    ASSERT_TRUE(s.Run());
    EXPECT_EQ(s.Line(0), "SEVEN       ");
    s.state.SoftTextBackToPriority = false;
    // A position of 3 is above the count of 2, and Run sets it back to 1, not to 2.
    s.state.ScrollValue = 3;
    ASSERT_TRUE(s.Run());
    EXPECT_EQ(s.state.ScrollValue, 1);
    EXPECT_EQ(s.screen.messageNumber, "Priority Message 1 of 2");

    // No active message: the default screen; the position keeps its value.
    s.rungs.assign(250, 0);
    s.state.ScrollValue = 2;
    ASSERT_TRUE(s.Run());
    EXPECT_EQ(s.screen.messageNumber, "No message");
    EXPECT_EQ(s.state.ScrollValue, 2);
    // Called with false as the first argument, the evaluation still returns true.
    EXPECT_TRUE(EvaluateSoftTextDisplay(false, s.doc, s.Inputs(), s.clock, s.state, s.screen, s.panel));
}

TEST(DeviceScreen, DefaultScreen) {
    Scan s;
    s.operands[0] = 1;    // I1
    s.operands[177] = 1;  // Q2
    ShowDefaultDeviceScreen(s.Inputs(), s.clock, s.screen);
    EXPECT_EQ(s.Line(0), "I12345678   ");
    EXPECT_EQ(s.Line(1), "          TU");
    EXPECT_EQ(s.Line(2), "Q1234  09:05");
    EXPECT_EQ(s.screen.back[1], kScreenOnColour);
    EXPECT_EQ(s.screen.back[2], kScreenCellColour);
    EXPECT_EQ(s.screen.back[26], kScreenOnColour);
    EXPECT_EQ(s.screen.back[25], kScreenCellColour);
}

TEST(DeviceScreen, TimerValueTexts) {
    struct Case { double seconds; int unit; std::string text; };
    // Unit 0 is seconds with one decimal, unit 1 turns seconds into MM:SS (90 gives 01:30), and
    // unit 2 turns seconds into HH:MM (5400 gives 01:30). Fractions are cut off, not rounded: 59.6
    // gives 00:59. Unit 3 gives empty text.
    const Case cases[] = {
        {12.5, 0, "012.5"}, {90, 1, "01:30"}, {5400, 2, "01:30"}, {59.6, 1, "00:59"},
        {3599.7, 2, "00:59"}, {0.04, 0, "000.0"}, {999.9, 0, "999.9"}, {12, 3, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(TimerValueText(c.seconds, c.unit), c.text) << c.seconds;
    EXPECT_EQ(TimerValueText(12.5, 0, ','), "012,5");
}

TEST(DeviceScreen, FieldsShowTheirLiveValues) {
    Scan s;
    s.Activate(0, 0);
    auto& blocks = s.doc.Ladder.Blocks;
    // Line 0: counter C1 set point at 0, time at 6.  Line 1: date at 0.
    // Line 2: timer T2 at 0, analog V3 at 6.
    ASSERT_TRUE(WriteField(s.doc.Ladder.SoftText, 0, 0, EmbeddedField::Counter(1, 0)));
    ASSERT_TRUE(WriteField(s.doc.Ladder.SoftText, 0, 6, EmbeddedField::Time()));
    ASSERT_TRUE(WriteField(s.doc.Ladder.SoftText, 0, 12, EmbeddedField::Date()));
    ASSERT_TRUE(WriteField(s.doc.Ladder.SoftText, 0, 24, EmbeddedField::Timer(2, 0)));
    ASSERT_TRUE(WriteField(s.doc.Ladder.SoftText, 0, 30, EmbeddedField::Analog(3)));
    // C1 uses index 0. With these params its set point is drawn as 01234.
    blocks.CounterParams[0] = {kBlockUsedBit, 0, 1, 2, 3, 4};
    blocks.TimerParams[1][0] = kBlockUsedBit;
    // T2 uses index 1. Option 0 draws its preset in seconds, so 12.5 becomes 012.5.
    s.preset[1] = 12.5f;
    s.analog[2] = 517;
    // V3 needs the first module flag set. Without it, Run returns false, as the next test shows.
    s.doc.ExtModulePresent = {1, 0, 0};
    ASSERT_TRUE(s.Run());
    EXPECT_EQ(s.Line(0), "01234 09:05 ");
    EXPECT_EQ(s.Line(1), "05/03/24    ");
    EXPECT_EQ(s.Line(2), "012.5 0517  ");

    // Timer options by mode and phase.
    SetTimerMode(blocks, 1, 3);
    blocks.TimerParams[1][1] = 0x10;  // preset 1 in SEC, preset 2 in MM:SS
    s.preset2[1] = 90;
    s.elapsed[1] = 75;
    struct Case { int option; int phase; std::string text; };
    // Option 0 shows preset 2 (90 s as 01:30) and option 2 shows preset 1 (012.5). Option 1 shows
    // the elapsed 75 s in the unit of the phase: 075.0 in phase 1, 01:15 in phase 2.
    const Case cases[] = {{0, 0, "01:30"}, {2, 0, "012.5"}, {1, 1, "075.0"}, {1, 2, "01:15"}};
    for (const auto& c : cases) {
        // Cell 27 is byte 3 of the timer field at cell 24, the byte that holds the option.
        s.doc.Ladder.SoftText[0][27] = static_cast<uint8_t>(c.option);
        s.phase[1] = static_cast<uint8_t>(c.phase);
        ASSERT_TRUE(s.Run());
        EXPECT_EQ(s.Line(2).substr(0, 5), c.text) << c.option << "/" << c.phase;
    }

    // Counter current value; an unused counter leaves the rest of its line as it was.
    s.doc.Ladder.SoftText[0][3] = 1;
    // Cell 3, just set to 1, switches C1 to its current value, drawn as five digits: 42 becomes
    // 00042.
    s.counters[0] = 42;
    ASSERT_TRUE(s.Run());
    EXPECT_EQ(s.Line(0).substr(0, 5), "00042");
    blocks.CounterParams[0][0] = 0;
    s.screen.captions.fill("x");
    ASSERT_TRUE(s.Run());
    EXPECT_EQ(s.Line(0), "xxxxxxxxxxxx");
}

TEST(DeviceScreen, MissingModuleEndsTheSimulation) {
    // Captures the message boxes the simulation shows, so the test can check their text, icon and
    // title.
    testing::FakeMessages messages;
    Scan s;
    s.Activate(0, 0);
    ASSERT_TRUE(WriteField(s.doc.Ladder.SoftText, 0, 0, EmbeddedField::Analog(3)));
    EXPECT_FALSE(s.Run());
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, ResText(4249));
    EXPECT_EQ(messages.shown[0].icon, MsgIcon::None);
    EXPECT_EQ(messages.shown[0].title, "Taleron");
    // Cell 2 is the number byte of the analog field at cell 0; changing it from 3 to 1 makes the
    // field V1.
    s.doc.Ladder.SoftText[0][2] = 1;  // V1 needs no module
    EXPECT_TRUE(s.Run());
}

TEST(DeviceScreen, LinesOfBlanksZerosAndDamagedFields) {
    Scan s;
    s.Activate(0, 0);
    s.doc.Ladder.SoftText[0].fill(0);
    s.Text(0, 0, "AB");
    for (int c = 12; c < 24; ++c) s.doc.Ladder.SoftText[0][static_cast<std::size_t>(c)] = 32;
    // A counter field that would run into the next line, a marker with an
    // unknown kind and a marker in the last cell are drawn as plain markers.
    s.doc.Ladder.SoftText[0][31] = 96;
    s.doc.Ladder.SoftText[0][32] = 2;
    s.doc.Ladder.SoftText[0][33] = 1;
    s.doc.Ladder.SoftText[0][24] = 96;
    s.doc.Ladder.SoftText[0][25] = 9;
    s.doc.Ladder.SoftText[0][35] = 96;
    ASSERT_TRUE(s.Run());
    EXPECT_EQ(s.Line(0), "AB0000000000");
    EXPECT_EQ(s.Line(1), "            ");
    // Each marker and byte of these damaged fields is drawn as its own character: 96 as a
    // backtick, 9 as a tab. The literal is split so that \x01 does not absorb the following 0 as a
    // hex digit.
    EXPECT_EQ(s.Line(2), "`\t00000`\x02\x01" "0`");
}

TEST(DeviceScreen, KeysInAndOutOfZKeyMode) {
    SoftTextDisplayState state;
    Panel panel;
    state.ScrollMax = 3;
    state.ScrollValue = 1;
    ZKeyButton_MouseDown(0, state, panel);  // Z1 outside Z-key mode: nothing
    ZKeyButton_MouseDown(1, state, panel);  // Z2 at position 1: nothing
    EXPECT_TRUE(panel.operands.empty());
    EXPECT_EQ(panel.positionChanges, 0);
    // A release of key k clears operand 64+k and sets 68+k; for Z2 those are 65 and 69.
    ZKeyButton_MouseUp(1, panel);  // a release is written in any mode
    EXPECT_EQ(panel.operands[65], 0);
    EXPECT_EQ(panel.operands[69], 1);

    // Clearing the events makes the expected list start at the ALT press.
    panel.events.clear();
    ZKeyButton_MouseDown(5, state, panel);  // ALT
    EXPECT_TRUE(state.gblnAllowZKeys);
    // In Z-key mode, pressing Z3 sets operand 66 and clears 70, the reverse of a release.
    ZKeyButton_MouseDown(2, state, panel);
    EXPECT_EQ(panel.operands[66], 1);
    EXPECT_EQ(panel.operands[70], 0);
    ZKeyButton_MouseDown(3, state, panel);  // Z4 presses instead of moving
    EXPECT_EQ(state.ScrollValue, 1);
    ZKeyButton_MouseUp(2, panel);
    EXPECT_EQ(panel.operands[66], 0);
    EXPECT_EQ(panel.operands[70], 1);
    // Turning Z-key mode on logs timer then panel. Each press logs its key and then restarts the
    // timer; a release logs its key and no timer.
    EXPECT_EQ(panel.events, (std::vector<std::string>{"timer", "panel", "Z3 Pressed", "timer", "Z4 Pressed", "timer",
                                                      "Z3 Unpressed"}));
    ZKeyButton_MouseDown(5, state, panel);
    EXPECT_FALSE(state.gblnAllowZKeys);
    EXPECT_EQ(panel.events.back(), "nopanel");
}

TEST(DeviceScreen, DeviceKeysActOnceWhileHeld) {
    SoftTextDisplayState state;
    Panel panel;
    DeviceKeyReader reader;
    // Bit 0x20 of the pass mask is ALT and 0x01 is Z1, so a key's bit is 1 shifted by its index.
    for (int pass = 0; pass < 5; ++pass) reader.Pass(0x20, state, panel);  // ALT held five passes
    EXPECT_TRUE(state.gblnAllowZKeys);
    // A pass with no bits set releases ALT, so Z1 in the next pass is read as a fresh press.
    reader.Pass(0x00, state, panel);
    reader.Pass(0x01, state, panel);  // Z1 down
    reader.Pass(0x01, state, panel);
    EXPECT_EQ(panel.operands[64], 1);
    reader.Pass(0x00, state, panel);
    EXPECT_EQ(panel.operands[64], 0);
    EXPECT_EQ(panel.operands[68], 1);

    // Leaving Z-key mode lets Z4 move the position instead of pressing.
    SetZKeyMode(state, false, panel);
    state.ScrollMax = 3;
    state.ScrollValue = 1;
    // Four held passes of Z4 move the position once, from 1 to 2, not on to 3.
    for (int pass = 0; pass < 4; ++pass) reader.Pass(0x08, state, panel);  // Z4 held: one step
    EXPECT_EQ(state.ScrollValue, 2);
}

}  // namespace
}  // namespace taleron
