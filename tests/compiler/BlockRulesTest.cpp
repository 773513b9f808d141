// Coil assignments, timers, counters and compare blocks: each case is a small
// program and the rows its rule gives.
#include <gtest/gtest.h>

#include <functional>

#include "compiler/LadderBuilder.h"

namespace taleron {
namespace {

using namespace taleron::testing;
using Rows = std::vector<std::string>;

// The coil assignments of every family that has coils.
void CheckAllCoilAssignments(const ProgramModel& doc, ProgramErrorList& list) {
    // Per family, the second value is the last element counted from zero: the last case below
    // expects W4 with 3 and M64 with 63 to be reported, while Q5 and M65 give no row.
    for (auto [letter, max] : {std::pair{'Q', 3}, {'U', 3}, {'V', 3}, {'W', 3}, {'M', 63}})
        CheckCoilAssignments(doc, list, int16_t(letter), int16_t(max));
}

TEST(CoilAssignments, Cases) {
    const RuleCase cases[] = {
        {"contact without coil: one row per contact",
         [](LadderBuilder& b) { b.Rung(3, 'Q', 1, kCoilNormal, 'M', 1).Rung(8, 'Q' + 26, 1, kCoilNormal, 'M', 2); },
         {"003|Contact - 1|Coil Q1 should be defined, since it is used as a contact",
          "008|Contact - 1|Coil Q1 should be defined, since it is used as a contact"}},
        {"a reset coil alone removes the contact rows but is improper",
         [](LadderBuilder& b) {
             b.Rung(3, 'Q', 1, kCoilNormal, 'M', 1).Rung(8, 'Q', 1, kCoilNormal, 'M', 2);
             b.CoilLine(20, kCoilReset, 'Q', 1);
         },
         {"--|--|Coil Q1 Set/ Reset Improper"}},
        {"set and reset", [](LadderBuilder& b) { b.CoilLine(1, kCoilSet, 'M', 5).CoilLine(2, kCoilReset, 'M', 5); }, {}},
        {"two sets and a reset",
         [](LadderBuilder& b) {
             // Set and reset must pair one to one: the extra set makes the pair improper even
             // though a reset is present.
             b.CoilLine(1, kCoilSet, 'M', 5).CoilLine(2, kCoilSet, 'M', 5).CoilLine(3, kCoilReset, 'M', 5);
         },
         {"--|--|Coil M5 Set/ Reset Improper"}},
        {"set alone", [](LadderBuilder& b) { b.CoilLine(1, kCoilSet, 'V', 2); }, {"--|--|Coil V2 Set/ Reset Improper"}},
        {"direct and pulse",
         [](LadderBuilder& b) { b.CoilLine(1, kCoilNormal, 'M', 5).CoilLine(2, kCoilPulse, 'M', 5); },
         {"--|--|Coil M5 is assigned in multiple ways"}},
        {"pulse and set",
         [](LadderBuilder& b) { b.CoilLine(1, kCoilPulse, 'U', 1).CoilLine(2, kCoilSet, 'U', 1); },
         {"--|--|Coil U1 is assigned in multiple ways"}},
        {"two pulses",
         [](LadderBuilder& b) { b.CoilLine(1, kCoilPulse, 'M', 5).CoilLine(2, kCoilPulse, 'M', 5); },
         {"--|--|Coil M5 is assigned more than once"}},
        {"two direct and a set: only the first rule that applies",
         [](LadderBuilder& b) {
             // Both "more than once" and "multiple ways" could apply here. Only the first is
             // expected, so the checks stop at the first rule that matches a coil.
             b.CoilLine(1, kCoilNormal, 'Q', 4).CoilLine(2, kCoilNormal, 'Q', 4).CoilLine(3, kCoilSet, 'Q', 4);
         },
         {"--|--|Coil Q4 is assigned more than once"}},
        {"last elements of each family are checked, the next ones are not",
         [](LadderBuilder& b) {
             // The expected rows list W4 before M64, although M64 sits in column 1. Row order
             // follows the family loop in CheckAllCoilAssignments, where W comes before M, and not
             // the column.
             b.Contact(1, 1, 'M', 64).Contact(1, 2, 'W' + 26, 4).Contact(1, 3, 'M', 65);
             b.Contact(2, 1, 'Q', 5);
         },
         {"001|Contact - 2|Coil W4 should be defined, since it is used as a contact",
          "001|Contact - 1|Coil M64 should be defined, since it is used as a contact"}},
    };
    // Each case's program goes through CheckAllCoilAssignments, and the rows it produces are
    // compared with the case's expected rows.
    RunCases(CheckAllCoilAssignments, cases);
}

TEST(TimerRules, Cases) {
    // Writes the four preset digits of timer t (1-based) into bytes 3 to 6 of its parameter row.
    // The setup passed to RunCases below uses it to give every timer a nonzero preset first.
    auto preset = [](LadderBuilder& b, int t, std::array<int, 4> d) {
        for (int i = 0; i < 4; ++i) b.doc.Ladder.Blocks.TimerParams[t - 1][3 + i] = uint8_t(d[i]);
    };
    const RuleCase cases[] = {
        {"contacts without trigger: one row at the first",
         [](LadderBuilder& b) {
             b.Rung(7, 'T', 3, kCoilNormal, 'M', 1).Rung(4, 'T' + 26, 3, kCoilNormal, 'M', 2);
             b.Contact(9, 2, 'T', 3);
         },
         {"004|Contact - 1|Timer T3 must have Trigger input in Coil column"}},
        {"reset coil only", [](LadderBuilder& b) { b.CoilLine(1, kCoilReset, 'T', 6); },
         {"--|--|Timer T6 must have Trigger input in Coil column"}},
        {"zero preset 1 even with preset 2 set",
         [&](LadderBuilder& b) {
             // This timer gets a trigger coil so that only the preset check can fail.
             b.CoilLine(1, kCoilTrigger, 'T', 2);
             preset(b, 2, {0, 0, 0, 0});
             // Byte 8 is made nonzero, yet the row is still expected. Only bytes 3 to 6 decide
             // whether the preset counts as zero.
             b.doc.Ladder.Blocks.TimerParams[1][8] = 5;
         },
         {"--|--|Timer T2 must have non-zero Preset Time"}},
        {"preset 000.1 is enough",
         [&](LadderBuilder& b) { b.CoilLine(1, kCoilTrigger, 'T', 2); preset(b, 2, {0, 0, 0, 1}); }, {}},
        {"two triggers and two resets",
         [&](LadderBuilder& b) {
             // The preset is nonzero, so only the two duplicate rows appear, with the trigger row
             // before the reset row.
             b.CoilLine(1, kCoilTrigger, 'T', 16).CoilLine(2, kCoilTrigger, 'T', 16);
             b.CoilLine(3, kCoilReset, 'T', 16).CoilLine(4, kCoilReset, 'T', 16);
             preset(b, 16, {0, 1, 0, 0});
         },
         {"--|--|Timer T16 Trigger is used more than then once", "--|--|Timer T16 Reset is used more than then once"}},
        {"zero preset on two trigger lines: a row for each, in line order",
         [&](LadderBuilder& b) {
             b.CoilLine(5, kCoilTrigger, 'T', 1).CoilLine(2, kCoilTrigger, 'T', 4).CoilLine(9, kCoilTrigger, 'T', 1);
             preset(b, 1, {0, 0, 0, 0});
             // T4's preset digit is nonzero, so T4 gives no row even though its trigger line comes
             // first.
             preset(b, 4, {1, 0, 0, 0});
         },
         {"--|--|Timer T1 must have non-zero Preset Time", "--|--|Timer T1 must have non-zero Preset Time",
          "--|--|Timer T1 Trigger is used more than then once"}},
        {"unit digits above 2 in used timers; unused timers pass",
         [&](LadderBuilder& b) {
             // Sets byte 0 (flags) and byte 1 (unit value) of timer t. Timers whose flags are 1
             // are checked: 0x0A fails on its low nibble, and 0xB1 and 0x93 fail on their high
             // nibble. T7 has flags 0, so its 0xFF passes.
             auto units = [&](int t, int flags, int value) {
                 b.doc.Ladder.Blocks.TimerParams[t - 1][0] = uint8_t(flags);
                 b.doc.Ladder.Blocks.TimerParams[t - 1][1] = uint8_t(value);
             };
             units(2, 1, 0x0A);
             units(5, 1, 0xB1);
             units(7, 0, 0xFF);
             units(9, 1, 0x93);
         },
         {"--|--|Damaged parameters in Timer T2", "--|--|Damaged parameters in Timer T5",
          "--|--|Damaged parameters in Timer T9"}},
        {"older numbering in the trigger coil",
         [&](LadderBuilder& b) {
             // The coil's number cell is overwritten after the line is built. The expected row
             // names T3, so 49 + 2 is read as timer 3, and the preset check follows that number
             // rather than the T1 given to CoilLine.
             b.CoilLine(1, kCoilTrigger, 'T', 1).At(1, kCoilNumberOffset) = 49 + 2;
             preset(b, 3, {0, 0, 0, 0});
         },
         {"--|--|Timer T3 must have non-zero Preset Time"}},
    };
    // This setup runs before every case: each of the 16 timers gets digit 3 set to 1, so only a
    // case's own preset calls can leave a zero preset.
    RunCases(CheckTimers, cases, [&](LadderBuilder& b) {
        for (int t = 1; t <= 16; ++t) preset(b, t, {0, 0, 1, 0});
    });
}

TEST(CounterRules, Cases) {
    const RuleCase cases[] = {
        {"counted and read", [](LadderBuilder& b) { b.CoilLine(1, kCoilCount, 'C', 1).Rung(2, 'C', 1, kCoilNormal, 'Q', 1); }, {}},
        {"read without count coil, at the first contact",
         [](LadderBuilder& b) { b.Rung(6, 'C' + 26, 2, kCoilNormal, 'Q', 1).Rung(8, 'C', 2, kCoilNormal, 'Q', 2); },
         {"006|Contact - 1|Counter C2 must have Count input in Coil column"}},
        {"direction coil only", [](LadderBuilder& b) { b.CoilLine(1, kCoilDirection, 'C', 9); },
         {"--|--|Counter C9 must have Count input in Coil column"}},
        {"two of every coil",
         [](LadderBuilder& b) {
             for (int l = 1; l <= 6; ++l)
                 b.CoilLine(l, l <= 2 ? kCoilCount : l <= 4 ? kCoilReset : kCoilDirection, 'C', 16);
         },
         {"--|--|Counter C16 Count Input is used more than then once",
          "--|--|Counter C16 Reset is used more than then once",
          "--|--|Counter C16 Direction is used more than then once"}},
    };
    RunCases(CheckCounters, cases);
}

TEST(CompareRules, Cases) {
    // Block p: flags and counters a, b (1-based).
    auto block = [](LadderBuilder& b, int p, bool constant, int a, int c2) {
        // Compare blocks are indexed from zero, while p is 1-based.
        auto& f = b.doc.Ladder.Blocks.CompareParams[p - 1];
        // Byte 0 is 0x88 in constant mode and 0x80 otherwise.
        f[0] = uint8_t(constant ? 0x88 : 0x80);
        // Byte 6 packs both counters zero-based, the first in the low nibble and the second in the
        // high nibble. For example, a = 1 and c2 = 2 give 0x10, the value written by hand in the
        // languages test.
        f[6] = uint8_t((a - 1) | ((c2 - 1) << 4));
    };
    const RuleCase cases[] = {
        {"two driven counters",
         [&](LadderBuilder& b) {
             block(b, 1, false, 1, 2);
             b.Rung(1, 'P', 1, kCoilNormal, 'Q', 1).CoilLine(2, kCoilCount, 'C', 1).CoilLine(3, kCoilCount, 'C', 2);
         },
         {}},
        {"constant mode: never the same-counter row, second counter not checked",
         [&](LadderBuilder& b) {
             // In constant mode, equal counters give no "same" row. Only the first counter must be
             // driven, and here it is driven by C3's reset coil.
             block(b, 2, true, 3, 3);
             b.Rung(1, 'P' + 26, 2, kCoilNormal, 'Q', 1).CoilLine(2, kCoilReset, 'C', 3);
         },
         {}},
        {"a reset coil drives the counter",
         [&](LadderBuilder& b) {
             block(b, 1, false, 1, 2);
             // Reset and direction coils count as driving their counter, just as count coils do.
             b.Rung(1, 'P', 1, kCoilNormal, 'Q', 1).CoilLine(2, kCoilReset, 'C', 1).CoilLine(3, kCoilDirection, 'C', 2);
         },
         {}},
        {"same counters, undriven: three rows",
         [&](LadderBuilder& b) {
             // Both counter positions hold counter 5, and neither has a coil. This gives the
             // "same" row at the contact plus one "must be defined" row per position, both naming
             // Counter5.
             block(b, 4, false, 5, 5);
             b.Rung(7, 'P', 4, kCoilNormal, 'Q', 1);
         },
         {"007|Contact - 1|Parameters of compare counter P4 must not be same",
          "007|--|Parameters of compare counter P4, Counter5, must be defined in Coil column",
          "007|--|Parameters of compare counter P4, Counter5, must be defined in Coil column"}},
        {"second contact on a line with an undriven second counter",
         [&](LadderBuilder& b) {
             // P1 uses counters 1 and 2, and P3 uses counters 1 and 7. Only counter 7 lacks a
             // coil.
             block(b, 1, false, 1, 2);
             block(b, 3, false, 1, 7);
             b.Rung(2, 'P', 1, kCoilNormal, 'Q', 1).Contact(2, 2, 'P', 3);
             b.CoilLine(3, kCoilCount, 'C', 1).CoilLine(4, kCoilCount, 'C', 2);
         },
         {"002|--|Parameters of compare counter P3, Counter7, must be defined in Coil column"}},
    };
    RunCases(CheckCompareCounters, cases);
}

// The Portuguese texts of these rules; Polish gets the English ones.
TEST(BlockRules, Languages) {
    // One program that makes each rule give at least one row, so that every text is seen in each
    // language.
    LadderBuilder b;
    b.Rung(1, 'Q', 2, kCoilNormal, 'M', 1).CoilLine(2, kCoilSet, 'M', 1);  // Q2 without coil; M1 in two ways
    b.CoilLine(3, kCoilReset, 'T', 1).CoilLine(4, kCoilReset, 'T', 1);   // T1: no trigger, two resets
    b.CoilLine(5, kCoilDirection, 'C', 1).CoilLine(6, kCoilDirection, 'C', 1);
    // Compare block 1 is filled by hand with the same layout the block helper writes.
    auto& p = b.doc.Ladder.Blocks.CompareParams[0];
    p[0] = 0x80;
    p[6] = 0x10;  // counters 1 and 2; 2 has no coil
    b.Rung(7, 'P', 1, kCoilNormal, 'M', 2).CoilLine(8, kCoilPulse, 'M', 3).CoilLine(9, kCoilPulse, 'M', 3);
    b.CoilLine(10, kCoilSet, 'M', 4);
    // Runs the checks in a fixed order. The expected rows follow that order, coil rows first and
    // compare rows last.
    auto all = [&] {
        ProgramErrorList list;
        CheckCoilAssignments(b.doc, list, 'Q', 3);
        CheckCoilAssignments(b.doc, list, 'M', 63);
        CheckTimers(b.doc, list);
        CheckCounters(b.doc, list);
        CheckCompareCounters(b.doc, list);
        return RowsOf(list);
    };
    const Rows english = {
        "001|Contact - 1|Coil Q2 should be defined, since it is used as a contact",
        "--|--|Coil M1 is assigned in multiple ways",
        "--|--|Coil M3 is assigned more than once",
        "--|--|Coil M4 Set/ Reset Improper",
        "--|--|Timer T1 must have Trigger input in Coil column",
        "--|--|Timer T1 Reset is used more than then once",
        "--|--|Counter C1 must have Count input in Coil column",
        "--|--|Counter C1 Direction is used more than then once",
        "007|--|Parameters of compare counter P1, Counter2, must be defined in Coil column",
    };
    const Rows portuguese = {
        "001|Contato - 1|Bobina Q2 deve ser definido já que é usado como contato.",
        "--|--|Bobina M1 atribuída de várias maneiras",
        "--|--|Bobina M3 atribuída mais de uma vez",
        "--|--|Bobina  M4 armada / definição / reiniciar imprópria",
        "--|--|Temporizador - T1 deve ter acionador da conta na coluna da bobina",
        "--|--|O reiniciar do temporizador T1 está sendo usado mais de uma vez",
        "--|--|Contador C1 deve ter a entrada da conta na coluna da bobina",
        "--|--|Contador C1  Direção está sendo usada mais de uma vez",
        "007|--|Parâmetro do Comparando Blocos de contato P1, Contador C2 deve ter a entrada da "
        "conta na coluna da bobina",
    };
    // Compares the rows of all with the English and Portuguese lists. Per the heading above, the
    // Polish rows are expected to match the English ones.
    ExpectRowsInLanguages(all, english, portuguese);
}

}  // namespace
}  // namespace taleron
