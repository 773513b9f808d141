// What the block dialogs decide without a window: mode table, preset texts
// and their corrections, the bytes each dialog writes, the entries refused,
// the weekly graph of a time switch.
#include <gtest/gtest.h>

#include <cmath>

#include "blocks/BlockDialogRules.h"
#include "blocks/TimerModes.h"

namespace taleron {
namespace {

// Mode names take a mode number and a language argument; 0 and 1800 both give English text here
// and 900 the Portuguese one, while mode 13 lies past the table of modes 0 to 12 and yields an
// empty name.
TEST(TimerModes, NamesByLanguageAndDescriptionLayout) {
    EXPECT_EQ(TimerModeName(0, 0), "On-Delay");
    EXPECT_EQ(TimerModeName(0, 900), "Temporizador em retardo");
    EXPECT_EQ(TimerModeName(6, 1800), "Delayed Impulse");
    EXPECT_EQ(TimerModeName(13, 0), "");
    int two = 0;
    // TimerModeOf returns a pointer, so the sum counts the modes flagged with two presets; exactly
    // four of the thirteen are, modes 3 and 6 among them and 7 not.
    for (int m = 0; m < 13; ++m) two += TimerModeOf(m)->twoPresets;
    EXPECT_EQ(two, 4);
    EXPECT_TRUE(TimerModeOf(3)->twoPresets && TimerModeOf(6)->twoPresets && !TimerModeOf(7)->twoPresets);

    const std::string a = TimerModeDescription(0);
    // Descriptions use CR LF line breaks: the title, a blank line, then passages that begin with "
    // - ". The rfind at position 0 checks a prefix.
    EXPECT_EQ(a.rfind("On-Delay Timer\r\n\r\n - When TRIGGER is applied and RESET input is OFF then Timer  STARTS.", 0), 0u);
    EXPECT_EQ(a.substr(a.size() - 2), "\r\n");
    const std::string l = TimerModeDescription(11);
    EXPECT_NE(l.find("remain switched ON.\r\n\r\n - If Timer is running"), std::string::npos) << "four passages";
    const std::string m = TimerModeDescription(12);
    EXPECT_NE(m.find("if it is in ON state.\r\nIf RESET signal is removed and TRIGGER input is high"), std::string::npos);
    // Unlike mode 0, whose text closes with CR LF, the mode 12 description ends in a period and a
    // single space.
    EXPECT_EQ(m.substr(m.size() - 7), " high. ") << "ends after its last word and blank";
}

TEST(TimerPresets, LoadNormaliseAndDigits) {
    // Digits 0 1 2 3 in SEC with a "," locale show as 012,3 and come back whole.
    PresetBoxes sec = PresetBoxesOf({{0, 1, 2, 3}}, 0, ',');
    // In the seconds unit the four digits become three whole digits, the locale's decimal
    // separator and one tenth; reading the box back with the same separator recovers the digits
    // unchanged.
    EXPECT_EQ(sec.first, "012,3");
    EXPECT_EQ(PresetDigitsOf(sec, ',').d, (std::array<uint8_t, 4>{0, 1, 2, 3}));
    // Unit 1 splits the digits into two pairs, minutes in the first box and seconds in the second.
    PresetBoxes ms = PresetBoxesOf({{0, 1, 3, 0}}, 1, '.');
    EXPECT_EQ(ms.first, "01");
    EXPECT_EQ(ms.second, "30");
    EXPECT_EQ(PresetBoxesOf({{1, 2, 3, 4}}, 5, '.').unit, -1) << "an unknown unit selects none";

    struct Case { int unit; const char* first; const char* second; const char* wantFirst; const char* wantSecond; };
    // Each row is unit, typed first and second box, then the boxes after NormalizePreset. Seconds
    // are clamped to 000.1..999.9 and padded to one decimal, so an empty or zero box rises to the
    // minimum, 1500 falls to the maximum and 12.34 keeps one tenth as 012.3; in the paired units
    // each box is padded to two digits, a second box above 59 drops to 59 and an all-zero pair
    // becomes 00:01.
    const Case cases[] = {
        {0, "", "", "000.1", ""},          {0, "000.0", "", "000.1", ""},   {0, "1500", "", "999.9", ""},
        {0, "12.34", "", "012.3", ""},     {1, "00", "00", "00", "01"},     {2, "", "", "00", "01"},
        {1, "7", "75", "07", "59"},        {2, "99", "0", "99", "00"},
    };
    for (const auto& c : cases) {
        PresetBoxes b{c.unit, c.first, c.second};
        NormalizePreset(b, '.');
        EXPECT_EQ(b.first, c.wantFirst) << c.first;
        // Only the paired units have a second box, so seconds rows skip its check.
        if (c.unit != 0) EXPECT_EQ(b.second, c.wantSecond) << c.second;
    }
    // Hours and minutes 12:05 pack into the digits 1 2 0 5, pairs in box order.
    PresetBoxes hm{2, "12", "05"};
    EXPECT_EQ(PresetDigitsOf(hm, '.').d, (std::array<uint8_t, 4>{1, 2, 0, 5}));
}

TEST(TimerPresets, CorrectionsWhileTypingAndTheUpdateRule) {
    // A first box over 999.9 is replaced by the maximum and flagged so the dialog can tell the
    // user; 999,9 with a comma locale is within range and not flagged.
    TypedBox big = CheckFirstPresetBox("1000", '.');
    EXPECT_TRUE(big.showMaximum);
    EXPECT_EQ(big.text, "999.9");
    // A lone decimal separator is cleared rather than kept.
    EXPECT_EQ(CheckFirstPresetBox(",", ',').text, "");
    EXPECT_FALSE(CheckFirstPresetBox("999,9", ',').showMaximum);
    // The second box is capped at 59; a value already at 59 comes back as typed.
    EXPECT_EQ(CheckSecondPresetBox("75").text, "59");
    EXPECT_EQ(CheckSecondPresetBox("59").text, "59");

    // PresetReadsZero is true only for text that parses to zero; an empty box or a bare separator
    // holds no number and reads as not zero.
    struct Case { int unit; const char* first; const char* second; bool zero; };
    const Case cases[] = {
        {0, "0", "", true},   {0, "000.0", "", true}, {0, "0.1", "", false}, {0, "", "", false},
        {0, ".", "", false},  {1, "00", "00", true},  {1, "00", "01", false}, {2, "00", "", true},
    };
    for (const auto& c : cases) EXPECT_EQ(PresetReadsZero({c.unit, c.first, c.second}, '.'), c.zero) << c.first;
}

TEST(TimerPresets, WhatTheDialogWrites) {
    BlockParams p;
    // A fresh timer confirmed after an edit: preset 1 000.1, preset 2 stays 000.0.
    PresetBoxes p1{0, "000.1", ""}, p2{0, "000.0", ""};
    // Arguments are timer 2, both preset boxes, whether the two-preset frame shows and the decimal
    // separator; the returned flags say whether the units byte or the preset digits changed.
    TimerPresetChange c = SavePresetTime(p, 2, p1, p2, false, '.');
    EXPECT_FALSE(c.unitChanged);
    EXPECT_TRUE(c.presetChanged);
    EXPECT_EQ(TimerPreset(p, 2, 1).d, (std::array<uint8_t, 4>{0, 0, 0, 1}));
    EXPECT_EQ(TimerPreset(p, 2, 2).d, (std::array<uint8_t, 4>{0, 0, 0, 0}));
    // Units byte: the second unit only while the two-preset frame shows.
    p.TimerParams[4][1] = 0x21;
    // With the frame hidden only the first unit, MinSec, lands in the low nibble, so 0x21 becomes
    // 0x01 and a unit change is reported.
    c = SavePresetTime(p, 4, {1, "01", "30"}, {2, "00", "01"}, false, '.');
    EXPECT_TRUE(c.unitChanged);
    EXPECT_EQ(p.TimerParams[4][1], 0x01);
    // Showing the frame puts the second unit, HourMin, back in the high nibble, restoring 0x21,
    // and preset 2 stores 00:01 as digits 0 0 0 1.
    c = SavePresetTime(p, 4, {1, "01", "30"}, {2, "00", "01"}, true, '.');
    EXPECT_EQ(p.TimerParams[4][1], 0x21);
    EXPECT_EQ(TimerPreset(p, 4, 2).d, (std::array<uint8_t, 4>{0, 0, 0, 1}));
    // Saving identical boxes a second time reports no change of either kind.
    c = SavePresetTime(p, 4, {1, "01", "30"}, {2, "00", "01"}, true, '.');
    EXPECT_FALSE(c.unitChanged || c.presetChanged);
}

TEST(TimerPresets, StoredSecondsMatchTheShownText) {
    // A second preset outside the two-preset modes is saved as typed, without
    // the box being corrected first: the stored tenths are what the box would
    // show, halves going up, however many digits were typed.
    struct Case { const char* typed; const char* shown; std::array<uint8_t, 4> stored; };
    const Case cases[] = {
        {"1.15", "001.2", {0, 0, 1, 2}}, {"12.25", "012.3", {0, 1, 2, 3}},
        {"0.75", "000.8", {0, 0, 0, 8}}, {"999.94", "999.9", {9, 9, 9, 9}},
        {"1.14999999999", "001.2", {0, 0, 1, 2}},
    };
    for (const auto& c : cases) {
        BlockParams p;
        // Preset 1 is a valid 001.0 in seconds; preset 2 carries the raw typed text, and the frame
        // flag false marks a one-preset mode.
        SavePresetTime(p, 1, {0, "001.0", ""}, {0, c.typed, ""}, false, '.');
        // PresetBoxValue parses the typed text with the given separator and SecondsText formats
        // it; the shown text, the stored digits and the text reloaded from them must all agree.
        EXPECT_EQ(SecondsText(PresetBoxValue(c.typed, '.'), '.'), c.shown) << c.typed;
        EXPECT_EQ(TimerPreset(p, 1, 2).d, c.stored) << c.typed;
        EXPECT_EQ(PresetBoxesOf(TimerPreset(p, 1, 2), 0, '.').first, c.shown) << c.typed;
    }
}

TEST(TimerPresets, ElapsedTimesAndConversions) {
    // ElapsedTexts returns the first and second box texts for an elapsed time in seconds and a
    // unit.
    EXPECT_EQ(ElapsedTexts(5.0, 0, '.').first, "005.0");
    EXPECT_EQ(ElapsedTexts(12.34, 0, ',').first, "012,3");
    // Paired units drop fractions instead of rounding: 59.6 s shows 00:59, and 75 s splits into 1
    // minute and 15 seconds.
    EXPECT_EQ(ElapsedTexts(59.6, 1, '.'), std::make_pair(std::string("00"), std::string("59")));
    EXPECT_EQ(ElapsedTexts(75, 1, '.'), std::make_pair(std::string("01"), std::string("15")));
    // In hours and minutes, 3599.7 s is still 59 whole minutes; 3600 s is the first full hour.
    EXPECT_EQ(ElapsedTexts(3599.7, 2, '.'), std::make_pair(std::string("00"), std::string("59")));
    EXPECT_EQ(ElapsedTexts(3600, 2, '.'), std::make_pair(std::string("01"), std::string("00")));
    // Seconds round to tenths with halves up, a written half read back from
    // binary included; nothing negative or undefined shows.
    const std::pair<double, const char*> tenths[] = {{12.25, "012.3"}, {0.75, "000.8"}, {1.15, "001.2"},
                                                     {0.04, "000.0"}, {999.94, "999.9"}, {-3, "000.0"}};
    // 0.04 rounds down to 000.0, 999.94 down to 999.9, and a negative time is floored at zero.
    for (const auto& [seconds, text] : tenths) EXPECT_EQ(SecondsText(seconds, '.'), text) << seconds;
    EXPECT_EQ(SecondsText(std::nan(""), '.'), "000.0");
    // Values beyond any count stop at a billion seconds.
    EXPECT_EQ(SecondsText(1e300, '.'), "1000000000.0");
    EXPECT_EQ(ElapsedTexts(1e300, 0, '.').first, "1000000000.0");
    // The hour box of the same clamp is 1e9 / 3600 = 277777.7, truncated to 277777.
    EXPECT_EQ(ElapsedTexts(1e300, 2, '.').first, "277777");

    BlockParams p;
    // Units 0x21: low nibble 1 gives preset 1 in minutes and seconds, high nibble 2 gives preset 2
    // in hours and minutes.
    p.TimerParams[0][1] = 0x21;
    SetTimerPreset(p, 0, 1, {{0, 1, 3, 0}});  // 01:30 m:s
    SetTimerPreset(p, 0, 2, {{0, 2, 1, 5}});  // 02:15 h:m
    p.TimerParams[1][1] = 0x03;               // unknown unit: stays as it was
    std::array<double, 16> s1{}, s2{};
    s1[1] = 42;
    // Conversion writes each timer's presets in seconds into the arrays by timer index: 01:30 is
    // 90 s and 02:15 is 2 × 3600 + 15 × 60 = 8100 s.
    ConvertTimerPresets(p, s1, s2);
    EXPECT_DOUBLE_EQ(s1[0], 90);
    EXPECT_DOUBLE_EQ(s2[0], 8100);
    EXPECT_DOUBLE_EQ(s1[1], 42);
    // A units byte with a hex digit above 9 leaves its own timer as it was;
    // every other timer, before and after it, is converted.
    p.TimerParams[2][1] = 0xAB;
    // Timer 3 keeps a zero units byte, so its digits 0 0 5 0 read as 005.0 seconds.
    SetTimerPreset(p, 3, 1, {{0, 0, 5, 0}});
    // Filling with -1 makes any slot the conversion leaves untouched visible.
    s1.fill(-1);
    s2.fill(-1);
    ConvertTimerPresets(p, s1, s2);
    EXPECT_DOUBLE_EQ(s1[0], 90);
    EXPECT_DOUBLE_EQ(s2[0], 8100);
    EXPECT_DOUBLE_EQ(s1[2], -1);
    EXPECT_DOUBLE_EQ(s2[2], -1);
    EXPECT_DOUBLE_EQ(s1[3], 5);
    // Counter set points are converted into a float array by the same index.
    SetCounterSetPoint(p, 3, 120);
    std::array<float, 16> sp{};
    ConvertCounterPresets(p, sp);
    EXPECT_FLOAT_EQ(sp[3], 120);
}

TEST(BlockDialogShared, DigitBoxesTakeDigitsOnly) {
    // Empty text passes; the second argument is the longest accepted length, and signs, decimal
    // points, exponents and spaces are all refused.
    EXPECT_TRUE(IsDigitText("", 5));
    EXPECT_TRUE(IsDigitText("01234", 5));
    for (const char* refused : {"123456", "-5", "1.5", "1e3", " 7"}) EXPECT_FALSE(IsDigitText(refused, 5)) << refused;
}

// The one text of a counter's count, which every window and the Device
// Screen show: a whole count in five digits, never more or fewer.
TEST(CounterRules, CountsShowInFiveDigits) {
    // Values round halves up, are clamped to 0..99999, and NaN shows as zero.
    const std::pair<double, const char*> cases[] = {
        {0, "00000"}, {42.4, "00042"}, {42.5, "00043"}, {99999, "99999"}, {99999.6, "99999"},
        {123456, "99999"}, {-3, "00000"}, {std::nan(""), "00000"},
    };
    for (auto [value, text] : cases) EXPECT_EQ(CounterValueText(value), text) << value;
}

TEST(CounterRules, SetPointAndRetentive) {
    // A set point box is padded to five digits, an empty one reads 00000 and anything above 99999
    // is capped.
    EXPECT_EQ(CounterSetPointText("120"), "00120");
    EXPECT_EQ(CounterSetPointText(""), "00000");
    EXPECT_EQ(CounterSetPointText("123456"), "99999");
    BlockParams p;
    ElementComments comments;
    float value = 77;
    // The edit holds locked, retentive, the set point text and the comment.
    CounterEdit e{true, true, "120", "pump"};
    // The argument after the edit tells whether a simulation runs; value is the live count, which
    // the save may clear.
    SaveCounter(p, comments, 5, e, false, value);
    EXPECT_EQ(p.CounterParams[5][0], kBlockLockedBit | kCounterRetentiveBit);
    // The set point 120 is stored as five decimal digits, most significant first.
    EXPECT_EQ((std::array<uint8_t, 5>{p.CounterParams[5][1], p.CounterParams[5][2], p.CounterParams[5][3],
                                      p.CounterParams[5][4], p.CounterParams[5][5]}),
              (std::array<uint8_t, 5>{0, 0, 1, 2, 0}));
    EXPECT_EQ(value, 0) << "a changed retentive setting clears the count";
    // Reloading the record shows the set point in its five-digit form.
    EXPECT_EQ(CounterEditOf(p, comments, 5).setPoint, "00120");
    value = 77;
    SaveCounter(p, comments, 5, e, false, value);
    EXPECT_EQ(value, 77) << "unchanged retentive setting";
    e.retentive = false;
    SaveCounter(p, comments, 5, e, true, value);
    EXPECT_EQ(value, 77) << "not while a simulation runs";
}

TEST(CompareRules, LoadAndSavedBytes) {
    BlockParams p;
    ResetAllBlocks(p);
    ElementComments comments;
    // After ResetAllBlocks a compare block opens on C1 against C1 with operator 0.
    CompareEdit fresh = CompareEditOf(p, comments, 0);
    EXPECT_EQ(fresh.first, 0);
    EXPECT_EQ(fresh.op, 0);
    EXPECT_EQ(fresh.second, 1);
    // The first operand is a zero-based counter index, while the second counts from one with 0
    // meaning the fixed value, so 0 and 1 both name C1.
    EXPECT_TRUE(CompareSameCounter(fresh));

    // F2 fixed 12345, F1 C5, "<=", locked.
    SaveCompare(p, comments, 1, {true, 4, 3, 0, "12345", ""}, false);
    // The edit is locked, first counter index 4, operator 3, second operand 0 for the fixed value,
    // then value and comment. The high nibble of byte 0 holds operator 3 and 0x08 marks the fixed
    // value; bytes 1 to 5 hold 12345 digit by digit and byte 6 the first counter, 4.
    EXPECT_EQ(p.CompareParams[1][0], 0x38 | kBlockLockedBit);
    EXPECT_EQ((std::array<uint8_t, 6>{p.CompareParams[1][1], p.CompareParams[1][2], p.CompareParams[1][3],
                                      p.CompareParams[1][4], p.CompareParams[1][5], p.CompareParams[1][6]}),
              (std::array<uint8_t, 6>{1, 2, 3, 4, 5, 4}));
    // F1 C3, F2 C12, "<>".
    SaveCompare(p, comments, 2, {false, 2, 5, 12, "999", ""}, false);
    // Comparing two counters leaves the 0x08 bit clear and ignores the typed 999, so the digit
    // bytes stay zero.
    EXPECT_EQ(p.CompareParams[2][0], 0x50);
    EXPECT_EQ(p.CompareParams[2][1] + p.CompareParams[2][5], 0);
    // Byte 6 packs both counters: the low nibble 2 is C3 and the high nibble 11 is C12, which the
    // dialog passed as 12.
    EXPECT_EQ(p.CompareParams[2][6], 0xB2);
    // An empty value box saves 0; a stored nibble above 5 shows ">".
    SaveCompare(p, comments, 3, {false, 1, 0, 0, "", ""}, false);
    EXPECT_EQ(CompareConstant(p, 3), 0);
    // Operator nibble 9 lies outside the known operators and is shown as operator 0.
    p.CompareParams[4][0] = 0x90;
    EXPECT_EQ(CompareEditOf(p, comments, 4).op, 0);
    // Edit mode clears the used bit; run mode keeps used and lock.
    p.CompareParams[5][0] = 0x83;
    // The last argument is true for run mode. From 0x83 the operator nibble becomes 1 and 0x08 is
    // set while the low bits 0x03 survive, giving 0x1B; in edit mode only 0x18 remains.
    SaveCompare(p, comments, 5, {false, 0, 1, 0, "7", ""}, true);
    EXPECT_EQ(p.CompareParams[5][0], 0x1B);
    SaveCompare(p, comments, 5, {false, 0, 1, 0, "7", ""}, false);
    EXPECT_EQ(p.CompareParams[5][0], 0x18);
    // Counter labels are one-based and pad the count to five digits; the value label keeps its own
    // spacing.
    EXPECT_EQ(CompareCounterLabel(2, 42), "C3 :- 00042");
    EXPECT_EQ(CompareValueLabel(12345), "AbsVsl :-  12345");
}

TEST(AnalogRules, LoadSaveAndModules) {
    BlockParams p;
    ResetAllBlocks(p);
    ElementComments comments;
    // A fresh analog block compares its first input against the reference, which shows as four
    // digits, 0128.
    AnalogEdit fresh = AnalogEditOf(p, comments, 0);
    EXPECT_EQ(fresh.first, 0);
    EXPECT_EQ(fresh.second, 0);
    EXPECT_EQ(fresh.reference, "0128");
    EXPECT_EQ(fresh.op, 0);

    // The edit is locked, first input, operator, second operand, reference and comment; second
    // operand 7 is V7, and V4 against V7 packs into byte 3 as 102, the same byte
    // SetAnalogInputs(p, 0, 3, 6) writes.
    SaveAnalog(p, comments, 1, {false, 3, 1, 7, "0128", ""});
    EXPECT_EQ(p.AnalogParams[1][3], 102);
    EXPECT_EQ(p.AnalogParams[1][4], 1);
    // Second operand 0 selects the reference; 1000 is stored high byte first as 3 × 256 + 232 in
    // bytes 1 and 2.
    SaveAnalog(p, comments, 2, {true, 1, 4, 0, "1000", ""});
    EXPECT_EQ(p.AnalogParams[2][3], 130);
    EXPECT_EQ(p.AnalogParams[2][1], 3);
    EXPECT_EQ(p.AnalogParams[2][2], 232);
    EXPECT_EQ(p.AnalogParams[2][0], kBlockLockedBit);
    // Byte 5 is zero because the record was reset, not because the save wrote it.
    EXPECT_EQ(p.AnalogParams[2][5], 0);

    // A typed reference over 1023 comes back as 1023; one within range gives an empty correction.
    EXPECT_EQ(AnalogReferenceTyped("1500"), "1023");
    EXPECT_EQ(AnalogReferenceTyped("1023"), "");
    // Reference boxes are zero-padded to four digits.
    EXPECT_EQ(AnalogReferenceText("7"), "0007");
    EXPECT_EQ(AnalogReferenceText(""), "0000");

    // Each flag stands for one extension module; a nonzero message id comes back for an extension
    // input whose flag is 0, while the base input and VREF get none.
    const std::array<int16_t, 3> onlyB{0, 1, 0};
    EXPECT_EQ(AnalogModuleMessageId("V4  Ext.A", onlyB), 4216);
    EXPECT_EQ(AnalogModuleMessageId("V5  Ext.B", onlyB), 0);
    EXPECT_EQ(AnalogModuleMessageId("V8  Ext.C", onlyB), 4218);
    EXPECT_EQ(AnalogModuleMessageId("V1 Base", {0, 0, 0}), 0);
    EXPECT_EQ(AnalogModuleMessageId("VREF", {0, 0, 0}), 0);
    // Input labels are one-based and pad the value to four digits.
    EXPECT_EQ(AnalogInputLabel(0, 512), "V1 Base = 0512");
}

TEST(ClockRules, DaysBarsAndBoxes) {
    struct DayCase { int from, to; std::vector<int> days; };
    // Day 1 is Monday and 7 Sunday, and ranges wrap: 5 to 2 covers Friday to Tuesday and 2 to 1
    // the whole week; a 0 end yields just the other day, and 0 to 0 no day.
    const DayCase days[] = {
        {5, 2, {5, 6, 7, 1, 2}}, {2, 1, {2, 3, 4, 5, 6, 7, 1}}, {3, 3, {3}}, {4, 0, {4}}, {0, 6, {6}}, {0, 0, {}},
    };
    for (const auto& c : days) EXPECT_EQ(ClockDays(c.from, c.to), c.days) << c.from << "-" << c.to;

    // The helper takes one-based days and fills the zero-based indices of a ClockEdit.
    auto bars = [](int from, int to, const char* onH, const char* onM, const char* offH, const char* offM) {
        ClockEdit e;
        e.fromIndex = from - 1;
        e.toIndex = to - 1;
        e.onHour = onH, e.onMinute = onM, e.offHour = offH, e.offMinute = offM;
        return WeekGraphBars(e);
    };
    // Each row is 5772 units wide for 1440 minutes and starts at x = 1200, so minute m sits at
    // 1200 + scale × m, truncated.
    const float scale = 5772.0f / 1440.0f;
    auto b = bars(1, 1, "08", "00", "17", "30");
    ASSERT_EQ(b.size(), 1u);
    // 08:00 is minute 480, and 08:00 to 17:30 spans 570 minutes.
    EXPECT_EQ(b[0].left, 1200 + static_cast<int>(scale * 480));
    EXPECT_EQ(b[0].width, static_cast<int>(scale * 570));
    // An on time after the off time crosses midnight: each of the five days gets a bar to the end
    // of its row and a 360-minute continuation on the next row, ten bars in all.
    b = bars(1, 5, "22", "00", "06", "00");
    ASSERT_EQ(b.size(), 10u);
    EXPECT_EQ(b[0].left + b[0].width, 1200 + 5772) << "to the end of the row";
    EXPECT_TRUE(b[9].continuation);
    EXPECT_EQ(b[9].row, 5) << "Friday's continuation on Saturday";
    EXPECT_EQ(b[9].width, static_cast<int>(scale * 360));
    b = bars(7, 7, "22", "00", "06", "00");
    EXPECT_EQ(b[1].row, 0) << "Sunday continues on Monday";
    b = bars(2, 2, "23", "55", "23", "58");
    EXPECT_EQ(b[0].left, 1200 + static_cast<int>(scale * 1431));
    // Off at 00:00 after an on time still yields a continuation, of zero width.
    b = bars(2, 2, "08", "00", "00", "00");
    EXPECT_EQ(b[1].width, 0);

    // Typed hour or minute boxes are capped at the given maximum; a value within range gives an
    // empty correction.
    EXPECT_EQ(ClockBoxTyped("75", 59), "59");
    EXPECT_EQ(ClockBoxTyped("30", 23), "23");
    EXPECT_EQ(ClockBoxTyped("23", 23), "");
    // Finished boxes pad to two digits, and an empty box reads 00.
    EXPECT_EQ(ClockBoxText("", 59), "00");
    EXPECT_EQ(ClockBoxText("7", 23), "07");
    // Minute zero sits on the row start at 1200, and day 7 maps to row 6.
    EXPECT_DOUBLE_EQ(TimeArrowX(0), 1200);
    EXPECT_EQ(DayArrowRow(7), 6);

    ClockEdit e;
    // The weekday message id depends on which days are chosen: none, only From, or both.
    EXPECT_EQ(ClockWeekdayMessageId(e), 4242);
    e.fromIndex = 0;
    EXPECT_EQ(ClockWeekdayMessageId(e), 4243);
    e.toIndex = 6;
    EXPECT_EQ(ClockWeekdayMessageId(e), 0);
    // A default edit counts as having no time; setting only the off minute to 01 is enough for
    // one.
    EXPECT_FALSE(ClockHasTime(e));
    e.offMinute = "01";
    EXPECT_TRUE(ClockHasTime(e));

    BlockParams p;
    // After a leading byte come From day 9, To day 2, on 08:30 and off 17:00.
    p.ClockParams[3] = {0, 9, 2, 8, 30, 17, 0};  // a damaged From weekday
    ClockEdit loaded = ClockEditOf(p, ElementComments{}, 3);
    // A From day outside 1..7 loads as no selection, -1, while To day 2 loads as index 1.
    EXPECT_EQ(loaded.fromIndex, -1);
    EXPECT_EQ(loaded.toIndex, 1);
    EXPECT_EQ(loaded.onHour + ":" + loaded.onMinute, "08:30");
}

TEST(BlockDialogShared, PromptsGridSearchAndStatusTexts) {
    // Each kind has its own wording and spacing; the number shown is the zero-based index plus
    // one.
    EXPECT_EQ(SwitchPrompt(BlockKind::Timer, 2), "Save Timer 3 ?");
    EXPECT_EQ(SwitchPrompt(BlockKind::Compare, 2), "Save Compare Function3 ?");
    EXPECT_EQ(SwitchPrompt(BlockKind::Clock, 3), "Save Clock4 ?");
    EXPECT_EQ(SwitchPrompt(BlockKind::Counter, 4), "Save Counter 5 ?");

    // The grid holds 12 cells per ladder line; a coil fills cells 9 to 11 as kind, code and
    // number, and a contact a code and number pair.
    LadderGrid cells{};
    auto coil = [&](int line, int kind, int code, int number) {
        cells[static_cast<std::size_t>(line * 12 + 9)] = static_cast<int16_t>(kind);
        cells[static_cast<std::size_t>(line * 12 + 10)] = static_cast<int16_t>(code);
        cells[static_cast<std::size_t>(line * 12 + 11)] = static_cast<int16_t>(number);
    };
    coil(3, 84, 84, 212);   // trigger of T3
    coil(249, 68, 67, 210); // direction of C1
    cells[5 * 12 + 6] = 106; // closed contact P2
    cells[5 * 12 + 7] = 211;
    cells[7 * 12 + 0] = 156; // closed time switch 4
    cells[7 * 12 + 1] = 213;
    // A block counts as present whether it appears as a coil or as a contact; T2 and C2 appear
    // nowhere.
    EXPECT_TRUE(BlockStandsInGrid(cells, BlockKind::Timer, 2));
    EXPECT_FALSE(BlockStandsInGrid(cells, BlockKind::Timer, 1));
    EXPECT_TRUE(BlockStandsInGrid(cells, BlockKind::Counter, 0));
    EXPECT_TRUE(BlockStandsInGrid(cells, BlockKind::Compare, 1));
    EXPECT_TRUE(BlockStandsInGrid(cells, BlockKind::Clock, 3));
    EXPECT_FALSE(BlockStandsInGrid(cells, BlockKind::Counter, 1));
    // The coil inputs report which inputs of a block are wired: for T3 only the trigger, for C1
    // only the direction.
    const CoilInputs t = TimerCoilInputs(cells, 2);
    EXPECT_TRUE(t.first && !t.reset);
    const CoilInputs c = CounterCoilInputs(cells, 0);
    EXPECT_TRUE(!c.first && !c.reset && c.direction);

    // In these cases the base id moves up by 2 for state 255 and by 1 for the last argument 0, and
    // stays put for state 12 with 1.
    EXPECT_EQ(InputStatusTextId(4179, 255, 1), 4181);
    EXPECT_EQ(InputStatusTextId(4179, 12, 1), 4179);
    EXPECT_EQ(InputStatusTextId(4176, 12, 0), 4177);
    // Output states 1 and 2 select consecutive ids.
    EXPECT_EQ(OutputStatusTextId(1), 4168);
    EXPECT_EQ(OutputStatusTextId(2), 4169);
}

}  // namespace
}  // namespace taleron
