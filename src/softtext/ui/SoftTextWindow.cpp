/*
 * Serves as both the editor of one soft text message (edit mode, shown modally) and the Device
 * Screen shown during simulation (run mode), and provides the free functions that create, show,
 * feed and delete the single Device Screen. In edit mode, key presses and clicks on cells or
 * overlays go to the editor object. Each action then ends in AfterEdit, which redraws the overlays
 * and cells and keeps the blink timer in step. OK writes the cells back into the program. In run
 * mode, EvaluateSoftTextDisplay fills deviceCells each scan and ShowCells paints them, while the Z
 * keys write operand states. The file-scope pointers gScreen, gSoftTextBox, gMainForm and
 * gDeviceKeys are shared by these functions. ConnectSoftTextWindows sets gMainForm, which the
 * window reads for its icon and placement.
 */
#include "softtext/ui/SoftTextWindow.h"

#include <QAction>
#include <QDateTime>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <algorithm>

#include "editor/ui/EditCommands.h"
#include "frame/LanguageUi.h"
#include "blocks/ui/DialogControls.h"
#include "frame/MainWindow.h"
#include "frame/Twips.h"
#include "frame/WindowFrames.h"
#include "base/CodePage.h"
#include "base/StringTable.h"
#include "blocks/BlockParams.h"
#include "document/Shell.h"
#include "editor/ui/Form1.h"
#include "sim/SimulationState.h"
#include "softtext/ui/EmbeddedDataDialog.h"

