// Damaged programs (values no edit produces, from a damaged or hand-edited
// file) never pass the compile-and-verify gate: the check run names the
// damaged cell with an error row, and the compile refuses what it cannot
// compile as the grid shows it.
#include <gtest/gtest.h>

#include <functional>

#include "blocks/BlockParams.h"
#include "compiler/Compiler.h"
#include "compiler/LadderBuilder.h"
#include "document/ProgramFile.h"
#include "support/FakeMessages.h"

namespace taleron {
namespace {

using namespace taleron::testing;
using Rows = std::vector<std::string>;

const std::string kElement = "Damaged data: element number outside its range";
const std::string kLink = "Damaged data: connection value outside its range";
const std::string kCode = "Damaged data: element code outside its range";
const std::string kKind = "Damaged data: coil kind outside its range";
const std::string kPairing = "Damaged data: coil kind not allowed for this element";
const std::string kModule = "Damaged setting of Extension Module ";
const std::string kGate =
    "Few errors have been noticed while compiling the program. Please verify the program before proceeding.";

class DamagedProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        CheckHooks() = ProgramCheckHooks();
    }
    void TearDown() override { CheckHooks() = ProgramCheckHooks(); }

    // A program the editor made passes without a row or a message.
    void ExpectPasses(ProgramModel& doc) {
        ProgramErrorList list;
        std::vector<std::string> shown;
        EXPECT_FALSE(Blocked(doc, list, shown));
        EXPECT_TRUE(list.Rows.empty());
        EXPECT_TRUE(shown.empty());
    }

    // Checks the program as every edit does, then asks the gate. The texts of
    // the messages shown by the gate (the compile's own first) go to shown.
    bool Blocked(ProgramModel& doc, ProgramErrorList& list, std::vector<std::string>& shown) {
        FakeMessages messages;
        RunProgramChecks(doc, list);
        CompiledNetwork net;
        const bool blocked = CompileAndVerify(doc.Ladder.LadderCells, net, list);
        for (const auto& m : messages.shown) shown.push_back(m.text);
        return blocked;
    }
};

// A working program: I1 drives Q1.
LadderBuilder Base() {
    LadderBuilder b;
    b.Rung(1, 'I', 1, kCoilNormal, 'Q', 1);
    return b;
}

TEST_F(DamagedProgramTest, EachDamagedGridIsBlockedWithItsRow) {
    LadderBuilder made = Base();
    ExpectPasses(made.doc);
    struct Case {
        const char* name;
        std::function<void(LadderBuilder&)> damage;
        Rows rows;
        std::string compileMessage;  // what the compile itself shows; empty: nothing
    } cases[] = {
        // DevIds that do not fit 16 bits: an M contact that would read I1, and
        // an element index below -32768.
        {"M contact numbered 32767 driving M11",
         [](LadderBuilder& b) { b.Rung(2, 'M', 1, kCoilNormal, 'M', 11).At(2, 1) = 32767; },
         {"002|Contact - 1|" + kElement}, ""},
        {"M contact numbered -32768",
         [](LadderBuilder& b) { b.Rung(2, 'M', 1, kCoilNormal, 'M', 11).At(2, 1) = -32768; },
         {"002|Contact - 1|" + kElement}, ""},
        // Numbers outside their family that would read another element.
        {"I9", [](LadderBuilder& b) { b.Rung(2, 'I', 9, kCoilNormal, 'Q', 2); }, {"002|Contact - 1|" + kElement}, ""},
        {"M71 in slot 2",
         [](LadderBuilder& b) {
             b.Rung(2, 'I', 2, kCoilNormal, 'M', 11).Contact(2, 2, 'M', 71);
         },
         {"002|Contact - 2|" + kElement}, ""},
        {"number 40 (index -9)",
         [](LadderBuilder& b) { b.Rung(2, 'I', 1, kCoilNormal, 'Q', 2).At(2, 1) = 40; },
         {"002|Contact - 1|" + kElement}, ""},
        {"normally-closed Z5", [](LadderBuilder& b) { b.Rung(2, 'Z' + kClosedCodeShift, 5, kCoilNormal, 'Q', 2); },
         {"002|Contact - 1|" + kElement}, ""},
        {"coil Q5", [](LadderBuilder& b) { b.CoilLine(2, kCoilNormal, 'Q', 5); }, {"002|Coil|" + kElement}, ""},
        // Link values above 143: the editor draws their four low bits, the
        // compiler takes them for no link.
        {"link 149 (left-right and a stray bit)",
         [](LadderBuilder& b) { b.Rung(2, 'I', 2, kCoilNormal, 'Q', 2).Link(2, 2, 16 | L | R); },
         {"002|Connection - 2|" + kLink}, "Error Number: 99\r\nImproper connection in one of the column of line 2"},
        {"link 255 on the last line",
         [](LadderBuilder& b) { b.Rung(250, 'I', 2, kCoilNormal, 'Q', 2).At(250, 8) = 255; },
         {"250|Connection - 3|" + kLink, "250|Connection - 3|UP Connection open or not required",
          "250|Connection - 3|DOWN Connection not required"},
         "Error Number: 99\r\nImproper connection in one of the column of line 250"},
        // A damaged contact ahead of a time switch no longer hides that the
        // time switch has no weekdays.
        {"analog comparator A13 before a time switch without days",
         [](LadderBuilder& b) {
             b.Rung(2, 'A', 13, kCoilNormal, 'Q', 2);
             b.Rung(3, kTimeSwitchOpenCode, 1, kCoilNormal, 'Q', 3);
         },
         {"002|Contact - 1|" + kElement, "--|--|At Least one Block of CLOCK - 1 must have days defined"}, ""},
    };
    for (const auto& c : cases) {
        LadderBuilder b = Base();
        c.damage(b);
        ProgramErrorList list;
        std::vector<std::string> shown;
        EXPECT_TRUE(Blocked(b.doc, list, shown)) << c.name;
        EXPECT_EQ(RowsOf(list), c.rows) << c.name;
        Rows expected;
        if (!c.compileMessage.empty()) expected.push_back(c.compileMessage);
        expected.push_back(kGate);
        EXPECT_EQ(shown, expected) << c.name;
    }
}

