// The network compiler: the levels it builds, its failures, the coil maps, the
// x.txt listing and the compile-and-verify gate.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>

#include "LadderGrid.h"
#include "base/AppPaths.h"
#include "base/FileIo.h"
#include "base/Language.h"
#include "compiler/Compiler.h"
#include "support/FakeMessages.h"

namespace taleron {
namespace {

using testing::FakeMessages;
using testing::LadderGrid;
using testing::Num;

// The compiler writes its listing here. SetUp deletes the file, so the file's presence shows that
// the current compile wrote it.
std::string XTxtPath() { return JoinPath(DataFolder(), "x.txt"); }

std::string ReadXTxt() {
    std::string bytes, error;
    // A failed read is ignored and gives an empty string, so the find checks below fail instead of
    // stopping the test.
    ReadWholeFile(XTxtPath(), bytes, error);
    return bytes;
}

// Copies the first n entries of a compiled table for comparison; n must not exceed N.
template <std::size_t N>
std::vector<int> Head(const NetTable<N>& t, int n) {
    return std::vector<int>(t.begin(), t.begin() + n);
}

class CompilerTest : public ::testing::Test {
protected:
    // LanguageOffset is global state, so SetUp and TearDown both put it back to English. A test
    // that changes language cannot then affect the next one.
    void SetUp() override {
        Language().LanguageOffset = 0;
        std::filesystem::remove(XTxtPath());
    }
    void TearDown() override { Language().LanguageOffset = 0; }
    // Compiles the fixture grid into the fixture network. The network is not cleared between
    // calls, which the failed-pass test relies on.
    bool Compile() { return CompileProgram(grid.cells, net); }

