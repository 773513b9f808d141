// The program text file: exact bytes, round trips, older layouts, failures.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

#include "base/AppPaths.h"
#include "base/Language.h"
#include "document/ProgramFile.h"
#include "support/ChildProcess.h"
#include "support/FakeMessages.h"
#include "support/NoWriteOverride.h"

namespace taleron {
namespace {

// Returns n copies of s back to back, or an empty string when n is zero or less; the layout
// helpers below use it to build fixed lines such as twelve " 128 " items for one grid line.
std::string Repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

// Test files go into the data folder, so saving and loading run through the same folder logic the
// program itself uses.
std::string TempPath(const std::string& name) { return JoinPath(DataFolder(), name); }

// Binary mode writes "\r\n" pairs and NUL bytes unchanged; the unnamed stream is flushed and
// closed at the end of the statement, before any read that follows.
void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// Reads the file unchanged in binary mode so line ends can be compared byte for byte; a file that
// cannot be opened gives an empty string.
std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The file of a new untitled program, line by line as the layout describes it.
std::string NewProgramFile() {
    // Every line ends in CR LF. The header is four lines: the version, the model line, the title,
    // and an empty path because an untitled program has none. The sections then add 250 + 16 + 16
    // + 16 + 12 + 16 + 16 + 467 lines, so 4 + 813 - 4 = 813 line ends in all, which is the count
    // the first test checks.
    const std::string crlf = "\r\n";
    std::string f = "VERSION-4.1.20" + crlf + " 1  0  0  0 " + crlf + "Untitled.q53" + crlf + crlf;
    // The grid holds 250 ladder lines of twelve cells, and a new program writes 128 in every cell.
    f += Repeat(Repeat(" 128 ", 12) + crlf, 250);
    f += Repeat(Repeat(" 0 ", 7) + crlf, 16);                 // time switches
    f += Repeat(Repeat(" 0 ", 11) + crlf, 16);                // timers
    f += Repeat(Repeat(" 0 ", 6) + crlf, 16);                 // counters
    f += Repeat(" 0  0  128  128  0 " + crlf, 12);            // analog, bytes 0..4
    f += Repeat(" 128 " + Repeat(" 0 ", 6) + crlf, 16);       // compare blocks
    f += Repeat(Repeat(" 0 ", 36) + crlf, 16);                // soft text
    f += Repeat(crlf, 208 + 250 + 9);                         // comments, lines, footer
    return f;
}

// A document with something in every kind of field.
ProgramModel SampleDocument() {
    // Starts from ClearProgram, so every field not set below holds the value a cleared program
    // has.
    ProgramModel doc;
    ClearProgram(doc);
    doc.ModelIndex = 0;
    doc.ExtModulePresent = {1, 0, 1};
    doc.Cell(0, 0) = 73;   // I1
    doc.Cell(0, 1) = 210;
    doc.Cell(0, 2) = 133;
    doc.Cell(0, 3) = 133;  // wire slot
    doc.Cell(0, 4) = 133;
    doc.Cell(0, 5) = 137;  // right + down
    doc.Cell(1, 5) = 131;  // left + up
    doc.Cell(0, 9) = kCoilNormal;
    doc.Cell(0, 10) = 81;  // Q1
    doc.Cell(0, 11) = 210;
    // A negative value in the last grid line shows that signed cell values survive the round trip.
    doc.Cell(249, 0) = -5;
    // A timer has eleven bytes, a counter six and a compare block seven, matching the item counts
    // of their lines in the file; this timer's 0x21 and 12 appear in the text as " 33  12 ", which
    // the damaged-file cases replace.
    doc.Ladder.Blocks.TimerParams[3] = {3, 0x21, 12, 1, 2, 3, 4, 5, 6, 7, 8};
    doc.Ladder.Blocks.CounterParams[15] = {19, 9, 9, 9, 9, 9};
    doc.Ladder.Blocks.CompareParams[0] = {0x29, 1, 2, 3, 4, 5, 0x21};
    // The first and last of the 36 soft-text bytes, at the top of the byte range, check both ends
    // of the row.
    doc.Ladder.SoftText[4][0] = 96;
    doc.Ladder.SoftText[4][35] = 255;
    doc.Comments.BaseInputComments[0] = "Start button";
    doc.Comments.AuxRelayComments[63] = "Last relay";
    doc.Comments.ClockComments[15] = "Night";
    // A break inside a line comment is written as a 0xFF byte, as the round-trip test looks for,
    // so the comment still fills exactly one file line.
    doc.LineComments[0] = "First line\r\nsecond part";
    doc.LineComments[249] = "End";
    // The footer has nine fields, matching the nine lines that close the file.
    doc.FooterInfo = {"Pump station", "Ana", "2", "Jo", "12.12.2026", "1", "x", "y", "z"};
    return doc;
}

class ProgramFileTest : public ::testing::Test {
protected:
    // Fixes the language before each test, so the message texts and titles checked below don't
    // depend on whatever language an earlier test left.
    void SetUp() override { Language().LanguageOffset = 0; }
    // Collects the messages the code under test would show; tests clear it and then check the
    // count, text, icon and title of each entry.
    testing::FakeMessages messages;
};

TEST_F(ProgramFileTest, NewUntitledProgramIsWrittenByteForByte) {
    ProgramModel doc;
    NewProgram(doc);
    std::string path = TempPath("new.q53");
    ASSERT_TRUE(SaveProgramFile(doc, path));
    std::string bytes = ReadBytes(path);
    EXPECT_EQ(bytes, NewProgramFile());
    int lines = 0;
    // Counts CR LF pairs, stepping two bytes past each match so the next search starts after the
    // pair.
    for (std::size_t at = bytes.find("\r\n"); at != std::string::npos; at = bytes.find("\r\n", at + 2)) ++lines;
    EXPECT_EQ(lines, 813);
    // A successful save shows no message.
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(ProgramFileTest, FullDocumentRoundTripsExactly) {
    ProgramModel doc = SampleDocument();
    doc.ProgramTitle = "pump.q53";
    doc.ProgramPath = "/home/tech/pump.q53";
    std::string path = TempPath("pump.q53");
    ASSERT_TRUE(SaveProgramFile(doc, path));
    std::string first = ReadBytes(path);
    // The line break inside the first line comment is stored as 0xFF, keeping the comment on one
    // line.
    EXPECT_NE(first.find("First line\xFFsecond part\r\n"), std::string::npos);

    ProgramModel back;
    back.ProgramTitle = "keep.q53";
    back.ProgramPath = "/keep.q53";
    // Title and path are set before ClearProgram and expected unchanged after the load, so neither
    // the clear nor the load of an ordinary file touches them.
    ClearProgram(back);
    ASSERT_TRUE(LoadProgramFile(back, path));
    // The version line "VERSION-4.1.20" comes back as the text "1.20".
    EXPECT_EQ(back.FileVersionText, "1.20");
    EXPECT_EQ(back.ModelIndex, 0);
    EXPECT_EQ(back.ExtModulePresent, doc.ExtModulePresent);
    EXPECT_EQ(back.Ladder.LadderCells, doc.Ladder.LadderCells);
    EXPECT_EQ(back.Ladder.Blocks.TimerParams, doc.Ladder.Blocks.TimerParams);
    EXPECT_EQ(back.Ladder.Blocks.CounterParams, doc.Ladder.Blocks.CounterParams);
    EXPECT_EQ(back.Ladder.Blocks.CompareParams, doc.Ladder.Blocks.CompareParams);
    EXPECT_EQ(back.Ladder.SoftText, doc.Ladder.SoftText);
    EXPECT_EQ(back.LineComments, doc.LineComments);
    EXPECT_EQ(back.FooterInfo, doc.FooterInfo);
    EXPECT_EQ(back.Comments.AuxRelayComments, doc.Comments.AuxRelayComments);
    EXPECT_EQ(back.Comments.ClockComments, doc.Comments.ClockComments);
    // An ordinary file never changes the title and path.
    EXPECT_EQ(back.ProgramTitle, "keep.q53");
    EXPECT_EQ(back.ProgramPath, "/keep.q53");

    // The file stores title and path, so they are copied back before the second save; without this
    // the bytes would differ in the header.
    back.ProgramTitle = doc.ProgramTitle;
    back.ProgramPath = doc.ProgramPath;
    std::string again = TempPath("pump2.q53");
    ASSERT_TRUE(SaveProgramFile(back, again));
    // Byte-equal output after a load and a save shows that the load drops nothing the writer puts
    // in the file.
    EXPECT_EQ(ReadBytes(again), first);
}

TEST_F(ProgramFileTest, AnalogByteFiveIsNeitherWrittenNorRead) {
    ProgramModel doc;
    // The analog line carries only bytes 0 to 4, so byte 5 is set here and preset to 9 in the
    // parse target, to show the write ignores it and the parse doesn't overwrite it.
    doc.Ladder.Blocks.AnalogParams[2][5] = 77;
    std::string text = ProgramFileText(doc, CodePage::Windows1252);
    ProgramModel back;
    back.Ladder.Blocks.AnalogParams[2][5] = 9;
    ASSERT_TRUE(ParseProgramFile(back, text, CodePage::Windows1252, false).ok);
    EXPECT_EQ(back.Ladder.Blocks.AnalogParams[2][5], 9);
}

TEST_F(ProgramFileTest, CommasInTextFieldsOfAVersionedFileStayInTheirField) {
    ProgramModel doc = SampleDocument();
    doc.FooterInfo[0] = "Pump, station \"B\"";
    doc.Comments.TimerComments[0] = "a,b,c";
    doc.ProgramTitle = "my, file.q53";
    doc.ProgramPath = TempPath("my, file.q53");
    std::string text = ProgramFileText(doc, CodePage::Windows1252);
    ProgramModel back;
    // With true as the last argument the parse also takes title and path from the text, as the
    // autosave load does; commas in the title and path must come through too.
    ASSERT_TRUE(ParseProgramFile(back, text, CodePage::Windows1252, true).ok);
    EXPECT_EQ(back.FooterInfo, doc.FooterInfo);
    EXPECT_EQ(back.Comments.TimerComments[0], "a,b,c");
    EXPECT_EQ(back.ProgramTitle, "my, file.q53");
    EXPECT_EQ(back.ProgramPath, doc.ProgramPath);
}

TEST_F(ProgramFileTest, LineEndsLfAndCrAreAccepted) {
    ProgramModel doc = SampleDocument();
    std::string crlf = ProgramFileText(doc, CodePage::Windows1252);
    for (const char* end : {"\n", "\r"}) {
        std::string text;
        for (std::size_t i = 0; i < crlf.size(); ++i) {
            // Each CR LF pair becomes the single chosen line end, and the index skips the LF that
            // was consumed.
            if (crlf[i] == '\r' && crlf[i + 1] == '\n') {
                text += end;
                ++i;
            } else {
                text += crlf[i];
            }
        }
        ProgramModel back;
        // The message names the line-end kind that failed, since both runs share the same
        // assertions.
        ASSERT_TRUE(ParseProgramFile(back, text, CodePage::Windows1252, false).ok) << (end[0] == '\n' ? "LF" : "CR");
        EXPECT_EQ(back.Ladder.LadderCells, doc.Ladder.LadderCells);
        EXPECT_EQ(back.LineComments, doc.LineComments);
        EXPECT_EQ(back.FooterInfo, doc.FooterInfo);
    }
}

TEST_F(ProgramFileTest, TextIsStoredInTheCodePageOfTheLanguage) {
    ProgramModel doc;
    doc.Comments.BaseInputComments[0] = "Ação é";
    doc.Comments.BaseInputComments[1] = "Łódź";
    std::string western = ProgramFileText(doc, CodePage::Windows1252);
    // In Windows-1252 the Portuguese letters each get one byte, while letters outside that code
    // page are written as '?', which is why the Polish name comes out only partly.
    EXPECT_NE(western.find("A\xE7\xE3o \xE9\r\n"), std::string::npos);
    EXPECT_NE(western.find("?\xF3""d?\r\n"), std::string::npos);
    std::string central = ProgramFileText(doc, CodePage::Windows1250);
    // Windows-1250 holds all four letters of the Polish name, and reading with the same code page
    // gives the original text back.
    EXPECT_NE(central.find("\xA3\xF3""d\x9F\r\n"), std::string::npos);
    ProgramModel back;
    ASSERT_TRUE(ParseProgramFile(back, central, CodePage::Windows1250, false).ok);
    EXPECT_EQ(back.Comments.BaseInputComments[1], "Łódź");
}

TEST_F(ProgramFileTest, AutosaveRestoresTitleAndPath) {
    ProgramModel doc = SampleDocument();
    doc.ProgramTitle = "pump.q53";
    doc.ProgramPath = TempPath("pump.q53");
    // Unlike an ordinary file, the autosave file gives back title and path when loaded, as the
    // checks below expect.
    ASSERT_TRUE(SaveProgramFile(doc, AutosaveFilePath()));
    ProgramModel back;
    ASSERT_TRUE(LoadProgramFile(back, AutosaveFilePath()));
    EXPECT_EQ(back.ProgramTitle, "pump.q53");
    EXPECT_EQ(back.ProgramPath, TempPath("pump.q53"));
}

// Files of older versions, written by hand in their layouts.
std::string OldFile(bool versioned, bool withCompare, const std::string& counterLine,
                    const std::string& compareLine) {
    // versioned adds the version line; withCompare adds compare blocks and their comments;
    // counterLine and compareLine replace the first counter and compare lines, so the tests can
    // watch how those are converted.
    const std::string crlf = "\r\n";
    std::string f;
    if (versioned) f += "VERSION-4.1.20" + crlf;
    // The model line " 2  0  1  0 " is read as ModelIndex 2 and ExtModulePresent[1] = 1; the title
    // and a path follow.
    f += " 2  0  1  0 " + crlf + "old.w53" + crlf + "C:\\old.w53" + crlf;
    // The oldest files hold fewer text lines: their grid is packed ten ladder
    // lines to a file line (number items run across lines anyway).
    const std::string gridEnd = withCompare ? crlf : std::string();
    f += " 73  50  133  128  128  128  128  128  128  148  81  12 " + gridEnd;
    for (int line = 1; line < 250; ++line)
        f += Repeat(" 128 ", 12) + (withCompare || line % 10 == 9 ? crlf : std::string());
    f += Repeat(Repeat(" 0 ", 7) + crlf, 16);
    f += Repeat(Repeat(" 0 ", 11) + crlf, 16);
    // An unversioned counter line has five numbers and a versioned one six.
    f += counterLine + crlf + Repeat(Repeat(" 0 ", versioned ? 6 : 5) + crlf, 15);
    f += Repeat(" 0  0  128  128  0 " + crlf, 12);
    if (withCompare) f += compareLine + crlf + Repeat(" 128 " + Repeat(" 0 ", 6) + crlf, 15);
    f += Repeat(Repeat(" 32 ", 36) + crlf, 16);
    // Aux-relay comment count depends on the layout: 64 for versioned files with compare blocks,
    // 32 for unversioned ones with them, 16 without.
    int mComments = withCompare ? (versioned ? 64 : 32) : 16;
    f += "in1" + crlf + Repeat(crlf, 31 + 16);  // I, J, K, L, Q, U, V, W
    f += Repeat("m" + crlf, mComments);
    f += Repeat(crlf, 16 + 16 + 12);           // T, C, A
    if (withCompare) f += Repeat("p" + crlf, 16);
    f += Repeat(crlf, 16 + 4);                 // time switches, Z
    // Sixteen text comments of "x", then 250 empty line comments, then the footer, whose first
    // field is "proj".
    f += Repeat("x" + crlf, 16);
    f += Repeat(crlf, 250);
    f += "proj" + crlf + Repeat(crlf, 8);
    return f;
}

TEST_F(ProgramFileTest, UnversionedFileWithCompareBlocksIsConverted) {
    std::string file = OldFile(false, true, "1 2 3 4 5", "1 2 3 4 5 6 7");
    ProgramModel doc;
    ClearProgram(doc);
    ASSERT_TRUE(ParseProgramFile(doc, file, CodePage::Windows1252, false).ok);
    // A file without a version line leaves FileVersionText empty.
    EXPECT_EQ(doc.FileVersionText, "");
    EXPECT_EQ(doc.ModelIndex, 2);
    EXPECT_EQ(doc.ExtModulePresent[1], 1);
    auto counter = doc.Ladder.Blocks.CounterParams[0];
    // The five old counter numbers become six bytes with a 0 inserted as the second: 1 2 3 4 5
    // reads as 1 0 2 3 4 5.
    EXPECT_EQ(std::vector<int>(counter.begin(), counter.end()), (std::vector<int>{1, 0, 2, 3, 4, 5}));
    auto compare = doc.Ladder.Blocks.CompareParams[0];
    // The seven old compare numbers are rearranged into the new bytes; the damaged-file case with
    // 16 as the last old number shows the converted byte is range-checked as well.
    EXPECT_EQ(std::vector<int>(compare.begin(), compare.end()), (std::vector<int>{113, 0, 2, 3, 4, 5, 6}));
    EXPECT_EQ(doc.Comments.AuxRelayComments[31], "m");
    EXPECT_EQ(doc.Comments.AuxRelayComments[32], "");
    EXPECT_EQ(doc.Comments.CompareComments[15], "p");
    EXPECT_EQ(doc.Comments.TextComments[15], "x");
    EXPECT_EQ(doc.FooterInfo[0], "proj");
    // Old element numbers are converted by the caller after the load.
    EXPECT_EQ(doc.Cell(0, 1), 50);
    // Parsing keeps old element numbers as they are; the conversion maps them, e.g. 50 to 211 and
    // 12 to 172, as the shifts in the last test predict.
    ConvertOldElementNumbers(doc);
    EXPECT_EQ(doc.Cell(0, 1), 211);
    EXPECT_EQ(doc.Cell(0, 11), 172);
}

TEST_F(ProgramFileTest, OldFileWithoutCompareBlocksKeepsThem) {
    std::string file = OldFile(false, false, "1 2 3 4 5", "");
    ProgramModel doc;
    ClearProgram(doc);
    // With no compare section in the file, the values set beforehand must stay, proving the parse
    // never clears that section.
    doc.Ladder.Blocks.CompareParams[3][2] = 7;
    doc.Comments.CompareComments[3] = "before";
    ASSERT_TRUE(ParseProgramFile(doc, file, CodePage::Windows1252, false).ok);
    EXPECT_EQ(doc.Ladder.Blocks.CompareParams[3][2], 7);
    EXPECT_EQ(doc.Comments.CompareComments[3], "before");
    EXPECT_EQ(doc.Comments.AuxRelayComments[15], "m");
    EXPECT_EQ(doc.Comments.AuxRelayComments[16], "");
    EXPECT_EQ(doc.Comments.TextComments[0], "x");
    // The last counter byte comes from the last of the five old numbers after the inserted zero.
    EXPECT_EQ(doc.Ladder.Blocks.CounterParams[0][5], 5);
}

TEST_F(ProgramFileTest, VersionedFileWithSixteenAuxComments) {
    std::string file = OldFile(true, false, " 1  2  3  4  5  6 ", "");
    ProgramModel doc;
    ASSERT_TRUE(ParseProgramFile(doc, file, CodePage::Windows1252, false).ok);
    // A versioned counter line is taken as it stands, with no zero inserted, so byte 1 is the
    // second number.
    EXPECT_EQ(doc.Ladder.Blocks.CounterParams[0][1], 2);
    EXPECT_EQ(doc.Comments.AuxRelayComments[15], "m");
    EXPECT_EQ(doc.Comments.AuxRelayComments[16], "");
}

TEST_F(ProgramFileTest, DamagedFilesFailWithTheMessage) {
    ProgramModel good = SampleDocument();
    std::string text = ProgramFileText(good, CodePage::Windows1252);
    // Replaces only the first match; " 73 " is the first grid cell and " 33  12 " the first timer
    // bytes that hold 0x21 and 12.
    auto replaceFirst = [&](const std::string& from, const std::string& to) {
        std::string t = text;
        t.replace(t.find(from), from.size(), to);
        return t;
    };
    struct Case {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"version line only", "VERSION-4.1.20\r\n"},
        {"truncated in the grid", text.substr(0, 3000)},
        {"truncated before the footer", text.substr(0, text.size() - 20)},
        {"grid value above 16 bits", replaceFirst(" 73 ", " 32768 ")},
        {"grid value below 16 bits", replaceFirst(" 73 ", "-32769 ")},
        {"byte above 255", replaceFirst(" 33  12 ", " 256  12 ")},
        {"negative byte", replaceFirst(" 33  12 ", "-1  12 ")},
        {"huge number", replaceFirst(" 73 ", " 1e300 ")},
        {"binary", std::string("\x00\xff\x01garbage,,,\x7f", 14)},
        {"converted compare flags above 255",
         OldFile(false, true, "1 2 3 4 5", "1 2 3 4 5 6 16")},
    };
    // 32768 and -32769 lie one past the 16-bit cell range and 256 and -1 one past the byte range;
    // "1e300" fails where a plain non-number reads as zero; the binary case passes its length so
    // the leading NUL stays in the string.
    for (const auto& c : cases) {
        ProgramModel doc;
        EXPECT_FALSE(ParseProgramFile(doc, c.bytes, CodePage::Windows1252, false).ok) << c.name;
    }

    std::string path = TempPath("bad.q53");
    // Cut off at 5000 bytes, the file ends inside the grid.
    WriteBytes(path, text.substr(0, 5000));
    ProgramModel doc;
    messages.shown.clear();
    EXPECT_FALSE(LoadProgramFile(doc, path));
    ASSERT_EQ(messages.shown.size(), 1u);
    // A failed load shows one critical message made of a fixed text, a CR LF and the path, with an
    // empty title.
    EXPECT_EQ(messages.shown[0].text, "Unable to open file.\r\n" + path);
    EXPECT_EQ(messages.shown[0].icon, MsgIcon::Critical);
    EXPECT_EQ(messages.shown[0].title, "");
    // What was read before the failure stays.
    EXPECT_EQ(doc.Cell(0, 0), 73);

    messages.shown.clear();
    EXPECT_FALSE(LoadProgramFile(doc, TempPath("missing.q53")));
    EXPECT_FALSE(LoadProgramFile(doc, DataFolder()));
    // A missing file and a folder each fail with one message.
    EXPECT_EQ(messages.shown.size(), 2u);
}

// No file the program writes holds a NUL byte: a file that does is damaged,
// and reading on would take the items after it from the wrong places.
TEST_F(ProgramFileTest, AFileWithNulBytesIsUnreadable) {
    const std::string text = ProgramFileText(SampleDocument(), CodePage::Windows1252);
    std::string damaged = text;
    // Five thousand NULs before the first base-input comment damage the file past the grid.
    damaged.insert(text.find("Start button"), std::string(5000, '\0'));
    ProgramModel doc;
    EXPECT_FALSE(ParseProgramFile(doc, damaged, CodePage::Windows1252, false).ok);

    const std::string path = TempPath("nul.q53");
    WriteBytes(path, damaged);
    messages.shown.clear();
    EXPECT_FALSE(LoadProgramFile(doc, path));
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{"Unable to open file.\r\n" + path});
    // The quick check used before opening also reports such a file as unreadable.
    EXPECT_EQ(CheckProgramFile(path), ProgramFileCheck::Unreadable);
}

// The largest file the writer writes is read back whole; a file beyond the
// largest program file is refused before it is read, whatever it holds.
TEST_F(ProgramFileTest, ProgramFilesHaveALargestSize) {
    ProgramModel doc;
    ClearProgram(doc);
    // Every field takes its extreme: the lowest 16-bit value, 255 in every byte, and the longest
    // title, path, comments and footer the test uses, to reach the largest output the writer can
    // produce.
    doc.ModelIndex = -32768;
    doc.ProgramTitle = std::string(255, 't');
    doc.ProgramPath = "/" + std::string(4094, 'p');
    doc.Ladder.LadderCells.fill(-32768);
    auto& blocks = doc.Ladder.Blocks;
    for (auto& k : blocks.ClockParams) k.fill(255);
    for (auto& k : blocks.TimerParams) k.fill(255);
    for (auto& k : blocks.CounterParams) k.fill(255);
    for (auto& k : blocks.AnalogParams) k.fill(255);
    for (auto& k : blocks.CompareParams) k.fill(255);
    for (auto& m : doc.Ladder.SoftText) m.fill(255);
    for (const auto& info : Families())
        for (auto& c : doc.Comments.Of(info.family)) c = std::string(kMaxCommentLength, 'c');
    // Line comments of 600 characters, line breaks counted.
    for (auto& line : doc.LineComments) line = Repeat(std::string(48, 'l') + "\r\n", 12);
    // Each line comment is 12 × (48 + 2) = 600 characters.
    for (auto& f : doc.FooterInfo) f = std::string(44, 'f');
    const std::string path = TempPath("largest.q53");
    ASSERT_TRUE(SaveProgramFile(doc, path));
    const auto size = std::filesystem::file_size(path);
    // The writer's largest file stays well below the size limit, with room to spare by a factor of
    // four.
    EXPECT_LT(size, kLargestProgramFile / 4) << size;
    ProgramModel back;
    ASSERT_TRUE(LoadProgramFile(back, path));
    EXPECT_EQ(back.LineComments, doc.LineComments);

    // Lines after the footer are ignored, but not beyond the largest size.
    std::string padded = ReadBytes(path);
    while (padded.size() <= kLargestProgramFile) padded += Repeat("after the footer\r\n", 1000);
    // The file is padded in steps of 1000 lines until it is larger than the limit, so the load
    // refuses it even though its program part is whole.
    WriteBytes(path, padded);
    messages.shown.clear();
    EXPECT_FALSE(LoadProgramFile(back, path));
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{"Unable to open file.\r\n" + path});
}

