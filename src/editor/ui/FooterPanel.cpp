/*
 * Provides the print-footer editing mode. A panel over the lower editor holds six labelled text
 * boxes mirroring Program().FooterInfo, a caption line and an OK button. ShowFooter chooses
 * entering or leaving from the check mark of Edit > Print Footer. Entering records which windows
 * and menu items were shown, hides or disables them and loads FooterInfo into the boxes. Leaving
 * writes the boxes back and restores what was recorded. ShowFooter does nothing until
 * ConnectFooterPanel has run.
 */
#include "editor/ui/FooterPanel.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollBar>
#include <QToolBar>
#include <algorithm>
#include <array>

#include "document/ProgramModel.h"
#include "editor/ui/Form1.h"
#include "editor/ui/ProgramTextValidator.h"
#include "editor/ui/Toolbox.h"
#include "frame/LanguageUi.h"
#include "frame/MainWindow.h"
#include "frame/Twips.h"

namespace taleron {
namespace {

// The panel's columns, each of two rows: the box and the label that names it.
struct FooterRow {
    int box, label;
};
// Three columns of two rows; in the middle column label 3 names box 2 and label 2 names box 3, as
// in the constructor's table.
constexpr FooterRow kColumns[3][2] = {{{0, 0}, {1, 1}}, {{2, 3}, {3, 2}}, {{4, 4}, {5, 5}}};

}  // namespace

// Command4 is parented to the editor, not the panel, so ShowControls shows and hides it
// separately; the panel and button both start hidden.
FooterPanel::FooterPanel(Form1& editor) : QWidget(&editor), editor_(editor) {
    setObjectName("Picture1");
    PlaceTwips(this, 0, 7920, 12885, 1455);
    setAutoFillBackground(true);
    QFont boxFont("Liberation Sans");
    boxFont.setPointSizeF(8.25);
    QFont labelFont = boxFont;
    labelFont.setBold(true);
    struct Box {
        int entry;
        double x, y, w;
        int maxLength;
        int label;  // the label control that names it
        double lx, ly, lw;
        // Positions and widths are in twips; maxLength is 44 except for the date box 4, which
        // takes 10 characters.
        int textId;
    } boxes[6] = {
        {0, 870, 120, 3645, 44, 0, 120, 120, 1035, 4055}, {1, 870, 540, 3645, 44, 1, 120, 540, 1005, 4057},
        {2, 6120, 120, 1635, 44, 3, 4800, 120, 1305, 4056}, {3, 6120, 540, 1635, 44, 2, 4800, 540, 1455, 4122},
        {4, 8850, 120, 1635, 10, 4, 8010, 120, 1185, 4050}, {5, 8850, 540, 1635, 44, 5, 8010, 540, 1605, 4123},
    };
    for (const auto& b : boxes) {
        auto* box = new QLineEdit(this);
        box->setObjectName(QString("Text2_%1").arg(b.entry));
        PlaceTwips(box, b.x, b.y, b.w, 315);
        box->setFont(boxFont);
        box->setMaxLength(b.maxLength);
        Text2[b.entry] = box;
        auto* label = new QLabel(this);
        label->setObjectName(QString("Label4_%1").arg(b.label));
        PlaceTwips(label, b.lx, b.ly, b.lw, 285);
        label->setFont(labelFont);
        label->setStyleSheet("background: white;");
        SetTextId(label, b.textId);
        Label4[b.label] = label;
        // Every user edit of a footer text marks the program modified.
        connect(box, &QLineEdit::textEdited, this, [] { Program().ProgramModified = true; });
    }
    // The labels reach under the boxes' left edges; the boxes stay on top so
    // their texts are not covered.
    for (QLineEdit* box : Text2) box->raise();
    // The date box takes digits, blanks, "-", "." and "/" only, typed or pasted;
    // the others what the program file can hold.
    Text2[4]->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9 ./-]*"), Text2[4]));
    for (int i : {0, 1, 2, 3, 5}) Text2[i]->setValidator(new ProgramTextValidator("\r\n", Text2[i]));
    Text2[5]->setEnabled(false);
    Label1 = new QLabel(this);
    Label1->setObjectName("Label1");
    PlaceTwips(Label1, 5040, 1520, 9255, 255);
    Label1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    Command4 = new QPushButton(&editor);
    Command4->setObjectName("Command4");
    SetTextId(Command4, 4084);
    QFont okFont("Liberation Serif");
    okFont.setPointSizeF(8.25);
    Command4->setFont(okFont);
    PlaceTwips(Command4, 870, 8880, 1335, 375);
    Command4->hide();
    hide();
}