// Every link value from 144 to 255, in any column, is damaged data.
TEST_F(DamagedProgramTest, EveryLinkValueAboveTheLinkCodesIsBlocked) {
    for (int value = 144; value <= 255; ++value) {
        const int column = 1 + value % 3;
        LadderBuilder b = Base();
        b.Rung(4, 'I', 2, kCoilNormal, 'Q', 2).At(4, 3 * column - 1) = int16_t(value);
        ProgramErrorList list;
        std::vector<std::string> shown;
        EXPECT_TRUE(Blocked(b.doc, list, shown)) << value;
        ASSERT_FALSE(list.Rows.empty()) << value;
        EXPECT_EQ(RowsOf(list)[0], "004|Connection - " + std::to_string(column) + "|" + kLink) << value;
        EXPECT_EQ(shown.front(), "Error Number: 99\r\nImproper connection in one of the column of line 4") << value;
    }
}

// An element number outside its family, in any contact slot or coil of any
// family, on any model with or without its modules: the row names the cell,
// and the gate shows the compiler's pass messages at most, never a run-time
// failure's text.
TEST_F(DamagedProgramTest, NoElementNumberOutsideItsFamilyShowsARunTimeFailure) {
    // Past the family, below it, far outside it, and outside 16-bit indexes,
    // in the current and in the older numbering.
    auto numbers = [](int count) {
        return std::vector<int>{kElementNumberBase + count + 1, 209, 48, 49 + count, 0, -1, 32767, -32768, -32720};
    };
    struct Setup {
        int16_t model;
        int16_t modules;
    } setups[] = {{1, 1}, {3, 0}};  // a display model with every module; an LED model without any
    const int coilKinds[] = {kCoilNormal, kCoilPulse, kCoilSet, kCoilReset, kCoilTrigger, kCoilCount, kCoilDirection};
    int checked = 0;
    for (const Setup& setup : setups)
        for (const FamilyInfo& f : Families())
            for (int number : numbers(f.count)) {
                auto expectNamedAndBlocked = [&](LadderBuilder& b, const std::string& row, const std::string& what) {
                    b.doc.ModelIndex = setup.model;
                    b.doc.ExtModulePresent = {setup.modules, setup.modules, setup.modules};
                    ProgramErrorList list;
                    std::vector<std::string> shown;
                    EXPECT_TRUE(Blocked(b.doc, list, shown)) << what;
                    const Rows rows = RowsOf(list);
                    EXPECT_NE(std::find(rows.begin(), rows.end(), row), rows.end()) << what;
                    ASSERT_FALSE(shown.empty()) << what;
                    EXPECT_EQ(shown.back(), kGate) << what;
                    for (std::size_t k = 0; k + 1 < shown.size(); ++k)
                        EXPECT_EQ(shown[k].rfind("Error Number: ", 0), 0u) << what << ": " << shown[k];
                    ++checked;
                };
                for (int code : {f.openCode, f.closedCode})
                    for (int slot = 1; slot <= 3; ++slot) {
                        LadderBuilder b = Base();
                        b.Rung(3, 'I', 3, kCoilNormal, 'Q', 3).Contact(3, slot, code, 1).At(3, 3 * slot - 2) =
                            int16_t(number);
                        // A soft text message's contact is damaged by its code already.
                        const std::string text = f.family == Family::SoftText ? kCode : kElement;
                        expectNamedAndBlocked(b, "003|Contact - " + std::to_string(slot) + "|" + text,
                                              std::to_string(code) + " " + std::to_string(number) + " in slot " +
                                                  std::to_string(slot));
                    }
                for (int kind : coilKinds) {
                    if (!IsMappedCoil(kind, f.openCode)) continue;
                    LadderBuilder b = Base();
                    b.CoilLine(3, kind, f.openCode, 1).At(3, kCoilNumberOffset) = int16_t(number);
                    expectNamedAndBlocked(b, "003|Coil|" + kElement,
                                          "coil " + std::to_string(kind) + " on " + std::to_string(f.openCode) + " " +
                                              std::to_string(number));
                }
            }
    EXPECT_GT(checked, 2 * 16 * 9 * 6);
}

