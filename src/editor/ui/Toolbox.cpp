/*
 * The toolbox has a vertical toolbar of category buttons and a detail panel with four module
 * pictures and sixteen rows, each with a used mark, an element label and a comment box. The shared
 * Selector state holds the category, module, row and family code. SetSelectorCategory and
 * p5_common change that state, then FillSelectorRows refills the labels and comments from the
 * program's comment lists and UpdateSelectorUsedMarks sets the check marks. A click on a row goes
 * through eventFilter to p3_common, which chooses the row. The toggle button's object name, "Show"
 * or "Hide", records whether the panel is collapsed, and ShowDetails sizes the toolbox against the
 * editor's width.
 */
#include "editor/ui/Toolbox.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QToolBar>

#include "base/StringTable.h"
#include "document/EditorView.h"
#include "document/ProgramModel.h"
#include "document/Shell.h"
#include "editor/EditorState.h"
#include "editor/ElementData.h"
#include "editor/Selector.h"
#include "editor/ui/Form1.h"
#include "editor/ui/ProgramTextValidator.h"
#include "frame/DrawnIcons.h"
#include "frame/LanguageUi.h"
#include "frame/MainWindow.h"
#include "frame/Twips.h"

namespace taleron {
namespace {

// Set by the constructor, and cleared by the destructor only while it still points at that object,
// so Toolbox() returns null before construction and after destruction.
Form2* gToolbox = nullptr;

// Read as 0x00BBGGRR, this gives red 0x00, green 0xC0 and blue 0xC0 once passed through
// FromColorRef.
constexpr uint32_t kChosenColour = 0xC0C000;  // COLORREF, 0x00BBGGRR
constexpr uint32_t kWhite = 0xFFFFFF;
// The width of the toolbar strip; at 15 twips a pixel Px gives 40 pixels. The detail panel starts
// at this left edge.
constexpr int kToolbarTwips = 600;

// Takes the low byte as red and the third byte as blue; for example, 0xFFFFFF gives white and
// 0xC0C000 gives (0, 192, 192).
QColor FromColorRef(uint32_t c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

void SetBack(QWidget* w, uint32_t colour) {
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, FromColorRef(colour));
    w->setPalette(pal);
    // Without auto-fill a child widget does not paint its Window colour, so the palette change
    // alone would not show.
    w->setAutoFillBackground(true);
}

// Rounds half up: at 15 twips a pixel, 375 twips gives 25 and 255 gives 17, while 7 twips gives 0.
int Px(double twips) { return static_cast<int>(twips / kTwipsPerPixel + 0.5); }

QIcon CategoryIcon(const QString& mark, QColor colour) { return TileIcon(mark, colour, 28); }

// A small picture of a unit: the base unit with its display, a module without.
QPixmap ModulePicture(int index, QSize size) {
    // The body is inset 3 pixels on every side, with four pins on the top edge and four on the
    // bottom edge, spaced a quarter of the width less 8 apart.
    QPixmap pm(size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QRectF body(3, 3, size.width() - 6, size.height() - 6);
    p.setPen(QPen(QColor(0x50, 0x50, 0x50), 1.2));
    p.setBrush(QColor(0xE4, 0xE6, 0xE8));
    p.drawRoundedRect(body, 3, 3);
    p.setBrush(QColor(0x9A, 0xA0, 0xA8));
    for (int i = 0; i < 4; ++i) {
        double x = body.left() + 4 + i * (body.width() - 8) / 4;
        p.drawRect(QRectF(x, body.top() + 2, 3, 3));
        p.drawRect(QRectF(x, body.bottom() - 5, 3, 3));
    }
    // Index 0 gets a display band 35% of the body high; index 1 to 3 get the letters 'A' to 'C'
    // ('A' + index - 1), matching the captions "Ext. Mod.A" to "Ext. Mod.C".
    if (index == 0) {
        p.setBrush(QColor(0x9C, 0xC8, 0x6A));
        p.drawRect(QRectF(body.left() + 5, body.top() + 8, body.width() - 10, body.height() * 0.35));
    } else {
        QFont f("Liberation Sans");
        f.setBold(true);
        f.setPixelSize(12);
        p.setFont(f);
        p.setPen(QColor(0x30, 0x50, 0x80));
        p.drawText(body, Qt::AlignCenter, QString(QChar('A' + index - 1)));
    }
    return pm;
}

// Every point is scaled from the height alone; for a 25 by 17 pixmap the x values are about 4.3,
// 7.7 and 14.5, which all fit inside the width.
QPixmap CheckPicture(QSize size) {
    QPixmap pm(size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x10, 0x90, 0x20), 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    const double h = size.height();
    p.drawPolyline(QPolygonF({QPointF(h * 0.25, h * 0.55), QPointF(h * 0.45, h * 0.78), QPointF(h * 0.85, h * 0.22)}));
    return pm;
}

// key becomes the action's object name, which Button and SelectCategory look the button up by;
// mark is the icon's text and tipId the tooltip's string number.
struct CategoryButton {
    const char* key;
    const char* mark;
    int tipId;
    QColor colour;
};
// This order is the toolbar order and the action group's order, which SelectedFunctionButton and
// PressFunctionButton count by. Each key has to equal a key in SelectCategory's table character
// for character, or a click falls through to the default help.
const CategoryButton kCategoryButtons[] = {
    {"Inputs", "I", 4189, QColor(0x30, 0x70, 0xB0)},
    {"Relay Outputs", "Q", 4190, QColor(0xB0, 0x50, 0x20)},
    {"Auxilury Relay", "M", 4069, QColor(0x60, 0x60, 0x60)},
    {"Counters", "C", 4045, QColor(0x20, 0x80, 0x50)},
    {"Timers", "T", 4066, QColor(0x80, 0x40, 0x90)},
    {"Real Time Clock", "RTC", 4071, QColor(0x20, 0x70, 0x80)},
    {"Compare Counters", "P", 4068, QColor(0x50, 0x70, 0x20)},
    {"Analog Functions", "A", 4070, QColor(0xA0, 0x70, 0x10)},
    {"Text Display", "X", 4133, QColor(0x30, 0x40, 0x90)},
    {"Z Keys", "Z", 4072, QColor(0x90, 0x30, 0x40)},
};

// Shown under the rows while Analog Functions is chosen; kZKeyNote is shown the same way while Z
// Keys is chosen.
constexpr const char* kAnalogNote =
    "It is not Recommended to use an analog input and its associated digital input in the same program.";
constexpr const char* kZKeyNote = "Two or more Z-keys cannot be used in series directly or indirectly.";

}  // namespace

Form2* Toolbox() { return gToolbox; }

Form2::Form2(QWidget* parent) : QWidget(parent) {
    // Set first, so that code run during construction can already reach the toolbox through
    // Toolbox().
    gToolbox = this;
    setObjectName("Form2");
    setWindowTitle("I/O Function Selector");
    setProperty("helpContext", 30);
    // A click anywhere on the toolbox makes it the active child window.
    setFocusPolicy(Qt::ClickFocus);
    // Takes the application's Window colour instead of the parent's, so the toolbox keeps the
    // standard background whatever its host paints.
    QPalette own = palette();
    own.setColor(QPalette::Window, QApplication::palette().color(QPalette::Window));
    setPalette(own);
    setAutoFillBackground(true);

    toolBarIOFunction = new QToolBar(this);
    toolBarIOFunction->setObjectName("toolBarIOFunction");
    toolBarIOFunction->setOrientation(Qt::Vertical);
    toolBarIOFunction->setIconSize(QSize(28, 28));
    // Exclusive, so checking one category unchecks the rest. The toggle button added after the
    // loop is neither in the group nor checkable.
    categoryGroup = new QActionGroup(this);
    categoryGroup->setExclusive(true);
    for (const auto& b : kCategoryButtons) {
        QAction* a = AddButton(b.key, b.mark, b.tipId);
        a->setIcon(CategoryIcon(b.mark, b.colour));
        a->setCheckable(true);
        categoryGroup->addAction(a);
    }
    toolBarIOFunction->addSeparator();
    // Named "Hide" because the panel is built open; the load below collapses it and renames the
    // button "Show".
    toggleButton = AddButton("Hide", "", 0);
    toggleButton->setIcon(CategoryIcon("\u00AB", QColor(0x50, 0x50, 0x50)));

    picDetailControls = new QWidget(this);
    picDetailControls->setObjectName("picDetailControls");
    // Placed right of the toolbar strip, since it starts at x = kToolbarTwips.
    PlaceTwips(picDetailControls, kToolbarTwips, 0, 3090, 8772);

    Picture6 = new QWidget(picDetailControls);
    Picture6->setObjectName("Picture6");
    PlaceTwips(Picture6, 80, 0, 2412, 1695);
    // The four pictures form a two-by-two grid, with the base unit at the top left.
    const int moduleLeft[4] = {120, 1440, 120, 1440};
    const int moduleTop[4] = {60, 60, 900, 900};
    const char* captions[4] = {"Base", "Ext. Mod.A", "Ext. Mod.B", "Ext. Mod.C"};
    const int captionLeft[4] = {180, 1320, 60, 1290};
    const int captionTop[4] = {600, 600, 1440, 1440};
    for (int i = 0; i < 4; ++i) {
        Picture5[i] = new QLabel(Picture6);
        Picture5[i]->setObjectName(QString("Picture5_%1").arg(i));
        PlaceTwips(Picture5[i], moduleLeft[i], moduleTop[i], 495, 495);
        Picture5[i]->setPixmap(ModulePicture(i, Picture5[i]->size()));
        Picture5[i]->setFrameStyle(QFrame::Box | QFrame::Plain);
        Picture5[i]->setCursor(Qt::PointingHandCursor);
        SetTipId(Picture5[i], i == 0 ? 4191 : 4044);
        SetBack(Picture5[i], kWhite);
        // The filter turns a mouse press on a picture into Picture5_Click and swallows the press.
        Picture5[i]->installEventFilter(this);
        auto* caption = new QLabel(captions[i], Picture6);
        PlaceTwips(caption, captionLeft[i], captionTop[i], 1100, 240);
    }

    Picture8 = new QWidget(picDetailControls);
    Picture8->setObjectName("Picture8");
    PlaceTwips(Picture8, 80, 1770, 2280, 4152);
    Label2 = new QLabel(Picture8);
    Label2->setObjectName("Label2");
    SetTextId(Label2, 4040);
    PlaceTwips(Label2, 0, 0, 2280, 255);
    Label2->setAlignment(Qt::AlignCenter);
    Label2->setStyleSheet("color: white; background: #800000;");
    // One pixmap is kept on every mark as a property; UpdateSelectorUsedMarks shows it only on
    // used rows, so the marks start empty.
    const QPixmap check = CheckPicture(QSize(Px(375), Px(255)));
    QFont labelFont("Liberation Serif");
    labelFont.setBold(true);
    labelFont.setPointSize(8);
    for (int k = 0; k < 16; ++k) {
        // Rows are 240 twips apart below the 255-twip title; row 15 starts at 3840 and ends at
        // 4095, inside Picture8's 4152.
        const int y = 240 + 240 * k;
        CheckMark[k] = new QLabel(Picture8);
        CheckMark[k]->setObjectName(QString("CheckMark_%1").arg(k));
        PlaceTwips(CheckMark[k], -30, y, 375, 255);
        CheckMark[k]->setProperty("checkPixmap", check);
        Picture2[k] = new QWidget(Picture8);
        Picture2[k]->setObjectName(QString("Picture2_%1").arg(k));
        PlaceTwips(Picture2[k], 315, y, 1970, 255);
        SetBack(Picture2[k], kWhite);
        Picture2[k]->installEventFilter(this);
        lblElement[k] = new QLabel(Picture2[k]);
        lblElement[k]->setObjectName(QString("lblElement_%1").arg(k));
        PlaceTwips(lblElement[k], 60, 0, 480, 255);
        lblElement[k]->setFont(labelFont);
        lblElement[k]->setStyleSheet("color: #C04000;");
        lblElement[k]->setCursor(Qt::WhatsThisCursor);
        lblElement[k]->installEventFilter(this);
        Text1[k] = new QLineEdit(Picture2[k]);
        Text1[k]->setObjectName(QString("Text1_%1").arg(k));
        PlaceTwips(Text1[k], 540, -30, 1400, 285);
        Text1[k]->setMaxLength(static_cast<int>(kMaxCommentLength));
        Text1[k]->setFrame(false);
        Text1[k]->setStyleSheet("background: white; border-bottom: 1px solid #D0D0D0;");
        // Comments never hold "," or "&", nor a character the program file
        // cannot hold, whether typed, pasted or dropped.
        Text1[k]->setValidator(new ProgramTextValidator(
            QString::fromLatin1(kCommentRefusedChars.data(), static_cast<qsizetype>(kCommentRefusedChars.size())),
            Text1[k]));
        Text1[k]->setContextMenuPolicy(Qt::NoContextMenu);
        Text1[k]->installEventFilter(this);
        // textEdited fires only for the user's own edits, so filling the boxes from code never
        // marks the program modified.
        connect(Text1[k], &QLineEdit::textEdited, this, [] { Program().ProgramModified = true; });
        // textChanged also fires when FillSelectorRows sets the text, which is why the handler
        // returns while FillingCommentBoxes is set.
        connect(Text1[k], &QLineEdit::textChanged, this, [this, k](const QString& text) {
            if (Editor().FillingCommentBoxes) return;
            auto& s = Selector();
            // The comment is found from the current category, module and page; a null result means
            // the row has no comment, and nothing is written.
            if (std::string* comment = SelectorRowComment(Program(), s.SelectorCategory, s.SelectorModule,
                                                          Page(), k))
                *comment = text.toStdString();
            // Repaints the editor's element comments so they show the new text at once.
            if (Form1* editor = TheEditor()) editor->ShowElementComments();
        });
    }

    Command1 = new QPushButton(picDetailControls);
    Command1->setObjectName("Command1");
    SetTextId(Command1, 4026);
    PlaceTwips(Command1, 480, 6120, 1725, 510);
    connect(Command1, &QPushButton::clicked, this, &Form2::Command1_Click);

    picNote = new QLabel(picDetailControls);
    picNote->setObjectName("picNote");
    PlaceTwips(picNote, 120, 7080, 480, 480);
    // At 15 twips a pixel, 480 twips gives a 32-pixel icon.
    picNote->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(Px(480), Px(480)));
    MarkPictureBox(picNote);
    lblNote = new QLabel(picDetailControls);
    lblNote->setObjectName("lblNote");
    PlaceTwips(lblNote, 80, 7680, 2280, 1368);
    lblNote->setWordWrap(true);
    lblNote->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    // Four values, 0 to 3, are pages of the family coded "077"; Page() and FillSelectorRows read
    // the value only while that code is selected.
    VScroll1 = new QScrollBar(Qt::Vertical, this);
    VScroll1->setObjectName("VScroll1");
    PlaceTwips(VScroll1, 2950, 1755, 195, 4190);
    VScroll1->setRange(0, 3);
    VScroll1->setSingleStep(1);
    VScroll1->setPageStep(1);
    // Each page change sets category 7 again, which clears the chosen row and refills the rows and
    // marks for the new page.
    connect(VScroll1, &QScrollBar::valueChanged, this, [this] { SetSelectorCategory(7); });