// Widens each column's labels to fit their text and pushes the boxes right. need is the widest
// label hint; lack is the largest overrun of label x + need + 3 past the box, and never negative
// since it starts at 0. shift carries earlier columns' moves. Example: label at 8, need 70, box at
// 58 gives lack 23, so the box moves to 81, the label is sized 81 - 8 - 3 = 70, and later columns
// move 23 further.
void FooterPanel::MakeRoomForLabels() {
    constexpr int kGap = 3;
    int shift = 0;
    for (const auto& column : kColumns) {
        int need = 0, lack = 0;
        for (const FooterRow& row : column) need = std::max(need, Label4[row.label]->sizeHint().width());
        for (const FooterRow& row : column)
            lack = std::max(lack, Label4[row.label]->x() + shift + need + kGap - (Text2[row.box]->x() + shift));
        for (const FooterRow& row : column) {
            QLabel* label = Label4[row.label];
            QLineEdit* box = Text2[row.box];
            label->move(label->x() + shift, label->y());
            box->move(box->x() + shift + lack, box->y());
            label->resize(box->x() - label->x() - kGap, label->height());
        }
        shift += lack;
    }
}

// bShow true leaves the footer mode and copies the six boxes into FooterInfo; false enters it and
// copies FooterInfo into the boxes. The panel and OK button are visible exactly when bShow is
// false.
void FooterPanel::ShowControls(bool bShow) {
    auto& footer = Program().FooterInfo;
    for (int i = 0; i < 6; ++i) {
        if (bShow) footer[static_cast<std::size_t>(i)] = Text2[i]->text().toStdString();
        else Text2[i]->setText(QString::fromStdString(footer[static_cast<std::size_t>(i)]));
    }
    editor_.VScroll1()->setVisible(bShow);
    if (!bShow) MakeRoomForLabels();
    // The caption's further lines belong to the print that showed them.
    if (bShow && captionLineHeight_ > 0) Label1->resize(Label1->width(), captionLineHeight_);
    setVisible(!bShow);
    Command4->setVisible(!bShow);
    if (!bShow) {
        raise();
        Command4->raise();
    }
    Label4[5]->setEnabled(bShow);
    for (int r = 0; r < 10; ++r) {
        QPalette pal = editor_.Text1(r)->palette();
        pal.setColor(QPalette::Base, QColor(0xE0, 0xE0, 0xE0));
        editor_.Text1(r)->setPalette(pal);
    }
    if (!bShow) RedrawSelection();
}

// Builds the caption from title + path. If it is too wide, the folder is elided in the middle to
// fit the room left beside title and file name; when not even "…/" fits, "…/" replaces the folder
// entirely. Then the text is wrapped into lines.
void FooterPanel::ShowFileCaption(const QString& title, const QString& path) {
    const QFontMetrics fm(Label1->font());
    const int width = Label1->contentsRect().width();
    const qsizetype slash = path.lastIndexOf('/');
    const QString folder = path.left(slash + 1);
    const QString name = path.mid(slash + 1);
    QString text = title + path;
    if (fm.horizontalAdvance(text) > width) {
        const QString ellipsis = QString(QChar(0x2026)) + "/";
        const int room = width - fm.horizontalAdvance(title + name);
        const QString shortFolder =
            room >= fm.horizontalAdvance(ellipsis) ? fm.elidedText(folder, Qt::ElideMiddle, room) : ellipsis;
        text = title + shortFolder + name;
    }
    // What is still too wide goes on over further lines, broken after a blank
    // or a "/" where the line has one.
    QStringList lines{QString()};
    for (const QChar c : text) {
        QString& line = lines.back();
        // On overflow the line is cut after its last blank or "/", and the part after the cut
        // starts the next line. A line with neither stays whole, and the next line starts with the
        // current character.
        if (!line.isEmpty() && fm.horizontalAdvance(line + c) > width) {
            const qsizetype cut = std::max(line.lastIndexOf(' '), line.lastIndexOf('/')) + 1;
            const QString rest = cut > 0 ? line.mid(cut) : QString();
            if (cut > 0) line.truncate(cut);
            lines.append(rest);
        }
        lines.back() += c;
    }
    // Recorded once, before any resize, as the height of a single caption line.
    if (captionLineHeight_ == 0) captionLineHeight_ = Label1->height();
    Label1->setText(lines.join('\n'));
    const int margins = Label1->height() - Label1->contentsRect().height();
    Label1->resize(Label1->width(),
                   std::max(captionLineHeight_, margins + fm.lineSpacing() * static_cast<int>(lines.size())));
    // The panel only grows, enough to contain the label's bottom-right corner.
    resize(size().expandedTo(QSize(Label1->geometry().right() + 1, Label1->geometry().bottom() + 1)));
}

