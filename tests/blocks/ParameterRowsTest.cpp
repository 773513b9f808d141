// The rows of the Parameters window: which blocks each tab lists, their
// parameter texts, and the live texts read from the simulation state.
#include <gtest/gtest.h>

#include "blocks/ParameterRows.h"
#include "blocks/ParametersProgram.h"
#include "compiler/ElementNumbering.h"
#include "sim/LiveDisplay.h"

namespace taleron {
namespace {

// Every test reads texts through this context: sep sets the decimal separator, and a day number
// comes back as "D" plus the number, so Monday's day 1 shows as "D1" in the RTC rows.
ParamTextContext Context(char sep = '.') {
    ParamTextContext ctx;
    ctx.decimalSeparator = sep;
    ctx.shortDayName = [](int day) { return std::string("D") + std::to_string(day); };
    return ctx;
}

struct RowsFixture : ::testing::Test {
    ProgramModel doc;
    SimulationState sim;
    CompiledNetwork net;
    void SetUp() override {
        testing::FillEveryBlockProgram(doc);
        // The tabs list used blocks only, so the used bits must be marked after the fill.
        MarkUsedBlocks(doc.Ladder);
    }
    std::vector<ParamRow> Rows(ParamTab tab) { return BuildParamRows(tab, doc, Context()); }
    // Gives one block's live texts as (column, text) pairs, read from sim and net through
    // ParameterLiveInputs; sep lets a test check the separator in elapsed times.
    LiveCells Live(ParamTab tab, int block, char sep = '.') {
        return ParamLiveCells(tab, block, doc, ParameterLiveInputs(sim, net), Context(sep));
    }
};

TEST_F(RowsFixture, EveryTabListsItsUsedBlocksWithTheirParameters) {
    using Cells = std::vector<std::string>;
    auto timers = Rows(ParamTab::Timers);
    ASSERT_EQ(timers.size(), 2u);
    EXPECT_EQ(timers[0].block, 0);
    // Mode B has one preset, so the second preset column reads "--" although its digits hold
    // 9,9,9,9; the digits 0,1,2,5 read "012.5 s".
    EXPECT_EQ(timers[0].cells, (Cells{"T 1", "", "", "B", "012.5 s", "--", "", "", "No", ""}));
    // The ON preset (digits 0,0,0,5, seconds) reads "000.5 s"; the OFF preset (0,1,0,0, MM:SS)
    // reads "01:00 m:s".
    EXPECT_EQ(timers[1].cells, (Cells{"T 3", "", "", "E", "000.5 s", "01:00 m:s", "", "", "Yes", "Pump delay"}));

    // The compare block makes its counter C1 used as well.
    auto counters = Rows(ParamTab::Counters);
    ASSERT_EQ(counters.size(), 2u);
    EXPECT_EQ(counters[0].cells[0], "C 1");
    // The set point 150 is padded to five digits.
    EXPECT_EQ(counters[1].cells, (Cells{"C 2", "", "", "", "00150", "", "", "Yes", "Yes", "Bottles"}));

    auto analog = Rows(ParamTab::Analog);
    ASSERT_EQ(analog.size(), 1u);
    EXPECT_EQ(analog[0].cells, (Cells{"A 1", "V1", ">", "Vref", "", "", "", "No", ""}));

    // RTC 2 is used but has no weekday: no row. Only From set: "--" under To.
    auto clocks = Rows(ParamTab::TimeSwitches);
    ASSERT_EQ(clocks.size(), 1u);
    // The setting {1,0,8,30,17,5} gives day 1 as "D1" and pads hours and minutes to two digits.
    EXPECT_EQ(clocks[0].cells, (Cells{"RTC 1", "D1", "--", "08 : 30", "17 : 05", "", "No", "Shift"}));

    // A fresh compare block: ">" and C1 against C1; capitals under Locked.
    auto compare = Rows(ParamTab::Compare);
    ASSERT_EQ(compare.size(), 1u);
    EXPECT_EQ(compare[0].cells, (Cells{"P 1", "C1", ">", "C1", "", "", "", "NO", "Batch full"}));

    // Every row has one text per column of its tab.
    for (int t = 0; t < kParamTabCount; ++t)
        for (const auto& row : Rows(static_cast<ParamTab>(t)))
            EXPECT_EQ(row.cells.size(), ParamColumns(static_cast<ParamTab>(t)).size());
}

TEST_F(RowsFixture, ProgramWithoutBlocksGivesNoRows) {
    // Emptying every cell and marking again leaves no block used.
    doc.Ladder.LadderCells.fill(kEmptyCell);
    MarkUsedBlocks(doc.Ladder);
    for (int t = 0; t < kParamTabCount; ++t) EXPECT_TRUE(Rows(static_cast<ParamTab>(t)).empty());
}

TEST_F(RowsFixture, LiveTextsComeFromTheSimulationState) {
    using Live_ = LiveCells;
    // T3 in its OFF phase: Current in the unit of preset 2; trigger on line 5,
    // no reset coil (its cell is not written).
    net.TT[2] = 5;
    // The trigger rung of T3 is on, so column 1 reads "Y"; in the OFF phase 75 s shows in preset
    // 2's MM:SS unit as "01:15 m:s", and OperandState[74] gives "Yes" in column 7.
    sim.RungState[5] = 1;
    sim.TimerPhase[2] = 2;
    sim.TimerElapsed[2] = 75.0f;
    sim.OperandState[72 + 2] = 1;
    EXPECT_EQ(Live(ParamTab::Timers, 2), (Live_{{4, "000.5 s"}, {5, "01:00 m:s"}, {6, "01:15 m:s"}, {7, "Yes"}, {1, "Y"}}));
    sim.TimerPhase[2] = 1;
    sim.TimerElapsed[2] = 12.3f;
    // Phase 1 shows the elapsed time in preset 1's seconds unit: 12.3 with ',' gives "012,3 s",
    // the third pair.
    EXPECT_EQ(Live(ParamTab::Timers, 2, ',')[2], (std::pair<int, std::string>{6, "012,3 s"}));

    // C2: count line off, reset line on, direction line on (counting down).
    net.CC[1] = 0;
    net.RC[1] = 1;
    net.DC[1] = 2;
    sim.RungState[1] = sim.RungState[2] = 1;
    sim.CounterValue[1] = 42;
    // Count rung 0 off gives "N", reset rung 1 on gives "Y", direction rung 2 on gives "D", and
    // the value 42 pads to "00042".
    EXPECT_EQ(Live(ParamTab::Counters, 1),
              (Live_{{4, "00150"}, {5, "00042"}, {6, "No"}, {1, "N"}, {2, "Y"}, {3, "D"}}));
    // A counter without a direction coil leaves D alone; a damaged map entry
    // that names no rung counts as no coil.
    net.DC[1] = kNotDriven;
    net.RC[1] = 300;
    // Only the set point, value, output and count line are left: four pairs.
    EXPECT_EQ(Live(ParamTab::Counters, 1).size(), 4u);

    sim.AnalogInputValue[0] = 512;
    sim.OperandState[256] = 1;
    // Analog values pad to four digits: 512 reads "0512" and Vref 128 reads "0128";
    // OperandState[256] gives "Yes".
    EXPECT_EQ(Live(ParamTab::Analog, 0),
              (Live_{{1, "V1"}, {2, ">"}, {3, "Vref"}, {4, "0512"}, {5, "0128"}, {6, "Yes"}}));
    SetAnalogInputs(doc.Ladder.Blocks, 0, 1, 7);
    sim.AnalogInputValue[7] = 9;
    // After SetAnalogInputs with input 7, column 5 reads AnalogInputValue[7], so 9 shows as
    // "0009".
    EXPECT_EQ(Live(ParamTab::Analog, 0)[4], (std::pair<int, std::string>{5, "0009"}));

    sim.OperandState[136] = 1;
    // A time switch has a single live text, its output, from OperandState[136].
    EXPECT_EQ(Live(ParamTab::TimeSwitches, 0), (Live_{{5, "Yes"}}));

    SetCompareConstant(doc.Ladder.Blocks, 0, 1, 70);
    SetCompareOperator(doc.Ladder.Blocks, 0, 3);
    sim.CounterValue[1] = 42;
    EXPECT_EQ(Live(ParamTab::Compare, 0),
              (Live_{{1, "C2"}, {2, "<="}, {3, "Abs.Value"}, {4, "00042"}, {5, "00070"}, {6, "No"}}));
}

TEST(ParamTextTest, TimeFormats) {
    struct Case {
        double seconds;
        int unit;
        const char* text;
    } cases[] = {
        {12.3, 0, "012.3 s"},   {0, 0, "000.0 s"},       {3599, 2, "00:59 h:m"}, {3600, 2, "01:00 h:m"},
        {75, 1, "01:15 m:s"},   {59.6, 1, "00:59 m:s"},  {119.99, 1, "01:59 m:s"}, {3599.6, 2, "00:59 h:m"},
        {7200, 5, "02:00 h:m"}, {-1, 1, "00:00 m:s"},
    };
    // Fractions are cut, not rounded (59.6 s reads "00:59 m:s"), a negative time reads zero, and
    // the unknown unit 5 falls back to h:m.
    for (const auto& c : cases) EXPECT_EQ(TimerElapsedText(c.seconds, c.unit, '.'), c.text) << c.seconds;

    EXPECT_EQ(TimerPresetText({{0, 1, 2, 5}}, 0, ','), "012,5 s");
    EXPECT_EQ(TimerPresetText({{0, 1, 3, 0}}, 1, '.'), "01:30 m:s");
    EXPECT_EQ(TimerPresetText({{0, 2, 1, 5}}, 2, '.'), "02:15 h:m");
    // The unknown unit 9 reads like unit 2, as h:m.
    EXPECT_EQ(TimerPresetText({{0, 2, 1, 5}}, 9, '.'), "02:15 h:m");
}

TEST(ParamTextTest, LabelsAndTheirBlocks) {
    EXPECT_EQ(ParamRowLabel(ParamTab::Timers, 4), "T 5");
    EXPECT_EQ(ParamRowLabel(ParamTab::TimeSwitches, 11), "RTC 12");
    EXPECT_EQ(ParamBlockOfLabel(ParamTab::TimeSwitches, "RTC 12"), 11);
    EXPECT_EQ(ParamBlockOfLabel(ParamTab::Compare, "P 16"), 15);
    // Labels count from 1 and blocks from 0; a label past the tab's block count, without a number
    // or with a non-digit number gives nullopt.
    EXPECT_EQ(ParamBlockOfLabel(ParamTab::Analog, "A 13"), std::nullopt);  // only 12 comparators
    EXPECT_EQ(ParamBlockOfLabel(ParamTab::Timers, "T "), std::nullopt);
    EXPECT_EQ(ParamBlockOfLabel(ParamTab::Timers, "T x"), std::nullopt);
}

// All parameter bytes and timer phases are set to 0xFF, yet every tab still builds rows and live
// texts.
TEST(ParamTextTest, DamagedBytesGiveTextsNotCrashes) {
    ProgramModel doc;
    for (auto& block : doc.Ladder.Blocks.TimerParams) block.fill(0xFF);
    for (auto& block : doc.Ladder.Blocks.AnalogParams) block.fill(0xFF);
    for (auto& block : doc.Ladder.Blocks.ClockParams) block.fill(0xFF);
    for (auto& block : doc.Ladder.Blocks.CompareParams) block.fill(0xFF);
    for (auto& block : doc.Ladder.Blocks.CounterParams) block.fill(0xFF);
    SimulationState sim;
    sim.TimerPhase.fill(0xFF);
    CompiledNetwork net;
    for (int t = 0; t < kParamTabCount; ++t) {
        auto tab = static_cast<ParamTab>(t);
        auto rows = BuildParamRows(tab, doc, Context());
        EXPECT_FALSE(rows.empty());
        for (const auto& row : rows) EXPECT_FALSE(ParamLiveCells(tab, row.block, doc, ParameterLiveInputs(sim, net), Context()).empty());
    }
    auto timers = BuildParamRows(ParamTab::Timers, doc, Context());
    // An out-of-range timer mode byte reads "--" in the mode column.
    EXPECT_EQ(timers[0].cells[3], "--");
    EXPECT_EQ(BuildParamRows(ParamTab::TimeSwitches, doc, Context())[0].cells[1], "--");
    // An out-of-range analog operator byte gives an empty operator text.
    EXPECT_EQ(BuildParamRows(ParamTab::Analog, doc, Context())[0].cells[2], "");
}

}  // namespace
}  // namespace taleron
