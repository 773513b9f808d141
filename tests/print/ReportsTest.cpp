// The parameters report and the comments report: the exact lines of every
// section for a program that uses each kind of block, and their failures.
#include <gtest/gtest.h>

#include <algorithm>

#include "document/Shell.h"
#include "print/Reports.h"
#include "support/FakeMessages.h"
#include "PrintTestSupport.h"

namespace taleron {
namespace {

using testing::RecordingPrinters;

void Contact(ProgramModel& d, int line, int slot, int code, int n) {
    d.Cell(line, slot * 3) = static_cast<int16_t>(code);
    d.Cell(line, slot * 3 + 1) = static_cast<int16_t>(209 + n);
    d.Cell(line, slot * 3 + 2) = 128 | 1 | 4;
}
void Coil(ProgramModel& d, int line, int kind, int code, int n) {
    d.Cell(line, 9) = static_cast<int16_t>(kind);
    d.Cell(line, 10) = static_cast<int16_t>(code);
    d.Cell(line, 11) = static_cast<int16_t>(209 + n);
}
template <std::size_t N>
void Set(std::array<uint8_t, N>& block, std::initializer_list<int> fields) {
    std::size_t i = 1;
    for (int f : fields) block[i++] = static_cast<uint8_t>(f);
}

// Every kind of block in use, with parameters that show each line layout.
ProgramModel BlockProgram() {
    ProgramModel d;
    d.Ladder.LadderCells.fill(kEmptyCell);
    Contact(d, 0, 0, kTimeSwitchOpenCode, 1);
    Contact(d, 0, 1, kTimeSwitchClosedCode, 2);
    Contact(d, 0, 2, 'T', 1);
    Coil(d, 0, kCoilNormal, 'X', 1);
    Contact(d, 1, 0, 'T' + 26, 2);
    Contact(d, 1, 1, 'T', 4);
    Contact(d, 1, 2, 'T', 5);
    Contact(d, 2, 0, 'A', 1);
    Contact(d, 2, 1, 'P', 1);
    Contact(d, 2, 2, 'P', 2);
    auto& b = d.Ladder.Blocks;
    Set(b.ClockParams[0], {1, 5, 8, 30, 17, 5});
    Set(b.TimerParams[0], {0x00, 0, 0, 0, 5, 0});
    Set(b.TimerParams[1], {0x01, 1, 1, 2, 3, 4});
    Set(b.TimerParams[3], {0x10, 3, 0, 1, 2, 3, 0, 5, 0, 0});
    Set(b.TimerParams[4], {0x22, 4, 0, 1, 3, 0, 9, 9, 9, 9});
    Set(b.CounterParams[15], {0, 0, 1, 2, 3});
    Set(b.AnalogParams[0], {2, 0, 0x84, 0});
    b.CompareParams[0][0] = 0x80;
    b.CompareParams[0][6] = 0x0F;  // C16 against C1
    b.CompareParams[1][0] = 0x08 | 0x50;
    Set(b.CompareParams[1], {0, 1, 0, 0, 0, 0});
    auto& msg = d.Ladder.SoftText[0];
    msg.fill(32);
    const uint8_t text[36] = {'A', 'B', 96, 7, 1, 0, 0, 0, 0, 0, 'Y', 'Z',
                              96,  2,   3,  1, 0, 96, 1, 4, 0, 0, '!', 32,
                              32,  32,  32, 32, 32, 32, 32, 32, 32, 32, 32, 32};
    std::copy(std::begin(text), std::end(text), msg.begin());
    // Parameters of blocks the ladder does not use are never printed.
    Set(b.TimerParams[9], {0, 2, 1, 1, 1, 1});
    return d;
}

std::vector<std::string> Printed(const RecordingPrinters& p) { return p.record.AllLines(); }

// The lines of `expected` appear in this order, each exactly.
void ExpectInOrder(const std::vector<std::string>& lines, const std::vector<std::string>& expected) {
    auto it = lines.begin();
    for (const auto& e : expected) {
        it = std::find(it, lines.end(), e);
        ASSERT_NE(it, lines.end()) << "missing or out of order: " << e;
    }
}

TEST(ParametersReport, EverySectionLineLayout) {
    testing::FakeMessages messages;
    Shell().DecimalSeparator = '.';
    ProgramModel doc = BlockProgram();
    RecordingPrinters printers;
    PrintParametersReport(doc, printers);
    EXPECT_TRUE(messages.shown.empty());
    const auto lines = Printed(printers);
    ExpectInOrder(lines, {
        "\t\tTimer Switch Block Parameters",
        "\t\t" + std::string(95, '_'),
        "\t\t\tRTC1\t\tMO - FR\t\tON - 08 : 30\t\tOFF - 17 : 05",
        "\t\t\tRTC2\t\t",
        "\t\tTimer Block Parameters",
        "\t\t\tTIMER\t\tType  \t\t\tSP ON\t\t\tSP OFF",
        "\t\t\tT1\t\tType - A\t\t005.0\tSEC\t",
        "\t\t\tT2\t\tType - B\t\t\t\t\t12:34\tMM:SS\t",
        "\t\t\tT4\t\tType - D\t\t012.3\tSEC\t;\t05:00\tMM:SS",
        "\t\t\tT5\t\tType - E\t\t01:30\tHH:MM\t",
        "\t\tCounter Block Parameters",
        "\t\t\tC1\t\tSet Point\t=\t00000",
        "\t\t\tC16\t\tSet Point\t=\t00123",
        "\t\tAnalog Function Block Parameters",
        "\t\t\tA1\t\tFunction\t-\tV3 Ext A\t>\t0512",
        "\t\tCompare Counter Block Parameters",
        "\t\t\tP1\t\tFunction\t-\tC16\t>\tC1",
        "\t\t\tP2\t\tFunction\t-\tC1\t<>\t01000",
        "\t\tSoft Text Message Block Parameters",
        "\t\t\tX1 - ",
        "\t\t\t\t\tABDate\tYZ",
        "\t\t\t\t\tC 03 :- Current Count \tT 04 :- Preset Off Time\t! ",
        "\t\t\t\t\t            ",
        " ",
        " ",
    });
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l.find("T10") != std::string::npos; }), 0);
    // Section title block: three empty lines before the title, one after the rule.
    auto title = std::find(lines.begin(), lines.end(), "\t\tTimer Block Parameters");
    EXPECT_EQ(*(title - 1), "");
    EXPECT_EQ(*(title - 3), "");
    EXPECT_EQ(*(title + 2), "");
    EXPECT_EQ(printers.record.endDocs, 1);
}