    // Captures every message box the code shows (text, icon and title) instead of displaying it.
    FakeMessages messages;
    LadderGrid grid;
    CompiledNetwork net;
};

// Two parallel contacts in column 1 feeding T1, and a second rung setting M2.
LadderGrid ParallelProgram() {
    LadderGrid g;
    g.Contact(0, 1, 73, 1, 141).Contact(0, 2, 84, 1, 133).Wire(0, 3).Coil(0, kCoilNormal, 81, 1);
    g.Contact(1, 1, 73, 2, 131);
    g.Contact(2, 1, 103, 1, 133).Wire(2, 2).Wire(2, 3).Coil(2, kCoilSet, 77, 2);
    return g;
}

TEST_F(CompilerTest, SingleLineBuildsOneTermPerLevel) {
    grid.SimpleRung(0, 73, 1, kCoilNormal, 81, 1);
    ASSERT_TRUE(Compile());
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(net.RungCount, 1);
    EXPECT_EQ(net.RungStart[0], 0);
    EXPECT_EQ(net.RungEnd[0], 0);
    EXPECT_EQ(net.Or1Count, 1);
    EXPECT_EQ(net.Or1Size[0], 1);
    EXPECT_EQ(net.Or1Members[0], 0);
    EXPECT_EQ(net.And1Count, 1);
    // Each AND1 term list is closed by 255. Here the single term names OR1 group 0.
    EXPECT_EQ(Head(net.And1Terms, 2), (std::vector<int>{0, 255}));
    EXPECT_EQ(net.Or2Count, 1);
    EXPECT_EQ(net.And2Count, 1);
    EXPECT_EQ(Head(net.And2Terms, 2), (std::vector<int>{0, 255}));
    EXPECT_EQ(net.Or3Count, 1);
    EXPECT_EQ(net.Or3Row[0], 0);
    // Coil Q1 (number 1) is entry 0 of QD, driven by OR3 group 0.
    EXPECT_EQ(net.QD[0], 0);
}

TEST_F(CompilerTest, ParallelBranchesAndTheListing) {
    grid = ParallelProgram();
    ASSERT_TRUE(Compile());
    EXPECT_EQ(net.RungCount, 2);
    EXPECT_EQ(Head(net.RungStart, 2), (std::vector<int>{0, 2}));
    EXPECT_EQ(Head(net.RungEnd, 2), (std::vector<int>{1, 2}));
    EXPECT_EQ(Head(net.Or1Size, 2), (std::vector<int>{2, 1}));
    EXPECT_EQ(Head(net.Or1Row, 2), (std::vector<int>{0, 2}));
    EXPECT_EQ(Head(net.Or1Members, 3), (std::vector<int>{0, 1, 376}));
    EXPECT_EQ(Head(net.And1Terms, 4), (std::vector<int>{0, 72, 1, 255}));
    EXPECT_EQ(net.QD[0], 0);
    EXPECT_EQ(net.MS[1], 1);

    std::string golden, error;
    // golden_x.txt is looked up beside this source file, found through __FILE__, so the test does
    // not depend on the working directory.
    const std::string dir = std::filesystem::path(__FILE__).parent_path().string();
    ASSERT_TRUE(ReadWholeFile(JoinPath(dir, "golden_x.txt"), golden, error)) << error;
    EXPECT_EQ(ReadXTxt(), golden);
}

TEST_F(CompilerTest, UpwardAndDownwardGroupSearches) {
    // One OR1 node over lines 0..3 whose output line ends up as line 3.
    // Line 0 reaches it downward (140), line 2 first upward along its up
    // links, then downward (143), line 3 directly (135).
    grid.Link(0, 1, 140).Contact(0, 2, 73, 4, 133).Wire(0, 3).Coil(0, kCoilNormal, 81, 1);
    grid.Contact(1, 1, 73, 1, 139);
    grid.Contact(2, 1, 73, 2, 143).Contact(2, 2, 73, 6, 133).Wire(2, 3).Coil(2, kCoilNormal, 81, 2);
    grid.Contact(3, 1, 73, 3, 135).Contact(3, 2, 73, 7, 133).Wire(3, 3).Coil(3, kCoilNormal, 81, 3);
    // On failure, the assertion prints the first message shown, if any.
    ASSERT_TRUE(Compile()) << (messages.shown.empty() ? "" : messages.shown[0].text);
    EXPECT_EQ(net.RungCount, 1);
    EXPECT_EQ(net.Or1Count, 1);
    EXPECT_EQ(net.Or1Size[0], 3);
    EXPECT_EQ(net.Or1Row[0], 3);
    EXPECT_EQ(Head(net.Or1Members, 3), (std::vector<int>{0, 1, 2}));
    // ASSERT rather than EXPECT, because the next line reads six AND1 entries and assumes three
    // terms.
    ASSERT_EQ(net.And1Count, 3);
    EXPECT_EQ(Head(net.And1Row, 3), (std::vector<int>{0, 2, 3}));
    EXPECT_EQ(Head(net.And1Terms, 6), (std::vector<int>{0, 3, 0, 5, 0, 6}));
    EXPECT_EQ(net.Or2Count, 3);
    EXPECT_EQ(Head(net.QD, 3), (std::vector<int>{0, 1, 2}));
}

// build is a plain function pointer, so each case's lambda must capture nothing. text is the full
// message, including its "\r\n".
struct FailureCase {
    const char* name;
    void (*build)(LadderGrid&);
    const char* text;
};

TEST_F(CompilerTest, EachFailureShowsItsNumberTextAndLine) {
    const FailureCase cases[] = {
        {"empty grid", [](LadderGrid&) {}, "Error Number: 50\r\nThere is no program to run."},
        {"single-direction link",
         [](LadderGrid& g) {
             g.SimpleRung(0, 73, 1, kCoilNormal, 81, 1);
             g.At(6, 7) = 136;
         },
         "Error Number: 99\r\nImproper connection in one of the column of line 7"},
        // A link cell holding no link code (stray bits above the four
        // directions, or none of the 128) is refused before any OR group.
        {"link value above the link codes",
         [](LadderGrid& g) {
             g.SimpleRung(0, 73, 1, kCoilNormal, 81, 1).SimpleRung(3, 73, 2, kCoilNormal, 81, 2);
             g.Link(3, 2, 16 + 133);
         },
         "Error Number: 99\r\nImproper connection in one of the column of line 4"},
        {"link value below the link codes",
         [](LadderGrid& g) { g.SimpleRung(0, 73, 1, kCoilNormal, 81, 1).Link(0, 3, 133 - 128); },
         "Error Number: 99\r\nImproper connection in one of the column of line 1"},
        {"no OR1 group", [](LadderGrid& g) { g.Contact(0, 1, 73, 1, 128); },
         "Error Number: 51\r\nThere are insufficient contacts in column 1."},
        {"column-2 input without right link",
         [](LadderGrid& g) {
             g.Contact(0, 1, 73, 1, 137).Contact(0, 2, 73, 2, 133).Wire(0, 3).Coil(0, kCoilNormal, 81, 1);
             g.Contact(1, 1, 73, 3, 135);
         },
         "Error Number: 1\r\n Left-down, left-up, up-down, or left-up-down  connection is at line 1"},
        {"no AND1 term", [](LadderGrid& g) { g.Contact(0, 1, 73, 1, 133); },
         "Error Number: 52\r\nError in AND operations. "},
        {"no OR2 group", [](LadderGrid& g) { g.Contact(0, 1, 73, 1, 133).Contact(0, 2, 73, 2, 128); },
         "Error Number: 51\r\nThere are insufficient contacts in column 2."},
        {"column-2 node without group",
         [](LadderGrid& g) {
             g.SimpleRung(0, 73, 1, kCoilNormal, 81, 1);
             g.Link(1, 1, 128).Contact(1, 2, 73, 2, 133).Wire(1, 3).Coil(1, kCoilNormal, 81, 2);
         },
         "Error Number: 10\r\nLeft-right connection is missing at line 2"},
        {"column-3 input without right link",
         [](LadderGrid& g) {
             g.Contact(0, 1, 73, 1, 133).Contact(0, 2, 73, 2, 137).Wire(0, 3).Coil(0, kCoilNormal, 81, 1);
             g.Contact(1, 1, 73, 3, 133).Contact(1, 2, 73, 4, 135);
         },
         "Error Number: 10\r\n Left-down, left-up, up-down, or left-up-down connection is there at line 1"},
        {"up-right link with nothing above",
         [](LadderGrid& g) {
             g.Contact(0, 1, 73, 1, 141);
             g.Contact(1, 1, 73, 2, 131).Link(1, 2, 134).Wire(1, 3).Coil(1, kCoilNormal, 81, 1);
             g.SimpleRung(2, 73, 3, kCoilNormal, 81, 2);
         },
         "Error Number: 10\r\n Up-right or left-up-right  connection is missing at line 2"},
        {"no AND2 term", [](LadderGrid& g) { g.Contact(0, 1, 73, 1, 133).Contact(0, 2, 73, 2, 133); },
         "Error Number: 54\r\nError in AND operations. "},
        {"no OR3 group",
         [](LadderGrid& g) { g.Contact(0, 1, 73, 1, 133).Contact(0, 2, 73, 2, 133).Contact(0, 3, 73, 3, 128); },
         "Error Number: 55\r\nThere are insufficient contacts in column 2."},
    };
    // Each case builds a fresh grid and clears the messages and the listing. It must then show
    // exactly one exclamation box titled Taleron, and the listing must still be written even
    // though the compile fails.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LadderGrid g;
        c.build(g);
        messages.shown.clear();
        std::filesystem::remove(XTxtPath());
        // The same network is reused for every case without being reset.
        EXPECT_FALSE(CompileProgram(g.cells, net));
        ASSERT_EQ(messages.shown.size(), 1u);
        EXPECT_EQ(messages.shown[0].text, c.text);
        EXPECT_EQ(messages.shown[0].icon, MsgIcon::Exclamation);
        EXPECT_EQ(messages.shown[0].title, "Taleron");
        EXPECT_TRUE(std::filesystem::exists(XTxtPath()));
    }
}

TEST_F(CompilerTest, FailureTextsFollowTheLanguage) {
    // Offset 900 selects the Portuguese texts.
    Language().LanguageOffset = 900;
    EXPECT_FALSE(Compile());
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, "Error Number: 50\r\nNão há programa para executar.");
    // Polish has no text of its own for the AND failure: the English one shows.
    Language().LanguageOffset = 1800;
    // The Polish run uses a grid with one unconnected contact, which fails with error 52 as in the
    // English case.
    grid.Contact(0, 1, 73, 1, 133);
    EXPECT_FALSE(Compile());
    EXPECT_EQ(messages.shown.back().text, "Error Number: 52\r\nError in AND operations. ");
}