namespace {

frmMain* gMain = nullptr;
Form1* gEditor = nullptr;
FooterPanel* gFooter = nullptr;

// What the print-footer editing mode keeps from entering to leaving.
struct FooterModeState {
    bool ToolboxWasVisible = false;
    bool ErrorListWasVisible = false;
    bool ToolbarWasVisible = false;
    std::array<QString, 10> SavedElementMenuCaptions;
} gFooterMode;

void EnterFooterMode() {
    frmMain& main = *gMain;
    Form1& editor = *gEditor;
    editor.RememberSelectedCell();
    editor.DiselectNumberBar();
    editor.RefreshLadderView(-1);
    main.Item("mnuEditPrintFooter")->setChecked(true);
    main.EnableEditingCommands(false);
    for (const char* name : {"mnuSimulationEnd", "mnuViewTextDisplay", "mnuViewComments", "mnuViewParameters"})
        main.Item(name)->setEnabled(false);
    for (int i = 0; i < 10; ++i) {
        QAction* a = main.Item("mnuEditProperties" + QString::number(i));
        // Separators are stored as "-" and hidden items as empty, so leaving shows again only the
        // items that were visible.
        gFooterMode.SavedElementMenuCaptions[static_cast<std::size_t>(i)] = a->isSeparator() ? "-" : a->text();
        if (!a->isVisible()) gFooterMode.SavedElementMenuCaptions[static_cast<std::size_t>(i)].clear();
        a->setText(QString());
        a->setVisible(false);
    }
    main.Item("mnuEditFind")->setEnabled(false);
    for (const char* name : {"mnuEditUndo", "mnuEditRedo", "mnuEditBar2", "mnuEditBar3"}) main.Item(name)->setVisible(false);
    editor.Picture4()->setEnabled(false);
    // Re-enabled after EnableEditingCommands(false), since this item is the way back out of the
    // mode.
    main.Item("mnuEditPrintFooter")->setEnabled(true);
    QWidget* toolbox = Toolbox();
    QWidget* errors = MainErrorWindow();
    // Visibility is read before the windows are closed, so leaving can restore it.
    gFooterMode.ToolboxWasVisible = toolbox && toolbox->isVisible();
    gFooterMode.ErrorListWasVisible = errors && errors->isVisible();
    gFooterMode.ToolbarWasVisible = main.Toolbar()->isVisible();
    if (toolbox) toolbox->close();
    if (errors) errors->close();
    main.Toolbar()->hide();
    gFooter->Label1->setText(QString("Taleron -  ") + QString::fromStdString(Program().ProgramPath));
    gFooter->ShowControls(false);
    editor.setGeometry(0, 0, editor.ScaledTwips(15315), editor.ScaledTwips(12190));
}

void LeaveFooterMode() {
    frmMain& main = *gMain;
    Form1& editor = *gEditor;
    for (int i = 0; i < 10; ++i) {
        const QString& caption = gFooterMode.SavedElementMenuCaptions[static_cast<std::size_t>(i)];
        if (caption.isEmpty()) continue;
        QAction* a = main.Item("mnuEditProperties" + QString::number(i));
        a->setSeparator(caption == "-");
        a->setText(caption == "-" ? QString() : caption);
        a->setVisible(true);
    }
    main.Item("mnuEditFind")->setEnabled(true);
    for (const char* name : {"mnuEditUndo", "mnuEditRedo", "mnuEditBar2", "mnuEditBar3"}) main.Item(name)->setVisible(true);
    editor.Picture4()->setEnabled(true);
    // Check marks are set first; the windows themselves are shown again after ShowControls(true).
    if (gFooterMode.ToolboxWasVisible) main.Item("mnuViewFuncSelector")->setChecked(true);
    if (gFooterMode.ErrorListWasVisible) main.Item("mnuViewErrors")->setChecked(true);
    main.Item("mnuEditPrintFooter")->setChecked(false);
    main.EnableEditingCommands(true);
    main.Item("mnuViewComments")->setEnabled(true);
    main.Item("mnuViewParameters")->setEnabled(true);
    gFooter->ShowControls(true);
    if (QWidget* toolbox = Toolbox()) toolbox->setVisible(gFooterMode.ToolboxWasVisible);
    if (QWidget* errors = MainErrorWindow()) errors->setVisible(gFooterMode.ErrorListWasVisible);
    main.Toolbar()->setVisible(gFooterMode.ToolbarWasVisible);
    main.ArrangeMainWindows();
    if (auto* t = Toolbox(); t && gFooterMode.ToolboxWasVisible) t->ShowDetails(t->ToggleKey() == "Hide");
    editor.setFocus();
    // Pairs with RememberSelectedCell in EnterFooterMode.
    editor.RestoreSelectedCell();
}

}  // namespace

void ShowFooter() {
    if (!gMain || !gEditor || !gFooter) return;
    // The mode's only state flag is the item's check mark, which Enter sets and Leave clears.
    if (gMain->Item("mnuEditPrintFooter")->isChecked()) LeaveFooterMode();
    else EnterFooterMode();
}

void ConnectFooterPanel(frmMain& main, Form1& editor) {
    gMain = &main;
    gEditor = &editor;
    gFooter = new FooterPanel(editor);
    // The OK button and the menu command both toggle the same way.
    QObject::connect(gFooter->Command4, &QPushButton::clicked, gFooter, [] { ShowFooter(); });
    main.SetCommand("mnuEditPrintFooter", [] { ShowFooter(); });
}

}  // namespace taleron