TEST(ParametersReport, ProgramWithoutBlocksPrintsOneFilledPage) {
    testing::FakeMessages messages;
    ProgramModel doc;
    doc.Ladder.LadderCells.fill(kEmptyCell);
    Contact(doc, 0, 0, 'I', 1);
    RecordingPrinters printers;
    PrintParametersReport(doc, printers);
    const auto& page = printers.record.pages.at(0);
    ASSERT_EQ(page.size(), 63u + 9u);
    EXPECT_EQ(page[63], std::string(96, '_'));
    EXPECT_EQ(page[65], "\t\tPage         : 1");
}

TEST(ParametersReport, DamagedBlockEndsTheReportWithItsFailure) {
    struct Case {
        const char* name;
        void (*damage)(ProgramModel&);
    } cases[] = {
        {"weekday 9", [](ProgramModel& d) { d.Ladder.Blocks.ClockParams[0][2] = 9; }},
        {"field past the message", [](ProgramModel& d) {
             d.Ladder.SoftText[0].fill(32);
             d.Ladder.SoftText[0][34] = 96;
             d.Ladder.SoftText[0][35] = 2;
         }},
        {"timer field of timer 17", [](ProgramModel& d) {
             d.Ladder.SoftText[0].fill(32);
             auto& m = d.Ladder.SoftText[0];
             m[0] = 96, m[1] = 1, m[2] = 17, m[3] = 0;
         }},
    };
    for (const auto& c : cases) {
        testing::FakeMessages messages;
        ProgramModel doc = BlockProgram();
        c.damage(doc);
        RecordingPrinters printers;
        PrintParametersReport(doc, printers);
        ASSERT_EQ(messages.shown.size(), 1u) << c.name;
        EXPECT_EQ(messages.shown[0].text, "Subscript out of range") << c.name;
        EXPECT_EQ(messages.shown[0].icon, MsgIcon::Critical);
        EXPECT_EQ(messages.shown[0].title, "Taleron");
        EXPECT_EQ(printers.record.endDocs, 1) << c.name;
    }
}