// What Open and start-up learn of a file before they take it: a program file
// they can read, one of a newer version, or one that cannot be read at all.
TEST_F(ProgramFileTest, FilesThatCannotBeReadAreToldApartFromNewerOnes) {
    const std::string folder = TempPath("check");
    // A folder named like a program file must be reported as unreadable, not opened.
    std::filesystem::create_directories(folder + "/folder.q53");
    const std::string text = ProgramFileText(SampleDocument(), CodePage::Windows1252);
    std::string withNul = text;
    withNul.insert(text.find("Start button"), std::string(10, '\0'));
    const std::pair<const char*, std::string> files[] = {
        {"good", text},
        {"newer", "VERSION-4.2.0\r\n" + text.substr(text.find('\n') + 1)},
        {"empty", ""},
        {"unreadable", text},
        {"nul", withNul},
        {"huge", text + std::string(kLargestProgramFile, ' ')},
    };
    // The "newer" file keeps the sample text but swaps its first line for "VERSION-4.2.0"; the
    // "huge" one goes past the limit with spaces.
    for (const auto& [name, bytes] : files) WriteBytes(folder + "/" + name + ".q53", bytes);
    ::chmod((folder + "/unreadable.q53").c_str(), 0);
    // Opening a named pipe for reading blocks until a writer appears, so this entry tests that the
    // check returns without waiting on it.
    ASSERT_EQ(::mkfifo((folder + "/pipe.q53").c_str(), 0600), 0);

    // The checks run in a child process, so a check stuck on the pipe leaves the result empty
    // instead of hanging the test run.
    const auto result = testing::RunInChild([&] {
        // The guard lives across the whole loop, so every check runs under it and the mode 0 file
        // is expected to refuse reading.
        testing::NoReadOverride asAUser;
        std::string out;
        for (const char* name : {"good", "newer", "empty", "unreadable", "nul", "huge", "pipe", "folder", "missing"}) {
            const ProgramFileCheck check = CheckProgramFile(folder + "/" + name + ".q53");
            out += std::string(name) + (check == ProgramFileCheck::Readable ? " readable"
                                        : check == ProgramFileCheck::Newer  ? " newer"
                                                                            : " unreadable") + "\n";
        }
        return out;
    });
    // An empty result means the child did not finish, which the message ties to the pipe.
    ASSERT_TRUE(result) << "the check waited on the named pipe";
    EXPECT_EQ(*result,
              "good readable\nnewer newer\nempty unreadable\nunreadable unreadable\nnul unreadable\n"
              "huge unreadable\npipe unreadable\nfolder unreadable\nmissing unreadable\n");
    std::filesystem::remove_all(folder);
}

