// The check run: the order of its steps, the row format in the three
// languages, repeated runs, and damaged data that stops a run.
#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "blocks/BlockParams.h"
#include "compiler/LadderBuilder.h"

namespace taleron {
namespace {

using namespace taleron::testing;
using Rows = std::vector<std::string>;

// SetUp and TearDown both reset the hooks, so a hook one test installs never reaches another test.
class ProgramChecksTest : public ::testing::Test {
protected:
    void SetUp() override { CheckHooks() = ProgramCheckHooks(); }
    void TearDown() override { CheckHooks() = ProgramCheckHooks(); }
};

const char* kDamaged = "--|--|The program data is damaged: the program check could not be completed";
const char* kDamagedLink = "Damaged data: connection value outside its range";
const char* kDamagedNumber = "Damaged data: element number outside its range";

// Offsets 0, 900 and 1800 select English, Portuguese and Polish, as the later rows show; lines are
// padded to three digits, kLocationNone gives -- for line and location, a kind with no location
// word (4 here) gives an empty one, and Polish keeps "Contact".
TEST_F(ProgramChecksTest, RowFormat) {
    struct Case {
        int16_t offset;
        bool isError;
        int16_t line, kind, column;
        const char *severity, *lineText, *location;
    } cases[] = {
        {0, true, 7, kLocationContact, 2, "Error", "007", "Contact - 2"},
        {900, true, 7, kLocationContact, 2, "Error", "007", "Contato - 2"},
        {1800, true, 7, kLocationContact, 2, "Error", "007", "Contact - 2"},
        {0, false, 250, kLocationConnection, 3, "Warning", "250", "Connection - 3"},
        {900, true, 12, kLocationConnection, 1, "Error", "012", "Conexões - 1"},
        {0, true, 99, kLocationCoil, 3, "Error", "099", "Coil"},
        {900, true, 99, kLocationCoil, 3, "Error", "099", "Bobina"},
        {1800, true, 0, kLocationNone, 2, "Error", "--", "--"},
        {0, true, 5, 4, 1, "Error", "005", ""},
    };
    for (const auto& c : cases) {
        LanguageScope language(c.offset);
        ProgramErrorList list;
        // Pending holds line, location kind, column and text; AddErrorRow turns it into an error
        // or a warning row as the flag says.
        list.Pending = {c.line, c.kind, c.column, "message"};
        AddErrorRow(list, c.isError);
        ASSERT_EQ(list.Rows.size(), 1u);
        const ErrorRow& row = list.Rows[0];
        EXPECT_EQ(row.SeverityText, c.severity);
        EXPECT_EQ(row.LineText, c.lineText);
        EXPECT_EQ(row.LocationText, c.location) << c.offset << " " << c.kind;
        EXPECT_EQ(row.Text, "message");
        EXPECT_EQ(list.HasErrorRow(), c.isError);
    }
}

TEST_F(ProgramChecksTest, EmptyProgramGivesNoRows) {
    LadderBuilder b;
    ProgramErrorList list;
    // These rows of an earlier run must be dropped by the run, not kept.
    list.Rows.resize(3);  // rows of an earlier run
    RunProgramChecks(b.doc, list);
    EXPECT_TRUE(list.Rows.empty());
    EXPECT_FALSE(list.HasErrorRow());
}

// A faulty program with rows from every step, in step order.
LadderBuilder FaultyProgram() {
    LadderBuilder b;
    // Model 0 and the missing module A make the analog and J rungs fault; each rung below adds
    // rows of one check step.
    b.doc.ModelIndex = 0;
    b.doc.ExtModulePresent = {0, 1, 1};
    b.Contact(1, 1, 'I', 1).Link(1, 1, U);                         // connections
    b.Rung(2, 'Q', 1, kCoilNormal, 'M', 1);                         // Q1 has no coil
    b.Rung(3, 'T', 2, kCoilNormal, 'M', 2);                         // T2 has no trigger
    b.Rung(4, 'C', 3, kCoilNormal, 'M', 3);                         // C3 has no count coil
    b.CoilLine(5, kCoilNormal, 'X', 1).CoilLine(6, kCoilNormal, 'X', 1);  // X1 enabled twice
    b.Rung(7, 'J', 1, kCoilNormal, 'M', 4);                         // module A not configured
    b.Rung(8, 'A', 1, kCoilNormal, 'M', 5);                         // analog on an AC model
    b.Rung(9, 'P', 1, kCoilNormal, 'M', 6);                         // compare of undriven counters
    b.doc.Ladder.Blocks.CompareParams[0] = {0x88, 0, 0, 0, 0, 0, 0x00};
    b.doc.Ladder.Blocks.AnalogParams[0] = {1, 0, 128, 0x12, 0, 0};  // V2 with V2
    b.Rung(10, kTimeSwitchOpenCode, 1, kCoilNormal, 'M', 7);      // a time switch without days
    return b;
}

const Rows kFaultyRows = {
    "001|Connection - 1|Improper or missing Connection",
    "001|Connection - 1|Left connection missing",
    "001|Connection - 1|UP Connection not required",
    "002|Contact - 1|Coil Q1 should be defined, since it is used as a contact",
    "003|Contact - 1|Timer T2 must have Trigger input in Coil column",
    "004|Contact - 1|Counter C3 must have Count input in Coil column",
    "--|--|Text X1 Trigger Input is used more than then once",
    "007|Contact - 1|Extension Module A should be selected in Configuration",
    "008|Contact - 1|Analog functions are not permitted in AC model",
    "--|--|At Least one Block of CLOCK - 1 must have days defined",
    "009|--|Parameters of compare counter P1, Counter1, must be defined in Coil column",
    "--|--|Parameters must not be same for Analog Function A1",
};

TEST_F(ProgramChecksTest, RowsFollowTheStepsAndRepeat) {
    LadderBuilder b = FaultyProgram();
    std::vector<std::string> calls;
    // A block the grid does not use loses a used mark left on it: the run
    // marks the blocks first.
    b.doc.Ladder.Blocks.TimerParams[15][0] |= kBlockUsedBit;
    ProgramErrorList list;
    // The hook records the row count, so "toolbox:12" shows the used marks are updated after all
    // twelve rows exist and before ErrorListChanged.
    CheckHooks().UpdateSelectorUsedMarks = [&] {
        calls.push_back("toolbox:" + std::to_string(list.Rows.size()));
    };
    CheckHooks().ErrorListChanged = [&] { calls.push_back("changed"); };

    RunProgramChecks(b.doc, list);
    EXPECT_EQ(RowsOf(list), kFaultyRows);
    EXPECT_TRUE(list.HasErrorRow());
    // A second run on the same list gives the same twelve rows, so a run replaces the rows rather
    // than adding to them.
    RunProgramChecks(b.doc, list);
    EXPECT_EQ(RowsOf(list), kFaultyRows);
    EXPECT_EQ(calls, (Rows{"toolbox:12", "changed", "toolbox:12", "changed"}));
    EXPECT_FALSE(IsBlockUsed(b.doc.Ladder.Blocks, BlockKind::Timer, 15));
}

TEST_F(ProgramChecksTest, HookOfTheDocumentRunsTheChecks) {
    InitProgramChecks();
    ProgramModel saved = Program();
    Program() = FaultyProgram().doc;
    Hooks().RunProgramChecks();
    EXPECT_EQ(RowsOf(ProgramErrors()), kFaultyRows);
    Program() = saved;
    // Running the hook on the restored program brings the global error list back in line with it
    // for later tests.
    Hooks().RunProgramChecks();
}

// Damaged element numbers and links are named first, cell by cell. Data that
// no edit produces ends the run at the rule that meets it; the rows found
// before it stay and an error row keeps the compile gate shut.
TEST_F(ProgramChecksTest, DamagedDataStopsTheRunWithAnErrorRow) {
    const std::string link = kDamagedLink, number = kDamagedNumber;
    struct Case {
        const char* name;
        std::function<void(LadderBuilder&)> damage;
        Rows rows;
    } cases[] = {
        {"link cell above 255",
         [](LadderBuilder& b) {
             b.Contact(1, 1, 'I', 1).Link(1, 1, U);
             b.At(3, 5) = 400;
         },
         {"003|Connection - 2|" + link, "001|Connection - 1|Improper or missing Connection", kDamaged}},
        {"negative link cell", [](LadderBuilder& b) { b.At(250, 8) = -3; }, {"250|Connection - 3|" + link, kDamaged}},
        {"timer trigger coil naming no timer",
         [](LadderBuilder& b) {
             // No timer 17 exists, so its number row comes first; the Q1 row of the step before
             // the timers stays, and kDamaged ends the list.
             b.CoilLine(1, kCoilTrigger, 'T', 17);
             b.Rung(2, 'Q', 1, kCoilNormal, 'M', 1);
         },
         {"001|Coil|" + number, "002|Contact - 1|Coil Q1 should be defined, since it is used as a contact", kDamaged}},
        {"compare contact in the older numbering below the first block",
         [](LadderBuilder& b) { b.Rung(1, 'P', 1, kCoilNormal, 'M', 1).At(1, 1) = 40; },
         {"001|Contact - 1|" + number, kDamaged}},
        {"field marker in the last cell of a message",
         [](LadderBuilder& b) { b.Text(16, 35, {96}); }, {kDamaged}},
        {"field marker near the end of a message with a coil",
         [](LadderBuilder& b) {
             b.CoilLine(1, kCoilNormal, 'X', 3);
             // Even with a coil line for X3, a field marker at 33 ends the run with kDamaged
             // alone.
             b.Text(3, 33, {96, 1, 2});
         },
         {kDamaged}},
    };
    for (const auto& c : cases) {
        LadderBuilder b;
        for (auto& t : b.doc.Ladder.Blocks.TimerParams) t[5] = 1;
        c.damage(b);
        // A stopped run never calls the toolbox hook but still calls ErrorListChanged.
        bool toolbox = false, changed = false;
        CheckHooks().UpdateSelectorUsedMarks = [&] { toolbox = true; };
        CheckHooks().ErrorListChanged = [&] { changed = true; };
        ProgramErrorList list;
        RunProgramChecks(b.doc, list);
        EXPECT_EQ(RowsOf(list), c.rows) << c.name;
        EXPECT_TRUE(list.HasErrorRow()) << c.name;
        EXPECT_FALSE(toolbox) << c.name;
        EXPECT_TRUE(changed) << c.name;
    }
    LanguageScope pt(900);
    LadderBuilder b;
    b.At(1, 2) = 999;
    ProgramErrorList list;
    RunProgramChecks(b.doc, list);
    EXPECT_EQ(RowsOf(list),
              (Rows{"001|Conexões - 1|Dados danificados: valor de conexão fora da faixa",
                    "--|--|Os dados do programa estão danificados: a verificação do programa não pôde ser concluída"}));
    // Polish is selected while the Portuguese scope still lives; the same list is reused and only
    // its closing row is compared.
    LanguageScope pl(1800);
    RunProgramChecks(b.doc, list);
    EXPECT_EQ(RowsOf(list).back(), "--|--|Dane programu są uszkodzone: nie można dokończyć sprawdzania programu");
}

// Random grids, block tables, soft texts and models: a run always ends, and
// a run that stopped early always leaves an error row.
TEST_F(ProgramChecksTest, RandomDataNeverBreaksARun) {
    // A fixed seed makes the 300 rounds repeat exactly.
    std::mt19937 rng(1234);
    auto pick = [&](std::initializer_list<int> values) {
        // Values listed twice, as 128 and 32, are picked twice as often.
        return *(values.begin() + std::uniform_int_distribution<int>(0, int(values.size()) - 1)(rng));
    };
    for (int round = 0; round < 300; ++round) {
        LadderBuilder b;
        // Model indexes -1 to 5 include values outside the four models.
        b.doc.ModelIndex = int16_t(std::uniform_int_distribution<int>(-1, 5)(rng));
        for (auto& m : b.doc.ExtModulePresent) m = int16_t(rng() % 2);
        // Every third round fills cells with any 16-bit value, negatives included; the others draw
        // from a list of cell values.
        const bool wild = round % 3 == 0;
        for (auto& cell : b.doc.Ladder.LadderCells) {
            if (wild) cell = int16_t(rng());
            else cell = int16_t(pick({128, 128, 133, 'A', 'C', 'J', 'M', 'P', 'Q', 'T', 'U', 'X', 'Z', 82, 84, 67, 68,
                                      148, 149, 83, 129, 131, 137, 141, 143, 210, 211, 225, 226, 273, 51}));
        }
        auto fill = [&](auto& table) {
            for (auto& block : table)
                for (auto& byte : block) byte = uint8_t(rng());
        };
        fill(b.doc.Ladder.Blocks.TimerParams);
        fill(b.doc.Ladder.Blocks.CompareParams);
        fill(b.doc.Ladder.Blocks.ClockParams);
        fill(b.doc.Ladder.Blocks.AnalogParams);
        for (auto& message : b.doc.Ladder.SoftText)
            for (auto& ch : message) ch = uint8_t(pick({32, 32, 65, 96, 0, 1, 2, 4, 7, 16}));
        ProgramErrorList list;
        bool completed = false;
        // The toolbox hook runs only for a run that completes, as the damaged-data test shows, so
        // it marks completion here.
        CheckHooks().UpdateSelectorUsedMarks = [&] { completed = true; };
        ASSERT_NO_THROW(RunProgramChecks(b.doc, list));
        if (!completed) {
            ASSERT_FALSE(list.Rows.empty());
            EXPECT_TRUE(list.Rows.back().IsError);
        }
        for (const auto& row : list.Rows) EXPECT_FALSE(row.Text.empty());
    }
}

}  // namespace
}  // namespace taleron