TEST_F(DamagedProgramTest, TheRowsSpeakTheLanguage) {
    struct Case {
        int16_t offset;
        Rows rows;
    } cases[] = {
        {900,
         {"002|Contato - 1|Dados danificados: número do elemento fora da faixa",
          "003|Conexões - 1|Dados danificados: valor de conexão fora da faixa"}},
        {1800,
         {"002|Contact - 1|Uszkodzone dane: numer elementu poza zakresem",
          "003|Connection - 1|Uszkodzone dane: wartość połączenia poza zakresem"}},
    };
    for (const auto& c : cases) {
        LanguageScope language(c.offset);
        LadderBuilder b = Base();
        b.Rung(2, 'I', 9, kCoilNormal, 'Q', 2);
        b.Rung(3, 'I', 3, kCoilNormal, 'Q', 3).Link(3, 1, 64 | L | R);
        ProgramErrorList list;
        RunProgramChecks(b.doc, list);
        EXPECT_EQ(RowsOf(list), c.rows) << c.offset;
    }
}

// A program with a block of every kind in use, each set as its dialog sets
// it: I1 -> Q1, the trigger of T1 and its contact, the count coil of C1 and
// its contact, a time switch, an analog comparator and a compare block.
LadderBuilder EveryBlock() {
    LadderBuilder b = Base();
    BlockParams& p = b.doc.Ladder.Blocks;
    b.Rung(2, 'I', 2, kCoilTrigger, 'T', 1);
    b.Rung(3, 'T', 1, kCoilNormal, 'Q', 2);
    SetTimerMode(p, 0, 3);
    SetTimerUnits(p, 0, TimeUnit::MinSec, TimeUnit::HourMin, true);
    SetTimerPreset(p, 0, 1, {{9, 9, 5, 9}});
    SetTimerPreset(p, 0, 2, {{0, 0, 0, 1}});
    b.Rung(4, 'I', 3, kCoilCount, 'C', 1);
    b.Rung(5, 'C', 1, kCoilNormal, 'Q', 3);
    SetCounterSetPoint(p, 0, 99999);
    b.Rung(6, kTimeSwitchOpenCode, 1, kCoilNormal, 'Q', 4);
    SetClockSetting(p, 0, {1, 7, 23, 59, 0, 0});
    b.Rung(7, 'A', 1, kCoilNormal, 'M', 1);
    SetAnalogInputs(p, 0, 7, kAnalogReferenceOperand);
    SetAnalogReference(p, 0, 1023);
    SetAnalogOperator(p, 0, 5);
    b.Rung(8, 'P', 1, kCoilNormal, 'M', 2);
    SetCompareConstant(p, 0, 0, 99999);
    SetCompareOperator(p, 0, 5);
    // Message X1 with a field of every kind, as the soft text editor stores
    // it: "T1" and the set point of T1, the count of C1, V1 and the time.
    b.Rung(12, 'I', 6, kCoilNormal, 'X', 1);
    b.Text(1, 0, {'T', '1', 32, 96, 1, 1, 0, 32, 32, 32, 32, 32});
    b.Text(1, 12, {96, 2, 1, 1, 32, 32, 'C', '1', 32, 32, 32, 32});
    b.Text(1, 24, {96, 4, 1, 32, 32, 96, 7, 32, 1, 32, 32, 32});
    // X2, no coil, holds the date; X3 was never opened in the editor (zeros).
    b.Text(2, 0, {96, 7, 32, 0, 32, 32, 32, 32});
    b.doc.Ladder.SoftText[2].fill(0);
    MarkUsedBlocks(b.doc.Ladder);
    return b;
}