namespace taleron {
namespace {

// Colours are held as one integer with red in the low byte, green in the next and blue in the
// third; for example 0x0000FF gives QColor(255, 0, 0).
QColor ColourOf(uint32_t bgr) { return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF); }

// A label or frame paints its Window colour only with auto-fill on, so both are set here along
// with the palette.
void SetBack(QWidget* w, uint32_t bgr) {
    QPalette p = w->palette();
    p.setColor(QPalette::Window, ColourOf(bgr));
    // The display is disabled while it is the Device Screen; its text stays black.
    p.setColor(QPalette::Disabled, QPalette::WindowText, Qt::black);
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

// A line whose two x values are equal is vertical; any other is horizontal. Either is placed two
// pixels thick.
QWidget* MakeLine(QWidget* parent, const char* name, double x1, double y1, double x2, double y2) {
    auto* line = new QFrame(parent);
    line->setObjectName(name);
    line->setFrameShape(x1 == x2 ? QFrame::VLine : QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    PlaceTwipLine(line, x1, y1, x2, y2, 2);
    return line;
}

// A key cap, dark while the key is pressed.
void DrawKeyCap(QPainter& p, bool pressed) {
    // The 0.5 offset puts the one-pixel pen on pixel centres, so the rounded border stays sharp
    // inside the 16 by 16 pixmap.
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(pressed ? QColor(40, 40, 40) : QColor(230, 230, 230));
    p.drawRoundedRect(QRectF(0.5, 0.5, 15, 15), 3, 3);
}

// The picture of a front key without an arrow (DEL, ALT, ESC, OK): a plain
// key cap; its name stands beside it.
QPixmap KeyCapPicture() {
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    DrawKeyCap(p, false);
    return pm;
}

// The picture of a Z key on the Z-key panel: an arrow in a key cap, dark
// while the key is pressed.
QPixmap ZKeyPicture(int key, bool pressed) {
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    DrawKeyCap(p, pressed);
    // The arrow turns white on a pressed key so it stays visible on the dark cap. Keys 0 to 3 are
    // Z1 to Z4, and any other index draws the up arrow.
    p.setBrush(pressed ? Qt::white : Qt::black);
    p.setPen(Qt::NoPen);
    QPolygonF arrow;
    switch (key) {
    case 0: arrow << QPointF(4, 8) << QPointF(11, 4) << QPointF(11, 12); break;  // Z1 left
    case 1: arrow << QPointF(8, 12) << QPointF(4, 5) << QPointF(12, 5); break;  // Z2 down
    case 2: arrow << QPointF(12, 8) << QPointF(5, 4) << QPointF(5, 12); break;  // Z3 right
    default: arrow << QPointF(8, 4) << QPointF(4, 11) << QPointF(12, 11); break;  // Z4 up
    }
    p.drawPolygon(arrow);
    return pm;
}

// Gives the display evaluation the current local date and time, with Qt's weekday 1 (Monday) to 7,
// and the weekday's long name in upper case from the system locale.
class SystemScreenClock : public ScreenClock {
public:
    LocalTime Now() const override {
        const QDateTime now = QDateTime::currentDateTime();
        return {now.date().year(), now.date().month(), now.date().day(), now.time().hour(), now.time().minute(),
                now.date().dayOfWeek()};
    }
    std::string UpperWeekdayName(int weekday) const override {
        return QLocale::system().dayName(weekday, QLocale::LongFormat).toUpper().toStdString();
    }
};

// These are guarded pointers, so each becomes null once its window or timer is deleted. gScreen is
// the only Device Screen, while a modal editor lives on the stack and is never stored here.
QPointer<run_text_form> gScreen;
QPointer<QTimer> gSoftTextBox;
QPointer<frmMain> gMainForm;
DeviceKeyReader gDeviceKeys;

// This is false without a main window or a View menu item. EvaluateSoftTextDisplay then skips the
// display entirely.
bool DisplayItemChecked() {
    if (!gMainForm) return false;
    QAction* item = gMainForm->Item("mnuViewTextDisplay");
    return item && item->isChecked();
}

void SetDisplayItemChecked(bool checked) {
    if (!gMainForm) return;
    if (QAction* item = gMainForm->Item("mnuViewTextDisplay")) item->setChecked(checked);
}

// Only model indices 0 and 1 have a display; for any other model the Device Screen is never built
// or shown.
bool IsDisplayModel() { return Program().ModelIndex == 0 || Program().ModelIndex == 1; }

// The window is built on demand in run mode. After UnloadDeviceScreen deletes it, the guarded
// pointer is null and the next call builds a new one.
run_text_form* EnsureDeviceScreen() {
    if (!gScreen) gScreen = new run_text_form(gMainForm, true);
    return gScreen;
}

}  // namespace

// ---- The window ------------------------------------------------------------------

run_text_form::run_text_form(QWidget* owner, bool run) : QDialog(owner), runMode(run) {
    setObjectName("run_text_form");
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setAttribute(Qt::WA_DeleteOnClose, false);
    // The controls must exist before ApplyLanguage sets their captions, and before the mode's load
    // moves and resizes them.
    BuildControls();
    // Loading: language and help, then the mode's own steps, then the fitting.
    if (gMainForm) setWindowIcon(gMainForm->windowIcon());
    ApplyLanguage(this);
    // The embedded-data buttons as wide as their captions (their frame
    // leaves room for it).
    WidenToText(Command4);
    WidenToText(Command5);
    setProperty("helpContext", 119);
    // The cells start empty; ShowCells fills them from the editor or from deviceCells.
    for (QLabel* cell : Label1) cell->setText(QString());
    if (runMode) LoadRunMode();
    else LoadEditMode();
    FitControlsToScreen(this);
    FitControlsToDpi(this);
    // Only the editor is centred. The Device Screen keeps the place LoadRunMode gave it near the
    // main window's right edge.
    if (!runMode) CentreOnMainWindow(this);
    // This hook returns the dialog's token. The dialog clears the token on construction, so a
    // cancelled dialog yields an empty string.
    AskEmbeddedData = [](QWidget* parent) {
        dlgEmbeddedData dialog(parent);
        dialog.exec();
        return dialog.gstrEmbeddedChar;
    };
}

void run_text_form::BuildControls() {
    // The design size in twips, fixed. LoadEditMode or LoadRunMode re-places it afterwards.
    PlaceTwips(this, 0, 0, 6345, 2985);
    setFixedSize(size());

    Picture1 = new QWidget(this);
    Picture1->setObjectName("Picture1");
    Picture1->setFocusPolicy(Qt::StrongFocus);
    SetBack(Picture1, kDisplayColour);
    MarkPictureBox(Picture1);
    PlaceTwips(Picture1, 60, 60, 3630, 1095);

    QFont cellFont("Arial");
    cellFont.setPointSizeF(8.25);
    // Cell c sits at column c % 12 and row c / 12. The pitch is 285 twips for 300-twip cells, so
    // neighbours overlap by 15 and share a border. For example, cell 13 lands at (345, 345).
    for (int c = 0; c < kSoftTextChars; ++c) {
        auto* cell = new QLabel(Picture1);
        cell->setObjectName(QString("Label1_%1").arg(c));
        cell->setTextFormat(Qt::PlainText);
        cell->setAlignment(Qt::AlignCenter);
        cell->setFrameShape(QFrame::Box);
        cell->setFont(cellFont);
        SetBack(cell, kCellColour);
        PlaceTwips(cell, 60 + 285 * (c % 12), 60 + 285 * (c / 12), 300, 300);
        cell->installEventFilter(this);
        Label1[static_cast<std::size_t>(c)] = cell;
    }
    // The overlays show fields over the cells. They stay hidden until ShowOverlays places them,
    // and they have the filter so clicks on them reach the editor.
    for (int i = 0; i < kOverlayCount; ++i) {
        auto* overlay = new QLabel(Picture1);
        overlay->setObjectName(QString("Label2_%1").arg(i));
        overlay->setTextFormat(Qt::PlainText);
        overlay->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        overlay->setFrameShape(QFrame::Box);
        overlay->setFont(cellFont);
        SetBack(overlay, kOverlayColour);
        overlay->hide();
        overlay->installEventFilter(this);
        Label2[static_cast<std::size_t>(i)] = overlay;
    }

    // The Z-key panel lies over the display area.
    frameZKeysPics = new QFrame(Picture1);
    frameZKeysPics->setObjectName("frameZKeysPics");
    SetBack(frameZKeysPics, kCellColour);
    PlaceTwips(frameZKeysPics, 60, 60, 3435, 900);
    auto* shape1 = new QFrame(frameZKeysPics);
    shape1->setObjectName("Shape1");
    shape1->setFrameShape(QFrame::Box);
    PlaceTwips(shape1, 1260, 60, 840, 780);
    // The entries follow key order Z1 to Z4, placing left, down, right and up around the centre
    // like the arrows.
    const int picPlace[4][2] = {{1320, 360}, {1560, 560}, {1800, 360}, {1560, 120}};
    QFont smallFont("Arial");
    smallFont.setPointSizeF(6.75);
    for (int k = 0; k < 4; ++k) {
        auto* pic = new QLabel(frameZKeysPics);
        pic->setObjectName(QString("picZKeys_%1").arg(k));
        PlaceTwips(pic, picPlace[k][0], picPlace[k][1], 240, 240);
        pic->setScaledContents(true);
        picZKeys[static_cast<std::size_t>(k)] = pic;
        auto* label = new QLabel(QString("Z%1").arg(k + 1), frameZKeysPics);
        label->setObjectName(QString("lblZKeysPic_%1").arg(k));
        label->setFont(smallFont);
        label->setAlignment(Qt::AlignCenter);
        SetBack(label, kCellColour);
        PlaceTwips(label, 120, 60 + 210 * k, 450, 195);
        lblZKeysPic[static_cast<std::size_t>(k)] = label;
        // This first draw needs picZKeys[k] and lblZKeysPic[k], which are both set just above.
        ShowZKeyPressed(k, false);
    }
    frameZKeysPics->hide();

    lblMessageNum = new QLabel(this);
    lblMessageNum->setObjectName("lblMessageNum");
    lblMessageNum->setTextFormat(Qt::PlainText);
    QFont bold("Sans Serif");
    bold.setPointSizeF(8.25);
    bold.setBold(true);
    lblMessageNum->setFont(bold);
    PlaceTwips(lblMessageNum, 60, 1200, 3630, 255);

    Command1 = MakeButton(this, "Command1", 4093, 60, 1260, 1935, 375);

    frameCommandButtons = MakeControl<QGroupBox>(this, "frameCommandButtons", 0, 3900, 0, 2385, 1215);
    Command4 = MakeButton(frameCommandButtons, "Command4", 4094, 60, 180, 2265, 375);
    Command5 = MakeButton(frameCommandButtons, "Command5", 4095, 60, 660, 2265, 375);

    Line5 = MakeLine(this, "Line5", 3825, 0, 3825, 1860);
    Line6 = MakeLine(this, "Line6", kLine6X, 0, kLine6X, 1860);
    Line3 = MakeLine(this, "Line3", 0, 1860, 6345, 1860);
    Line4 = MakeLine(this, "Line4", 0, 1875, 6345, 1875);
    Image1 = MakePicture(this, gMainForm ? gMainForm->windowIcon().pixmap(32, 32) : QPixmap(), 120, 2010);

    Command3 = MakeButton(this, "Command3", 4084, 3600, 2100, 1215, 375);
    Command2 = MakeButton(this, "Command2", 4085, 4980, 2100, 1215, 375);
    // The filter routes key presses on these buttons to HandleKey, so typing still reaches the
    // editor while a button has focus.
    for (QPushButton* b : {Command1, Command2, Command3, Command4, Command5}) b->installEventFilter(this);
    Picture1->installEventFilter(this);

    // The key pad.
    frameKeys = new QFrame(this);
    frameKeys->setObjectName("frameKeys");
    PlaceTwips(frameKeys, 3960, 0, kFrameKeysWidth, 2145);
    // Indices 0 to 3 are Z1 to Z4, then DEL, ALT, ESC and OK. The names and pictures below use the
    // same order.
    const int keyPlace[8][2] = {{480, 840}, {840, 1230}, {1200, 840}, {840, 480},
                                {480, 120}, {1080, 120}, {480, 1620}, {1080, 1620}};
    const char* keyNames[8] = {"Z1", "Z2", "Z3", "Z4", "DEL", "ALT", "ESC", "OK"};
    const Qt::ArrowType arrows[4] = {Qt::LeftArrow, Qt::DownArrow, Qt::RightArrow, Qt::UpArrow};
    for (int i = 0; i < 8; ++i) {
        auto* key = new QToolButton(frameKeys);
        key->setObjectName(QString("ZKeyButton_%1").arg(i));
        // The key shows its picture; its name is the caption beside it.
        if (i < 4) key->setArrowType(arrows[i]);
        else key->setIcon(KeyCapPicture());
        // DEL, ESC and OK are drawn but disabled; only the Z keys and ALT take clicks.
        key->setEnabled(i != 4 && i != 6 && i != 7);
        key->setFocusPolicy(Qt::NoFocus);
        PlaceTwips(key, keyPlace[i][0], keyPlace[i][1], 345, 345);
        connect(key, &QToolButton::pressed, this, [this, i] { ZKeyButton_MouseDown(i); });
        connect(key, &QToolButton::released, this, [this, i] { ZKeyButton_MouseUp(i); });
        ZKeyButton[static_cast<std::size_t>(i)] = key;
        auto* caption = new QLabel(keyNames[i], frameKeys);
        caption->setObjectName(QString("lblKeys_%1").arg(i));
        caption->setFont(smallFont);
        // Captions of keys in the left column (Z1, DEL, ESC) sit 420 twips to their left. All
        // others sit 375 twips to the right.
        const bool leftSide = i == 0 || i == 4 || i == 6;
        PlaceTwips(caption, leftSide ? keyPlace[i][0] - 420 : keyPlace[i][0] + 375, keyPlace[i][1] + 60, 405, 225);
        lblKeys[static_cast<std::size_t>(i)] = caption;
    }
    HideKeyWndButton = MakeButton(this, "HideKeyWndButton", 0, 3300, 1900, 495, 285);
    HideKeyWndButton->setText("<<");
    HideKeyWndButton->setFocusPolicy(Qt::NoFocus);

    Timer1 = new QTimer(this);
    // This is the 300 ms blink of the edit cursor. Its handler returns at once in run mode, and
    // SyncBlink never starts it there.
    Timer1->setInterval(300);
    ZKeyTimer = new QTimer(this);
    // Repeats every 10 s while running. Each timeout switches the Z-key mode off, so
    // RestartZKeyTimer must be called to extend it.
    ZKeyTimer->setInterval(10000);
    ZKeyTimer->setSingleShot(false);

    connect(Timer1, &QTimer::timeout, this, [this] {
        if (runMode) return;
        editor.BlinkTick();
        ShowCells();
    });
    connect(ZKeyTimer, &QTimer::timeout, this, [this] { SetZKeyMode(SoftTextDisplay(), false, *this); });
    connect(Command1, &QPushButton::clicked, this, [this] {
        editor.ClearAll();
        AfterEdit();
        Picture1->setFocus();
    });
    connect(Command2, &QPushButton::clicked, this, [this] { QDialog::reject(); });
    connect(Command3, &QPushButton::clicked, this, [this] {
        // Writes the editor cells into message CurTextNo, sets the program's modified flag through
        // the reference, and closes with accept. Cancel (Command2) leaves the store untouched.
        editor.StoreSoftTextMessage(Program().Ladder.SoftText, BlockDialogs().CurTextNo, Program().ProgramModified);
        accept();
    });
    connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
    connect(Command5, &QPushButton::clicked, this, [this] { Command5_Click(); });
    connect(HideKeyWndButton, &QPushButton::clicked, this, [this] { HideKeyWndButton_Click(); });
}

void run_text_form::LoadEditMode() {
    frameCommandButtons->show();
    frameKeys->hide();
    HideKeyWndButton->hide();
    // The frame holds the embedded-data buttons as wide as their captions
    // with its margins; the window, its lines and its buttons below follow.
    const double buttons = std::max(Command4->width(), Command5->width()) * kTwipsPerPixel;
    // How much the frame falls short of the buttons plus 60-twip margins. For example, 2400-twip
    // buttons give 60 + 2400 + 60 − 2385 = 135, so the window, frame and lines grow by 135 and OK
    // and Cancel move 135 right.
    const double lack = std::max(0.0, 60 + buttons + 60 - 2385);
    if (lack > 0) {
        PlaceTwips(this, 0, 0, 6345 + lack, 2985);
        PlaceTwips(frameCommandButtons, 3900, 0, 2385 + lack, 1215);
        PlaceTwipLine(Line3, 0, 1860, 6345 + lack, 1860, 2);
        PlaceTwipLine(Line4, 0, 1875, 6345 + lack, 1875, 2);
        PlaceTwips(Command3, 3600 + lack, 2100, 1215, 375);
        PlaceTwips(Command2, 4980 + lack, 2100, 1215, 375);
    }
}

void run_text_form::LoadRunMode() {
    // Every load starts at position 0 with the Z-key mode off.
    SoftTextDisplay().ScrollValue = 0;
    SoftTextDisplay().gblnAllowZKeys = false;
    frameCommandButtons->hide();
    frameKeys->show();
    const double mainWidth = gMainForm ? gMainForm->width() * kTwipsPerPixel : 12000;
    // The right edge sits 460 twips inside the main window's width. Without a main window a width
    // of 12000 twips is assumed.
    PlaceTwips(this, mainWidth - 6345 - 460, 2000, 6345, 2985);
    for (QWidget* w : {Line3, Line4, Image1, static_cast<QWidget*>(Command2), static_cast<QWidget*>(Command3)}) w->hide();
    HideKeyWndButton->show();
    // Centres the display on the 2145-twip key pad height: (2145 − 1095) / 2 = 525.
    const double pictureTop = 0 + (2145 - 1095) / 2.0;
    PlaceTwips(Picture1, 60, pictureTop, 3630, 1095);
    const double messageTop = pictureTop + 1095 + 20;
    PlaceTwips(lblMessageNum, 60, messageTop, 3630, 255);
    PlaceTwips(HideKeyWndButton, 3300, messageTop + 255, 495, 285);
    // The final run-mode size is smaller because the lines, picture and OK/Cancel below are
    // hidden. It is then fixed.
    PlaceTwips(this, mainWidth - 6345 - 460, 2000, 6060, 2800);
    setFixedSize(size());
    // In PLC simulation the four Z keys and ALT (index 5) are disabled as well, which leaves no
    // key clickable.
    if (Simulation().PlcSimMode)
        for (int i : {0, 1, 2, 3, 5}) ZKeyButton[static_cast<std::size_t>(i)]->setEnabled(false);
}

void run_text_form::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The Device Screen refreshes on every show. The editor loads its message only on the first
    // show, so reshowing it keeps unsaved edits.
    if (runMode || !activatedOnce) Form_Activate();
    activatedOnce = true;
}

void run_text_form::Form_Activate() {
    if (runMode) {
        setWindowTitle(Text(325));
        Timer1->stop();
        Picture1->setEnabled(false);
        Command1->hide();
        for (QLabel* o : Label2) o->hide();
        ShowCells();
        return;
    }
    // Command4_Click sets this flag so its explicit call here does not reload the message over the
    // edits made so far.
    if (editor.blnSkipActivate) {
        editor.blnSkipActivate = false;
        return;
    }
    for (QLabel* o : Label2) o->hide();
    setWindowTitle(Text(4133) + " " + QString::number(BlockDialogs().CurTextNo + 1));
    editor.LoadSoftTextMessage(Program().Ladder.SoftText, BlockDialogs().CurTextNo, Program().Ladder.Blocks);
    lblMessageNum->clear();
    Picture1->setEnabled(true);
    Command1->show();
    AfterEdit();
    Picture1->setFocus();
}

void run_text_form::keyPressEvent(QKeyEvent* event) {
    if (!HandleKey(event)) QDialog::keyPressEvent(event);
}

// Only reject is blocked in run mode, so Escape never closes the Device Screen. Command2 calls
// QDialog::reject directly and is unaffected.
void run_text_form::reject() {
    // Escape cancels the editor; the Device Screen stays until the simulation ends.
    if (!runMode) QDialog::reject();
}

// Keeps Timer1 running exactly while editor.blinkRunning holds; in run mode it is never started.
void run_text_form::SyncBlink() {
    if (runMode) return;
    if (editor.blinkRunning && !Timer1->isActive()) Timer1->start();
    if (!editor.blinkRunning) Timer1->stop();
}

// Every editor action ends here. The buttons' enabled states, overlays, cells and blink follow the
// editor's new state in that order.
void run_text_form::AfterEdit() {
    Command1->setEnabled(editor.clearAllEnabled);
    Command5->setEnabled(editor.deleteFieldEnabled);
    ShowOverlays();
    ShowCells();
    SyncBlink();
}

void run_text_form::ShowOverlays() {
    for (int i = 0; i < kOverlayCount; ++i) {
        const FieldOverlay& o = editor.overlays[static_cast<std::size_t>(i)];
        QLabel* label = Label2[static_cast<std::size_t>(i)];
        if (!o.visible) {
            label->hide();
            continue;
        }
        // Overlays come in pairs per line: overlay i is on line i / 2. For example, overlay 3 at
        // column 4 with width 8 spans cells 16 to min(23, 23) = 23. A width below 1 counts as 1,
        // and the span is clipped at the line end.
        const int line = i / 2;
        const int first = line * kSoftTextColumns + o.column;
        const int last = std::min(line * kSoftTextColumns + kSoftTextColumns - 1, first + std::max(o.width, 1) - 1);
        const QRect a = Label1[static_cast<std::size_t>(first)]->geometry();
        const QRect b = Label1[static_cast<std::size_t>(last)]->geometry();
        label->setGeometry(a.x(), a.y(), b.right() - a.x() + 1, a.height());
        label->setText(Q(o.text));
        SetBack(label, o.selected ? kSelectedOverlayColour : kOverlayColour);
        label->show();
        label->raise();
    }
    // Keeps the Z-key panel above any overlay just raised.
    frameZKeysPics->raise();
}

void run_text_form::ShowCells() {
    // Cell bytes are decoded with the program file's code page, which is the same page HandleKey
    // encodes typed characters with.
    const CodePage cp = ProgramFileCodePage();
    for (int c = 0; c < kSoftTextChars; ++c) {
        const auto at = static_cast<std::size_t>(c);
        QString text;
        uint32_t back = 0;
        if (runMode) {
            const std::string& s = deviceCells.captions[at];
            // A device caption holding a single NUL byte shows as an empty cell.
            text = s == std::string(1, '\0') ? QString() : Q(s);
            back = deviceCells.back[at];
        } else {
            text = Q(DecodeCodePage(editor.cells[at], cp));
            back = editor.back[at];
        }
        QLabel* cell = Label1[at];
        // Text is set only on change to avoid repaints. The label's own text is compared too, in
        // case something else changed it.
        if (text != shownText[at] || cell->text() != text) {
            cell->setText(text);
            shownText[at] = text;
        }
        if (back != shownBack[at]) {
            SetBack(cell, back);
            shownBack[at] = back;
        }
    }
    if (runMode) lblMessageNum->setText(Q(deviceCells.messageNumber));
}

bool run_text_form::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        if (HandleKey(static_cast<QKeyEvent*>(event))) return true;
    } else if (event->type() == QEvent::MouseButtonPress && !runMode) {
        // Clicks are handled only in edit mode; cells are checked before overlays, and the press
        // is consumed either way.
        for (int c = 0; c < kSoftTextChars; ++c) {
            if (watched == Label1[static_cast<std::size_t>(c)]) {
                editor.Label1_Click(c);
                AfterEdit();
                return true;
            }
        }
        for (int i = 0; i < kOverlayCount; ++i) {
            if (watched == Label2[static_cast<std::size_t>(i)]) {
                editor.Label2_Click(i);
                AfterEdit();
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

bool run_text_form::HandleKey(QKeyEvent* event) {
    const int key = event->key();
    // These keys go back to Qt: Escape reaches reject, Tab and Backtab move focus, and F1 opens
    // help.
    if (key == Qt::Key_Escape || key == Qt::Key_Tab || key == Qt::Key_Backtab || key == Qt::Key_F1) return false;
    bool consumed = false;
    Form_KeyDown(key, event->modifiers(), &consumed);
    // In run mode every other key stops here, after Form_KeyDown had its chance at Shift+F5.
    if (runMode) return true;
    if (!consumed) {
        const QString text = event->text();
        if (!text.isEmpty() && text.at(0).isPrint()) {
            // The character must encode to one byte. A "?" produced for a character the code page
            // lacks is dropped unless '?' itself was typed. Either way the key counts as consumed.
            const std::string bytes = EncodeCodePage(text.left(1).toStdString(), ProgramFileCodePage());
            if (bytes.size() == 1 && !(bytes == "?" && text.at(0) != '?'))
                editor.KeyPress(static_cast<unsigned char>(bytes[0]));
            consumed = true;
        }
    }
    AfterEdit();
    if (consumed) Picture1->setFocus();
    // Return and Enter are reported handled even when the editor ignores them, so the dialog's
    // default button does not fire.
    return consumed || key == Qt::Key_Return || key == Qt::Key_Enter;
}

void run_text_form::Form_KeyDown(int key, Qt::KeyboardModifiers modifiers, bool* consumed) {
    *consumed = false;
    // Only Shift, Control and Alt count. The editor's Control flag is true only for Control alone,
    // so Ctrl+Shift+Left passes false.
    const Qt::KeyboardModifiers mods = modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    // Shift+F5 aborts the simulation in either mode. Edit mode then still passes the key on to the
    // editor.
    if (key == Qt::Key_F5 && (mods & Qt::ShiftModifier)) {
        AbortSimulation();
    }
    if (runMode) return;
    EditorKey k = EditorKey::Other;
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter: k = EditorKey::Enter; break;
    case Qt::Key_Left: k = EditorKey::Left; break;
    case Qt::Key_Up: k = EditorKey::Up; break;
    case Qt::Key_Right: k = EditorKey::Right; break;
    case Qt::Key_Down: k = EditorKey::Down; break;
    case Qt::Key_Backspace: k = EditorKey::Backspace; break;
    case Qt::Key_Delete: k = EditorKey::Delete; break;
    default: break;
    }
    *consumed = editor.KeyDown(k, mods == Qt::ControlModifier);
}

void run_text_form::Command4_Click() {
    // Blinking stops while the modal dialog is open.
    editor.blinkRunning = false;
    SyncBlink();
    editor.blnSkipActivate = true;
    const std::string token = AskEmbeddedData ? AskEmbeddedData(this) : std::string();
    // The activation after the dialog keeps the cells as they stand.
    Form_Activate();
    // The token goes to the editor even when empty, as after Cancel.
    editor.InsertEmbeddedData(token, Program().Ladder.Blocks);
    AfterEdit();
    Picture1->setFocus();
}

void run_text_form::Command5_Click() {
    editor.DeleteEmbeddedData();
    AfterEdit();
    Picture1->setFocus();
}

void run_text_form::ClearDeviceScreen() {
    // Clears both the run-mode captions and the editor's Device Screen state before repainting.
    deviceCells.Clear();
    editor.ClearDeviceScreen();
    ShowCells();
    lblMessageNum->clear();
}

void run_text_form::HideKeyWndButton_Click() {
    // Collapsed, only the display part left of Line6 shows.
    if (HideKeyWndButton->text() == "<<") {
        // Collapsed, the width ends at Line6's x. Expanded, it adds the key pad's width back.
        setFixedWidth(Line6->x());
        HideKeyWndButton->setText(">>");
    } else {
        HideKeyWndButton->setText("<<");
        setFixedWidth(frameKeys->width() + Line6->x());
    }
}

void run_text_form::ZKeyButton_MouseDown(int index) { taleron::ZKeyButton_MouseDown(index, SoftTextDisplay(), *this); }
void run_text_form::ZKeyButton_MouseUp(int index) { taleron::ZKeyButton_MouseUp(index, *this); }

// The Z keys' states go straight into the scan's operands.
void run_text_form::WriteOperandState(int index, int16_t value) {
    // Indices outside the operand array are ignored, and any nonzero value is stored as 1.
    if (index >= 0 && index < kOperandStates)
        Simulation().OperandState[static_cast<std::size_t>(index)] = static_cast<uint8_t>(value != 0);
}

void run_text_form::ShowZKeyPressed(int key, bool pressed) {
    if (key < 0 || key > 3) return;
    QLabel* pic = picZKeys[static_cast<std::size_t>(key)];
    pic->setPixmap(ZKeyPicture(key, pressed));
    // Names the picture shown, for example "Z2 Pressed".
    pic->setProperty("imageKey", QString("Z%1 %2").arg(key + 1).arg(pressed ? "Pressed" : "Unpressed"));
    SetBack(lblZKeysPic[static_cast<std::size_t>(key)], pressed ? kReservedColour : kCellColour);
}

void run_text_form::RestartZKeyTimer() { ZKeyTimer->start(); }
void run_text_form::StopZKeyTimer() { ZKeyTimer->stop(); }
void run_text_form::ShowZKeyPanel(bool visible) {
    frameZKeysPics->setVisible(visible);
    if (visible) frameZKeysPics->raise();
}

// A new position clears the screen and restarts the 10 s box timer, only while running, with the
// priority flag cleared. The flag turns true again when the timer runs out.
void run_text_form::PositionChanged() {
    ClearDeviceScreen();
    QTimer* box = TimerSoftTextBox();
    box->stop();
    if (Simulation().RunMode) {
        box->start();
        SoftTextDisplay().SoftTextBackToPriority = false;
    }
}

// ---- Connection ----------------------------------------------------------------

void HostTimerSoftTextBox(QObject* host) {
    // There is one timer for the program. A second call only moves it to the new host, so its
    // connection and interval survive.
    if (gSoftTextBox) {
        gSoftTextBox->setParent(host);
        return;
    }
    gSoftTextBox = new QTimer(host);
    gSoftTextBox->setObjectName("TimerSoftTextBox");
    gSoftTextBox->setInterval(10000);
    gSoftTextBox->setSingleShot(true);
    QObject::connect(gSoftTextBox, &QTimer::timeout, [] { SoftTextDisplay().SoftTextBackToPriority = true; });
}

QTimer* TimerSoftTextBox() {
    // If no host was set yet, the timer is created without a parent.
    if (!gSoftTextBox) HostTimerSoftTextBox(nullptr);
    return gSoftTextBox;
}

run_text_form* DeviceScreenWindow() { return gScreen; }

// Showing and then hiding builds and activates the window once. It stays hidden until a simulation
// shows it. A model without a display instead hides the menu item and builds nothing.
void LoadDeviceScreen() {
    if (!IsDisplayModel()) {
        if (gMainForm) gMainForm->ShowDeviceScreenItem(false);
        return;
    }
    ResetDeviceKeys();
    run_text_form* w = EnsureDeviceScreen();
    w->show();
    w->hide();
    SetDisplayItemChecked(true);
    if (gMainForm) gMainForm->ShowDeviceScreenItem(true);
}

static void ShowForSimulation(bool withDevice) {
    if (!IsDisplayModel()) return;
    run_text_form* w = EnsureDeviceScreen();
    // With the device the key pad lies outside the window: the keys come from the device.
    w->setFixedWidth(withDevice ? w->Line6->x() + 1 : w->frameKeys->width() + w->Line6->x());
    w->HideKeyWndButton->setText(withDevice ? ">>" : "<<");
    w->HideKeyWndButton->setEnabled(!withDevice);
    w->show();
}

void ShowDeviceScreenForPcSimulation() { ShowForSimulation(false); }
void ShowDeviceScreenForDeviceSimulation() { ShowForSimulation(true); }

void UnloadDeviceScreen() {
    if (gScreen) {
        gScreen->hide();
        // Deleting through data() makes gScreen null, so EnsureDeviceScreen builds a new window
        // next time.
        delete gScreen.data();
    }
    SetDisplayItemChecked(false);
}

// Returns true, so the scan goes on, when there is no Device Screen or its menu item is unchecked.
// The shell's decimal separator replaces the one in the inputs, and one clock is shared by every
// call.
bool EvaluateSoftTextDisplay(const SoftTextScanInputs& inputs) {
    run_text_form* w = gScreen;
    if (!w || !DisplayItemChecked()) return true;
    static SystemScreenClock clock;
    SoftTextScanInputs in = inputs;
    in.DecimalSeparator = Shell().DecimalSeparator;
    const bool goOn =
        EvaluateSoftTextDisplay(true, Program(), in, clock, SoftTextDisplay(), w->deviceCells, *w);
    w->ShowCells();
    return goOn;
}

// Device keys reach the screen only while it is visible.
void PassDeviceKeys(uint8_t keyByte) {
    run_text_form* w = gScreen;
    if (!w || !w->isVisible()) return;
    gDeviceKeys.Pass(keyByte, SoftTextDisplay(), *w);
}

void ResetDeviceKeys() { gDeviceKeys.Reset(); }

// Must run before any run_text_form is built, since the constructor reads gMainForm. The box timer
// is hosted on the editor form when there is one, else on the main window, and only if it has no
// parent yet.
void ConnectSoftTextWindows(frmMain& main) {
    gMainForm = &main;
    if (!gSoftTextBox || !gSoftTextBox->parent()) {
        if (Form1* editor = TheEditor()) HostTimerSoftTextBox(editor);
        else HostTimerSoftTextBox(&main);
    }
    // Modal means the message editor for CurTextNo, living only for this call. Otherwise the
    // Device Screen is shown, for display models only.
    PropertyDialogs().SoftText = [](bool modal) {
        if (modal) {
            run_text_form editor(gMainForm, false);
            editor.exec();
            return;
        }
        // While a simulation runs: the Device Screen, shown as it is.
        if (!IsDisplayModel()) return;
        EnsureDeviceScreen()->show();
    };
    main.ShowDeviceScreen = [] {
        if (IsDisplayModel()) EnsureDeviceScreen()->show();
    };
    main.HideDeviceScreen = [] {
        if (gScreen) gScreen->hide();
    };
}

}  // namespace taleron