    // Load: language, fitting, collapsed panel, the Inputs rows.
    ApplyLanguage(this);
    FitControlsToDpi(this);
    FitPictureToScreen(picNote);
    // Collapsing before the rename keeps the button's name "Show" in step with the panel's state.
    ShowDetails(false);
    toggleButton->setObjectName("Show");
    toggleButton->setIcon(CategoryIcon("\u00BB", QColor(0x50, 0x50, 0x50)));
    if (frmMain* main = MainForm()) main->Item("mnuViewFuncSelector")->setChecked(true);
    VScroll1->hide();
    auto& s = Selector();
    s.SelectorModule = 0;
    s.SelectorCategory = 0;
    // The toolbox opens on the base unit's Inputs rows with no row chosen.
    s.SelectorRow = kNoSelectorRow;
    FillSelectorRows();
    picNote->hide();
    lblNote->hide();
}

Form2::~Form2() {
    if (gToolbox == this) gToolbox = nullptr;
}

// The mark argument is unused; callers set the icon themselves, and the action has no text.
QAction* Form2::AddButton(const QString& key, const QString&, int tipId) {
    QAction* a = toolBarIOFunction->addAction(QString());
    a->setObjectName(key);
    if (tipId) SetTipId(a, tipId);
    // The name is read when the action fires, so the toggle's later renames between "Show" and
    // "Hide" decide what a click does.
    connect(a, &QAction::triggered, this, [this, a] { toolBarIOFunction_ButtonClick(a->objectName()); });
    return a;
}

// Returns null for an unknown key; callers such as OpenToolBar and ApplyModelToSelector use the
// result without checking it.
QAction* Form2::Button(const QString& key) const {
    for (QAction* a : toolBarIOFunction->actions())
        if (a->objectName() == key) return a;
    return nullptr;
}

QString Form2::ToggleKey() const { return toggleButton->objectName(); }

// Only the "077" family has pages; every other family reads as page 0.
int Form2::Page() const { return Selector().SelectorCode == "077" ? VScroll1->value() : 0; }

QWidget* Form2::Frame() const { return parentWidget(); }

void Form2::OpenToolBar() {
    // setChecked does not emit triggered, so the click handler is called by hand to load the
    // Inputs rows.
    Button("Inputs")->setChecked(true);
    toolBarIOFunction_ButtonClick("Inputs");
}

void Form2::toolBarIOFunction_ButtonClick(const QString& key) {
    // Returns at once for "Show" and "Hide", which change only the panel.
    SelectCategory(key);
    if (key == "Show") {
        ShowDetails(true);
        toggleButton->setObjectName("Hide");
        toggleButton->setIcon(CategoryIcon("\u00AB", QColor(0x50, 0x50, 0x50)));
        // Refreshes the module pictures' visibility, since the panel is now visible again.
        if (Form1* editor = TheEditor()) editor->Form_Activate();
        return;
    }
    if (key == "Hide") {
        ShowDetails(false);
        toggleButton->setObjectName("Show");
        toggleButton->setIcon(CategoryIcon("\u00BB", QColor(0x50, 0x50, 0x50)));
        return;
    }
    // A category chosen while the panel is collapsed opens the panel too.
    if (toggleButton->objectName() == "Show") {
        toggleButton->setObjectName("Hide");
        toggleButton->setIcon(CategoryIcon("\u00AB", QColor(0x50, 0x50, 0x50)));
        ShowDetails(true);
    }
}

void Form2::SelectCategory(const QString& key) {
    struct Row {
        const char* key;
        int category, help;
        const char* note;
    };
    // The category numbers differ from the toolbar order, and 6 has no key here; help is the
    // window's help context, and note is shown only where given.
    static const Row rows[] = {
        {"Inputs", 0, 40, nullptr},          {"Timers", 1, 70, nullptr},
        {"Counters", 2, 80, nullptr},        {"Relay Outputs", 3, 50, nullptr},
        {"Analog Functions", 4, 110, kAnalogNote}, {"Real Time Clock", 5, 90, nullptr},
        {"Auxilury Relay", 7, 60, nullptr},  {"Z Keys", 8, 130, kZKeyNote},
        {"Text Display", 9, 119, nullptr},   {"Compare Counters", 10, 100, nullptr},
    };
    if (key == "Hide" || key == "Show") return;
    for (const auto& r : rows) {
        if (key != r.key) continue;
        SetSelectorCategory(r.category);
        helpContext = r.help;
        setProperty("helpContext", r.help);
        lblNote->setText(r.note ? r.note : "");
        picNote->setVisible(r.note != nullptr);
        lblNote->setVisible(r.note != nullptr);
        return;
    }
    // An unknown key falls back to help context 30 with no note.
    helpContext = 30;
    setProperty("helpContext", 30);
    lblNote->clear();
    picNote->hide();
    lblNote->hide();
}

void Form2::ShowDetails(bool bDetail) {
    expanded = bDetail;
    QWidget* client = parentWidget();
    // Sizes are worked in twips; without a parent, 12000 twips wide and 9000 high are assumed.
    const double clientW = client ? client->width() * kTwipsPerPixel : 12000;
    const double mainH = window() != this ? window()->frameGeometry().height() * kTwipsPerPixel : 9000;
    if (bDetail) {
        QWidget* editor = TheEditor();
        // The open panel takes the room the editor leaves, but never less than 3120 twips; for
        // example, a client of 12000 twips and an editor of 10000 gives 2000, raised to 3120,
        // placed at x = 8880.
        double w = std::round(clientW - (editor ? editor->width() * kTwipsPerPixel : 0));
        if (w < 3120) w = 3120;
        setGeometry(Px(clientW - w), 0, Px(w), Px(mainH - 1300));
    } else {
        // Collapsed, the toolbox is 720 twips wide and starts kToolbarTwips from the client's
        // right edge.
        setGeometry(Px(clientW - kToolbarTwips), 0, Px(720), Px(mainH - 1300));
    }
    picDetailControls->setVisible(bDetail);
    VScroll1->setVisible(bDetail && Selector().SelectorCode == "077");
    Form_Resize();
}

void Form2::resizeEvent(QResizeEvent*) {
    // The toolbar always fills the left strip at the toolbox's full height.
    toolBarIOFunction->setGeometry(0, 0, Px(kToolbarTwips), height());
    Form_Resize();
}

void Form2::Form_Resize() {
    // Hidden toolboxes are left alone, so the minimums below apply only while it is shown.
    if (!isVisible()) return;
    if (height() < Px(480)) resize(width(), Px(480));
    if (width() < Px(480)) resize(Px(kToolbarTwips), height());
    // Narrower than 700 pixels snaps to the 720-twip collapsed width at the client's right edge.
    if (width() < Px(700) && parentWidget()) {
        resize(Px(720), height());
        move(parentWidget()->width() - Px(kToolbarTwips), y());
    }
    // The flag keeps a nested call from running the editor adjustment again while it is already
    // under way.
    if (resizing) return;
    resizing = true;
    QWidget* editor = TheEditor();
    // In the docked layout an editor narrower than 15250 twips is cut to end where the toolbox
    // starts.
    if (Shell().DockedLayout && editor && editor->isVisible() && editor->width() * kTwipsPerPixel < 15250)
        editor->setGeometry(0, 0, x(), editor->height());
    resizing = false;
}

void Form2::closeEvent(QCloseEvent* event) {
    // Closing only hides the toolbox; the editor takes its room.
    event->ignore();
    hide();
    if (frmMain* main = MainForm()) main->Item("mnuViewFuncSelector")->setChecked(false);
    QWidget* editor = TheEditor();
    // The editor widens by the toolbox's width less 120 twips (8 pixels at 15 twips a pixel).
    if (Shell().DockedLayout && editor) editor->resize(editor->width() + width() - Px(120), editor->height());
}

bool Form2::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress) {
        for (int i = 0; i < 4; ++i)
            if (watched == Picture5[i]) {
                Picture5_Click(i);
                // Returning true swallows the press, so neither the picture nor the row label
                // handles it again.
                return true;
            }
        for (int k = 0; k < 16; ++k)
            if (watched == Picture2[k] || watched == lblElement[k]) {
                p3_common(k);
                return true;
            }
    }
    if (event->type() == QEvent::FocusIn) {
        for (auto* box : Text1)
            if (watched == box) QMetaObject::invokeMethod(box, &QLineEdit::selectAll, Qt::QueuedConnection);
    }
    return QWidget::eventFilter(watched, event);
}