// One value of each class that no edit and no dialog writes, each in the
// program above: its row names the cell or the block, the gate blocks, and a
// save reads back to the same bytes (the user mends the value in the editor).
TEST_F(DamagedProgramTest, EachValueNoEditWritesGetsItsRowAndIsBlocked) {
    LadderBuilder made = EveryBlock();
    ExpectPasses(made.doc);
    // A field of the first block of a kind set to a value.
    auto setField = [](BlockKind kind, int field, int value) {
        return [=](LadderBuilder& b) { BlockField(b.doc.Ladder.Blocks, kind, 0, field) = uint8_t(value); };
    };
    const std::string timerRow = "--|--|Damaged parameters in Timer T1";
    const std::string counterRow = "--|--|Damaged parameters in Counter C1";
    const std::string clockRow = "--|--|Damaged time data in Block of CLOCK - 1";
    const std::string analogRow = "--|--|Damaged parameters in Analog Function A1";
    const std::string compareRow = "--|--|Damaged parameters in Compare Counter P1";
    const std::string modelRow = "--|--|Damaged data: model outside its range";
    const std::string textRow = "--|--|Damaged characters in Soft Text Message X";
    struct Case {
        const char* name;
        std::function<void(LadderBuilder&)> damage;
        Rows rows;
    } cases[] = {
        // Element codes of no family: the PC would read input I1, the device
        // the element of code 0 and the number.
        {"contact code 0 with number 211", [](LadderBuilder& b) { b.Rung(9, 0, 2, kCoilNormal, 'M', 3); },
         {"009|Contact - 1|" + kCode}},
        {"contact code 72 between two families", [](LadderBuilder& b) { b.Contact(3, 2, 72, 1); },
         {"003|Contact - 2|" + kCode}},
        {"contact code 134", [](LadderBuilder& b) { b.At(5, 6) = 134; }, {"005|Contact - 3|" + kCode}},
        // A soft text message is placed as a coil only; the PC never switches
        // its contact, the device follows the message.
        {"a soft text message as a contact", [](LadderBuilder& b) { b.Contact(3, 3, 'X' + kClosedCodeShift, 1); },
         {"003|Contact - 3|" + kCode}},
        // Numbers that do not go with their code.
        {"a plain wire with an element number", [](LadderBuilder& b) { b.At(1, 4) = 210; },
         {"001|Contact - 2|" + kElement}},
        {"an empty slot with an element number", [](LadderBuilder& b) { b.At(20, 1) = 211; },
         {"020|Contact - 1|" + kElement}},
        {"input I2 in the older numbering", [](LadderBuilder& b) { b.At(2, 1) = 50; }, {"002|Contact - 1|" + kElement}},
        // Coil kinds that are no kind: the PC would not drive Q2, the device would.
        {"coil kind 1 on Q2", [](LadderBuilder& b) { b.At(3, kCoilKindOffset) = 1; }, {"003|Coil|" + kKind}},
        {"coil kind 150", [](LadderBuilder& b) { b.At(1, kCoilKindOffset) = 150; }, {"001|Coil|" + kKind}},
        // Coil codes and pairings that map nothing.
        {"coil code of no family", [](LadderBuilder& b) { b.At(7, kCoilCodeOffset) = 66; }, {"007|Coil|" + kCode}},
        {"an input as a coil", [](LadderBuilder& b) { b.Rung(9, 'I', 1, kCoilNormal, 'I', 2); },
         {"009|Coil|" + kPairing}},
        {"a set coil on a timer", [](LadderBuilder& b) { b.At(2, kCoilKindOffset) = kCoilSet; },
         {"002|Coil|" + kPairing, "003|Contact - 1|Timer T1 must have Trigger input in Coil column"}},
        {"a count coil on an output", [](LadderBuilder& b) { b.At(1, kCoilKindOffset) = kCoilCount; },
         {"001|Coil|" + kPairing}},
        {"a normally-closed code as a coil",
         [](LadderBuilder& b) { b.At(1, kCoilCodeOffset) = 'Q' + kClosedCodeShift; },
         {"001|Coil|" + kPairing}},
        {"a coil element without its kind", [](LadderBuilder& b) { b.At(7, kCoilKindOffset) = kEmptyCell; },
         {"007|Coil|" + kPairing, "007|Connection - 3|Right connection missing"}},
        {"an empty coil with an element number", [](LadderBuilder& b) { b.At(20, kCoilNumberOffset) = 210; },
         {"020|Coil|" + kElement}},
        // Block parameters out of range.
        {"timer mode 13", setField(BlockKind::Timer, 2, 13), {timerRow}},
        {"timer mode 255", setField(BlockKind::Timer, 2, 255), {timerRow}},
        {"timer unit 3", setField(BlockKind::Timer, 1, 0x23), {timerRow}},
        {"timer unit 9 of preset 2", setField(BlockKind::Timer, 1, 0x91), {timerRow}},
        {"timer preset digit 10", setField(BlockKind::Timer, 4, 10), {timerRow}},
        {"timer preset 2 digit 200", setField(BlockKind::Timer, 10, 200), {timerRow}},
        {"timer seconds 60 in MM:SS", setField(BlockKind::Timer, 5, 6), {timerRow}},
        {"counter set point digit 10", setField(BlockKind::Counter, 5, 10), {counterRow}},
        {"time switch on-hour 25", setField(BlockKind::Clock, 3, 25), {clockRow}},
        {"time switch off-minute 60", setField(BlockKind::Clock, 6, 60), {clockRow}},
        {"analog reference 1024", setField(BlockKind::Analog, 1, 4), {analogRow}},
        {"analog second input 9", setField(BlockKind::Analog, 3, 0x9E), {analogRow}},
        {"analog inputs with bit 0", setField(BlockKind::Analog, 3, 0x8F), {analogRow}},
        {"analog operator 6", setField(BlockKind::Analog, 4, 6), {analogRow}},
        {"compare operator 15 with the constant bit", setField(BlockKind::Compare, 0, 0xF9), {compareRow}},
        {"compare operator 6", setField(BlockKind::Compare, 0, 0x69), {compareRow}},
        {"compare constant digit 10", setField(BlockKind::Compare, 1, 10), {compareRow}},
        // The OFF time of a two-preset mode is at least 0.1 s or 00:01.
        {"preset 2 of 0000 in mode D",
         [](LadderBuilder& b) { SetTimerPreset(b.doc.Ladder.Blocks, 0, 2, {{0, 0, 0, 0}}); }, {timerRow}},
        {"preset 2 of 000.0 in mode G",
         [](LadderBuilder& b) {
             BlockParams& p = b.doc.Ladder.Blocks;
             SetTimerMode(p, 0, 6);
             SetTimerUnits(p, 0, TimeUnit::Seconds, TimeUnit::Seconds, true);
             SetTimerPreset(p, 0, 2, {{0, 0, 0, 0}});
         },
         {timerRow}},
        // The model line: a model outside the four switches every model rule
        // off; a module flag other than 0 and 1 counts as present for the
        // checks and the transfer, as absent in the dialogs.
        {"model 9", [](LadderBuilder& b) { b.doc.ModelIndex = 9; }, {modelRow}},
        {"model -1", [](LadderBuilder& b) { b.doc.ModelIndex = -1; }, {modelRow}},
        {"module flag 5 for A", [](LadderBuilder& b) { b.doc.ExtModulePresent[0] = 5; }, {"--|--|" + kModule + "A"}},
        {"module flag -1 for C", [](LadderBuilder& b) { b.doc.ExtModulePresent[2] = -1; }, {"--|--|" + kModule + "C"}},
        // Control bytes outside the fields of a message: the soft text editor
        // writes none, the PC and the device show them differently.
        {"byte 1 in a message", [](LadderBuilder& b) { b.Text(1, 2, {1}); }, {textRow + "1"}},
        {"byte 31 after a field", [](LadderBuilder& b) { b.Text(1, 8, {31}); }, {textRow + "1"}},
        {"byte 9 after the date of a message with no coil", [](LadderBuilder& b) { b.Text(2, 11, {9}); },
         {textRow + "2"}},
        {"byte 127 in a message never opened", [](LadderBuilder& b) { b.Text(3, 35, {127}); }, {textRow + "3"}},
    };
    for (const auto& c : cases) {
        LadderBuilder b = EveryBlock();
        c.damage(b);
        ProgramErrorList list;
        std::vector<std::string> shown;
        EXPECT_TRUE(Blocked(b.doc, list, shown)) << c.name;
        EXPECT_EQ(RowsOf(list), c.rows) << c.name;
        EXPECT_TRUE(!shown.empty() && shown.back() == kGate) << c.name;

        const std::string saved = ProgramFileText(b.doc, CodePage::Windows1252);
        ProgramModel read;
        ASSERT_TRUE(ParseProgramFile(read, saved, CodePage::Windows1252, false).ok) << c.name;
        RunProgramChecks(read, list);
        EXPECT_EQ(ProgramFileText(read, CodePage::Windows1252), saved) << c.name;
    }
}