ProgramModel CommentProgram() {
    ProgramModel d;
    d.Ladder.LadderCells.fill(kEmptyCell);
    Contact(d, 0, 0, 'M', 7);
    Contact(d, 0, 1, 'I' + 26, 2);  // negated input
    Contact(d, 0, 2, 'J', 1);       // extension A, not configured
    Coil(d, 0, kCoilNormal, 'X', 3);
    Contact(d, 1, 0, 'Q' + 26, 2);  // output used only as a contact
    Contact(d, 1, 1, 'T', 3);       // timer used only as a contact
    Contact(d, 1, 2, 'P', 1);
    Coil(d, 1, kCoilSet, 'M', 64);
    Contact(d, 2, 0, 'Z', 2);
    Contact(d, 2, 1, kTimeSwitchOpenCode, 1);
    Contact(d, 11, 0, 'A', 2);
    d.Ladder.Blocks.CompareParams[0][6] = 0x54;  // compares C5 with C6
    auto& c = d.Comments;
    c.AuxRelayComments[6] = "Pump run";
    c.BaseInputComments[1] = "Start";
    c.TimerComments[2] = "Delay";
    c.TimerComments[3] = "Not in the ladder";
    c.CounterComments[4] = "Batches";
    c.ZKeyComments[1] = "Manual";
    d.LineComments[11] = std::string(60 - 16, 'c');  // line 12: 60 characters of line text
    return d;
}

TEST(CommentsReport, UsedElementsAndEveryLineUpToTheLastUsed) {
    testing::FakeMessages messages;
    ProgramModel doc = CommentProgram();
    RecordingPrinters printers;
    PrintCommentsReport(doc, printers);
    EXPECT_TRUE(messages.shown.empty());
    const auto lines = Printed(printers);
    const std::string t4 = "\t\t\t\t";
    ExpectInOrder(lines, {
        t4 + "Inputs                 \t\t\t\tComments",
        t4 + std::string(95, '_'),
        t4 + "I2\t - \t\tStart",
        t4 + "J1\t - \t\t",
        t4 + "Outputs              \t\t\t\tComments",
        t4 + "Q2\t - \t\t",
        t4 + "Auxiliary Relay      \t\t\t\tComments",
        t4 + "M7\t - \t\tPump run",
        t4 + "M64\t - \t\t",
        t4 + "Timers               \t\t\t\tComments",
        t4 + "T3\t - \t\tDelay",
        t4 + "Counters             \t\t\t\tComments",
        t4 + "C5\t - \t\tBatches",
        t4 + "C6\t - \t\t",
        t4 + "Compare Counters     \t\t\t\tComments",
        t4 + "P1\t - \t\t",
        t4 + "Analog Function      \t\t\t\tComments",
        t4 + "A2\t - \t\t",
        t4 + "Time Switch          \t\t\t\tComments",
        t4 + "RTC1\t - \t\t",
        t4 + "Soft Text Message Box\t\t\t\tComments",
        t4 + "X3\t - \t\t",
        t4 + "Z - Keys             \t\t\t\tComments",
        t4 + "Z2\t - \t\tManual",
        t4 + "Program Lines           \t\t\t\tComments",
        t4 + "Line - 1 : ",
        "",
        t4 + "Line - 11 : ",
        "",
        CharLeft(t4 + "Line - 12 : " + doc.LineComments[11], 55) + " - ",
        t4 + std::string(60 - 55, 'c'),
        "",
    });
    EXPECT_EQ(std::find(lines.begin(), lines.end(), t4 + "T4\t - \t\tNot in the ladder"), lines.end());
    EXPECT_EQ(std::find(lines.begin(), lines.end(), t4 + "Line - 13 : "), lines.end());
}

}  // namespace
}  // namespace taleron