TEST_F(ProgramFileTest, NonNumbersReadAsZeroAndExtraLinesAreIgnored) {
    ProgramModel good = SampleDocument();
    std::string text = ProgramFileText(good, CodePage::Windows1252);
    // " abc " in the first cell reads as 0 instead of failing the parse.
    text.replace(text.find(" 73 "), 4, " abc ");
    // Lines after the footer are ignored as long as the file stays under the size limit.
    text += "extra line\r\nmore\r\n";
    ProgramModel doc;
    ASSERT_TRUE(ParseProgramFile(doc, text, CodePage::Windows1252, false).ok);
    EXPECT_EQ(doc.Cell(0, 0), 0);
    EXPECT_EQ(doc.FooterInfo[8], "z");
}

// Only the space is a blank: a tab belongs to the item it stands in, so it
// stays at the start of a text and makes a number item no number.
TEST_F(ProgramFileTest, ATabIsNoBlank) {
    ProgramModel doc = SampleDocument();
    doc.LineComments[3] = "\tindented note";
    doc.FooterInfo[2] = "\t2";
    doc.Comments.TimerComments[4] = "\t\tdelay";
    const std::string text = ProgramFileText(doc, CodePage::Windows1252);
    ProgramModel back;
    ASSERT_TRUE(ParseProgramFile(back, text, CodePage::Windows1252, false).ok);
    EXPECT_EQ(back.LineComments[3], "\tindented note");
    EXPECT_EQ(back.FooterInfo[2], "\t2");
    EXPECT_EQ(back.Comments.TimerComments[4], "\t\tdelay");
    // Re-saving the parsed document gives back exactly the same text.
    EXPECT_TRUE(ProgramFileText(back, CodePage::Windows1252) == text);  // the re-save is unchanged

    // The unversioned reader takes text items the same way.
    std::string old = OldFile(false, false, "1 2 3 4 5", "");
    // A leading tab on the first base-input comment of an oldest-layout file is kept as part of
    // the text.
    old.replace(old.find("in1"), 3, "\tin1");
    ASSERT_TRUE(ParseProgramFile(back, old, CodePage::Windows1252, false).ok);
    EXPECT_EQ(back.Comments.BaseInputComments[0], "\tin1");

    std::string numbers = text;
    numbers.replace(numbers.find(" 73 "), 4, "\t73 ");
    ASSERT_TRUE(ParseProgramFile(back, numbers, CodePage::Windows1252, false).ok);
    // "\t73" is no number and reads as 0, while the next cell still reads 210, so the tab doesn't
    // shift items.
    EXPECT_EQ(back.Cell(0, 0), 0);
    EXPECT_EQ(back.Cell(0, 1), 210);
}

