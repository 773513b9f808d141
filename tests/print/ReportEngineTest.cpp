// The page engine of the text reports: page length, footer, page numbers,
// wrapping of the file name, and the end of a report.
#include <gtest/gtest.h>

#include "print/ReportEngine.h"
#include "print/Reports.h"
#include "support/FakeMessages.h"
#include "PrintTestSupport.h"

namespace taleron {
namespace {

using testing::PrintRecord;
using testing::RecordingPrinters;
using testing::RecordingSurface;

ProgramModel FooterDoc(const std::string& path) {
    ProgramModel doc;
    doc.FooterInfo[0] = "Pump station";
    doc.FooterInfo[1] = "R. Alves";
    doc.FooterInfo[2] = "1.2";
    doc.FooterInfo[3] = "M. Costa";
    doc.FooterInfo[4] = "03-04-2026";
    doc.ProgramPath = path;
    return doc;
}

TEST(ReportEngine, PageHolds66CountedLinesThenFooterAndFourTopLines) {
    ProgramModel doc = FooterDoc("/home/u/pump.q53");
    PrintRecord rec;
    RecordingSurface surface(rec);
    ReportRun run{surface, doc};
    for (int i = 1; i <= 67; ++i) PrintReportLine(run, "L" + std::to_string(i));

    ASSERT_EQ(rec.pages.size(), 2u);
    const auto& p1 = rec.pages[0];
    ASSERT_EQ(p1.size(), 66u + 9u);
    EXPECT_EQ(p1[65], "L66");
    const std::vector<std::string> footer = {
        std::string(96, '_'),
        "",
        "\t\tPage         : 1",
        "",
        "\t\tProject      : Pump station",
        "\t\tAuthor       : R. Alves",
        "\t\tApproved by  : M. Costa",
        "\t\tVersion      : 1.2\t\tDate         : 03-04-2026",
        "\t\tFile Name    : /home/u/pump.q53",
    };
    EXPECT_EQ(std::vector<std::string>(p1.begin() + 66, p1.end()), footer);
    EXPECT_EQ(rec.xOfLine[66], 1200);  // the rule starts at 1200 twips
    EXPECT_EQ(rec.xOfLine[67], 0);
    EXPECT_EQ(rec.pages[1], (std::vector<std::string>{"", "", "", "", "L67"}));
    EXPECT_EQ(run.PageNumber, 2);
    EXPECT_EQ(run.LineCounter, 5);

    // Page numbers carry on without leading zeros.
    for (int i = 0; i < 66 * 9; ++i) PrintReportLine(run, "x");
    bool sawPage10 = false;
    for (const auto& p : rec.pages)
        for (const auto& l : p) sawPage10 |= l == "\t\tPage         : 10";
    EXPECT_TRUE(sawPage10);
}

TEST(ReportEngine, FileNameLineWrapsAt55Characters) {
    struct Case {
        std::string path;
        std::vector<std::string> lines;
    } cases[] = {
        {"", {"\t\tFile Name    : "}},
        {std::string(38, 'a'), {"\t\tFile Name    : " + std::string(38, 'a')}},
        {std::string(38, 'a') + "b", {"\t\tFile Name    : " + std::string(38, 'a') + " - ", "\t\t\t\tb"}},
        // Characters, not bytes: a 39-character path with accents wraps the same way.
        {std::string("é") + std::string(37, 'a') + "ç", {"\t\tFile Name    : é" + std::string(37, 'a') + " - ", "\t\t\t\tç"}},
    };
    for (const auto& c : cases) {
        ProgramModel doc = FooterDoc(c.path);
        PrintRecord rec;
        RecordingSurface surface(rec);
        ReportRun run{surface, doc};
        run.LineCounter = 65;
        EXPECT_TRUE(AdvanceReportLine(run));
        const auto& lines = rec.pages[0];
        EXPECT_EQ(std::vector<std::string>(lines.begin() + 8, lines.end()), c.lines) << c.path;
        EXPECT_EQ(run.LineCounter, 0);
    }
}

// A program whose grid holds one line of wires and nothing else.
ProgramModel OneWireLine() {
    ProgramModel doc = FooterDoc("");
    doc.Ladder.LadderCells.fill(kEmptyCell);
    for (int slot = 0; slot < 3; ++slot) {
        doc.Cell(0, slot * 3) = kWireCell;
        doc.Cell(0, slot * 3 + 1) = kWireCell;
        doc.Cell(0, slot * 3 + 2) = 128 | 1 | 4;
    }
    return doc;
}

TEST(ReportEngine, ReportFrameRefusesEmptyProgramAndEndsEveryRun) {
    testing::FakeMessages messages;
    RecordingPrinters printers;
    ProgramModel empty;
    empty.Ladder.LadderCells.fill(kEmptyCell);
    PrintCommentsReport(empty, printers);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, "Nothing to Print! ");
    EXPECT_EQ(messages.shown[0].icon, MsgIcon::Exclamation);
    EXPECT_EQ(messages.shown[0].title, "Taleron");
    EXPECT_EQ(printers.record.setups, 0);

    // A cancelled printer set-up is silent and prints nothing.
    messages.shown.clear();
    ProgramModel doc = OneWireLine();
    printers.refuse = true;
    PrintParametersReport(doc, printers);
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(printers.record.endDocs, 0);
    EXPECT_EQ(printers.record.orientation, 1);
}

TEST(ReportEngine, NoPageWithoutContent) {
    testing::FakeMessages messages;
    ProgramModel doc = OneWireLine();
    // Content that ends where a footer falls, with or without a section's
    // empty lines after it: the report ends with that footer.
    for (int emptyAfter : {0, 2}) {
        RecordingPrinters printers;
        RunTextReport(doc, printers, kCommentsReportTextId, [&](ReportRun& run) {
            for (int i = 0; i < 66; ++i) PrintReportLine(run, "x");
            for (int i = 0; i < emptyAfter; ++i) PrintReportLine(run, "");
        });
        const auto& pages = printers.record.pages;
        ASSERT_EQ(pages.size(), 2u) << emptyAfter;
        EXPECT_EQ(pages[0][66 + 2], "\t\tPage         : 1");
        // Only the empty lines that the printer layer never begins a page for.
        for (const auto& line : pages[1]) EXPECT_EQ(line, "") << emptyAfter;
        EXPECT_EQ(printers.record.endDocs, 1);
    }

    // A page that holds content is filled and gets its footer.
    RecordingPrinters more;
    RunTextReport(doc, more, kCommentsReportTextId, [](ReportRun& run) {
        for (int i = 0; i < 67; ++i) PrintReportLine(run, "x");
    });
    ASSERT_EQ(more.record.pages.size(), 3u);
    ASSERT_EQ(more.record.pages[1].size(), 65u + 9u);
    EXPECT_EQ(more.record.pages[1][4], "x");
    EXPECT_EQ(more.record.pages[1][67], "\t\tPage         : 2");
    EXPECT_TRUE(more.record.pages[2].empty());

    // A counter of 0 at the end (a direct count printed the footer): nothing added.
    RecordingPrinters direct;
    RunTextReport(doc, direct, kCommentsReportTextId, [](ReportRun& run) {
        run.LineCounter = 65;
        AdvanceReportLine(run);
    });
    ASSERT_EQ(direct.record.pages.size(), 2u);
    EXPECT_EQ(direct.record.pages[0].size(), 9u);
    EXPECT_TRUE(direct.record.pages[1].empty());
}

}  // namespace
}  // namespace taleron