void Form2::SetRowColour(int row, bool chosen) {
    // Rows outside 0 to 15 are ignored.
    if (row >= 0 && row < 16) SetBack(Picture2[row], chosen ? kChosenColour : kWhite);
}

void Form2::ReleaseRow(int row) { SetRowColour(row, false); }

void Form2::p3_common(int k) {
    // Rows past the family's count have hidden labels and cannot be chosen.
    if (k < 0 || k > 15 || lblElement[k]->isHidden()) return;
    auto& s = Selector();
    // Choosing an element clears the editor's cell-kind selection.
    Editor().SelectedCellKind = kKindNone;
    // The previous row is uncoloured before the new one is taken, so at most one row stays
    // highlighted.
    if (s.SelectorRow != kNoSelectorRow) SetRowColour(s.SelectorRow, false);
    s.Page = static_cast<int16_t>(Page());
    ChooseSelectorRow(s, k, true);
    SetRowColour(k, true);
}

void Form2::Command1_Click() {
    // The editor's selection is remembered before the row is dropped and restored after it.
    TheEditorView().RememberSelectedCell();
    auto& s = Selector();
    if (s.SelectorRow != kNoSelectorRow) {
        SetRowColour(s.SelectorRow, false);
        s.SelectorRow = kNoSelectorRow;
    }
    TheEditorView().RestoreSelectedCell();
}

