// The program document: codes of the grid and the four resets with their
// deliberately different defaults.
#include <gtest/gtest.h>

#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "document/ProgramModel.h"
#include "sim/SimulationState.h"
#include "support/RecordingEditorView.h"

namespace taleron {
namespace {

// A document with every field away from its defaults.
ProgramModel Filled() {
    // Every value differs from what the resets and New write, so each test can tell a reset field
    // from one left alone.
    ProgramModel doc;
    doc.ModelIndex = 3;
    doc.ExtModulePresent = {1, 1, 1};
    doc.ProgramTitle = "a.q53";
    doc.ProgramPath = "/x/a.q53";
    doc.ProgramModified = true;
    // 77 is neither an empty cell nor a wire, so a grid reset to 128 shows in every cell.
    doc.Ladder.LadderCells.fill(77);
    auto& b = doc.Ladder.Blocks;
    for (auto& t : b.TimerParams) t.fill(5);
    for (auto& t : b.CounterParams) t.fill(5);
    for (auto& t : b.ClockParams) t.fill(5);
    for (auto& t : b.AnalogParams) t.fill(5);
    for (auto& t : b.CompareParams) t.fill(5);
    for (auto& m : doc.Ladder.SoftText) m.fill(65);
    doc.Ladder.SoftTextUsed.fill(1);
    // One comment set in every slot of every family, so a reset that misses any family leaves a
    // "c" behind.
    for (const auto& f : Families())
        for (auto& c : doc.Comments.Of(f.family)) c = "c";
    doc.LineComments.fill("l");
    doc.FooterInfo.fill("f");
    return doc;
}

// Records, in order, each document hook that fires and each view call, in one shared list; the
// view writes into the same vector, so ScrollToTop and the like interleave with the hooks.
struct HookLog {
    std::vector<std::string> calls;
    testing::RecordingEditorView view{&calls};
    HookLog() {
        // Returns a hook that appends its own name, so each entry names the hook that fired.
        auto log = [this](const char* name) { return [this, name] { calls.push_back(name); }; };
        Hooks().ApplyModelToSelector = log("ApplyModelToSelector");
        Hooks().SetSelectorModuleBase = log("SetSelectorModuleBase");
        Hooks().ClearSelectorCommentBoxes = log("ClearSelectorCommentBoxes");
        Hooks().RunProgramChecks = log("RunProgramChecks");
        Hooks().SetTitleBar = log("SetTitleBar");
        Hooks().ClearUndoHistory = log("ClearUndoHistory");
        // The released path goes into the entry, so a test can check which file was let go.
        Hooks().ReleaseProgramFile = [this](const std::string& p) { calls.push_back("Release " + p); };
    }
    // Puts back empty hooks, so later tests do not write into a destroyed log.
    ~HookLog() { Hooks() = DocumentHooks{}; }
};

// Each family's open and closed codes map back to it, and a document holds exactly one comment per
// member.
TEST(ProgramModelTest, FamiliesAndCodes) {
    int total = 0;
    for (const auto& f : Families()) {
        total += f.count;
        EXPECT_EQ(FamilyOfCode(f.openCode), f.family);
        EXPECT_EQ(FamilyOfCode(f.closedCode), f.family);
        EXPECT_TRUE(IsClosedCode(f.closedCode));
        EXPECT_FALSE(IsClosedCode(f.openCode));
        // For families named by a letter, the open code is that letter and the closed code is the
        // letter plus the shift.
        if (f.letter) {
            EXPECT_EQ(f.openCode, f.letter);
            EXPECT_EQ(f.closedCode, f.letter + kClosedCodeShift);
        }
        ProgramModel doc;
        EXPECT_EQ(static_cast<int>(doc.Comments.Of(f.family).size()), f.count);
    }
    // The family counts sum to the whole comment table.
    EXPECT_EQ(total, 208);
    EXPECT_FALSE(FamilyOfCode(kEmptyCell));
    EXPECT_FALSE(FamilyOfCode(kWireCell));

    ProgramModel doc;
    // Numbers start at 210: 210 + 63 is the 64th and last aux relay.
    EXPECT_EQ(doc.Comments.Find('M', 210 + 63), &doc.Comments.AuxRelayComments[63]);
    // A closed code finds the same comment as its open code.
    EXPECT_EQ(doc.Comments.Find('M' + 26, 210), &doc.Comments.AuxRelayComments[0]);
    // The time switch has no letter; its closed code with 225 gives clock 225 - 210 = 15.
    EXPECT_EQ(doc.Comments.Find(kTimeSwitchClosedCode, 225), &doc.Comments.ClockComments[15]);
    // 274 is one past the last aux relay, 209 one below the first, and 128 no family: each finds
    // nothing.
    EXPECT_EQ(doc.Comments.Find('M', 210 + 64), nullptr);
    EXPECT_EQ(doc.Comments.Find('Q', 209), nullptr);
    EXPECT_EQ(doc.Comments.Find(128, 210), nullptr);
}

// ResetProgram sets model 1, no extension modules, an untitled name and no path, and calls no
// hook.
TEST(ProgramModelTest, ResetProgramSetsItsDefaultsAndKeepsTheRest) {
    HookLog log;
    ProgramModel doc = Filled();
    ResetProgram(doc);
    EXPECT_EQ(doc.ModelIndex, 1);
    EXPECT_EQ(doc.ExtModulePresent, (std::array<int16_t, 3>{0, 0, 0}));
    EXPECT_EQ(doc.ProgramTitle, "Untitled.q53");
    EXPECT_EQ(doc.ProgramPath, "");
    EXPECT_TRUE(doc.ProgramModified);  // left alone
    for (auto c : doc.Ladder.LadderCells) ASSERT_EQ(c, 128);
    // The analog rows get 0, 0, 128, 128 and keep bytes 4 and 5 from Filled, the kept-operator
    // reset.
    for (const auto& a : doc.Ladder.Blocks.AnalogParams) {
        EXPECT_EQ(std::vector<int>(a.begin(), a.end()), (std::vector<int>{0, 0, 128, 128, 5, 5}));
    }
    for (const auto& p : doc.Ladder.Blocks.CompareParams) {
        EXPECT_EQ(std::vector<int>(p.begin(), p.end()), (std::vector<int>{128, 0, 0, 0, 0, 0, 0}));
    }
    // The last timer's byte 10 shows the whole timer table was cleared.
    EXPECT_EQ(doc.Ladder.Blocks.TimerParams[15][10], 0);
    // Every message empty, as New leaves them (none of the failed file's).
    for (int m = 0; m < kSoftTextMessages; ++m)
        EXPECT_EQ(doc.Ladder.SoftText[m], (std::array<uint8_t, kSoftTextChars>{})) << "message " << m;
    EXPECT_EQ(doc.Ladder.SoftTextUsed[0], 1);  // left alone
    EXPECT_EQ(doc.Comments.ZKeyComments[3], "");
    EXPECT_EQ(doc.LineComments[249], "");
    EXPECT_EQ(doc.FooterInfo[8], "");
    EXPECT_TRUE(log.calls.empty()) << "the reset touches no window; its caller brings them up to date";
}

// New, Open, the release of an element's data and a new document reset a
// block through one routine: the table pins its bytes, from a block of 9s.
TEST(ProgramModelTest, AResetBlockHoldsTheBytesOfABlockNeverSet) {
    using R = AnalogOperatorReset;
    // One reset per block kind and analog operator option, with the exact bytes the reset row must
    // hold.
    struct Case {
        BlockKind kind;
        R analogOperator;
        std::vector<int> bytes;
    };
    const Case cases[] = {
        {BlockKind::Timer, R::Cleared, std::vector<int>(kTimerFields, 0)},
        {BlockKind::Counter, R::Cleared, std::vector<int>(kCounterFields, 0)},
        {BlockKind::Clock, R::Cleared, std::vector<int>(kClockFields, 0)},
        {BlockKind::Analog, R::Cleared, {0, 0, 128, 128, 0, 9}},  // the spare byte 5 kept
        {BlockKind::Analog, R::Kept, {0, 0, 128, 128, 9, 9}},     // as before a program is read
        {BlockKind::Compare, R::Cleared, {128, 0, 0, 0, 0, 0, 0}},
        {BlockKind::Compare, R::Kept, {128, 0, 0, 0, 0, 0, 0}},  // the option is the analog block's only
    };
    // Gives the row of one block of any kind as a span, so the checks compare every kind alike;
    // at() throws on a block past the table.
    auto rowOf = [](BlockParams& b, BlockKind kind, int block) -> std::span<uint8_t> {
        switch (kind) {
        case BlockKind::Timer: return b.TimerParams.at(block);
        case BlockKind::Counter: return b.CounterParams.at(block);
        case BlockKind::Clock: return b.ClockParams.at(block);
        case BlockKind::Analog: return b.AnalogParams.at(block);
        case BlockKind::Compare: return b.CompareParams.at(block);
        }
        return {};
    };
    // Every byte starts as 9, so any byte a reset skips still reads 9.
    auto nines = [] {
        BlockParams b;
        for (auto& t : b.TimerParams) t.fill(9);
        for (auto& t : b.CounterParams) t.fill(9);
        for (auto& t : b.ClockParams) t.fill(9);
        for (auto& t : b.AnalogParams) t.fill(9);
        for (auto& t : b.CompareParams) t.fill(9);
        return b;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        SCOPED_TRACE(c.analogOperator == R::Kept ? "operator kept" : "operator cleared");
        BlockParams one = nines();
        ResetBlock(one, c.kind, 1, c.analogOperator);
        auto reset = rowOf(one, c.kind, 1);
        EXPECT_EQ(std::vector<int>(reset.begin(), reset.end()), c.bytes);
        // Blocks 0 and 2 stay all 9s: ResetBlock touches only the row it is given.
        for (int neighbour : {0, 2}) {
            auto row = rowOf(one, c.kind, neighbour);
            EXPECT_EQ(std::vector<int>(row.begin(), row.end()), std::vector<int>(row.size(), 9));
        }
        BlockParams all = nines();
        ResetAllBlocks(all, c.analogOperator);
        // The analog table's last block is kAnalogBlocks - 1; the other kinds are checked at block
        // 15.
        auto last = rowOf(all, c.kind, c.kind == BlockKind::Analog ? kAnalogBlocks - 1 : 15);
        EXPECT_EQ(std::vector<int>(last.begin(), last.end()), c.bytes);
    }
    BlockParams b;
    // kAnalogBlocks is one past the last analog block, so the index is refused.
    EXPECT_THROW(ResetBlock(b, BlockKind::Analog, kAnalogBlocks), std::out_of_range);
    // A new document holds the same bytes.
    ProgramModel fresh;
    BlockParams reset = nines();
    ResetAllBlocks(reset);
    // A new document has 0 in the spare analog byte, which the reset leaves at 9.
    for (auto& a : reset.AnalogParams) a[5] = 0;
    EXPECT_EQ(fresh.Ladder.Blocks.AnalogParams, reset.AnalogParams);
    EXPECT_EQ(fresh.Ladder.Blocks.CompareParams, reset.CompareParams);
    EXPECT_EQ(fresh.Ladder.Blocks.TimerParams, reset.TimerParams);
}

// ClearProgram empties the program but keeps model, extension modules, title, path and modified
// mark.
TEST(ProgramModelTest, ClearProgramKeepsModelTitlePathAndModifiedMark) {
    HookLog log;
    ConnectSimulationToDocument();  // as start-up does: the counter values go too
    ProgramModel doc = Filled();
    Simulation().CounterValue.fill(3);
    Simulation().CounterPresetValue.fill(4);
    ClearProgram(doc);
    EXPECT_EQ(doc.ModelIndex, 3);
    EXPECT_EQ(doc.ExtModulePresent, (std::array<int16_t, 3>{1, 1, 1}));
    EXPECT_EQ(doc.ProgramTitle, "a.q53");
    EXPECT_EQ(doc.ProgramPath, "/x/a.q53");
    EXPECT_TRUE(doc.ProgramModified);
    // The analog operator byte is cleared to 0 while the spare byte keeps Filled's 5.
    for (const auto& a : doc.Ladder.Blocks.AnalogParams) {
        EXPECT_EQ(std::vector<int>(a.begin(), a.end()), (std::vector<int>{0, 0, 128, 128, 0, 5}));
    }
    for (const auto& m : doc.Ladder.SoftText)
        for (auto ch : m) ASSERT_EQ(ch, 0);
    for (auto u : doc.Ladder.SoftTextUsed) EXPECT_EQ(u, 0);
    EXPECT_EQ(Simulation().CounterValue[15], 0.0f);
    EXPECT_EQ(Simulation().CounterPresetValue[0], 0.0f);
    EXPECT_EQ(doc.Comments.TextComments[0], "");
    // Only the comment boxes are cleared and the view scrolled, in that order; the rest of the
    // window updates are left to the caller.
    EXPECT_EQ(log.calls, (std::vector<std::string>{"ClearSelectorCommentBoxes", "ScrollToTop"}));
}

// NewProgram resets everything, clears the modified mark and brings every window up to date in the
// order pinned below.
TEST(ProgramModelTest, NewProgramMakesAnUntitledModelOneDocument) {
    HookLog log;
    ProgramModel doc = Filled();
    // The command-line file equals the program's path, so New forgets it as well as releasing it.
    FileCommands().CommandLineFile = "/x/a.q53";
    NewProgram(doc);
    EXPECT_EQ(doc.ModelIndex, 1);
    EXPECT_EQ(doc.ExtModulePresent, (std::array<int16_t, 3>{0, 0, 0}));
    EXPECT_FALSE(doc.ProgramModified);
    EXPECT_EQ(doc.ProgramTitle, "Untitled.q53");
    EXPECT_EQ(doc.ProgramPath, "");
    EXPECT_EQ(FileCommands().CommandLineFile, "");
    for (const auto& m : doc.Ladder.SoftText)
        for (auto ch : m) ASSERT_EQ(ch, 0);
    EXPECT_EQ(log.calls, (std::vector<std::string>{
                             "SetSelectorModuleBase", "ClearSelectorCommentBoxes", "ScrollToTop",
                             "RefreshLadderViewWithChecks", "RunProgramChecks",
                             "Release /x/a.q53", "SetTitleBar", "ClearUndoHistory", "DiselectNumberBar"}));

    // Without a file of its own, the command-line file's lock is released, and
    // the name is kept when it is not the program's path.
    log.calls.clear();
    FileCommands().CommandLineFile = "/y/b.q53";
    NewProgram(doc);
    EXPECT_EQ(FileCommands().CommandLineFile, "/y/b.q53");
    EXPECT_NE(std::find(log.calls.begin(), log.calls.end(), "Release /y/b.q53"), log.calls.end());
    // The file name is global; clearing it keeps it out of later tests.
    FileCommands().CommandLineFile.clear();
}

// ResetRunFlags clears both the document's modified mark and the global run mode.
TEST(ProgramModelTest, ResetRunFlags) {
    ProgramModel doc;
    doc.ProgramModified = true;
    Simulation().RunMode = true;
    ResetRunFlags(doc);
    EXPECT_FALSE(doc.ProgramModified);
    EXPECT_FALSE(Simulation().RunMode);
}

}  // namespace
}  // namespace taleron
