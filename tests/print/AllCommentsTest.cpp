// The All Comments window: which family tabs a program gets, the editing of
// the working copies in the grid's floating box, and what Apply, OK and
// Cancel store and refresh.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTabBar>
#include <QTableWidget>
#include <QTest>
#include <array>
#include <cstdlib>

#include "base/Language.h"
#include "editor/Selector.h"
#include "editor/GridEdits.h"
#include "editor/ui/Toolbox.h"
#include "print/AllComments.h"
#include "print/ui/frmAllComments.h"
#include "support/TextsFit.h"

namespace taleron {
namespace {

// PresentCommentTabKeys takes a model index and the three module flags and returns the tab keys in
// display order. Models 0 and 2 without modules get the nine bare tabs. Model 3 with only the
// second module adds Input K, Output V and Analog Functions, for twelve. Model 1 with all three
// modules reaches sixteen.
TEST(AllCommentsTabsTest, TabsFollowModelAndModules) {
    using Keys = std::vector<std::string>;
    const Keys acBare = {"Input I", "Output Q", "Timers", "Counters", "Comapre Counters",
                         "Auxiliary Relays", "Time Switches", "Z Keys", "Soft text"};
    EXPECT_EQ(PresentCommentTabKeys(0, {0, 0, 0}), acBare);
    EXPECT_EQ(PresentCommentTabKeys(2, {0, 0, 0}), acBare);  // LED models keep Z keys and soft text
    EXPECT_EQ(PresentCommentTabKeys(1, {1, 1, 1}).size(), 16u);
    Keys dcWithB = PresentCommentTabKeys(3, {0, 1, 0});
    EXPECT_EQ(dcWithB, (Keys{"Input I", "Input K", "Output Q", "Output V", "Timers", "Counters", "Comapre Counters",
                             "Auxiliary Relays", "Analog Functions", "Time Switches", "Z Keys", "Soft text"}));

    // CommentTabOfKey matches the key text exactly as it appears in the list, so any other
    // spelling gives nullptr. Row labels count from 1, so row 16 of the time switch tab reads "RTC
    // 16".
    const CommentTab* rtc = CommentTabOfKey("Time Switches");
    ASSERT_NE(rtc, nullptr);
    EXPECT_EQ(CommentRowLabel(*rtc, 16), "RTC 16");
    EXPECT_EQ(CommentRowLabel(*CommentTabOfKey("Input I"), 1), "I 1");
    EXPECT_EQ(CommentTabOfKey("Compare Counters"), nullptr);
    // CommentBoxText drops commas, ampersands and CR/LF but keeps spaces: "a,b&c\r\nd" becomes
    // "abcd".
    EXPECT_EQ(CommentBoxText("a,b&c\r\nd"), "abcd");
}

// Each test starts from a fresh global program on model 1 with the first module, with two comments
// already stored, and the window already open. `calls` records the link callbacks in the order the
// window fires them.
struct AllCommentsFixture : ::testing::Test {
    std::vector<std::string> calls;
    std::unique_ptr<frmAllComments> w;