TEST_F(CompilerTest, AFailedPassLeavesTheLevelsItDidNotReach) {
    grid = ParallelProgram();
    ASSERT_TRUE(Compile());
    // Copies the network after a good compile, so the levels that the failing pass never reaches
    // can be checked as unchanged.
    const CompiledNetwork before = net;
    LadderGrid broken;
    // This grid gets through rungs, OR1 and AND1 and fails while building OR2.
    broken.Contact(0, 1, 73, 5, 133).Contact(0, 2, 73, 6, 128);  // fails in BuildOr2Groups
    EXPECT_FALSE(CompileProgram(broken.cells, net));
    EXPECT_EQ(net.RungCount, 1);
    EXPECT_EQ(net.Or1Count, 1);
    // OR1 now holds the broken grid's member, not the 0 of the earlier program, so the levels up
    // to AND1 were rebuilt.
    EXPECT_EQ(net.Or1Members[0], 4);
    EXPECT_EQ(net.And1Count, 1);
    // OR2 is reset to 0 when its step starts. The counts and tables from AND2 onward keep the
    // previous program's values.
    EXPECT_EQ(net.Or2Count, 0);
    EXPECT_EQ(net.And2Count, before.And2Count);
    EXPECT_EQ(net.And2Terms, before.And2Terms);
    EXPECT_EQ(net.Or3Count, before.Or3Count);
    EXPECT_EQ(net.Or3Members, before.Or3Members);
    EXPECT_EQ(net.QD, before.QD);
    EXPECT_EQ(net.MS, before.MS);
    // The listing written on the failure shows the old OR3 level.
    EXPECT_NE(ReadXTxt().find("OR3 No:  1 "), std::string::npos);
}

