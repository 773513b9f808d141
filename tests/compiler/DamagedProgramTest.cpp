// Damaged programs (values no edit produces, from a damaged or hand-edited
// file) never pass the compile-and-verify gate: the check run names the
// damaged cell with an error row, and the compile refuses what it cannot
// compile as the grid shows it.
#include <gtest/gtest.h>

#include <functional>

#include "compiler/Compiler.h"
#include "compiler/LadderBuilder.h"
#include "support/FakeMessages.h"

namespace taleron {
namespace {

using namespace taleron::testing;
using Rows = std::vector<std::string>;

const std::string kElement = "Damaged data: element number outside its range";
const std::string kLink = "Damaged data: connection value outside its range";
const std::string kGate =
    "Few errors have been noticed while compiling the program. Please verify the program before proceeding.";

class DamagedProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        CheckHooks() = ProgramCheckHooks();
        CheckHooks().MarkUsedBlocks = [](ProgramModel& d) { MarkUsedBlocks(d.Ladder); };
    }
    void TearDown() override { CheckHooks() = ProgramCheckHooks(); }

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
    {
        LadderBuilder b = Base();
        ProgramErrorList list;
        std::vector<std::string> shown;
        EXPECT_FALSE(Blocked(b.doc, list, shown));
        EXPECT_TRUE(list.Rows.empty());
        EXPECT_TRUE(shown.empty());
    }
    struct Case {
        const char* name;
        std::function<void(LadderBuilder&)> damage;
        Rows rows;
        std::string compileMessage;  // what the compile itself shows; empty: it compiles
    } cases[] = {
        // DevIds that do not fit 16 bits: an M contact that would read I1, and
        // an element index below -32768.
        {"M contact numbered 32767 driving M11",
         [](LadderBuilder& b) { b.Rung(2, 'M', 1, kCoilNormal, 'M', 11).At(2, 1) = 32767; },
         {"002|Contact - 1|" + kElement}, "Overflow"},
        {"M contact numbered -32768",
         [](LadderBuilder& b) { b.Rung(2, 'M', 1, kCoilNormal, 'M', 11).At(2, 1) = -32768; },
         {"002|Contact - 1|" + kElement}, "Overflow"},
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
        {"coil Q5", [](LadderBuilder& b) { b.CoilLine(2, kCoilNormal, 'Q', 5); }, {"002|Coil|" + kElement},
         "Subscript out of range"},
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

}  // namespace
}  // namespace taleron