// A comma as the very last byte ends the item before it and starts none: an
// oldest-layout file of exactly 693 items has no compare blocks.
TEST_F(ProgramFileTest, NoItemAfterTheEndOfTheFile) {
    std::string file = OldFile(false, false, "1 2 3 4 5", "");
    int items = 0;
    for (std::size_t at = file.find("\r\n"); at != std::string::npos; at = file.find("\r\n", at + 2)) ++items;
    // The padding count below must be positive.
    ASSERT_LT(items, 692);
    // With the added lines and "last", the file reaches the item count named above; the final
    // comma must not add one more item that would make the reader take the file as having compare
    // blocks.
    file += Repeat("after the footer\r\n", 692 - items) + "last,";
    ProgramModel doc;
    ClearProgram(doc);
    doc.Ladder.Blocks.CompareParams[0][2] = 7;
    ASSERT_TRUE(ParseProgramFile(doc, file, CodePage::Windows1252, false).ok);
    EXPECT_EQ(doc.Ladder.Blocks.CompareParams[0][2], 7);
    EXPECT_EQ(doc.Comments.AuxRelayComments[15], "m");
    EXPECT_EQ(doc.Comments.TextComments[0], "x");
    EXPECT_EQ(doc.FooterInfo[0], "proj");

    // A comma before the last line end still leaves an empty item behind it.
    file.back() = ' ';
    file += ",\r\n";
    doc.Ladder.Blocks.CompareParams[0][2] = 7;
    // The return value is ignored: only whether the empty item after the comma made the reader
    // take compare blocks matters.
    ParseProgramFile(doc, file, CodePage::Windows1252, false);
    EXPECT_NE(doc.Ladder.Blocks.CompareParams[0][2], 7);

    // A file whose last footer text would be the item after a final comma
    // (blanks after it or not) ends one item short.
    const std::string complete = OldFile(false, false, "1 2 3 4 5", "");
    for (const char* end : {"x,", "x,  "}) {
        // The last four bytes are the final two CR LF pairs; putting "x," there puts the last
        // footer item after the comma, and only a following line end makes it count.
        const std::string cut = complete.substr(0, complete.size() - 4) + end;
        EXPECT_FALSE(ParseProgramFile(doc, cut, CodePage::Windows1252, false).ok) << end;
        EXPECT_TRUE(ParseProgramFile(doc, cut + "\r\n", CodePage::Windows1252, false).ok) << end;
    }
}