void Form2::p5_common(int index) {
    if (index < 0 || index > 3) return;
    auto& s = Selector();
    s.SelectorRow = kNoSelectorRow;
    // Uncolours the old module; a module number outside 0 to 3 is treated as 0, like in
    // FillSelectorRows, which then colours the new one.
    SetBack(Picture5[s.SelectorModule >= 0 && s.SelectorModule <= 3 ? s.SelectorModule : 0], kWhite);
    s.SelectorModule = static_cast<int16_t>(index);
    FillSelectorRows();
    UpdateSelectorUsedMarks();
}

void Form2::Form_Activate() {
    // The base picture is always shown; extension module m shows only when ExtModulePresent[m - 1]
    // is nonzero.
    for (int m = 1; m <= 3; ++m) Picture5[m]->setVisible(Program().ExtModulePresent[m - 1] != 0);
}

int Form2::SelectedFunctionButton() const {
    const auto actions = categoryGroup->actions();
    for (int i = 0; i < actions.size(); ++i)
        if (actions[i]->isChecked()) return i;
    // With nothing checked this returns 0, the same as the first button, Inputs.
    return 0;
}

void Form2::PressFunctionButton(int index) {
    const auto actions = categoryGroup->actions();
    if (index < 0 || index >= actions.size()) return;
    actions[index]->setChecked(true);
    toolBarIOFunction_ButtonClick(actions[index]->objectName());
}