TEST_F(CompilerTest, CoilMapsForEveryCoilKind) {
    // kind is the coil kind, code the family code, and k the 1-based element number. map selects
    // the table in which entry k - 1 should hold the driving OR3 index.
    struct Expect {
        int kind, code, k;
        std::span<int16_t> (*map)(CompiledNetwork&);
    };
    const Expect cases[] = {
        {148, 81, 4, [](CompiledNetwork& n) -> std::span<int16_t> { return n.QD; }},
        {149, 81, 1, [](CompiledNetwork& n) -> std::span<int16_t> { return n.QP; }},
        {83, 81, 2, [](CompiledNetwork& n) -> std::span<int16_t> { return n.QS; }},
        {82, 81, 3, [](CompiledNetwork& n) -> std::span<int16_t> { return n.QR; }},
        {148, 85, 1, [](CompiledNetwork& n) -> std::span<int16_t> { return n.UD; }},
        {149, 85, 2, [](CompiledNetwork& n) -> std::span<int16_t> { return n.UP; }},
        {83, 85, 3, [](CompiledNetwork& n) -> std::span<int16_t> { return n.US; }},
        {82, 85, 4, [](CompiledNetwork& n) -> std::span<int16_t> { return n.UR; }},
        {148, 86, 1, [](CompiledNetwork& n) -> std::span<int16_t> { return n.VD; }},
        {149, 86, 1, [](CompiledNetwork& n) -> std::span<int16_t> { return n.VP; }},
        {83, 86, 1, [](CompiledNetwork& n) -> std::span<int16_t> { return n.VS; }},
        {82, 86, 1, [](CompiledNetwork& n) -> std::span<int16_t> { return n.VR; }},
        {148, 87, 2, [](CompiledNetwork& n) -> std::span<int16_t> { return n.WD; }},
        {149, 87, 2, [](CompiledNetwork& n) -> std::span<int16_t> { return n.WP; }},
        {83, 87, 2, [](CompiledNetwork& n) -> std::span<int16_t> { return n.WS; }},
        {82, 87, 2, [](CompiledNetwork& n) -> std::span<int16_t> { return n.WR; }},
        {148, 77, 64, [](CompiledNetwork& n) -> std::span<int16_t> { return n.MD; }},
        {149, 77, 1, [](CompiledNetwork& n) -> std::span<int16_t> { return n.MP; }},
        {83, 77, 3, [](CompiledNetwork& n) -> std::span<int16_t> { return n.MS; }},
        {82, 77, 4, [](CompiledNetwork& n) -> std::span<int16_t> { return n.MR; }},
        {84, 84, 16, [](CompiledNetwork& n) -> std::span<int16_t> { return n.TT; }},
        {82, 84, 1, [](CompiledNetwork& n) -> std::span<int16_t> { return n.RT; }},
        {67, 67, 2, [](CompiledNetwork& n) -> std::span<int16_t> { return n.CC; }},
        {82, 67, 3, [](CompiledNetwork& n) -> std::span<int16_t> { return n.RC; }},
        {68, 67, 4, [](CompiledNetwork& n) -> std::span<int16_t> { return n.DC; }},
        {148, 88, 5, [](CompiledNetwork& n) -> std::span<int16_t> { return n.XD; }},
        {82, 88, 6, [](CompiledNetwork& n) -> std::span<int16_t> { return n.XR; }},
    };
    // Counts the entries of all coil tables that are not kNotDriven.
    auto countDriven = [](CompiledNetwork& n) {
        int driven = 0;
        for (auto* m : {&n.QD, &n.QP, &n.QS, &n.QR, &n.UD, &n.UP, &n.US, &n.UR, &n.VD, &n.VP, &n.VS, &n.VR,
                        &n.WD, &n.WP, &n.WS, &n.WR})
            for (auto v : *m) driven += v != kNotDriven;
        for (auto* m : {&n.MD, &n.MP, &n.MS, &n.MR})
            for (auto v : *m) driven += v != kNotDriven;
        for (auto* m : {&n.TT, &n.RT, &n.CC, &n.RC, &n.DC, &n.XD, &n.XR})
            for (auto v : *m) driven += v != kNotDriven;
        return driven;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "kind " << c.kind << " code " << c.code);
        LadderGrid g;
        g.SimpleRung(0, 73, 1, kCoilNormal, 81, 1).SimpleRung(1, 73, 2, c.kind, c.code, c.k);
        ASSERT_TRUE(CompileProgram(g.cells, net));
        EXPECT_EQ(c.map(net)[static_cast<std::size_t>(c.k - 1)], 1);
        // Two entries are driven, except when the tested coil is Q1 itself: it overwrites QD[0]
        // with 1, and one entry remains.
        EXPECT_EQ(countDriven(net), c.code == 81 && c.kind == 148 && c.k == 1 ? 1 : 2);
    }
    // Pairings that drive nothing.
    for (auto [kind, code] : {std::pair{149, 84}, {83, 88}, {67, 77}, {68, 84}, {148, 67}, {148, 110}}) {
        LadderGrid g;
        // The unmapped pairing is the only coil, so no table may gain an entry.
        g.SimpleRung(0, 73, 1, kind, code, 1);
        ASSERT_TRUE(CompileProgram(g.cells, net));
        EXPECT_EQ(countDriven(net), 0) << kind << " on " << code;
    }
}

