// The parameters report and the comments report: the exact lines of every
// section for a program that uses each kind of block, and their failures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

#include "base/Language.h"
#include "base/StringTable.h"
#include "document/Shell.h"
#include "print/Reports.h"
#include "support/FakeMessages.h"
#include "PrintTestSupport.h"
#include "SamplePrograms.h"

namespace taleron {
namespace {

using testing::RecordingPrinters;
using namespace testing::samples;

// Joins every page into one list in print order, so footers and the top lines of each page sit
// among the report's own lines.
std::vector<std::string> Printed(const RecordingPrinters& p) { return p.record.AllLines(); }

// The lines of `expected` appear in this order, each exactly.
void ExpectInOrder(const std::vector<std::string>& lines, const std::vector<std::string>& expected) {
    // The search resumes at the previous match itself, so each expected line must be found at or
    // after the one before it, and two equal entries in a row are met by a single printed line.
    auto it = lines.begin();
    for (const auto& e : expected) {
        it = std::find(it, lines.end(), e);
        // ASSERT_NE leaves only this helper, so the test goes on, but the entries after a missing
        // one are not checked.
        ASSERT_NE(it, lines.end()) << "missing or out of order: " << e;
    }
}

TEST(ParametersReport, EverySectionLineLayout) {
    testing::FakeMessages messages;
    // The decimal separator lives in the shared shell, and the expected presets such as "005.0"
    // depend on it being '.'.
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
    // Counts every printed line that contains "T10" anywhere, not only lines that start with it.
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l.find("T10") != std::string::npos; }), 0);
    // Section title block: three empty lines before the title, one after the rule.
    auto title = std::find(lines.begin(), lines.end(), "\t\tTimer Block Parameters");
    // The title has empty lines one and three above it; the line two above is not checked.
    EXPECT_EQ(*(title - 1), "");
    EXPECT_EQ(*(title - 3), "");
    // One below the title is the rule, so two below must be the empty line that follows the rule.
    EXPECT_EQ(*(title + 2), "");
    // The whole report closes the document exactly once.
    EXPECT_EQ(printers.record.endDocs, 1);
}

TEST(ParametersReport, ProgramWithoutBlocksPrintsOneFilledPage) {
    testing::FakeMessages messages;
    ProgramModel doc;
    doc.Ladder.LadderCells.fill(kEmptyCell);
    // A single contact gives the report a program to print, but it uses no block, so every section
    // is empty.
    Contact(doc, 0, 0, 'I', 1);
    RecordingPrinters printers;
    PrintParametersReport(doc, printers);
    const auto& page = printers.record.pages.at(0);
    // The first page holds 63 lines, then its nine-line footer: the 96-character rule at index 63,
    // an empty line, and the page line at index 65.
    ASSERT_EQ(page.size(), 63u + 9u);
    EXPECT_EQ(page[63], std::string(96, '_'));
    EXPECT_EQ(page[65], "\t\tPage         : 1");
}

// The characters of a text without its blanks, tabs and line breaks.
std::string Squeezed(const std::string& text) {
    // The cast to unsigned char keeps isspace defined for the bytes of accented characters.
    // Dropping whitespace lets the report's tabs and wrapping differ from the expected text.
    std::string s;
    for (char c : text)
        if (!std::isspace(static_cast<unsigned char>(c))) s += c;
    return s;
}

