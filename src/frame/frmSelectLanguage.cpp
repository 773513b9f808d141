/*
 * Builds a modal dialog that chooses the program's language from a list of two, each entry
 * carrying its language offset as item data. The constructor places the controls in design twips,
 * widens the list, separator and dialog to the longer entry, then runs Form_Load. Form_Load
 * centres the dialog, resets the offset to 0 and runs the screen and DPI fitting. OK stores the
 * chosen offset before closing, and done writes the configuration once however the dialog closes.
 */
#include "frame/frmSelectLanguage.h"

#include <QComboBox>
#include <QFrame>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <algorithm>

#include "base/Language.h"
#include "comm/ConfigIni.h"
#include "frame/Twips.h"
#include "frame/WindowFrames.h"

namespace taleron {
namespace {

// Design size in twips: 3705 / 15 = 247 pixels wide and 1545 / 15 = 103 high.
constexpr double kWidth = 3705;
constexpr double kHeight = 1545;

// A frame with no border whose filled background draws the line; PlaceTwipLine later gives it its
// ends and thickness.
QFrame* MakeLine(QWidget* parent, const char* colour) {
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::NoFrame);
    line->setAutoFillBackground(true);
    line->setStyleSheet(QString("background-color: %1;").arg(colour));
    return line;
}

}  // namespace

frmSelectLanguage::frmSelectLanguage(QWidget* parent)
    : QDialog(parent) {
    setObjectName("frmSelectLanguage");
    SetFixedDialogFrame(this);
    setWindowTitle(QString::fromUtf8("Language / Idioma"));
    setModal(true);

    cmbLanguage = new QComboBox(this);
    cmbLanguage->setObjectName("cmbLanguage");
    cmbLanguage->addItem(QString::fromUtf8("English / Inglês"), 0);
    // The item data (0 or 900) is what cmdOK_Click stores as the language offset.
    cmbLanguage->addItem(QString::fromUtf8("Portuguese( BR ) / Português (BR)"), 900);
    PlaceTwips(cmbLanguage, 413, 210, 2865, 315);

    // The separator: a dark line with a light one under it.
    lineDark = MakeLine(this, "#808080");
    lineDark->setObjectName("lineDark");
    PlaceTwipLine(lineDark, 120, 810, 3585, 810, 1);
    lineLight = MakeLine(this, "#ffffff");
    lineLight->setObjectName("lineLight");
    PlaceTwipLine(lineLight, 120, 825, 3570, 825, 2);

    cmdOK = new QPushButton(QString::fromUtf8("OK / Aprovação"), this);
    cmdOK->setObjectName("cmdOK");
    cmdOK->setDefault(true);
    cmdOK->setAutoDefault(true);
    PlaceTwips(cmdOK, 1118, 900, 1572, 468);
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });

    // The list as wide as its longer entry needs, the dialog as much wider
    // (its margins kept), the separator and the button centred in it.
    width_ = std::max(kWidth, TextTwips(cmbLanguage) + 2 * 413);
    // E.g. a longer entry of 3300 twips gives width 3300 + 826 = 4126, so wider is 421 and the
    // button moves 210.5 twips right.
    const double wider = width_ - kWidth;
    PlaceTwips(cmbLanguage, 413, 210, 2865 + wider, 315);
    PlaceTwipLine(lineDark, 120, 810, 3585 + wider, 810, 1);
    PlaceTwipLine(lineLight, 120, 825, 3570 + wider, 825, 2);
    PlaceTwips(cmdOK, 1118 + wider / 2, 900, 1572, 468);
    setFixedSize(static_cast<int>(width_ / kTwipsPerPixel), static_cast<int>(kHeight / kTwipsPerPixel));
    Form_Load();
}

void frmSelectLanguage::Form_Load() {
    // Centred on the screen.
    QScreen* screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->geometry() : QRect(0, 0, 1024, 768);
    // E.g. a screen 1920 pixels wide at x 0 gives (28800 - 3705) / 2 = 12547.5 twips, about 836
    // pixels.
    const double left = (area.width() * kTwipsPerPixel - width_) / 2 + area.x() * kTwipsPerPixel;
    const double top = (area.height() * kTwipsPerPixel - kHeight) / 2 + area.y() * kTwipsPerPixel;
    PlaceTwips(this, left, top, width_, kHeight);

    cmbLanguage->setCurrentIndex(0);
    Language().LanguageOffset = 0;
    LanguageConfirmed = false;
    // Shown before any window has measured the screen: neither changes it.
    FitControlsToScreen(this);
    FitControlsToDpi(this);
}

void frmSelectLanguage::cmdOK_Click() {
    Language().LanguageOffset = static_cast<int16_t>(cmbLanguage->currentData().toInt());
    LanguageConfirmed = true;
    accept();
}

void frmSelectLanguage::done(int result) {
    // The flag keeps the settings from being written twice if done runs again.
    if (!unloaded_) {
        unloaded_ = true;
        Language().LanguageDialogShown = LanguageConfirmed ? 1 : 0;
        WriteConfigIni();
    }
    QDialog::done(result);
}

}  // namespace taleron