// The new rows in Portuguese and Polish: the model, a module flag, a contact
// code, a coil kind, a pairing, each block kind and a message.
TEST_F(DamagedProgramTest, TheRowsOfCodesCoilsAndBlocksSpeakTheLanguage) {
    struct Case {
        int16_t offset;
        Rows rows;
    } cases[] = {
        {900,
         {"--|--|Dados danificados: modelo fora da faixa",
          "--|--|Configuração danificada do Módulo de Extensão B",
          "002|Bobina|Dados danificados: tipo de bobina não permitido para este elemento",
          "009|Contato - 1|Dados danificados: código do elemento fora da faixa",
          "010|Bobina|Dados danificados: tipo de bobina fora da faixa",
          "--|--|Parâmetros danificados no Temporizador T1", "--|--|Parâmetros danificados no Contador C1",
          "--|--|Caracteres danificados na Mensagem de Texto X1",
          "--|--|Dados de horário danificados no Bloco de CLOCK - 1",
          "--|--|Parâmetros danificados no Comparador de contadores P1",
          "--|--|Parâmetros danificados na Função Analógica A1"}},
        {1800,
         {"--|--|Uszkodzone dane: model poza zakresem", "--|--|Uszkodzone ustawienie modułu rozszerzeń B",
          "002|Coil|Uszkodzone dane: rodzaj cewki niedozwolony dla tego elementu",
          "009|Contact - 1|Uszkodzone dane: kod elementu poza zakresem",
          "010|Coil|Uszkodzone dane: rodzaj cewki poza zakresem", "--|--|Uszkodzone parametry w czasomierzu T1",
          "--|--|Uszkodzone parametry w liczniku C1", "--|--|Uszkodzone znaki w komunikacie tekstowym X1",
          "--|--|Uszkodzone dane czasu w bloku CLOCK - 1",
          "--|--|Uszkodzone parametry w komparatorze liczników P1",
          "--|--|Uszkodzone parametry w funkcji analogowej A1"}},
    };
    for (const auto& c : cases) {
        LanguageScope language(c.offset);
        LadderBuilder b = EveryBlock();
        b.At(2, kCoilKindOffset) = kCoilSet;  // on the trigger of T1...
        b.Rung(11, 'I', 4, kCoilTrigger, 'T', 1);  // ...which gets another one
        b.Rung(9, 0, 2, kCoilNormal, 'M', 3);
        b.Rung(10, 'I', 5, 1, 'M', 4);
        BlockParams& p = b.doc.Ladder.Blocks;
        p.TimerParams[0][2] = 13;
        p.CounterParams[0][1] = 10;
        p.ClockParams[0][3] = 24;
        p.CompareParams[0][0] = 0x79;
        p.AnalogParams[0][4] = 6;
        b.doc.ModelIndex = 9;
        b.doc.ExtModulePresent[1] = 5;
        b.Text(1, 2, {1});
        ProgramErrorList list;
        RunProgramChecks(b.doc, list);
        EXPECT_EQ(RowsOf(list), c.rows) << c.offset;
    }
}

