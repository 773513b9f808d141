#include "editor/ui/FooterPanel.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollBar>

#include "app/LanguageUi.h"
#include "app/Twips.h"
#include "document/ProgramModel.h"
#include "editor/ui/Form1.h"
#include "editor/ui/ProgramTextValidator.h"

namespace taleron {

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

void FooterPanel::ShowControls(bool bShow) {
    auto& footer = Program().FooterInfo;
    for (int i = 0; i < 6; ++i) {
        if (bShow) footer[static_cast<std::size_t>(i)] = Text2[i]->text().toStdString();
        else Text2[i]->setText(QString::fromStdString(footer[static_cast<std::size_t>(i)]));
    }
    editor_.VScroll1()->setVisible(bShow);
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

}  // namespace taleron
