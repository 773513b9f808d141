// Finding elements and the Find dialog's series of clicks.
#include <gtest/gtest.h>

#include "editor/Find.h"
#include "support/FakeMessages.h"
#include "support/RecordingEditorView.h"

namespace taleron {
namespace {

TEST(FindTest, FindElementCellMatchesBothPolaritiesAndCoils) {
    ProgramModel doc;
    doc.Cell(2, 3) = kTimeSwitchClosedCode;
    doc.Cell(2, 4) = 212;
    doc.Cell(5, 0) = kTimeSwitchOpenCode;
    doc.Cell(5, 1) = 212;
    doc.Cell(7, 9) = kCoilNormal;
    doc.Cell(7, 10) = 'Q';
    doc.Cell(7, 11) = 210;
    doc.Cell(8, 9) = kCoilTrigger;  // a trigger kind equals the T code
    doc.Cell(8, 10) = 'T';
    doc.Cell(8, 11) = 211;
    EXPECT_EQ(FindElementCell(doc, "RTC", 212, true, 0), 2 * 12 + 3);
    EXPECT_EQ(FindElementCell(doc, "RTC", 212, true, 2 * 12 + 4), 5 * 12);
    EXPECT_EQ(FindElementCell(doc, "RTC", 212, false, 5 * 12 - 1), 2 * 12 + 3);
    EXPECT_EQ(FindElementCell(doc, "Q", 210, true, 0), 7 * 12 + 10);
    EXPECT_EQ(FindElementCell(doc, "T", 211, true, 0), 8 * 12 + 10);
    EXPECT_EQ(FindElementCell(doc, "T", 209, true, 0), 8 * 12 + 9);  // any number
    EXPECT_EQ(FindElementCell(doc, "Q", 211, true, 0), -1);
    EXPECT_EQ(FindElementCell(doc, "nope", 210, true, 0), -1);
    // Start positions beyond the grid going forward, or below zero going backward, yield -1 rather
    // than a wrapped hit.
    EXPECT_EQ(FindElementCell(doc, "Q", 210, true, 5000), -1);
    EXPECT_EQ(FindElementCell(doc, "Q", 210, false, -3), -1);
}

TEST(FindTest, LastUsedLine) {
    ProgramModel doc;
    // The result counts lines up to the last non-empty one: 0 when nothing is used, and 7 for a
    // link on line index 6.
    EXPECT_EQ(LastUsedLine(doc), 0);
    doc.Cell(6, 5) = 128 + kLinkDown;
    EXPECT_EQ(LastUsedLine(doc), 7);
    doc.Cell(249, 11) = 210;
    EXPECT_EQ(LastUsedLine(doc), 250);
}

TEST(FindTest, SeriesWrapsAndReportsItsMessages) {
    testing::FakeMessages messages;
    ProgramModel doc;
    for (int line : {3, 9, 40}) {
        doc.Cell(line, 6) = 'M';
        doc.Cell(line, 7) = 273;  // M64
    }
    const EditorState editorBefore = Editor();
    testing::SelectingEditorView view;
    // A reference to the global field, so each check reads the position that the latest click
    // selected.
    const int16_t& selected = Editor().SelectedCellPos;
    Editor().SelectedCellPos = 0;
    FindSeries find;
    find.Click(doc, "", "1");
    EXPECT_EQ(messages.shown.back().text, "Please select the category.");
    find.Click(doc, "M", "65");
    EXPECT_EQ(messages.shown.back().text, "The entered number is invalid for selected category.");
    find.Click(doc, "M", "");
    EXPECT_EQ(messages.shown.size(), 3u);
    messages.shown.clear();

    find.Click(doc, "M", "64");
    EXPECT_EQ(selected, 3 * 12 + 6);
    EXPECT_EQ(find.CaptionId(), 4129);
    find.Click(doc, "M", "64");
    EXPECT_EQ(selected, 9 * 12 + 6);
    find.Click(doc, "M", "64");
    EXPECT_EQ(selected, 40 * 12 + 6);
    EXPECT_TRUE(messages.shown.empty());
    find.Click(doc, "M", "64");  // back at the first hit after wrapping
    EXPECT_EQ(selected, 3 * 12 + 6);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, "Application has searched the whole document.");
    EXPECT_EQ(find.CaptionId(), 4128);

    messages.shown.clear();
    find.Click(doc, "Q", "2");
    EXPECT_EQ(messages.shown.back().text, "Application cannot find data you're searching for.");
    EXPECT_EQ(selected, 3 * 12 + 6);
    Editor() = editorBefore;
}

}  // namespace
}  // namespace taleron
