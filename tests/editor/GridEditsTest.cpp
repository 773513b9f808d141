// Placing with automatic wiring, releasing element data, and the element and
// line operations on the grid.
#include <gtest/gtest.h>

#include "editor/ElementData.h"
#include "editor/GridEdits.h"
#include "sim/SimulationState.h"

namespace taleron {
namespace {

// Copies the 12 cells of one line into ints so a whole line compares against a literal table row.
std::vector<int> Line(const ProgramModel& doc, int line) {
    return std::vector<int>(doc.Ladder.LadderCells.begin() + line * 12,
                            doc.Ladder.LadderCells.begin() + line * 12 + 12);
}

TEST(GridEditsTest, WiringWalkOfContactsAndCoils) {
    struct Case {
        const char* name;
        bool coil;
        int offset;
        int code, number;
        std::vector<int> before;  // empty: an empty line
        std::vector<int> after;
    };
    const std::vector<int> E(12, 128);
    Case cases[] = {
        {"contact, first column", false, 0, 'I', 210, E,
         {73, 210, 129, 128, 128, 128, 128, 128, 128, 128, 128, 128}},
        {"contact, second column", false, 3, 'I', 211, E,
         {128, 128, 133, 73, 211, 129, 128, 128, 128, 128, 128, 128}},
        {"contact, third column", false, 6, 'I', 212, E,
         {128, 128, 133, 133, 133, 133, 73, 212, 129, 128, 128, 128}},
        {"contact, third column beside a contact", false, 6, 'I', 212,
         {128, 128, 128, 74, 210, 128, 128, 128, 128, 128, 128, 128},
         {128, 128, 128, 74, 210, 133, 73, 212, 129, 128, 128, 128}},
        {"contact, third column under an up link", false, 6, 'I', 212,
         {128, 128, 128, 128, 128, 130, 128, 128, 128, 128, 128, 128},
         {128, 128, 128, 128, 128, 134, 73, 212, 129, 128, 128, 128}},
        {"coil in an empty line", true, 10, 'Q', 210, E,
         {128, 128, 133, 133, 133, 133, 133, 133, 133, 148, 81, 210}},
        {"coil beside a third contact", true, 10, 'T', 212,
         {73, 210, 129, 128, 128, 128, 99, 211, 128, 128, 128, 128},
         {73, 210, 129, 128, 128, 128, 99, 211, 133, 84, 84, 212}},
        {"parallel coil", true, 10, 'C', 210,
         {128, 128, 128, 128, 128, 128, 128, 128, 130, 128, 128, 128},
         {128, 128, 128, 128, 128, 128, 128, 128, 134, 67, 67, 210}},
    };
    for (const auto& c : cases) {
        ProgramModel doc;
        const auto& before = c.before;
        for (int i = 0; i < 12; ++i) doc.Cell(4, i) = static_cast<int16_t>(before[i]);
        // The last argument of PlaceCoil is the category, picked from the code: 3 for Q, 1 for T
        // and 2 otherwise.
        PlaceResult r = c.coil ? PlaceCoil(doc, 48 + c.offset, c.code, c.number, c.code == 'Q' ? 3 : c.code == 'T' ? 1 : 2)
                               : PlaceContact(doc, 48 + c.offset, c.code, c.number);
        EXPECT_TRUE(r.placed) << c.name;
        EXPECT_EQ(Line(doc, 4), c.after) << c.name;
        EXPECT_EQ(Line(doc, 3), E) << c.name;
        // Every coil case may scroll except the parallel coil.
        if (c.coil) EXPECT_EQ(r.mayScroll, std::string(c.name) != "parallel coil") << c.name;
    }
}

TEST(GridEditsTest, WhatMayNotBePlacedIsNot) {
    ProgramModel doc;
    // 'X' is accepted as a coil further down but refused here as a contact.
    EXPECT_FALSE(PlaceContact(doc, 0, 'X', 210).placed);
    for (int category : {kCategoryInputs, kCategoryAnalog, kCategoryTimeSwitches, kCategoryZKeys, kCategoryCompare})
        EXPECT_FALSE(PlaceCoil(doc, 10, 'I', 210, category).placed) << category;
    EXPECT_EQ(Line(doc, 0), std::vector<int>(12, 128));
    // A soft text coil blanks its message, even when it was placed before.
    doc.Ladder.SoftText[2].fill('A');
    EXPECT_TRUE(PlaceCoil(doc, 10, 'X', 212, kCategorySoftText).placed);
    EXPECT_EQ(doc.Cell(0, 9), kCoilNormal);
    for (auto ch : doc.Ladder.SoftText[2]) EXPECT_EQ(ch, ' ');
}

TEST(GridEditsTest, ReleaseOnlyWhenTheElementLeavesTheProgram) {
    ConnectSimulationToDocument();  // as start-up does: the counter values go too
    ProgramModel doc;
    // 5 * 12 + 10 is column 10 of line index 5, and the number 212 makes it T3, index 2 in the
    // timer tables.
    PlaceCoil(doc, 5 * 12 + 10, 'T', 212, kCategoryTimers);   // T3 coil on line 6
    // Adding 26 to the letter gives its normally closed contact, the same step
    // SetContactNormallyClosed takes from 'A' to 91.
    PlaceContact(doc, 9 * 12, 'T' + 26, 212);                 // negated T3 contact on line 10
    doc.Ladder.Blocks.TimerParams[2][2] = 7;
    doc.Comments.TimerComments[2] = "delay";
    DeleteElementCells(doc, 9 * 12, false);  // the coil still uses T3
    EXPECT_EQ(doc.Ladder.Blocks.TimerParams[2][2], 7);
    EXPECT_EQ(doc.Comments.TimerComments[2], "delay");
    DeleteElementCells(doc, 5 * 12 + 10, true);  // the last one
    // Once no cell uses T3, its parameters return to 0 and its comment empties.
    EXPECT_EQ(doc.Ladder.Blocks.TimerParams[2][2], 0);
    EXPECT_EQ(doc.Comments.TimerComments[2], "");
    // The coil's kind cell in column 9 is cleared along with the element.
    EXPECT_EQ(Line(doc, 5)[9], 128);

    // Re-placing the same element with the other polarity keeps its data.
    PlaceContact(doc, 0, 'C', 214);
    doc.Ladder.Blocks.CounterParams[4][5] = 9;
    // The counter's running value lives in the simulation state that was tied to the document at
    // the start of the test.
    Simulation().CounterValue[4] = 3;
    PlaceContact(doc, 0, 'C' + 26, 214);
    EXPECT_EQ(doc.Ladder.Blocks.CounterParams[4][5], 9);
    // Another element in its place releases it, counter values included.
    PlaceContact(doc, 0, 'I', 210);
    EXPECT_EQ(doc.Ladder.Blocks.CounterParams[4][5], 0);
    EXPECT_EQ(Simulation().CounterValue[4], 0);

    // The release table: defaults per family.
    struct Case {
        int code;
        std::function<bool(const ProgramModel&)> reset;
    } cases[] = {
        {'A', [](const ProgramModel& d) {
             auto a = d.Ladder.Blocks.AnalogParams[0];
             return a[0] == 0 && a[1] == 0 && a[2] == 128 && a[3] == 128 && a[4] == 0 && a[5] == 5;
         }},
        {'P', [](const ProgramModel& d) { return d.Ladder.Blocks.CompareParams[0][0] == 128 && d.Ladder.Blocks.CompareParams[0][6] == 0; }},
        {kTimeSwitchClosedCode, [](const ProgramModel& d) { return d.Ladder.Blocks.ClockParams[0][3] == 0; }},
        {'X', [](const ProgramModel& d) { return d.Ladder.SoftText[0][0] == 0 && d.Ladder.SoftTextUsed[0] == 0; }},
    };
    for (const auto& c : cases) {
        ProgramModel d;
        for (auto& a : d.Ladder.Blocks.AnalogParams) a.fill(5);
        for (auto& p : d.Ladder.Blocks.CompareParams) p.fill(5);
        for (auto& k : d.Ladder.Blocks.ClockParams) k.fill(5);
        d.Ladder.SoftText[0].fill('Z');
        d.Ladder.SoftTextUsed[0] = 1;
        d.Cell(0, 0) = static_cast<int16_t>(c.code);
        d.Cell(0, 1) = 210;
        // Find returns the comment slot for a code and number, here index 0 of the family since
        // the number is 210.
        d.Comments.Find(c.code, 210)->assign("x");
        ClearElementData(d, 0);
        EXPECT_TRUE(c.reset(d)) << c.code;
        EXPECT_EQ(*d.Comments.Find(c.code, 210), "") << c.code;
    }
    // Wires, empty slots and numbers outside the family release nothing.
    ProgramModel d;
    d.Comments.AuxRelayComments[0] = "keep";
    d.Cell(0, 0) = 'M';
    d.Cell(0, 1) = 500;
    ClearElementData(d, 0);
    d.Cell(0, 0) = kWireCell;
    ClearElementData(d, 0);
    // Neither the M cell with number 500 nor the wire cell touches the aux relay comment at index
    // 0.
    EXPECT_EQ(d.Comments.AuxRelayComments[0], "keep");
}

TEST(GridEditsTest, TogglesAndConnections) {
    ProgramModel doc;
    // Pairs of open and closed codes: letters move by 26, and 99 is already the closed form of
    // 'I', so it opens to 73. 133 is left alone both ways.
    const std::pair<int, int> closed[] = {{'A', 91}, {'Z', 116}, {146, 156}, {99, 99}, {133, 133}};
    for (auto [from, to] : closed) {
        doc.Cell(0, 0) = static_cast<int16_t>(from);
        SetContactNormallyClosed(doc, 0);
        EXPECT_EQ(doc.Cell(0, 0), to) << from;
        SetContactNormallyOpen(doc, 0);
        EXPECT_EQ(doc.Cell(0, 0), from == 99 ? 73 : from) << from;
    }
    PlaceContact(doc, 12 * 3 + 3, 'C', 214);
    PlaceConnectionCells(doc, 12 * 3 + 3);
    EXPECT_EQ(doc.Cell(3, 3), kWireCell);
    // A vertical link goes with both of its halves.
    doc.Cell(2, 5) = 128 + kLinkDown + kLinkLeft;
    doc.Cell(3, 5) = 128 + kLinkUp + kLinkRight;
    DeleteConnectionCell(doc, 2 * 12 + 5);
    EXPECT_EQ(doc.Cell(2, 5), 128);
    EXPECT_EQ(doc.Cell(3, 5), 128 + kLinkRight);
}

TEST(GridEditsTest, LineDeleteAndInsertAtBothEnds) {
    ProgramModel doc;
    // Every line gets a coil whose number tracks the line and a comment naming it, so each shift
    // can be traced.
    for (int line = 0; line < kLadderLines; ++line) {
        doc.Cell(line, 9) = kCoilNormal;
        doc.Cell(line, 10) = 'M';
        doc.Cell(line, 11) = static_cast<int16_t>(210 + line % 64);
        doc.LineComments[line] = "line " + std::to_string(line + 1);
    }
    doc.Cell(1, 2) = 128 + kLinkUp;
    DeleteLineCells(doc, 0);
    EXPECT_EQ(doc.Cell(0, 11), 211);
    EXPECT_EQ(doc.Cell(0, 2), 128);  // no up link on the first line
    EXPECT_EQ(doc.LineComments[0], "line 2");
    // The freed last line is filled with empty cells and its comment is cleared.
    EXPECT_EQ(Line(doc, 249), std::vector<int>(12, 128));
    EXPECT_EQ(doc.LineComments[249], "");
    EXPECT_FALSE(LastLineUsed(doc));

    // Inserting at position 0 pushes every line down one, so the marker with number 211 moves back
    // to index 1.
    InsertLineCells(doc, 0);
    EXPECT_EQ(Line(doc, 0), std::vector<int>(12, 128));
    EXPECT_EQ(doc.Cell(1, 11), 211);
    EXPECT_EQ(doc.LineComments[1], "line 2");
    EXPECT_EQ(doc.LineComments[0], "");
    doc.Cell(249, 0) = 'I';
    EXPECT_TRUE(LastLineUsed(doc));
    // Inserting at the start of the last line, position 2988, leaves that line empty; the 'I' set
    // on it just before is gone.
    InsertLineCells(doc, 249 * 12);
    EXPECT_EQ(Line(doc, 249), std::vector<int>(12, 128));
    DeleteLineCells(doc, 249 * 12);
    EXPECT_EQ(Line(doc, 249), std::vector<int>(12, 128));
    DeleteLineCells(doc, 7);  // not a line start: nothing happens
    EXPECT_EQ(doc.Cell(1, 11), 211);
}

}  // namespace
}  // namespace taleron