    void SetUp() override {
        // Program() and Language() are shared globals, so both are reset here and in TearDown to
        // keep one test's state from reaching the next.
        Program() = ProgramModel{};
        Language().LanguageOffset = 0;
        Program().ModelIndex = 1;
        Program().ExtModulePresent = {1, 0, 0};
        // Seeded so that Apply can be shown to keep entries nobody typed into (timer 0), and so
        // that row 7 of the first tab shows a stored text.
        Program().Comments.TimerComments[0] = "Start delay";
        Program().Comments.BaseInputComments[7] = "Stop button";
        Open();
    }
    void TearDown() override {
        // The window goes before the program is cleared, so it never outlives the model it was
        // filled from.
        w.reset();
        Program() = ProgramModel{};
        Language().LanguageOffset = 0;
    }
    // Each call replaces `w` with a new window built from the current program and language.
    // processEvents lets show() finish, so visibility and geometry checks see the laid-out window.
    void Open() {
        AllCommentsLinks links;
        links.ShowElementComments = [this] { calls.push_back("captions"); };
        links.RefillToolbox = [this] { calls.push_back("toolbox"); };
        w = std::make_unique<frmAllComments>(nullptr, links);
        w->show();
        QApplication::processEvents();
    }
    // Tab positions here are 1-based, as TabKey takes them. A missing key gives 0, which SelectTab
    // would turn into index -1.
    int TabOf(const char* key) {
        for (int i = 1; i <= w->tabComments->count(); ++i)
            if (w->TabKey(i) == key) return i;
        return 0;
    }
    void SelectTab(const char* key) { w->tabComments->setCurrentIndex(TabOf(key) - 1); }
    // Clicks a comment cell and types into the box as the keyboard does.
    void Type(int row, const QString& text) {
        // Column 1 is the comment column; making it current moves the floating box over that cell.
        w->grdComment->setCurrentCell(row, 1);
        QTest::keyClicks(w->txtComment, text);
    }
    // Column 0 holds the element labels and column 1 the working copy of each comment.
    QString Cell(int row) { return w->grdComment->item(row, 1)->text(); }
};

TEST_F(AllCommentsFixture, OpensOnTheFirstTabWithTheBoxOverTheFirstComment) {
    EXPECT_EQ(w->windowTitle(), "Comments");
    EXPECT_EQ(w->tabComments->count(), 12);  // DC model with module A: J, U and analog added
    EXPECT_EQ(w->TabKey(1), "Input I");
    EXPECT_EQ(w->grdComment->rowCount(), 8);
    EXPECT_EQ(w->grdComment->item(7, 0)->text(), "I 8");
    EXPECT_EQ(Cell(7), "Stop button");
    EXPECT_TRUE(w->txtComment->isVisible());
    EXPECT_FALSE(w->ApplyButton->isEnabled());
    EXPECT_EQ(w->txtComment->maxLength(), 50);
    SelectTab("Auxiliary Relays");
    EXPECT_EQ(w->grdComment->rowCount(), 64);
    EXPECT_EQ(w->grdComment->item(63, 0)->text(), "M 64");
}

// Up to sixteen tabs in the window's width: every caption whole, the grid's
// two columns side by side without scrolling across, the box over the whole
// comment cell, and the window of its designed size, in every language.
TEST_F(AllCommentsFixture, EveryTabAndColumnShowsWholeInEveryLanguage) {
    // Three language offsets times two module sets makes six windows, each opened fresh so it is
    // built in that language.
    for (int offset : {0, 900, 1800})
        for (std::array<int16_t, 3> modules : {std::array<int16_t, 3>{1, 1, 1}, std::array<int16_t, 3>{0, 0, 0}}) {
            Language().LanguageOffset = static_cast<int16_t>(offset);
            Program().ExtModulePresent = modules;
            Open();
            const std::string where = std::to_string(offset) + (modules[0] ? " all modules" : " no module");
            // ClippedTexts lists every widget text that does not fit its widget; an empty list
            // means every caption shows whole.
            EXPECT_EQ(testing::ClippedTexts(w.get()), std::vector<std::string>{}) << where;
            EXPECT_EQ(w->size(), QSize(527, 422)) << where;
            const QRect cell = w->grdComment->visualRect(w->grdComment->model()->index(0, 1));
            // The box must cover exactly the first comment cell, mapped from the grid's viewport
            // into window coordinates.
            EXPECT_EQ(w->txtComment->geometry(),
                      QRect(w->grdComment->viewport()->mapTo(w.get(), cell.topLeft()), cell.size()))
                << where;
            // The right edge of column 1 meets the viewport's right edge, so the two columns fill
            // the width and no horizontal scrolling is needed.
            EXPECT_EQ(w->grdComment->columnViewportPosition(1) + w->grdComment->columnWidth(1),
                      w->grdComment->viewport()->width())
                << where;
        }
}

TEST_F(AllCommentsFixture, PortugueseTexts) {
    // The window from SetUp is dropped first, so that the one opened next is built with offset
    // 900.
    w.reset();
    Language().LanguageOffset = 900;
    Open();
    EXPECT_EQ(w->windowTitle(), QString::fromUtf8("Comentários"));
    EXPECT_EQ(w->tabComments->tabText(TabOf("Timers") - 1), "Temporizadores");
    EXPECT_EQ(w->tabComments->tabText(TabOf("Soft text") - 1), "Mensagem de texto");
    EXPECT_EQ(w->grdComment->horizontalHeaderItem(0)->text(), "Elemento");
    EXPECT_EQ(w->ApplyButton->text(), "Aplicar");
    EXPECT_EQ(w->CancelButton->text(), "Ca&ncelar");
    EXPECT_EQ(w->TabKey(TabOf("Timers")), "Timers");  // keys do not follow the language
}

TEST_F(AllCommentsFixture, ApplyStoresEveryTabAndCancelDropsLaterEdits) {
    Type(0, "Feed");
    EXPECT_TRUE(w->ApplyButton->isEnabled());
    SelectTab("Timers");
    Type(2, "Dwell");
    // Typing only changes working copies; the program is untouched until Apply or OK.
    EXPECT_EQ(Program().Comments.BaseInputComments[0], "");  // nothing stored yet
    w->ApplyButton->click();
    EXPECT_EQ(Program().Comments.BaseInputComments[0], "Feed");
    EXPECT_EQ(Program().Comments.TimerComments[2], "Dwell");
    EXPECT_EQ(Program().Comments.TimerComments[0], "Start delay");
    EXPECT_TRUE(Program().ProgramModified);
    EXPECT_FALSE(w->ApplyButton->isEnabled());
    // Apply fires only the captions link; the toolbox refill is left to OK.
    EXPECT_EQ(calls, (std::vector<std::string>{"captions"}));

    // Further edits, then Cancel: the document keeps what Apply stored.
    Type(3, "Lost");
    // Cancel stores nothing further, so row 3 stays empty while the applied row 2 stays.
    w->CancelButton->click();
    EXPECT_EQ(w->result(), QDialog::Rejected);
    EXPECT_EQ(Program().Comments.TimerComments[3], "");
    EXPECT_EQ(Program().Comments.TimerComments[2], "Dwell");
    EXPECT_TRUE(Program().ProgramModified);
}

TEST_F(AllCommentsFixture, OkStoresOnlyUnappliedEditsAndRefillsTheToolbox) {
    // With nothing changed since opening, OK stores nothing, leaves ProgramModified clear and
    // fires no link.
    w->OKButton->click();  // nothing typed: nothing stored
    EXPECT_FALSE(Program().ProgramModified);
    EXPECT_TRUE(calls.empty());

    Open();
    SelectTab("Soft text");
    Type(15, "Alarm");
    w->ApplyButton->click();
    calls.clear();
    // Apply has just stored everything and disabled itself, so OK has nothing left to store and
    // fires no link.
    w->OKButton->click();  // right after Apply: closes without storing again
    EXPECT_TRUE(calls.empty());

    Open();
    SelectTab("Z Keys");
    Type(3, "Reset key");
    w->OKButton->click();
    EXPECT_EQ(w->result(), QDialog::Accepted);
    EXPECT_EQ(Program().Comments.ZKeyComments[3], "Reset key");
    // The program is not reset between Opens, so the soft text stored by the earlier Apply is
    // still there.
    EXPECT_EQ(Program().Comments.TextComments[15], "Alarm");
    EXPECT_EQ(calls, (std::vector<std::string>{"captions", "toolbox"}));
}

TEST_F(AllCommentsFixture, BoxRulesAndMoves) {
    Type(1, "a,b&c");
    EXPECT_EQ(w->txtComment->text(), "abc");
    w->txtComment->clear();
    // Sixty keystrokes are cut at the box's maximum length of 50.
    QTest::keyClicks(w->txtComment, QString(60, QLatin1Char('x')));
    EXPECT_EQ(w->txtComment->text().size(), 50);

    // A paste keeps the same rules.
    w->txtComment->clear();
    QApplication::clipboard()->setText("one, two & three");
    w->txtComment->paste();
    // Only the comma and the ampersand are removed, so the spaces around the ampersand leave two
    // blanks.
    EXPECT_EQ(w->txtComment->text(), "one two  three");

    // Enter moves down, and from the last row back to the first.
    QTest::keyClick(w->txtComment, Qt::Key_Return);
    // Return commits row 1's text to its cell and moves the box to row 2.
    EXPECT_EQ(w->grdComment->currentRow(), 2);
    EXPECT_EQ(Cell(1), "one two  three");
    // Row 7 is the last of the eight input rows, so Tab wraps to row 0, staying in the comment
    // column.
    w->grdComment->setCurrentCell(7, 1);
    QTest::keyClick(w->txtComment, Qt::Key_Tab);
    EXPECT_EQ(w->grdComment->currentRow(), 0);
    EXPECT_EQ(w->grdComment->currentColumn(), 1);

    // A box hidden by scrolling keeps its text, committed when the cell is left.
    SelectTab("Auxiliary Relays");
    Type(0, "Hidden");
    // Scrolling twenty rows takes row 0 out of view, which hides the box while its text is kept.
    w->grdComment->verticalScrollBar()->setValue(20);
    EXPECT_FALSE(w->txtComment->isVisible());
    // Leaving the cell commits the hidden box's text to row 0.
    w->grdComment->setCurrentCell(30, 1);
    EXPECT_EQ(Cell(0), "Hidden");
    w->OKButton->click();
    EXPECT_EQ(Program().Comments.AuxRelayComments[0], "Hidden");
}

TEST_F(AllCommentsFixture, ProgramLinksRefillTheToolboxRows) {
    Form2 toolbox;
    toolbox.SetSelectorCategory(kCategoryTimers);
    w.reset();
    // ProgramCommentLinks connects the window to the real captions and toolbox refresh, in place
    // of the recording lambdas.
    w = std::make_unique<frmAllComments>(nullptr, ProgramCommentLinks());
    w->show();
    w->tabComments->setCurrentIndex(TabOf("Timers") - 1);
    Type(1, "Heater");
    w->OKButton->click();
    EXPECT_EQ(Selector().SelectorCategory, kCategoryTimers);
    // The toolbox was showing timers, so OK refills its rows and row 1 shows the comment stored
    // for timer index 1.
    EXPECT_EQ(toolbox.Text1[1]->text(), "Heater");
}

TEST_F(AllCommentsFixture, Picture) {
    // This runs only when a folder is given for the pictures; otherwise the test is skipped.
    const char* dir = std::getenv("TALERON_SHOT_DIR");
    if (!dir) GTEST_SKIP() << "TALERON_SHOT_DIR not set";
    for (int offset : {0, 900}) {
        w.reset();
        Language().LanguageOffset = static_cast<int16_t>(offset);
        Open();
        SelectTab("Timers");
        w->grdComment->setCurrentCell(2, 1);
        QApplication::processEvents();
        w->grab().save(QString("%1/allcomments_%2.png").arg(dir).arg(offset));
    }
}

}  // namespace
}  // namespace taleron