// A tab glued to an element code in a file reads as a code of no element
// (text that is not a number reads as 0): the cell gets its row.
TEST_F(DamagedProgramTest, ATabGluedToACodeIsBlockedAtItsCell) {
    LadderBuilder b = EveryBlock();
    std::string text = ProgramFileText(b.doc, CodePage::Windows1252);
    const std::string line5 = " 67  210  133  133 ";
    ASSERT_NE(text.find(line5), std::string::npos);
    text.replace(text.find(line5), line5.size(), " 67  210  133 \t133 ");
    ProgramModel read;
    ASSERT_TRUE(ParseProgramFile(read, text, CodePage::Windows1252, false).ok);
    EXPECT_EQ(read.Cell(4, 3), 0);
    ProgramErrorList list;
    std::vector<std::string> shown;
    EXPECT_TRUE(Blocked(read, list, shown));
    EXPECT_EQ(RowsOf(list), Rows{"005|Contact - 2|" + kCode});
}

// Every value the editor and the block dialogs write gets no damaged-data row.
TEST_F(DamagedProgramTest, NoValueTheEditorOrADialogWritesIsDamaged) {
    auto damagedRows = [](ProgramModel& doc) {
        ProgramErrorList list;
        RunProgramChecks(doc, list);
        Rows damaged;
        for (const auto& row : RowsOf(list))
            if (row.find("Damaged") != std::string::npos || row.find("damaged") != std::string::npos)
                damaged.push_back(row);
        return damaged;
    };
    // Every contact of every family, normally open and closed (soft text
    // messages are placed as coils only).
    for (const FamilyInfo& f : Families())
        for (int code : {f.openCode, f.closedCode})
            if (f.family != Family::SoftText)
            for (int n = 1; n <= f.count; ++n) {
                LadderBuilder b = EveryBlock();
                b.Contact(1, 2, code, n);
                EXPECT_EQ(damagedRows(b.doc), Rows{}) << code << " " << n;
            }
    // Every coil the element menus make, on every element.
    const struct {
        int code, count;
        std::vector<int> kinds;
    } coils[] = {{'Q', 4, {kCoilNormal, kCoilPulse, kCoilSet, kCoilReset}},
                 {'U', 4, {kCoilNormal, kCoilPulse, kCoilSet, kCoilReset}},
                 {'V', 4, {kCoilNormal, kCoilPulse, kCoilSet, kCoilReset}},
                 {'W', 4, {kCoilNormal, kCoilPulse, kCoilSet, kCoilReset}},
                 {'M', 64, {kCoilNormal, kCoilPulse, kCoilSet, kCoilReset}},
                 {'T', 16, {kCoilTrigger, kCoilReset}},
                 {'C', 16, {kCoilCount, kCoilReset, kCoilDirection}},
                 {'X', 16, {kCoilNormal, kCoilReset}}};
    for (const auto& c : coils)
        for (int kind : c.kinds)
            for (int n = 1; n <= c.count; ++n) {
                LadderBuilder b = EveryBlock();
                b.CoilLine(20, kind, c.code, n);
                EXPECT_EQ(damagedRows(b.doc), Rows{}) << c.code << " " << kind << " " << n;
            }
    // The block dialogs' values, at the ends of their ranges.
    auto blocks = [&](const char* what, const std::function<void(BlockParams&)>& set) {
        LadderBuilder b = EveryBlock();
        set(b.doc.Ladder.Blocks);
        EXPECT_EQ(damagedRows(b.doc), Rows{}) << what;
    };
    for (int mode = 0; mode < kTimerModeCount; ++mode)
        for (int u1 = 0; u1 <= 2; ++u1)
            for (int u2 = 0; u2 <= 2; ++u2)
                blocks("timer", [&](BlockParams& p) {
                    SetTimerMode(p, 0, mode);
                    SetTimerUnits(p, 0, TimeUnit(u1), TimeUnit(u2), TimerModeHasTwoPresets(mode));
                    SetTimerPreset(p, 0, 1, u1 == 0 ? PresetDigits{{9, 9, 9, 9}} : PresetDigits{{9, 9, 5, 9}});
                    SetTimerPreset(p, 0, 2, u2 == 0 ? PresetDigits{{9, 9, 9, 9}} : PresetDigits{{9, 9, 5, 9}});
                });
    for (int32_t value : {0, 1, 99999})
        blocks("counter", [&](BlockParams& p) { SetCounterSetPoint(p, 0, value); });
    for (int from = 0; from <= 7; ++from)
        for (int to : {0, 1, 7})
            blocks("time switch days", [&](BlockParams& p) {
                SetClockSetting(p, 0, {uint8_t(from), uint8_t(to), 0, 0, 23, 59});
                if (from == 0 && to == 0) p.ClockParams[0][0] &= uint8_t(~kBlockUsedBit);
            });
    for (int first = 0; first <= 7; ++first)
        for (int second = 0; second <= kAnalogReferenceOperand; ++second)
            for (int op = 0; op < kOperatorCount; ++op)
                blocks("analog", [&](BlockParams& p) {
                    SetAnalogInputs(p, 0, first, second);
                    SetAnalogOperator(p, 0, op);
                    SetAnalogReference(p, 0, op * 200);
                });
    for (int op = 0; op < kOperatorCount; ++op) {
        blocks("compare with a constant", [&](BlockParams& p) {
            SetCompareConstant(p, 0, 15, 0);
            SetCompareOperator(p, 0, op);
        });
        blocks("compare with a counter", [&](BlockParams& p) {
            SetCompareCounters(p, 0, 0, 15);
            SetCompareOperator(p, 0, op);
        });
    }
    blocks("compare block never set", [&](BlockParams& p) { ResetBlock(p, BlockKind::Compare, 0); });
    // The OFF time of the two-preset modes at its least, 0.1 s or 00:01.
    for (int mode = 3; mode <= 6; ++mode)
        for (int u2 = 0; u2 <= 2; ++u2)
            blocks("timer preset 2 at its least", [&](BlockParams& p) {
                SetTimerMode(p, 0, mode);
                SetTimerUnits(p, 0, TimeUnit::Seconds, TimeUnit(u2), true);
                SetTimerPreset(p, 0, 2, {{0, 0, 0, 1}});
            });

    // Every model with every choice of modules the model dialog makes.
    for (int16_t model = 0; model <= 3; ++model)
        for (int modules = 0; modules < 8; ++modules) {
            LadderBuilder b = EveryBlock();
            b.doc.ModelIndex = model;
            for (int m = 0; m < 3; ++m) b.doc.ExtModulePresent[std::size_t(m)] = int16_t((modules >> m) & 1);
            EXPECT_EQ(damagedRows(b.doc), Rows{}) << model << " " << modules;
        }

    // Every character the soft text editor types (the printable codes but the
    // field marker, in either code page), in every cell outside the fields.
    std::vector<int> typed;
    for (int code = 32; code < 127; ++code)
        if (code != 96) typed.push_back(code);
    for (std::size_t first = 0; first < typed.size(); first += 12) {
        LadderBuilder b = EveryBlock();
        for (int m = 4; m <= 16; ++m)
            for (int cell = 0; cell < kSoftTextChars; ++cell)
                b.Text(m, cell, {typed[(first + std::size_t(m + cell)) % typed.size()]});
        EXPECT_EQ(damagedRows(b.doc), Rows{}) << first;
    }
    // Every field the Embedded Data dialog inserts, at the start and the end
    // of a line, between characters.
    struct Field {
        std::vector<int> bytes;
    };
    std::vector<Field> fields;
    for (int n = 1; n <= 16; ++n)
        for (int option = 0; option <= 2; ++option) fields.push_back({{96, 1, n, option, 32}});
    for (int n = 1; n <= 16; ++n)
        for (int option = 0; option <= 1; ++option) fields.push_back({{96, 2, n, option, 32, 32}});
    for (int n = 1; n <= 8; ++n) fields.push_back({{96, 4, n, 32, 32}});
    fields.push_back({{96, 7, 32, 0, 32, 32, 32, 32}});
    fields.push_back({{96, 7, 32, 1, 32}});
    for (const Field& f : fields) {
        LadderBuilder b = EveryBlock();
        const int width = int(f.bytes.size());
        b.Text(4, 0, f.bytes).Text(4, width, {'!'});
        b.Text(4, 24 - width, f.bytes).Text(4, 23 - width, {'~'});
        b.Text(4, 24, {'0'}).Text(4, 25, f.bytes);
        EXPECT_EQ(damagedRows(b.doc), Rows{}) << f.bytes[1] << " " << f.bytes[2] << " " << f.bytes[3];
    }
}