TEST_F(CompilerTest, CoilMapSearchRules) {
    // Set coils of M3 on lines 5 and 9: the later line wins.
    grid.SimpleRung(5, 73, 1, kCoilSet, 77, 3).SimpleRung(9, 73, 2, kCoilSet, 77, 3);
    // A coil whose column-3 link does not reach it stays unmapped.
    grid.SimpleRung(12, 73, 3, kCoilNormal, 81, 2).Link(12, 3, 131);
    grid.SimpleRung(11, 73, 4, kCoilNormal, 81, 1);
    ASSERT_TRUE(Compile());
    EXPECT_EQ(net.MS[2], 1);
    EXPECT_EQ(net.QD[1], kNotDriven);
    // Line 0's coil finds the group of the node's output line below it; line 1's its own.
    LadderGrid g;
    g.SimpleRung(0, 73, 1, kCoilNormal, 81, 1).Link(0, 3, 141);
    g.Link(1, 3, 134).Coil(1, kCoilNormal, 81, 2);
    ASSERT_TRUE(CompileProgram(g.cells, net));
    EXPECT_EQ(net.QD[0], 0);
    EXPECT_EQ(net.QD[1], 0);
}

// The compile fails without a message of its own: the program check names
// the damaged coil, and the gate asks to verify the program.
TEST_F(CompilerTest, ACoilBeyondItsMapIsARunTimeFailure) {
    // Q5 lies beyond the QD table. The compile returns false without showing any message and
    // without writing the listing.
    grid.SimpleRung(0, 73, 1, kCoilNormal, 81, 5);  // Q5 does not exist
    EXPECT_FALSE(Compile());
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_FALSE(std::filesystem::exists(XTxtPath()));
}

