// The Find dialog over the Find series.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "editor/ui/FindDialog.h"
#include "support/FakeMessages.h"
#include "support/RecordingEditorView.h"

namespace taleron {
namespace {

TEST(FindDialogTest, FindsAndTurnsIntoFindNext) {
    testing::FakeMessages messages;
    auto& doc = Program();
    doc = ProgramModel();
    doc.Cell(4, 0) = 'I';
    doc.Cell(4, 1) = 212;
    const EditorState editorBefore = Editor();
    testing::SelectingEditorView view;
    const int16_t& selected = Editor().SelectedCellPos;
    Editor().SelectedCellPos = 0;
    int closed = 0;
    frmFind dialog(nullptr, [&] { ++closed; });
    dialog.show();
    dialog.cmbFind->setCurrentText("I");
    QTest::keyClicks(dialog.txtFindVal, "3x");
    EXPECT_EQ(dialog.txtFindVal->text(), "3");  // only digits get in
    dialog.txtFindVal->setText("3");
    dialog.btnFind->click();
    EXPECT_EQ(selected, 48);
    EXPECT_EQ(dialog.btnFind->text(), "&Find Next");
    dialog.txtFindVal->setText("4");  // a change starts a new search
    EXPECT_EQ(dialog.btnFind->text(), "&Find");
    if (const char* out = std::getenv("TALERON_SHOTS")) dialog.grab().save(QString(out) + "/find.png");
    dialog.close();
    EXPECT_EQ(closed, 1);

    // Escape ends the series as the close box does; shown again, the dialog
    // starts a new search.
    for (int round = 0; round < 2; ++round) {
        dialog.show();
        EXPECT_EQ(dialog.btnFind->text(), "&Find");
        EXPECT_EQ(dialog.cmbFind->currentIndex(), -1);
        dialog.cmbFind->setCurrentText("I");
        dialog.txtFindVal->setText("3");
        dialog.btnFind->click();
        ASSERT_EQ(dialog.btnFind->text(), "&Find Next");
        QTest::keyClick(&dialog, Qt::Key_Escape);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(closed, 2 + round);
    }
    doc = ProgramModel();
    Editor() = editorBefore;
}

// The number box takes digits, two at most, whether typed or pasted; every
// other character is refused, and Backspace takes a digit back.
TEST(FindDialogTest, TheNumberBoxTakesDigitsOnly) {
    frmFind dialog(nullptr, [] {});
    dialog.show();
    QLineEdit* box = dialog.txtFindVal;
    QTest::keyClicks(box, "a-5 /x");
    EXPECT_EQ(box->text(), "5");
    QTest::keyClick(box, Qt::Key_Backspace);
    EXPECT_EQ(box->text(), "");
    QTest::keyClicks(box, "093");
    EXPECT_EQ(box->text(), "09");
    box->clear();
    box->insert("4a");  // a paste with a letter in it
    EXPECT_EQ(box->text(), "");
    box->insert("16");
    EXPECT_EQ(box->text(), "16");
}

}  // namespace
}  // namespace taleron