void Form2::SetSelectorCategory(int category) {
    auto& s = Selector();
    s.SelectorCategory = static_cast<int16_t>(category);
    s.SelectorRow = kNoSelectorRow;
    FillSelectorRows();
    // Module pictures appear only for categories 0 and 3, Inputs and Relay Outputs in
    // SelectCategory's table.
    const bool modules = category == 0 || category == 3;
    Picture6->setVisible(modules);
    if (modules) Form_Activate();
    UpdateSelectorUsedMarks();
}

void Form2::FillSelectorRows() {
    auto& s = Selector();
    const int module = s.SelectorModule >= 0 && s.SelectorModule <= 3 ? s.SelectorModule : 0;
    SetBack(Picture5[module], kChosenColour);
    auto f = SelectorFamilyOf(s.SelectorCategory, module);
    // With no family for this category and module the rows keep their old contents and only the
    // module colour changes.
    if (!f) return;
    s.SelectorCode = f->code;
    VScroll1->setVisible(expanded && s.SelectorCode == "077");
    const int page = s.SelectorCode == "077" ? VScroll1->value() : 0;
    auto comments = Program().Comments.Of(f->family);
    // Set around the fill so the textChanged handler does not write the filled texts back into the
    // program.
    Editor().FillingCommentBoxes = true;
    for (int k = 0; k < 16; ++k) {
        SetRowColour(k, false);
        const bool shown = k < f->rows;
        lblElement[k]->setVisible(shown);
        Text1[k]->setEnabled(shown);
        if (shown) {
            lblElement[k]->setText(QString::fromStdU16String(SelectorRowLabel(*f, k, page)));
            // Element numbers start at 1: element 3 reads comments[2], and one past the list's end
            // gives an empty box.
            const int index = SelectorRowElement(*f, k, page) - 1;
            Text1[k]->setText(index < static_cast<int>(comments.size())
                                  ? QString::fromStdString(comments[static_cast<std::size_t>(index)])
                                  : QString());
        } else {
            lblElement[k]->clear();
            Text1[k]->clear();
        }
    }
    Editor().FillingCommentBoxes = false;
}