// A damaged block or message ends the report with what is damaged, where,
// and that the report ends there (never a bare trap text), in every language:
// on the screen, and on the page, which keeps its footer.
TEST(ParametersReport, DamagedBlockEndsTheReportWithWhatIsDamaged) {
    // Each case damages a fresh BlockProgram, and the expected message is the text for textId
    // followed by which.
    struct Case {
        const char* name;
        void (*damage)(ProgramModel&);
        int textId;
        const char* which;
    } cases[] = {
        {"weekday 9", [](ProgramModel& d) { d.Ladder.Blocks.ClockParams[0][2] = 9; }, 4391, "RTC1, 9"},
        {"field marker in the last cell", [](ProgramModel& d) {
             // Blanks the whole first message with 32, so the bytes written next are the only ones
             // that are not blank.
             d.Ladder.SoftText[0].fill(32);
             d.Ladder.SoftText[0][35] = 96;
         }, 4389, "X1"},
        {"field whose kind is in the last cell", [](ProgramModel& d) {
             d.Ladder.SoftText[0].fill(32);
             d.Ladder.SoftText[0][34] = 96;
             d.Ladder.SoftText[0][35] = 2;
         }, 4389, "X1"},
        {"timer field of timer 99", [](ProgramModel& d) {
             d.Ladder.SoftText[0].fill(32);
             auto& m = d.Ladder.SoftText[0];
             // The comma operator sets the four cells 12 to 15 in one statement.
             m[12] = 96, m[13] = 1, m[14] = 99, m[15] = 0;
         }, 4390, "X1, T99"},
        // Field bytes the report reads that no field holds: it would print
        // an input, a value or a block the device does not show.
        {"analog field of input 9", [](ProgramModel& d) {
             // Unlike the cases above, the message is not blanked first, so the sample's other
             // bytes stay in place.
             auto& m = d.Ladder.SoftText[0];
             m[12] = 96, m[13] = 4, m[14] = 9, m[15] = 32;
         }, 4399, "X1"},
        {"date field with option 2", [](ProgramModel& d) { d.Ladder.SoftText[0][5] = 2; }, 4399, "X1"},
        {"timer field with option 3", [](ProgramModel& d) {
             auto& m = d.Ladder.SoftText[0];
             m[18] = 1, m[19] = 1, m[20] = 3;
         }, 4399, "X1"},
        {"counter field with option 2", [](ProgramModel& d) { d.Ladder.SoftText[0][15] = 2; }, 4399, "X1"},
        {"timer field of timer 17 showing its time", [](ProgramModel& d) {
             auto& m = d.Ladder.SoftText[0];
             m[18] = 1, m[19] = 17, m[20] = 1;
         }, 4390, "X1, T17"},
        // Block bytes that have no character to print at all.
        {"counter set point digit 208", [](ProgramModel& d) { d.Ladder.Blocks.CounterParams[15][3] = 208; }, 4398, "C16"},
        {"timer mode 200", [](ProgramModel& d) { d.Ladder.Blocks.TimerParams[1][2] = 200; }, 4398, "T2"},
        {"timer preset digit 255", [](ProgramModel& d) { d.Ladder.Blocks.TimerParams[0][6] = 255; }, 4398, "T1"},
        {"compare constant digit 250", [](ProgramModel& d) { d.Ladder.Blocks.CompareParams[1][1] = 250; }, 4398, "P2"},
    };
    // Runs every case in every language. LanguageOffset is shared state, so it is set back to 0
    // after the loop.
    for (int offset : kLanguageOffsets) {
        Language().LanguageOffset = static_cast<int16_t>(offset);
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " " + std::to_string(offset));
            // Fresh messages and printers for each case, so nothing shown or printed in an earlier
            // case is counted again.
            testing::FakeMessages messages;
            ProgramModel doc = BlockProgram();
            c.damage(doc);
            RecordingPrinters printers;
            PrintParametersReport(doc, printers);
            EXPECT_EQ(messages.shown.size(), 1u);
            // The message fields are read only when exactly one message was shown, so a wrong
            // count cannot index past the list.
            if (messages.shown.size() == 1u) {
                // The message is the damage text with its block, then two CRLF pairs, then text
                // 4392.
                EXPECT_EQ(messages.shown[0].text, ResText(c.textId) + c.which + "\r\n\r\n" + ResText(4392));
                EXPECT_EQ(messages.shown[0].icon, MsgIcon::Critical);
                EXPECT_EQ(messages.shown[0].title, "Taleron");
            }
            // A damaged report still ends its document exactly once.
            EXPECT_EQ(printers.record.endDocs, 1);
            // The page ends with the same explanation, then its footer; only
            // empty lines come after it.
            const auto lines = Printed(printers);
            // Searching from the back finds the last rule, the one that starts the final footer.
            // For 100 lines with that rule at index 90, rend - rule is 91, and footer becomes 90.
            const auto rule = std::find(lines.rbegin(), lines.rend(), std::string(96, '_'));
            const std::size_t footer = static_cast<std::size_t>(lines.rend() - rule) - 1;
            // The nine footer lines must all exist. Without them, continue skips only the
            // remaining checks of this case.
            if (rule == lines.rend() || footer + 9 > lines.size()) {
                ADD_FAILURE() << "no footer";
                continue;
            }
            // rfind with position 0 matches only at the start, so it works as a starts-with test.
            EXPECT_EQ(lines[footer + 2].rfind("\t\tPage         : ", 0), 0u);
            for (std::size_t i = footer + 9; i < lines.size(); ++i) EXPECT_TRUE(IsBlankLine(lines[i])) << lines[i];
            std::string page;
            // Joins every line before the last footer, earlier pages' footers included.
            for (std::size_t i = 0; i < footer; ++i) page += lines[i];
            // Both sides are squeezed, so the explanation is found however the page broke or
            // indented it.
            EXPECT_NE(Squeezed(page).find(Squeezed(ResText(c.textId) + c.which + ResText(4392))), std::string::npos);
            EXPECT_EQ(page.find("V 09"), std::string::npos);
        }
    }
    // Each offset was used by the loop above; the base language is restored before the wording of
    // text 4390 is checked.
    Language().LanguageOffset = 0;
    EXPECT_EQ(ResText(4390), "A soft text message is damaged: one of its embedded data fields names a timer other "
                             "than T1 to T16. Message and timer: ");
}

TEST(CommentsReport, UsedElementsAndEveryLineUpToTheLastUsed) {
    testing::FakeMessages messages;
    ProgramModel doc = CommentProgram();
    RecordingPrinters printers;
    PrintCommentsReport(doc, printers);
    EXPECT_TRUE(messages.shown.empty());
    const auto lines = Printed(printers);
    const std::string t4 = "\t\t\t\t";
    // Entries are searched in order across section titles and rules. The empty strings must follow
    // each program line.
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
    // T4's line must not be printed at all, even though it has a comment.
    EXPECT_EQ(std::find(lines.begin(), lines.end(), t4 + "T4\t - \t\tNot in the ladder"), lines.end());
    EXPECT_EQ(std::find(lines.begin(), lines.end(), t4 + "Line - 13 : "), lines.end());
}

}  // namespace
}  // namespace taleron