TEST_F(CompilerTest, TheListingStopsAtTheSixtyFourthGroup) {
    // Seventy one-line rungs, all driving Q1.
    for (int line = 0; line < 70; ++line) grid.SimpleRung(line, 73, 1, kCoilNormal, 81, 1);
    ASSERT_TRUE(Compile());
    EXPECT_EQ(net.Or1Count, 70);
    const std::string text = ReadXTxt();
    // OR1 entries are listed up to number 63 only, while the AND1 section still reaches number 69,
    // so the cap applies to the OR1 section.
    EXPECT_NE(text.find("OR1 No:  63 "), std::string::npos);
    EXPECT_EQ(text.find("OR1 No:  64 "), std::string::npos);
    EXPECT_NE(text.find("AND1 No:  69 "), std::string::npos);
}

TEST_F(CompilerTest, DamagedGridsNeverCrash) {
    // A fixed seed makes every round reproducible.
    std::mt19937 rng(12345);
    // A mix of link codes, device and coil codes seen elsewhere in this file, and 16-bit extremes.
    const int16_t interesting[] = {128, 129, 130, 131, 133, 134, 135, 137, 139, 140, 141, 142, 143, 255, -1,
                                   0, 32767, -32768, 73, 99, 77, 103, 81, 84, 67, 88, 65, 80, 146, 148,
                                   149, 82, 83, 68, 210, 211, 273, 49};
    for (int round = 0; round < 300; ++round) {
        LadderGrid g;
        const int lines = 1 + static_cast<int>(rng() % 250);
        for (int i = 0; i < lines * kCellsPerLine; ++i) {
            g.cells[static_cast<std::size_t>(i)] =
                rng() % 4 == 0 ? static_cast<int16_t>(rng()) : interesting[rng() % std::size(interesting)];
        }
        for (auto& c : g.cells) {
            // Any 129, 130, 132 or 136 drawn is turned into 143, so the grids tested never hold
            // those four values.
            if (c == 129 || c == 130 || c == 132 || c == 136) c = 143;
        }
        // Results are ignored: each round only has to finish, for the compiler and for
        // MarkUsedBlocks on the same cells.
        CompileProgram(g.cells, net);
        LadderProgram prog;
        prog.LadderCells = g.cells;
        MarkUsedBlocks(prog);
    }
    SUCCEED();
}

