// The block parameter records: bounds, encodings, defaults and comments.
#include <gtest/gtest.h>

#include "blocks/BlockParams.h"

namespace taleron {
namespace {

// Each case is kind, block, field and whether the pair lies inside the record: timers take blocks
// 0..15 and fields 0..10, counters fields 0..5, clocks 0..6, analogs blocks 0..11 and fields 0..5,
// compares fields 0..6; anything outside, negative included, throws BlockIndexError.
TEST(BlockParams, EveryAccessIsBoundsChecked) {
    BlockParams p;
    struct Case { BlockKind kind; int block, field; bool ok; };
    const Case cases[] = {
        {BlockKind::Timer, 15, 10, true},   {BlockKind::Timer, 16, 0, false},  {BlockKind::Timer, 0, 11, false},
        {BlockKind::Counter, 15, 5, true},  {BlockKind::Counter, 0, 6, false}, {BlockKind::Clock, 15, 6, true},
        {BlockKind::Clock, -1, 0, false},   {BlockKind::Analog, 11, 5, true},  {BlockKind::Analog, 12, 0, false},
        {BlockKind::Compare, 15, 6, true},  {BlockKind::Compare, 0, 7, false}, {BlockKind::Compare, 0, -1, false},
    };
    for (const auto& c : cases) {
        if (c.ok) {
            // BlockField returns a reference, so the assignment writes straight into the record,
            // as the direct reads after the loop confirm.
            EXPECT_NO_THROW(BlockField(p, c.kind, c.block, c.field) = 7);
            EXPECT_EQ(BlockField(p, c.kind, c.block, c.field), 7);
        } else {
            EXPECT_THROW(BlockField(p, c.kind, c.block, c.field), BlockIndexError);
        }
    }
    EXPECT_EQ(p.TimerParams[15][10], 7);
    EXPECT_EQ(p.AnalogParams[11][5], 7);
    // The named accessors apply the same bounds.
    EXPECT_THROW(IsBlockUsed(p, BlockKind::Analog, 12), BlockIndexError);
    EXPECT_THROW(CounterSetPoint(p, 16), BlockIndexError);
}

TEST(BlockParams, DefaultsOfAFreshBlock) {
    BlockParams p;
    // Filling with 9 shows which bytes ResetAllBlocks rewrites.
    for (auto& t : p.TimerParams) t.fill(9);
    for (auto& a : p.AnalogParams) a.fill(9);
    for (auto& c : p.CompareParams) c.fill(9);
    ResetAllBlocks(p);
    EXPECT_EQ(TimerMode(p, 0), 0);
    EXPECT_EQ(TimerPresetSeconds(p, 3, 1), 0.0);
    // The reset byte 128 puts 8 in the operator nibble and leaves the low nibble clear, so the
    // block compares two counters.
    EXPECT_EQ(p.CompareParams[4][0], 128);
    EXPECT_EQ(CompareOperator(p, 4), 0);  // nibble 8 reads as ">"
    EXPECT_EQ(CompareOperatorNibble(p, 4), 8);
    EXPECT_FALSE(CompareUsesConstant(p, 4));
    EXPECT_EQ(CompareFirstCounter(p, 4), 0);
    EXPECT_EQ(CompareSecondCounter(p, 4), 0);
    // Analog blocks reset to their first input against reference 128.
    EXPECT_EQ(AnalogReference(p, 11), 128);
    EXPECT_EQ(AnalogFirstInput(p, 11), 0);
    EXPECT_EQ(AnalogSecondInput(p, 11), kAnalogReferenceOperand);
    EXPECT_EQ(AnalogOperator(p, 11), 0);
    EXPECT_EQ(p.AnalogParams[11][5], 9);  // spare: no reset changes it
    EXPECT_EQ(OperatorText(CompareOperator(p, 4)), ">");
}

TEST(BlockParams, TimerPresetsInSeconds) {
    struct Case { PresetDigits digits; int unit; double seconds; };
    // Unit 0 reads the digits as tenths of seconds, unit 1 as MM:SS and unit 2 as HH:MM: 99:59 is
    // 99 × 60 + 59 = 5999 s in MM:SS and 99 × 3600 + 59 × 60 = 359940 s in HH:MM.
    const Case cases[] = {
        {{{1, 2, 3, 4}}, 0, 123.4}, {{{0, 0, 0, 1}}, 0, 0.1},   {{{9, 9, 9, 9}}, 0, 999.9},
        {{{0, 1, 3, 0}}, 1, 90.0},  {{{9, 9, 5, 9}}, 1, 5999},  {{{0, 1, 3, 0}}, 2, 5400.0},
        {{{9, 9, 5, 9}}, 2, 359940},
    };
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(*PresetSeconds(c.digits, c.unit), c.seconds);
    // Unit 3 is none of the three, so no value is returned.
    EXPECT_FALSE(PresetSeconds({{1, 2, 3, 4}}, 3).has_value());

    // Mode E with preset 1 = 12:30 MM:SS and preset 2 = 5.5 s.
    BlockParams p;
    SetTimerMode(p, 0, 4);
    SetTimerUnits(p, 0, TimeUnit::MinSec, TimeUnit::Seconds, true);
    SetTimerPreset(p, 0, 1, {{1, 2, 3, 0}});
    SetTimerPreset(p, 0, 2, {{0, 0, 5, 5}});
    // The final true means the mode shows two presets; Seconds goes in the high nibble as 0 and
    // MinSec in the low nibble as 1.
    EXPECT_EQ(p.TimerParams[0][1], 0x01);
    // 12:30 in MM:SS is 12 × 60 + 30 = 750 s, and digits 0 0 5 5 in seconds are 005.5.
    EXPECT_EQ(*TimerPresetSeconds(p, 0, 1), 750.0);
    EXPECT_EQ(*TimerPresetSeconds(p, 0, 2), 5.5);
    SetTimerUnits(p, 0, TimeUnit::Seconds, TimeUnit::HourMin, true);
    EXPECT_EQ(p.TimerParams[0][1], 0x20);
    // A one-preset mode keeps the high nibble 0.
    SetTimerUnits(p, 0, TimeUnit::HourMin, TimeUnit::HourMin, false);
    EXPECT_EQ(p.TimerParams[0][1], 0x02);
    // Modes run from 0 to 12 and each preset digit from 0 to 9.
    EXPECT_THROW(SetTimerMode(p, 0, 13), BlockIndexError);
    EXPECT_THROW(SetTimerPreset(p, 0, 1, {{10, 0, 0, 0}}), BlockIndexError);
    p.TimerParams[0][1] = 0x05;  // damaged unit
    EXPECT_FALSE(TimerPresetSeconds(p, 0, 1).has_value());
}

TEST(BlockParams, CountersAndCompareBlocksRoundTrip) {
    BlockParams p;
    ResetAllBlocks(p);
    for (int32_t v : {0, 7, 12345, 99999}) {
        SetCounterSetPoint(p, 3, v);
        EXPECT_EQ(CounterSetPoint(p, 3), v);
    }
    // Set points are clamped to 0..99999 on write.
    SetCounterSetPoint(p, 3, 100000);
    EXPECT_EQ(CounterSetPoint(p, 3), 99999);
    SetCounterSetPoint(p, 3, -5);
    EXPECT_EQ(CounterSetPoint(p, 3), 0);
    SetCounterRetentive(p, 3, true);
    SetBlockLocked(p, BlockKind::Counter, 3, true);
    // Retentive and locked together give 0x12 in byte 0.
    EXPECT_EQ(p.CounterParams[3][0], 0x12);
    EXPECT_TRUE(IsCounterRetentive(p, 3));

    // C5 <= 12345, locked.
    SetCompareConstant(p, 0, 4, 12345);
    SetCompareOperator(p, 0, 3);
    SetBlockLocked(p, BlockKind::Compare, 0, true);
    // Operator 3 lands in the high nibble; 0x08 marks the fixed value and 0x02 the lock.
    EXPECT_EQ(p.CompareParams[0][0], 0x3A);
    EXPECT_EQ((std::array<uint8_t, 5>{p.CompareParams[0][1], p.CompareParams[0][2], p.CompareParams[0][3],
                                      p.CompareParams[0][4], p.CompareParams[0][5]}),
              (std::array<uint8_t, 5>{1, 2, 3, 4, 5}));
    // Byte 6 keeps the first counter index 4 for C5.
    EXPECT_EQ(p.CompareParams[0][6], 4);
    EXPECT_EQ(CompareConstant(p, 0), 12345);
    // C3 <> C12, locked.
    SetCompareCounters(p, 1, 2, 11);
    SetCompareOperator(p, 1, 5);
    SetBlockLocked(p, BlockKind::Compare, 1, true);
    EXPECT_EQ(p.CompareParams[1][0], 0x52);
    EXPECT_EQ(p.CompareParams[1][6], 0xB2);
    EXPECT_EQ(CompareSecondCounter(p, 1), 11);
    EXPECT_EQ(OperatorText(CompareOperator(p, 1)), "<>");
    // 0xD0 holds nibble 13, outside the operators, which reads as operator 0.
    p.CompareParams[1][0] = 0xD0;  // a damaged operator nibble reads as ">"
    EXPECT_EQ(CompareOperator(p, 1), 0);
}

TEST(BlockParams, AnalogAndTimeSwitchFields) {
    BlockParams p;
    ResetAllBlocks(p);
    // Input indices are zero-based; V4 against V7 is stored as 102 in byte 3.
    SetAnalogInputs(p, 0, 3, 6);  // V4 against V7
    SetAnalogOperator(p, 0, 1);
    EXPECT_EQ(p.AnalogParams[0][3], 102);
    SetAnalogInputs(p, 1, 1, kAnalogReferenceOperand);  // V2 against the reference 1000
    SetAnalogReference(p, 1, 1000);
    // The reference 1000 is stored as 3 and 232, high byte first.
    EXPECT_EQ(p.AnalogParams[1][3], 130);
    EXPECT_EQ(p.AnalogParams[1][1], 3);
    EXPECT_EQ(p.AnalogParams[1][2], 232);
    EXPECT_EQ(AnalogFirstInput(p, 1), 1);
    // Input index 8 and operator 6 are outside the accepted ranges.
    EXPECT_THROW(SetAnalogInputs(p, 1, 8, 0), BlockIndexError);
    EXPECT_THROW(SetAnalogOperator(p, 1, 6), BlockIndexError);

    // Fields are From day, To day, on hour, on minute, off hour and off minute.
    const ClockSetting s{1, 7, 8, 30, 23, 59};
    SetClockSetting(p, 15, s);
    const ClockSetting back = ClockSettingOf(p, 15);
    EXPECT_EQ(back.fromDay, 1);
    EXPECT_EQ(back.toDay, 7);
    EXPECT_EQ(back.onMinute, 30);
    EXPECT_EQ(back.offHour, 23);
    // Day 8 is outside the week and is refused.
    EXPECT_THROW(SetClockSetting(p, 0, ClockSetting{8, 1, 0, 0, 0, 0}), BlockIndexError);
}

TEST(BlockParams, CommentsAndDialogState) {
    ElementComments comments;
    SetBlockComment(comments, BlockKind::Analog, 11, "tank level");
    EXPECT_EQ(comments.AnalogComments[11], "tank level");
    EXPECT_EQ(BlockComment(comments, BlockKind::Analog, 11), "tank level");
    EXPECT_THROW(SetBlockComment(comments, BlockKind::Analog, 12, "x"), BlockIndexError);
    // Commas, ampersands and line breaks are removed.
    EXPECT_EQ(CommentBoxText("a,b&c\r\nd"), "abcd");
    // Longer text is cut to kMaxCommentLength.
    EXPECT_EQ(CommentBoxText(std::string(60, 'x')).size(), kMaxCommentLength);
    // Fifty characters, not fifty bytes: "ç" is two bytes in UTF-8.
    std::string cedillas;
    for (int i = 0; i < 60; ++i) cedillas += "\xC3\xA7";
    EXPECT_EQ(CommentBoxText(cedillas), cedillas.substr(0, 100));

    BlockDialogState state;
    // CurrentNo and DialogOpen return references to the per-kind members, so writes through them
    // show in CurClockNo and CompareDialogOpen.
    state.CurrentNo(BlockKind::Clock) = 5;
    state.DialogOpen(BlockKind::Compare) = true;
    EXPECT_EQ(state.CurClockNo, 5);
    EXPECT_TRUE(state.CompareDialogOpen);
    // A grid code maps to its block kind; a code of no block gives no value.
    EXPECT_EQ(BlockKindOfCode(110), BlockKind::Timer);
    EXPECT_EQ(BlockKindOfCode(156), BlockKind::Clock);
    EXPECT_FALSE(BlockKindOfCode(73).has_value());
}

}  // namespace
}  // namespace taleron
