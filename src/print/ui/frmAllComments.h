// The All Comments window: the comment of every element, one tab per element
// family, in a two-column grid with a text box floating over the comment cell
// being edited. It edits working copies and stores all of them on Apply, or
// on OK when there are unapplied edits.
#pragma once

#include <QDialog>

#include "blocks/ui/DialogControls.h"
#include "print/AllComments.h"

class QFrame;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace taleron {

class frmAllComments : public QDialog {
    Q_OBJECT
public:
    explicit frmAllComments(QWidget* owner = nullptr, AllCommentsLinks links = {});

    // Fills the grid with the working comments of the family of the tab at
    // index (counted from 1 over the tabs present).
    void ShowComment(int index);
    // The box's text into its cell, then the grid's comments into the working
    // array of the family of the tab at index.
    void ReadGridComments(int index);
    void SetApplyEnabled(bool enabled);

    void ApplyButton_Click();
    void OKButton_Click();
    void CancelButton_Click();

    // The key of the tab at an index counted from 1, or "".
    QString TabKey(int index) const;
    const WorkingComments& Working() const { return working; }

    WrappingTabBar* tabComments = nullptr;
    QTableWidget* grdComment = nullptr;
    QLineEdit* txtComment = nullptr;
    QPushButton* OKButton = nullptr;
    QPushButton* ApplyButton = nullptr;
    QPushButton* CancelButton = nullptr;

    int CurrentTabIndex = 0;
    int ShownTabIndex = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Form_Load();
    void tabComments_Click();
    void CellEntry();
    void CellLeave(int row, int column);
    void MoveDown();
    void txtComment_Change();
    void PlaceBoxOverCell(int row);
    // Where the comment cell of a row shows, in the box's coordinates.
    QRect CellPlace(int row) const;

    QFrame* tabPanel = nullptr;
    AllCommentsLinks links;
    WorkingComments working;
    bool filling = false;  // the grid or the tabs are being filled by code
};

// The links as the running program has them: the editor's comment captions
// and the toolbox rows of its current category.
AllCommentsLinks ProgramCommentLinks();

// View > Comments: the window shown modally over the main window.
void ShowAllComments();

}  // namespace taleron