// A coded byte of a field that the Embedded Data dialog never writes: an
// option or a number the field has not, or a byte that should be blank. The
// PC and the device read it differently (or index past their tables), so the
// message gets its damaged row and the gate blocks, used by a coil (X1) or
// not (X2). Kind by byte by value, in the fields of the program above.
TEST_F(DamagedProgramTest, EachFieldByteNoFieldHoldsIsBlocked) {
    const std::string x1 = "--|--|Damaged characters in Soft Text Message X1";
    const std::string x2 = "--|--|Damaged characters in Soft Text Message X2";
    struct Case {
        const char* field;
        int message, cell;  // the byte
        std::vector<int> values;
        Rows rows;
    } cases[] = {
        {"date (X2), option", 2, 3, {2, 5, 14, 255}, {x2}},
        {"date (X2), number byte", 2, 2, {0, 1, 5}, {x2}},
        {"time, option", 1, 32, {2, 255}, {x1}},
        {"time, number byte", 1, 31, {1, 5}, {x1}},
        {"timer T1, option", 1, 6, {3, 5, 9}, {x1}},
        {"timer, number 0", 1, 5, {0}, {"--|--|Soft Text Message  X1 contain  SP OFF data for Timer T0", x1}},
        {"timer, number 17", 1, 5, {17}, {"--|--|Soft Text Message  X1 contain  SP OFF data for Timer T17", x1}},
        {"counter C1, option", 1, 15, {2, 9}, {x1}},
        {"counter, number 17", 1, 14, {17}, {"--|--|Soft Text Message  X1 contain PV data for Counter C17", x1}},
        {"analog, input", 1, 26, {0, 9}, {x1}},
        {"analog V1, option byte", 1, 27, {0, 7}, {x1}},
    };
    for (const auto& c : cases)
        for (int value : c.values) {
            SCOPED_TRACE(std::string(c.field) + " " + std::to_string(value));
            LadderBuilder b = EveryBlock();
            b.Text(c.message, c.cell, {value});
            ProgramErrorList list;
            std::vector<std::string> shown;
            EXPECT_TRUE(Blocked(b.doc, list, shown));
            EXPECT_EQ(RowsOf(list), c.rows);
            EXPECT_TRUE(!shown.empty() && shown.back() == kGate);
        }
}

}  // namespace
}  // namespace taleron
