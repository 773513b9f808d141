// The print-footer panel under the ladder grid: the texts that printed pages
// carry in their footer (project, author, version, approver, date and the page
// number box), shown and edited in the print-footer editing mode, which
// Edit > Edit Print Footer enters and leaves.
#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class QString;

namespace taleron {

class Form1;
class frmMain;

class FooterPanel : public QWidget {
    Q_OBJECT
public:
    // Built on the editor window, hidden until the mode is entered.
    explicit FooterPanel(Form1& editor);

    // false: shows the panel with the texts of FooterInfo; true: stores the
    // texts back and hides the panel, its caption back to one line.
    void ShowControls(bool bShow);
    // The caption under the boxes in the print layout: the title and the
    // program's path. The folder part of a long path is shortened in its
    // middle so that the program's file name stays whole; a file name too long
    // for the caption's width goes on over further lines, and the caption and
    // the panel grow down to hold them.
    void ShowFileCaption(const QString& title, const QString& path);

    QLineEdit* Text2[6] = {};
    QLabel* Label4[6] = {};
    QLabel* Label1 = nullptr;
    QPushButton* Command4 = nullptr;  // OK, on the editor window

private:
    // Each label as wide as the language shown needs, before its box: the
    // boxes of a column (and the columns right of it) move right by what
    // its labels lack, the panel's fonts keeping their size on a small screen.
    void MakeRoomForLabels();

    Form1& editor_;
    int captionLineHeight_ = 0;  // the caption's height for one line
};

// Builds the panel on the editor window; Edit > Edit Print Footer and the
// panel's OK button both run ShowFooter.
void ConnectFooterPanel(frmMain& main, Form1& editor);

// Enters the print-footer editing mode, or leaves it when it is on.
void ShowFooter();

}  // namespace taleron
