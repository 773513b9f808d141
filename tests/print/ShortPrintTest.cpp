// The program print in short: the glyph file reader, the page geometry, the
// footer, and the failures that stop the page.
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>

#include "base/AppPaths.h"
#include "base/Language.h"
#include "base/StringTable.h"
#include "print/ShortPrint.h"
#include "support/FakeMessages.h"
#include "PrintTestSupport.h"

namespace taleron {
namespace {

using testing::RecordingPrinters;

std::string Numbers(int count, const char* value = "0") {
    std::string s;
    for (int i = 0; i < count; ++i) s += std::string(value) + (i % 84 == 83 ? "\n" : ", ");
    return s;
}

TEST(ShortPrint, GlyphFileReader) {
    struct Case {
        const char* name;
        std::string text;
        const char* failure;  // nullptr: read
    } cases[] = {
        {"23017 numbers", Numbers(23017), nullptr},
        {"further content ignored", Numbers(23017) + " junk", nullptr},
        {"one short", Numbers(23016), "Input past end of file"},
        {"outside 16 bits", "40000," + Numbers(23016), "Overflow"},
        {"not a number", "1x," + Numbers(23016), "Type mismatch"},
    };
    for (const auto& c : cases) {
        if (c.failure) {
            try {
                ParseDotGlyphs(c.text);
                ADD_FAILURE() << c.name;
            } catch (const PrintFailure& e) {
                EXPECT_STREQ(e.what(), c.failure) << c.name;
            }
        } else {
            EXPECT_EQ(ParseDotGlyphs(c.text).size(), 23017u) << c.name;
        }
    }
    DotGlyphs g = ParseDotGlyphs("-5 7\r\n,,9 " + Numbers(23014));
    EXPECT_EQ(g[0], -5);
    EXPECT_EQ(g[1], 7);
    EXPECT_EQ(g[2], 9);
}

// A table whose every glyph is one dot in its top-left corner: one dot a glyph.
DotGlyphs CornerGlyphs() {
    DotGlyphs g(kGlyphTableSize, 0);
    for (int i = 0; i < kGlyphCount; ++i) g[static_cast<std::size_t>(i * kGlyphSize)] = 1;
    return g;
}

ProgramModel FooterProgram(const std::string& path) {
    ProgramModel d;
    d.Ladder.LadderCells.fill(kEmptyCell);
    d.FooterInfo = {"Mill", "Ana", "2", "Rui", "01-02-2026", "", "", "", ""};
    d.ProgramPath = path;
    return d;
}

TEST(ShortPrint, PageGeometryAndFooter) {
    testing::FakeMessages messages;
    testing::PrintRecord rec;
    testing::RecordingSurface surface(rec);
    const ProgramModel doc = FooterProgram("/srv/programs/mill-1.q53x");  // 25 characters: wraps after 24
    ASSERT_TRUE(PrintShortPage(surface, CornerGlyphs(), doc));
    ASSERT_EQ(rec.dots.size(), 250u * 16 + 80);
    EXPECT_EQ(rec.dots[0], std::make_pair(1200, 700));                 // line 1, first digit
    EXPECT_EQ(rec.dots[16 * 6 + 2], std::make_pair(1200 + 2 * 112, 700 + 6 * 192));  // line 7, third digit
    EXPECT_EQ(rec.dots[16 * 50], std::make_pair(1200 + 18 * 112, 700));  // line 51 heads the second block
    EXPECT_EQ(rec.dots[16 * 250], std::make_pair(1200, 13372));          // the rule
    EXPECT_EQ(rec.dots.back(), std::make_pair(1200 + 79 * 112, 13372));
    const std::string pad(16, ' ');
    EXPECT_EQ(rec.pages[0], (std::vector<std::string>{
                                "",
                                pad + "Page       : 1",
                                "",
                                pad + "Project    : Mill",
                                pad + "Author     : Ana",
                                pad + "Approved by: Rui",
                                pad + "Version    : 2" + pad + "Date       : 01-02-2026",
                                pad + "File Name    : /srv/programs/mill-1.q53 - ",
                                "\t\t\tx",
                            }));
    EXPECT_TRUE(messages.shown.empty());
}

TEST(ShortPrint, GlyphsOfLineNumbersAndCells) {
    // Which glyph each dot came from: glyph g draws its single dot in column g % 7, row g / 7 % 12.
    DotGlyphs g(kGlyphTableSize, 0);
    for (int i = 0; i < kGlyphCount; ++i) g[static_cast<std::size_t>(i * kGlyphSize + i % 84)] = 1;
    testing::PrintRecord rec;
    testing::RecordingSurface surface(rec);
    ProgramModel doc = FooterProgram("");
    doc.Cell(6, 0) = 'I';
    doc.Cell(6, 1) = 210;
    ASSERT_TRUE(PrintShortPage(surface, g, doc));
    auto glyphAt = [&](std::size_t dot, int column, int row) {
        const auto [x, y] = rec.dots[dot];
        const int c = (x - 1200) / 16 - 7 * column, r = (y - 700) / 16 - 12 * row;
        return r * 7 + c;  // the entry within the glyph = glyph % 84
    };
    const std::size_t line7 = 16 * 6;
    EXPECT_EQ(glyphAt(line7 + 0, 0, 6), '0' % 84);
    EXPECT_EQ(glyphAt(line7 + 2, 2, 6), '7' % 84);
    EXPECT_EQ(glyphAt(line7 + 3, 3, 6), 128 % 84);
    EXPECT_EQ(glyphAt(line7 + 4, 4, 6), 'I' % 84);
    EXPECT_EQ(glyphAt(line7 + 5, 5, 6), 210 % 84);
}

TEST(ShortPrint, FailuresStopThePrint) {
    const std::string dir = DataFolder();
    const std::string good = JoinPath(dir, "glyphs-good.txt");
    const std::string shortFile = JoinPath(dir, "glyphs-short.txt");
    std::ofstream(good) << Numbers(23017, "1");
    std::ofstream(shortFile) << Numbers(23016, "1");

    struct Case {
        const char* name;
        std::string file;
        int badCellLine;  // -1: none
        const char* message;
        bool anyDots;
    } cases[] = {
        {"missing file", JoinPath(dir, "nothing-here.txt"), -1, nullptr, false},
        {"short file", shortFile, -1, "Input past end of file", false},
    };
    for (const auto& c : cases) {
        testing::FakeMessages messages;
        RecordingPrinters printers;
        ProgramModel doc = FooterProgram("");
        if (c.badCellLine >= 0) doc.Cell(c.badCellLine, 5) = 274;
        PrintProgramShort(doc, printers, c.file);
        ASSERT_EQ(messages.shown.size(), 1u) << c.name;
        if (c.message) EXPECT_EQ(messages.shown[0].text, c.message) << c.name;
        EXPECT_EQ(messages.shown[0].title, "Taleron");
        EXPECT_EQ(printers.record.endDocs, 1) << c.name;
        EXPECT_EQ(!printers.record.dots.empty(), c.anyDots) << c.name;
        EXPECT_TRUE(printers.record.pages[0].empty()) << c.name;  // no footer
        EXPECT_EQ(printers.record.orientation, 1);
    }
}

// A cell value that no glyph has (a damaged file) ends the drawing at its
// line: the rule and the footer still close the page, which says which line
// is damaged, as the screen does, in the user's language.
TEST(ShortPrint, ADamagedCellEndsTheDrawingAndThePageSaysWhere) {
    const std::string glyphFile = JoinPath(DataFolder(), "glyphs-corner.txt");
    {
        std::ofstream out(glyphFile);
        for (int16_t v : CornerGlyphs()) out << v << ",";
    }
    struct Case {
        int line, cell;  // line index and value of the damaged cell (column 5)
        const char* lineText;
        std::size_t dotsBefore;  // glyphs drawn before the damaged one
    } cases[] = {
        {1, 274, "002", 16 + 9},
        {0, -1, "001", 9},
        {249, 32767, "250", 16 * 249 + 9},
    };
    for (int offset : {0, 900, 1800}) {
        Language().LanguageOffset = static_cast<int16_t>(offset);
        for (const auto& c : cases) {
            SCOPED_TRACE(std::to_string(c.cell) + " " + std::to_string(offset));
            testing::FakeMessages messages;
            RecordingPrinters printers;
            ProgramModel doc = FooterProgram("/srv/programs/mill.q53");
            doc.Cell(c.line, 5) = static_cast<int16_t>(c.cell);
            PrintProgramShort(doc, printers, glyphFile);
            const std::string said = ResText(4397) + c.lineText + "\r\n\r\n" + ResText(4392);
            ASSERT_EQ(messages.shown.size(), 1u);
            EXPECT_EQ(messages.shown[0].text, said);
            EXPECT_EQ(messages.shown[0].icon, MsgIcon::Critical);
            EXPECT_EQ(printers.record.endDocs, 1);
            // The grid up to the damaged cell, then the rule.
            const auto& dots = printers.record.dots;
            ASSERT_EQ(dots.size(), c.dotsBefore + 80);
            EXPECT_EQ(dots[c.dotsBefore], std::make_pair(1200, 13372));
            // Below the rule: what is damaged, then the footer.
            std::string page;
            for (const auto& l : printers.record.pages[0]) page += l + " ";
            std::string squeezed, expected;
            for (char ch : page)
                if (!std::isspace(static_cast<unsigned char>(ch))) squeezed += ch;
            for (char ch : ResText(4397) + c.lineText + ResText(4392))
                if (!std::isspace(static_cast<unsigned char>(ch))) expected += ch;
            const auto at = squeezed.find(expected);
            EXPECT_NE(at, std::string::npos);
            EXPECT_GT(squeezed.find("Page:1"), at);
            EXPECT_GT(squeezed.find("FileName:/srv/programs/mill.q53"), at);
        }
    }
    Language().LanguageOffset = 0;
}

TEST(ShortPrint, ShippedGlyphFileDrawsEveryCellValue) {
    const DotGlyphs g = LoadDotGlyphs(JoinPath(ProgramFolder(), kGlyphFileName));
    auto dotsOf = [&](int glyph) {
        int n = 0;
        for (int i = 0; i < kGlyphSize; ++i) n += g[static_cast<std::size_t>(glyph * kGlyphSize + i)] != 0;
        return n;
    };
    std::vector<int> drawn;
    for (int c = '0'; c <= '9'; ++c) drawn.push_back(c);
    for (const auto& f : Families()) {
        drawn.push_back(f.openCode);
        drawn.push_back(f.closedCode);
    }
    for (int v : {kCoilNormal, kCoilPulse, kCoilSet, kCoilReset, kCoilTrigger, kCoilCount, kCoilDirection}) drawn.push_back(v);
    for (int link = 129; link <= 143; ++link) drawn.push_back(link);
    for (int n = 210; n <= 273; ++n) drawn.push_back(n);
    for (int v : drawn) EXPECT_GT(dotsOf(v), 0) << "glyph " << v;
    EXPECT_EQ(dotsOf(kEmptyCell), 0);
    // The wire is one straight row across the cell, so the rule is a line.
    EXPECT_EQ(dotsOf(kWireCell), kGlyphColumns);
}

}  // namespace
}  // namespace taleron