TEST_F(CompilerTest, CompileAndVerifyGate) {
    ProgramErrorList errors;
    grid.SimpleRung(0, 73, 1, kCoilNormal, 81, 1);
    // The first field is false, so this is a warning row. With only warnings the gate returns
    // false and shows nothing.
    errors.Rows.push_back({false, 1, kLocationNone, 0, "a warning", "Warning", "001", "--"});
    EXPECT_FALSE(CompileAndVerify(grid.cells, net, errors));
    EXPECT_TRUE(messages.shown.empty());

    // A row whose first field is true is an error. The gate then returns true and shows one
    // Information box with an empty title.
    errors.Rows.push_back({true, 2, kLocationCoil, 0, "an error", "Error", "002", "Coil"});
    EXPECT_TRUE(CompileAndVerify(grid.cells, net, errors));
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text,
              "Few errors have been noticed while compiling the program. Please verify the program before proceeding.");
    EXPECT_EQ(messages.shown[0].icon, MsgIcon::Information);
    EXPECT_EQ(messages.shown[0].title, "");

    // A compile that fails shows its own message and then the gate's, with
    // the list empty as with error rows in it.
    LadderGrid empty;
    for (const ProgramErrorList& list : {ProgramErrorList{}, errors}) {
        messages.shown.clear();
        EXPECT_TRUE(CompileAndVerify(empty.cells, net, list));
        ASSERT_EQ(messages.shown.size(), 2u) << list.Rows.size() << " rows";
        // rfind with position 0 checks that the text starts with the error 50 message.
        EXPECT_EQ(messages.shown[0].text.rfind("Error Number: 50", 0), 0u);
        EXPECT_EQ(messages.shown[1].text,
                  "Few errors have been noticed while compiling the program. Please verify the program before proceeding.");
        EXPECT_EQ(messages.shown[1].icon, MsgIcon::Information);
    }
}

TEST_F(CompilerTest, TheProgramDocumentAndItsNetwork) {
    // Uses the global program document. Its ladder is saved here and restored at the end, because
    // later tests share it.
    ProgramModel& doc = Program();
    const auto saved = doc.Ladder;
    LadderGrid g;
    g.SimpleRung(3, 84, 2, kCoilNormal, 81, 1);
    doc.Ladder.LadderCells = g.cells;
    // The contact of family 84 number 2 sets bit 0 in byte 0 of timer 2's parameter row.
    MarkUsedBlocks();
    EXPECT_EQ(doc.Ladder.Blocks.TimerParams[1][0] & 1, 1);
    EXPECT_EQ(DeviceIdOfCell(3 * 12), 73);
    ProgramErrors().Rows.push_back({true, 4, kLocationCoil, 0, "x", "Error", "004", "Coil"});
    EXPECT_TRUE(CompileAndVerify());
    EXPECT_EQ(Network().RungStart[0], 3);
    EXPECT_EQ(Network().Or1Members[0], 73);
    ProgramErrors().Clear();
    messages.shown.clear();
    // With the global list cleared and a program that compiles, the gate returns false and shows
    // nothing.
    EXPECT_FALSE(CompileAndVerify());
    EXPECT_TRUE(messages.shown.empty());
    doc.Ladder = saved;
}

TEST_F(CompilerTest, RungFinder) {
    // A line with an up link and no open rung is passed over; a rung still
    // open after the last line is not counted.
    grid.Contact(0, 1, 73, 1, 135);
    grid.Contact(2, 1, 73, 2, 141);
    grid.Contact(3, 1, 73, 3, 131);
    grid.Contact(249, 1, 73, 4, 141);
    EXPECT_EQ(FindRungLines(grid.cells, net), 1);
    EXPECT_EQ(net.RungStart[0], 2);
    EXPECT_EQ(net.RungEnd[0], 3);
}

}  // namespace
}  // namespace taleron
