/*
 * Builds the start-up splash and the About box. Both use the same title label, version label and
 * picture box, whose picture DevicePicture paints in code at whatever size it is given. Each form
 * places its controls in twips, fits them to the screen and the DPI, then paints the picture again
 * at the fitted size. The splash is frameless and modal and shows a wait cursor. Its timer, any
 * key or a click on the picture closes it, and the cursor is restored only once, either on closing
 * or on destruction.
 */
#include "frame/SplashWindows.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include "base/StringTable.h"
#include "document/ProgramFile.h"
#include "frame/LanguageUi.h"
#include "frame/Twips.h"
#include "frame/WindowFrames.h"

namespace taleron {
namespace {

QString Text(int id) { return QString::fromStdString(ResText(id)); }

// setAutoFillBackground is needed for the white Window colour to be painted behind the title.
QLabel* TitleLabel(QWidget* parent) {
    auto* label = new QLabel(Text(4042), parent);
    label->setObjectName("Label7");
    label->setProperty("textId", 4042);
    label->setAlignment(Qt::AlignCenter);
    QFont f("Liberation Serif");
    f.setPointSize(18);
    f.setBold(true);
    label->setFont(f);
    label->setAutoFillBackground(true);
    QPalette pal = label->palette();
    pal.setColor(QPalette::Window, Qt::white);
    label->setPalette(pal);
    return label;
}

QLabel* VersionLabel(QWidget* parent) {
    auto* label = new QLabel(QString("Version ") + kAppVersionText, parent);
    label->setObjectName("lblVersion");
    label->setAlignment(Qt::AlignCenter);
    QFont f("Liberation Sans");
    f.setPointSize(9);
    f.setBold(true);
    label->setFont(f);
    return label;
}

// The picture box: 4300 twips wide, its height reduced by 1200, centred on the
// window and placed under the two labels.
QLabel* PictureBox(QWidget* parent, int windowWidthTwips, int designHeightTwips, int topTwips) {
    auto* picture = new QLabel(parent);
    picture->setObjectName("Picture1");
    const int width = 4300;
    // A design height of 6375 gives a 5175-twip picture.
    const int height = designHeightTwips - 1200;
    // In a 6570-twip window the picture starts at (6570 - 4300) / 2 = 1135 twips.
    PlaceTwips(picture, (windowWidthTwips - width) / 2, topTwips, width, height);
    // A first picture at the design size; both forms paint it again after fitting.
    picture->setPixmap(DevicePicture(picture->size()));
    return picture;
}

}  // namespace

// Every position and size is a fraction of the given size, so the drawing scales; the terminal
// radii and the pen widths stay in fixed pixels.
QPixmap DevicePicture(QSize size) {
    QPixmap pm(size);
    pm.fill(QColor(0xF4, 0xF4, 0xF0));
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const double w = size.width(), h = size.height();
    // Housing.
    QRectF body(w * 0.12, h * 0.08, w * 0.76, h * 0.84);
    p.setPen(QPen(QColor(0x50, 0x50, 0x50), 2));
    p.setBrush(QColor(0xE2, 0xE4, 0xE6));
    p.drawRoundedRect(body, 8, 8);
    // Terminal rows at the top and the bottom.
    p.setBrush(QColor(0x9A, 0xA0, 0xA8));
    // Eight terminals along the top, each 0.11 of the body width apart, and only the first six
    // along the bottom.
    for (int i = 0; i < 8; ++i) {
        double x = body.left() + body.width() * (0.08 + i * 0.11);
        p.drawEllipse(QPointF(x + 6, body.top() + h * 0.05), 5, 5);
        if (i < 6) p.drawEllipse(QPointF(x + 6, body.bottom() - h * 0.05), 5, 5);
    }
    // Display.
    QRectF display(body.left() + body.width() * 0.15, body.top() + body.height() * 0.22,
                   body.width() * 0.7, body.height() * 0.22);
    p.setBrush(QColor(0x9C, 0xC8, 0x6A));
    p.setPen(QPen(QColor(0x30, 0x40, 0x30), 2));
    p.drawRect(display);
    QFont mono("Liberation Mono");
    // A quarter of the display height, but never below 8 pixels, so the three text lines fit.
    mono.setPixelSize(std::max(8, int(display.height() / 4)));
    p.setFont(mono);
    p.setPen(QColor(0x20, 0x30, 0x20));
    p.drawText(display.adjusted(6, 4, -6, -4), Qt::AlignLeft | Qt::AlignTop, "I:12345678\nQ:1234\nRUN");
    // Keys.
    p.setPen(QPen(QColor(0x40, 0x40, 0x40), 1.5));
    p.setBrush(QColor(0x30, 0x58, 0x90));
    // Four keys start at 0.05, 0.30, 0.55 and 0.80 of the display width, each 0.18 wide.
    for (int i = 0; i < 4; ++i) {
        double x = display.left() + display.width() * (0.05 + i * 0.25);
        p.drawRoundedRect(QRectF(x, display.bottom() + body.height() * 0.08, display.width() * 0.18,
                                 body.height() * 0.08),
                          3, 3);
    }
    // A red key sits under the display's left edge and a green one under its right edge, in the
    // same row.
    p.setBrush(QColor(0xB0, 0x30, 0x30));
    p.drawRoundedRect(QRectF(display.left(), display.bottom() + body.height() * 0.22,
                             display.width() * 0.3, body.height() * 0.08),
                      3, 3);
    p.setBrush(QColor(0x30, 0x80, 0x40));
    p.drawRoundedRect(QRectF(display.right() - display.width() * 0.3, display.bottom() + body.height() * 0.22,
                             display.width() * 0.3, body.height() * 0.08),
                      3, 3);
    return pm;
}

opening_form::opening_form(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint) {
    setObjectName("opening_form");
    setWindowTitle(Text(4042));
    setProperty("textId", 4042);
    setFixedSize(qRound(6570 / kTwipsPerPixel), qRound(7065 / kTwipsPerPixel));
    setModal(true);
    QPalette pal = palette();
    // The background takes the palette's inactive WindowText colour.
    pal.setColor(QPalette::Window, palette().color(QPalette::Inactive, QPalette::WindowText));
    setPalette(pal);
    setAutoFillBackground(true);

    Label7 = TitleLabel(this);
    // Starting at -105 twips and 6695 wide, the title overhangs both edges of the 6570-twip
    // window.
    PlaceTwips(Label7, -105, 0, 6695, 855);
    lblVersion = VersionLabel(this);
    PlaceTwips(lblVersion, 3840, 480, 2685, 465);
    // The version is written over the title's white band: in black.
    QPalette versionPal = lblVersion->palette();
    versionPal.setColor(QPalette::WindowText, Qt::black);
    lblVersion->setPalette(versionPal);
    // The picture starts at 1320 twips, below the title.
    Picture1 = PictureBox(this, 6570, 6375, 465 + 855);
    // Clicks and key presses on the picture reach eventFilter; StrongFocus lets the picture hold
    // focus so it gets key presses.
    Picture1->installEventFilter(this);
    Picture1->setFocusPolicy(Qt::StrongFocus);

    // Fitted to the screen and the DPI (the splash is the first window to measure).
    MeasureScreen(this);
    // Each Measure call comes before the Fit call that uses what it measured.
    FitControlsToScreen(this);
    MeasureDpi(this);
    FitControlsToDpi(this);
    ApplyLanguage(this);
    // The picture is stretched over the fitted picture box.
    Picture1->setPixmap(DevicePicture(Picture1->size()));
    // Centred on the screen, whatever the size and place of the main window.
    if (QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    SplashTimer = new QTimer(this);
    SplashTimer->setObjectName("SplashTimer");
    SplashTimer->setSingleShot(true);
    connect(SplashTimer, &QTimer::timeout, this, &opening_form::CloseSplash);
    // The splash closes by itself after 4 seconds.
    SplashTimer->start(4000);
    // cursorSet records that the override cursor is pushed, so exactly one restore follows it.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    cursorSet = true;
}

opening_form::~opening_form() {
    // Restores the cursor only when CloseSplash has not already done so.
    if (cursorSet) QApplication::restoreOverrideCursor();
}

void opening_form::CloseSplash() {
    // Stopping the timer keeps it from closing the splash a second time when a key or click came
    // first.
    SplashTimer->stop();
    if (cursorSet) {
        QApplication::restoreOverrideCursor();
        cursorSet = false;
    }
    accept();
}

// Any key closes the splash.
void opening_form::keyPressEvent(QKeyEvent*) { CloseSplash(); }

bool opening_form::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Picture1 &&
        (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::KeyPress)) {
        CloseSplash();
        // The event is consumed, so the picture does not handle it as well.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

about_form::about_form(QWidget* parent) : QDialog(parent) {
    setObjectName("about_form");
    SetFixedDialogFrame(this);
    setWindowTitle(Text(4103));
    setProperty("textId", 4103);
    setFixedSize(qRound(6645 / kTwipsPerPixel), qRound(7470 / kTwipsPerPixel));
    Label7 = TitleLabel(this);
    PlaceTwips(Label7, 0, 0, 6735, 975);
    lblVersion = VersionLabel(this);
    PlaceTwips(lblVersion, 2880, 600, 3765, 585);
    // The picture starts at 1560 twips, below the title.
    Picture1 = PictureBox(this, 6645, 6375, 585 + 975);
    Command1 = new QPushButton(Text(4084), this);
    Command1->setObjectName("Command1");
    Command1->setProperty("textId", 4084);
    PlaceTwips(Command1, 120, 6840, 1095, 510);
    Command1->setDefault(true);
    connect(Command1, &QPushButton::clicked, this, &QDialog::accept);
    // Esc anywhere in the box closes it (QDialog's own Esc handling).
    ApplyLanguage(this);
    MeasureScreen(this);
    FitControlsToScreen(this);
    MeasureDpi(this);
    FitControlsToDpi(this);
    // The picture is painted again at the box's fitted size.
    Picture1->setPixmap(DevicePicture(Picture1->size()));
}

}  // namespace taleron