void Form2::UpdateSelectorUsedMarks() {
    auto& s = Selector();
    const int page = Page();
    auto marks = SelectorUsedMarks(Program(), s.SelectorCategory, s.SelectorModule, page);
    auto f = SelectorFamilyOf(s.SelectorCategory, s.SelectorModule);
    const int rows = f ? f->rows : 0;
    for (int k = 0; k < 16; ++k) {
        // Marks appear only on rows inside the family's count; every other row is cleared.
        if (k < rows && marks[k]) CheckMark[k]->setPixmap(CheckMark[k]->property("checkPixmap").value<QPixmap>());
        else CheckMark[k]->clear();
    }
}

void Form2::ApplyModelToSelector() {
    Form_Activate();
    const int module = Selector().SelectorModule;
    // A chosen extension module that the new program lacks falls back to the base unit through
    // p5_common.
    if (module >= 1 && module <= 3 && Program().ExtModulePresent[module - 1] == 0) p5_common(0);
    // A model number outside the four (a damaged file) names no model: no
    // caption and none of the buttons only some models have, so that nothing
    // of the program shown before stays on the screen.
    const auto buttons = ModelButtonsOf(Program().ModelIndex).value_or(ModelButtons{false, false, false, false, ""});
    Button("Analog Functions")->setEnabled(buttons.analog);
    Button("Text Display")->setEnabled(buttons.text);
    Button("Z Keys")->setEnabled(buttons.zKeys);
    // Some models also reset the help context to the default 30.
    if (buttons.helpToDefault) {
        helpContext = 30;
        setProperty("helpContext", 30);
    }
    // Shows the model's caption in the status bar; an unknown model shows an empty caption.
    if (frmMain* main = MainForm()) main->SetStatusText(QString::fromLatin1(buttons.caption));
}

}  // namespace taleron