TEST_F(ProgramFileTest, FailedWriteLeavesThePreviousFile) {
    std::string path = TempPath("keep.q53");
    ProgramModel doc = SampleDocument();
    ASSERT_TRUE(SaveProgramFile(doc, path));
    std::string before = ReadBytes(path);
    ::chmod(path.c_str(), 0444);
    doc.FooterInfo[0] = "changed";
    messages.shown.clear();
    EXPECT_FALSE(SaveProgramFile(doc, path));
    EXPECT_EQ(ReadBytes(path), before);
    ASSERT_EQ(messages.shown.size(), 1u);
    // A failed save shows one message titled "Taleron", unlike the untitled load message.
    EXPECT_EQ(messages.shown[0].title, "Taleron");
    ::chmod(path.c_str(), 0644);

    // A missing folder also fails, with a second message.
    EXPECT_FALSE(SaveProgramFile(doc, TempPath("no/such/folder/x.q53")));
    EXPECT_EQ(messages.shown.size(), 2u);
}

TEST_F(ProgramFileTest, VersionTest) {
    struct Case {
        std::string firstLine;
        bool readable;
    } cases[] = {
        {"VERSION-4.1.20", true}, {"VERSION-5.1.0", true},   {"VERSION-4.2.0", false},
        {"VERSION-10.1.5", false}, {" 1  0  0  0 ", true},   {"VERSION-4.1", true},
        {"VERSION-4.", false},     {"VERSION-VERSION-4.1.0", true}, {"xVERSION", false},
    };
    for (const auto& c : cases) {
        std::string path = TempPath("version.q53");
        // Every case gets a valid second line, so only the first line decides; the table shows
        // that a first line the reader doesn't accept is reported as Newer, not Unreadable.
        WriteBytes(path, c.firstLine + "\r\n 1  0  0  0 \r\n");
        EXPECT_EQ(CheckProgramFile(path), c.readable ? ProgramFileCheck::Readable : ProgramFileCheck::Newer)
            << c.firstLine;
    }
}

TEST_F(ProgramFileTest, OldElementNumbersConvertWhateverTheCell) {
    ProgramModel doc;
    const std::pair<int, int> cases[] = {{48, 48}, {49, 210}, {64, 225}, {65, 65}, {9, 9},
                                         {10, 170}, {24, 184}, {25, 25}, {210, 210}, {128, 128}};
    // Indices step by 7, so the cases land in different columns and rows and show the conversion
    // doesn't depend on position.
    for (std::size_t i = 0; i < std::size(cases); ++i) doc.Ladder.LadderCells[i * 7] = cases[i].first;
    ConvertOldElementNumbers(doc);
    // From the table, 49 to 64 go up by 161 (49 to 210) and 10 to 24 by 160 (10 to 170), while 48,
    // 65, 9 and 25 just outside, and 210 and 128, stay.
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(doc.Ladder.LadderCells[i * 7], cases[i].second) << cases[i].first;
}

}  // namespace
}  // namespace taleron
