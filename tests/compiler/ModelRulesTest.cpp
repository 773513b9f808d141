// Model, extension-module, time-switch, analog and soft text rules.
#include <gtest/gtest.h>

#include <functional>

#include "compiler/LadderBuilder.h"

namespace taleron {
namespace {

using namespace taleron::testing;
using Rows = std::vector<std::string>;

// Each case pairs a name, a lambda that fills a LadderBuilder and the rows CheckExtensionModules
// should give, each written as line|location|text with the line in three digits.
TEST(ExtensionModuleRules, Cases) {
    RunCases(CheckExtensionModules,
             {
                 {"module A missing: first contact and first coil",
                  [](LadderBuilder& b) {
                      // The three flags stand for modules A, B and C in that order, so {0, 1, 1}
                      // leaves only module A missing.
                      b.doc.ExtModulePresent = {0, 1, 1};
                      b.Rung(4, 'J', 1, kCoilNormal, 'Q', 1).Rung(9, 'J', 1, kCoilNormal, 'Q', 2);
                      b.CoilLine(6, kCoilNormal, 'U', 2).CoilLine(7, kCoilNormal, 'U', 3);
                  },
                  {"004|Contact - 1|Extension Module A should be selected in Configuration",
                   "006|Coil|Extension Module A should be selected in Configuration"}},
                 {"module C missing, found by a negated output contact in slot 3",
                  [](LadderBuilder& b) {
                      b.doc.ExtModulePresent = {1, 1, 0};
                      b.Contact(2, 3, 'W' + 26, 4).Contact(3, 1, 'K', 2);
                  },
                  {"002|Contact - 3|Extension Module C should be selected in Configuration"}},
                 {"all configured", [](LadderBuilder& b) { b.Contact(2, 3, 'W', 4).CoilLine(3, kCoilNormal, 'V', 1); }, {}},
             });
}

TEST(ModelRules, Cases) {
    auto program = [](LadderBuilder& b, int model) {
        b.doc.ModelIndex = int16_t(model);
        b.Contact(1, 1, 'A', 1).Contact(1, 2, 'A' + 26, 2).Contact(3, 1, 'Z', 1).Contact(4, 2, 'Z' + 26, 4);
        b.CoilLine(5, kCoilNormal, 'X', 1).CoilLine(6, kCoilReset, 'X', 1);
    };
    RunCases(CheckModelRestrictions,
             {
                 {"AC display model", [&](LadderBuilder& b) { program(b, 0); },
                  {"001|Contact - 1|Analog functions are not permitted in AC model",
                   "001|Contact - 2|Analog functions are not permitted in AC model"}},
                 {"DC display model", [&](LadderBuilder& b) { program(b, 1); }, {}},
                 {"AC LED model", [&](LadderBuilder& b) { program(b, 2); },
                  {"001|Contact - 1|Analog functions are not permitted in AC model",
                   "001|Contact - 2|Analog functions are not permitted in AC model",
                   "005|Coil|Soft Text Message functions are not permitted in LED model",
                   "006|Coil|Soft Text Message functions are not permitted in LED model",
                   "003|Contact - 1|Z-keys functions are not permitted in LED model",
                   "004|Contact - 2|Z-keys functions are not permitted in LED model"}},
                 {"DC LED model", [&](LadderBuilder& b) { program(b, 3); },
                  {"005|Coil|Soft Text Message functions are not permitted in LED model",
                   "006|Coil|Soft Text Message functions are not permitted in LED model",
                   "003|Contact - 1|Z-keys functions are not permitted in LED model",
                   "004|Contact - 2|Z-keys functions are not permitted in LED model"}},
                 {"inputs 7 and 8 in the older numbering on a DC model",
                  [](LadderBuilder& b) {
                      b.Contact(2, 2, 'I', 7).Contact(2, 3, 'L' + 26, 8);  // current numbering: fine
                      b.At(3, 0) = 'J';
                      b.At(3, 1) = 55;
                  },
                  {"003|Contact - 1|Digital inputs 7 and 8 are not available in this model"}},
             });
}

TEST(ClockAndAnalogRules, Cases) {
    auto clock = [](LadderBuilder& b, int t, int flags, int from, int to) {
        auto& p = b.doc.Ladder.Blocks.ClockParams[t - 1];
        p[0] = uint8_t(flags);
        p[1] = uint8_t(from);
        p[2] = uint8_t(to);
    };
    // Traced from the cases: bit 0 of the flags byte marks a switch as used (flags 1 and 3 are
    // checked, 0 and 2 are not), weekdays run 1 to 7 with 7 as Sunday, a to-weekday of 0 passes
    // when a from-weekday is set, and an unused block is not checked even with damaged days.
    RunCases(CheckClockDays, {
                                 {"unused without days", [&](LadderBuilder& b) { clock(b, 1, 2, 0, 0); }, {}},
                                 {"used, from-weekday only", [&](LadderBuilder& b) { clock(b, 1, 1, 3, 0); }, {}},
                                 {"used without days", [&](LadderBuilder& b) { clock(b, 16, 3, 0, 0); },
                                  {"--|--|At Least one Block of CLOCK - 16 must have days defined"}},
                                 {"Sunday is the last weekday", [&](LadderBuilder& b) { clock(b, 2, 1, 7, 7); }, {}},
                                 {"used, to-weekday beyond Sunday", [&](LadderBuilder& b) { clock(b, 3, 1, 1, 8); },
                                  {"--|--|Damaged days data in Block of CLOCK - 3"}},
                                 {"used, from-weekday beyond Sunday", [&](LadderBuilder& b) { clock(b, 4, 1, 200, 2); },
                                  {"--|--|Damaged days data in Block of CLOCK - 4"}},
                                 {"unused, damaged", [&](LadderBuilder& b) { clock(b, 5, 0, 1, 9); }, {}},
                             });
    auto analog = [](LadderBuilder& b, int a, int flags, int inputs) {
        auto& p = b.doc.Ladder.Blocks.AnalogParams[a - 1];
        p[0] = uint8_t(flags);
        p[3] = uint8_t(inputs);
    };
    // Only the used flag with 0x12 in byte 3 gives a row; the same byte with flags 0 gives none.
    // The row names the block A12 from its 1-based number.
    RunCases(CheckAnalogParams,
             {
                 {"V2 with V2", [&](LadderBuilder& b) { analog(b, 12, 1, 0x12); },
                  {"--|--|Parameters must not be same for Analog Function A12"}},
                 {"V2 with V2, unused", [&](LadderBuilder& b) { analog(b, 12, 0, 0x12); }, {}},
                 {"V1 with the reference", [&](LadderBuilder& b) { analog(b, 1, 1, 0x80); }, {}},
                 {"V2 with V3", [&](LadderBuilder& b) { analog(b, 1, 1, 0x22); }, {}},
             });
}

TEST(SoftTextRules, Cases) {
    RunCases(CheckTextBlocks,
             {
                 {"two enables and two resets",
                  [](LadderBuilder& b) {
                      for (int l = 1; l <= 4; ++l) b.CoilLine(l, l <= 2 ? kCoilNormal : kCoilReset, 'X', 2);
                  },
                  {"--|--|Text X2 Trigger Input is used more than then once",
                   "--|--|Text X 2 Reset is used more than then once"}},
                 {"timer field for a timer nowhere in the program: once per coil line",
                  [](LadderBuilder& b) {
                      // X1 has two coil lines and the expected row comes twice: the reference
                      // check runs once for each coil line of the message.
                      b.CoilLine(1, kCoilNormal, 'X', 1).CoilLine(2, kCoilReset, 'X', 1);
                      // A field starts with 96, then its kind (1 a timer, 2 a counter, as the rows
                      // show), the block number and a byte that picks the value shown; T5 is used
                      // nowhere in the grid.
                      b.Text(1, 0, {96, 1, 5, 1});
                  },
                  {"--|--|Soft Text Message  X1 contain  PV data for Timer T5",
                   "--|--|Soft Text Message  X1 contain  PV data for Timer T5"}},
                 {"referenced blocks present as a contact or a coil",
                  [](LadderBuilder& b) {
                      b.CoilLine(1, kCoilNormal, 'X', 1).Rung(2, 'T' + 26, 5, kCoilCount, 'C', 3);
                      b.Text(1, 0, {96, 1, 5, 2, 32}).Text(1, 12, {96, 2, 3, 0, 32, 32});
                  },
                  {}},
                 {"a message without coil is not looked at for references",
                  [](LadderBuilder& b) { b.Text(3, 0, {96, 2, 9, 0}); }, {}},
                 {"labels of timer and counter fields",
                  [](LadderBuilder& b) {
                      b.CoilLine(1, kCoilNormal, 'X', 4);
                      // The fourth byte picks the label: for timers 0 gives SP OFF, 1 PV and 2 SP;
                      // for counters 0 gives SP and 1 PV, as the rows below and the T5 case show.
                      b.Text(4, 0, {96, 1, 1, 0, 32}).Text(4, 5, {96, 1, 2, 2, 32});
                      b.Text(4, 12, {96, 2, 1, 0, 32, 32}).Text(4, 18, {96, 2, 16, 1, 32, 32});
                  },
                  {"--|--|Soft Text Message  X4 contain  SP OFF data for Timer T1",
                   "--|--|Soft Text Message  X4 contain  SP data for Timer T2",
                   "--|--|Soft Text Message  X4 contain SP data for Counter C1",
                   "--|--|Soft Text Message  X4 contain PV data for Counter C16"}},
                 {"analog field of a module that is not configured, DC model",
                  [](LadderBuilder& b) {
                      // Model 3 with module B absent: of the analog fields V5, V2 and V3 only V5
                      // gives a row, and its text ends with a period that the AC-model row below
                      // lacks.
                      b.doc.ModelIndex = 3;
                      b.doc.ExtModulePresent = {1, 0, 1};
                      b.CoilLine(1, kCoilNormal, 'X', 1);
                      b.Text(1, 0, {96, 4, 5, 32, 32}).Text(1, 5, {96, 4, 2, 32, 32}).Text(1, 12, {96, 4, 3, 32, 32});
                  },
                  {"--|--|Soft Text Message  X1 contain  V5 Analog data."}},
                 {"analog field on an AC model",
                  [](LadderBuilder& b) {
                      b.doc.ModelIndex = 0;
                      b.CoilLine(1, kCoilNormal, 'X', 1);
                      b.Text(1, 24, {96, 4, 1, 32, 32});
                  },
                  {"--|--|Soft Text Message  X1 contain  V1 Analog data"}},
                 {"field past the end of its line: a row, the pass goes on",
                  [](LadderBuilder& b) { b.Text(7, 8, {96, 1, 1, 0}).Text(7, 20, {96, 2, 1, 0}); },
                  {"--|--|Soft text message incompatibility error. Reconfigure Soft text message  X7",
                   "--|--|Soft text message incompatibility error. Reconfigure Soft text message  X7"}},
                 {"field over text: one row for the message",
                  [](LadderBuilder& b) {
                      // Both fields have text (65, 66) where their cells should be, yet message 2
                      // gets a single row, while the two overruns of message 7 gave two.
                      b.Text(2, 0, {96, 2, 1, 0, 65, 66}).Text(2, 12, {96, 7, 32, 0, 65, 32, 32, 32});
                  },
                  {"--|--|Soft text message incompatibility error. Reconfigure Soft text message  X2"}},
                 {"date and time fields that fit",
                  [](LadderBuilder& b) { b.Text(2, 0, {96, 7, 32, 0, 32, 32, 32, 32}).Text(2, 12, {96, 7, 32, 1, 32}); },
                  {}},
                 {"marker of an unknown kind",
                  [](LadderBuilder& b) { b.Text(5, 30, {96, 3, 1, 0}); },
                  {"--|--|Soft text message incompatibility error. Reconfigure Soft text message  X5"}},
             });
}

TEST(ModelRules, Languages) {
    LadderBuilder b;
    // Model 2 with module B absent: A1 is refused on the AC model, K1 needs module B, Z1 and both
    // X1 coils are refused on the LED model, and the two X1 enables double the trigger.
    b.doc.ModelIndex = 2;
    b.doc.ExtModulePresent = {1, 0, 1};
    b.Contact(1, 1, 'A', 1).Contact(2, 1, 'K', 1).CoilLine(3, kCoilNormal, 'X', 1).Contact(4, 1, 'Z', 1);
    b.CoilLine(5, kCoilNormal, 'X', 1);
    b.doc.Ladder.Blocks.ClockParams[0][0] = 1;
    // A1 is used with 0 in its inputs byte, which also gives the same-parameters row.
    b.doc.Ladder.Blocks.AnalogParams[0] = {1, 0, 0, 0x00, 0, 0};
    auto all = [&] {
        ProgramErrorList list;
        CheckTextBlocks(b.doc, list);
        CheckExtensionModules(b.doc, list);
        CheckModelRestrictions(b.doc, list);
        CheckClockDays(b.doc, list);
        CheckAnalogParams(b.doc, list);
        return RowsOf(list);
    };
    const Rows english = {
        "--|--|Text X1 Trigger Input is used more than then once",
        "002|Contact - 1|Extension Module B should be selected in Configuration",
        "001|Contact - 1|Analog functions are not permitted in AC model",
        "003|Coil|Soft Text Message functions are not permitted in LED model",
        "005|Coil|Soft Text Message functions are not permitted in LED model",
        "004|Contact - 1|Z-keys functions are not permitted in LED model",
        "--|--|At Least one Block of CLOCK - 1 must have days defined",
        "--|--|Parameters must not be same for Analog Function A1",
    };
    // The Portuguese rows translate the location words and most texts but keep the LED-model and
    // analog-parameter texts in English.
    const Rows portuguese = {
        "--|--|Texto X1 acionador da conta está sendo usada mais de uma vez",
        "002|Contato - 1|O módulo B de extensão deve ser selecionado na configuração",
        "001|Contato - 1|Funções analógicas não são permitidas AC modelo",
        "003|Bobina|Soft Text Message functions are not permitted in LED model",
        "005|Bobina|Soft Text Message functions are not permitted in LED model",
        "004|Contato - 1|Z-keys functions are not permitted in LED model",
        "--|--|Pelo Menos um Bloco de CLOCK - 1 deve ter os dias definidos",
        "--|--|Parameters must not be same for Analog Function A1",
    };
    ExpectRowsInLanguages(all, english, portuguese);
}

}  // namespace
}  // namespace taleron
