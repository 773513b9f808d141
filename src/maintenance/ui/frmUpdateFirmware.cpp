/*
 * Runs a firmware update from a package file over its own BootLink, built on the serial port and
 * clock it is given, with a FirmwareUpdater driving that link. Browse reads the package's version
 * and date, checks compatibility and extracts the payload; only then is Start enabled. Start
 * checks the port and the link settings, opens the update port and locks the other controls. It
 * then runs the update synchronously and unlocks them afterwards. Stop and closing both raise the
 * program-wide link's AbortFlag, which the window's link shares. The Help toggle grows the window
 * to uncover the help pane below the controls.
 */
#include "maintenance/ui/frmUpdateFirmware.h"

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTextBrowser>
#include <exception>
#include <tuple>

#include "platform/BusyPointer.h"
#include "frame/DrawnIcons.h"
#include "frame/LanguageUi.h"
#include "frame/MainWindow.h"
#include "frame/Twips.h"
#include "base/AppPaths.h"
#include "base/Messages.h"
#include "comm/CommSettings.h"
#include "comm/ModbusLink.h"
#include "comm/PortCheck.h"
#include "comm/ui/SerialSettingsDialog.h"
#include "maintenance/FirmwarePackage.h"
#include "platform/QtSerialPort.h"

namespace taleron {
namespace {

// The window's designed client width in twips.
constexpr double kWidthTwips = 7350;
constexpr double kHelpTopTwips = 3516;
// The client area with the help pane out of sight (the window's outer height
// of the pane's top plus 500 twips, less title bar and borders).
constexpr double kClosedHeightTwips = kHelpTopTwips - 60;
// The opened height is the closed height plus this step. For example, 3456 + 3526 = 6982 twips,
// which covers the help pane from 3516 down to 3516 + 3312 = 6828.
constexpr double kHelpStepTwips = kHelpTopTwips + 10;

const char* const kHelpText = R"(<h3>Updating Your Device</h3>
<p>The firmware of the device can be updated at any time: download a newer firmware package and
program it into the device with this window.</p>
<p><b>Models with a display</b></p>
<ol>
<li>Connect the device to the PC with the communication cable.</li>
<li>Press <b>Browse</b> and pick the newer firmware package. Make sure its version is newer than
the version of the firmware in the device.</li>
<li>Set the port to 9600 baud, no parity, 1 stop bit (<b>Comm Port Settings</b>).</li>
<li>Press the OK key of the device before pressing <b>Start</b>, and hold it until the connection
is made.</li>
<li>When asked, confirm overwriting the firmware with <b>Yes</b>, or abort with <b>No</b>.</li>
<li>If the firmware was erased by an update that failed, switch the device on (its backlight
blinks) and repeat this procedure.</li>
</ol>
<p><b>LED models</b></p>
<ol>
<li>Connect the device to the PC with the communication cable.</li>
<li>Press <b>Browse</b> and pick the newer firmware package. Make sure its version is newer than
the version of the firmware in the device.</li>
<li>Set the port to 9600 baud, no parity, 1 stop bit (<b>Comm Port Settings</b>).</li>
<li>Press <b>Start</b>; press and hold the RUN/STOP switch when the program asks for it.</li>
<li>When asked, confirm overwriting the firmware with <b>Yes</b>, or abort with <b>No</b>.</li>
<li>If the firmware was erased by an update that failed, switch the device on (the PWR and ERR
lamps are on, RUN is off) and repeat this procedure.</li>
</ol>)";

// An id of 0 keeps the literal text. Otherwise SetTextId supplies the caption.
QPushButton* MakeButton(QWidget* parent, const char* name, const char* text, int id) {
    auto* b = new QPushButton(QString::fromUtf8(text), parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    if (id) SetTextId(b, id);
    return b;
}

QLabel* MakeLabel(QWidget* parent, const char* name, const char* text, int id) {
    auto* l = new QLabel(QString::fromUtf8(text), parent);
    l->setObjectName(name);
    if (id) SetTextId(l, id);
    return l;
}

// The first package in the folder, by name.
QString FirstPackageIn(const std::string& folder) {
    QDir dir(QFile::decodeName(folder.c_str()));
    const QStringList found =
        dir.entryList({QStringLiteral("*.zblx")}, QDir::Files | QDir::Readable, QDir::Name);
    return found.isEmpty() ? QString() : found.first();
}

// Returns nothing when the dialog is cancelled or yields an empty name. Otherwise it returns the
// path encoded with QFile::encodeName.
std::optional<std::string> OpenPackageDialog(QWidget* parent) {
    QFileDialog dialog(parent);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(QStringLiteral("zblx"));
    dialog.setNameFilter(QStringLiteral("(*.ZBLX) (*.zblx *.ZBLX)"));
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    const QStringList files = dialog.selectedFiles();
    if (files.isEmpty() || files.first().isEmpty()) return std::nullopt;
    return QFile::encodeName(files.first()).toStdString();
}

// The settings text the main link would use with the stored settings.
std::string MainLinkSettingsText() {
    // The settings are applied to a copy, so the stored Comm() object itself is left as it is.
    CommSettings copy = Comm();
    ApplyCommSettings(copy);
    return copy.Applied.SettingsText;
}

}  // namespace

// Member order matters here: link_ is built before updater_, which holds it. Passing
// Link().AbortFlag means Stop on the program-wide link also reaches this window's update.
frmUpdateFirmware::frmUpdateFirmware(QWidget* parent, SerialPort& port, LinkClock& clock)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint),
      port_(&port),
      link_(port, clock, Comm(), taleron::Link(), taleron::Link().AbortFlag),
      updater_(link_, Firmware()) {
    setObjectName("frmUpdateFirmware");
    setModal(true);
    setWindowTitle(QStringLiteral("Update Firmware"));
    SetTextId(this, 4198);
    setWindowIcon(parent ? parent->window()->windowIcon() : QApplication::windowIcon());
    PlaceTwips(this, 0, 0, kWidthTwips, kClosedHeightTwips);

    Label8 = MakeLabel(this, "Label8", "ZBLX File", 4193);
    PlaceTwips(Label8, 120, 90, 3000, 255);
    txtBinFile = new QLineEdit(this);
    txtBinFile->setObjectName("txtBinFile");
    txtBinFile->setReadOnly(true);
    PlaceTwips(txtBinFile, 120, 360, 5625, 345);
    BrowseBinFile = MakeButton(this, "BrowseBinFile", "&Browse", 326);
    PlaceTwips(BrowseBinFile, 5850, 345, 1335, 375);

    Frame2 = new QGroupBox(QStringLiteral("Information"), this);
    Frame2->setObjectName("Frame2");
    SetTextId(Frame2, 4194);
    PlaceTwips(Frame2, 120, 840, 7125, 705);
    Label5 = MakeLabel(Frame2, "Label5", "Version :", 4056);
    PlaceTwips(Label5, 240, 330, 975, 255);
    lblVersion = MakeLabel(Frame2, "lblVersion", "", 0);
    PlaceTwips(lblVersion, 1260, 330, 2055, 255);
    Label6 = MakeLabel(Frame2, "Label6", "Date/Time", 4195);
    PlaceTwips(Label6, 3480, 330, 1095, 255);
    lblDateTime = MakeLabel(Frame2, "lblDateTime", "", 0);
    PlaceTwips(lblDateTime, 4620, 330, 2415, 255);

    lblNote = MakeLabel(this, "lblNote", "", 0);
    lblNote->setStyleSheet(QStringLiteral("color: #0000FF;"));
    PlaceTwips(lblNote, 360, 1620, 6645, 255);
    lblNote->hide();
    prgBar = new QProgressBar(this);
    prgBar->setObjectName("prgBar");
    prgBar->setTextVisible(false);
    // The bar's range starts at 1, and the progress callback below resets the maximum on every
    // report.
    prgBar->setRange(1, BootLink::kProgressMax);
    PlaceTwips(prgBar, 360, 1920, 6645, 255);
    prgBar->hide();

    WriteHexFileButton = MakeButton(this, "WriteHexFileButton", "Start", 4196);
    WriteHexFileButton->setIcon(style()->standardIcon(QStyle::SP_MediaPlay));
    WriteHexFileButton->setEnabled(false);
    PlaceTwips(WriteHexFileButton, 360, 2280, 1815, 435);
    Command1 = MakeButton(this, "Command1", "Comm &Port Settings", 0);
    PlaceTwips(Command1, 2535, 2280, 2415, 435);
    StopButton = MakeButton(this, "StopButton", "&Stop", 4197);
    StopButton->setIcon(style()->standardIcon(QStyle::SP_MediaStop));
    StopButton->setEnabled(false);
    PlaceTwips(StopButton, 5313, 2280, 1695, 435);
    Check1 = MakeButton(this, "Check1", "&Help", 241);
    Check1->setCheckable(true);
    // The help tile of the main toolbar: the style's own help picture is a red
    // cross in some icon themes, which reads as Cancel.
    Check1->setIcon(TileIcon("?", QColor(0x30, 0x50, 0x80)));
    PlaceTwips(Check1, 5400, 2760, 1605, 435);

    RichTextBox1 = new QTextBrowser(this);
    RichTextBox1->setObjectName("RichTextBox1");
    RichTextBox1->setOpenLinks(false);
    RichTextBox1->setHtml(QString::fromUtf8(kHelpText));
    PlaceTwips(RichTextBox1, 120, kHelpTopTwips, 7095, 3312);

    // The operations the update performs; only the verify box is read.
    Frame1 = new QGroupBox(QStringLiteral("Operations"), this);
    Frame1->setObjectName("Frame1");
    PlaceTwips(Frame1, 7500, 840, 2000, 1800);
    int row = 0;
    // The four boxes are created checked and disabled, and Frame1 is hidden. As built, chkVerify
    // therefore reads true whenever Start is pressed.
    for (auto [box, name, text] : {std::tuple{&chkErase, "chkErase", "1. Erase code"},
                                   std::tuple{&chkProgram, "chkProgram", "2. Program"},
                                   std::tuple{&chkVerify, "chkVerify", "3. Verify"},
                                   std::tuple{&chkBlank, "chkBlank", "4. Blank Check"}}) {
        *box = new QCheckBox(QString::fromUtf8(text), Frame1);
        (*box)->setObjectName(name);
        (*box)->setChecked(true);
        (*box)->setEnabled(false);
        PlaceTwips(*box, 120, 300 + 360 * row++, 1800, 285);
    }
    Frame1->hide();

    // These hooks are public members, so they can be replaced after construction.
    PickPackage = [this] { return OpenPackageDialog(this); };
    ShowPortSettings = [this] { ShowSerialSettings(this); };
    updater_.SetNote = [this](const std::string& text) { lblNote->setText(QString::fromStdString(text)); };
    // The bar's range is reset on each report because the link supplies the maximum together with
    // the value.
    link_.ProgressChanged = [this](int value, int maximum) {
        prgBar->setRange(1, maximum);
        prgBar->setValue(value);
    };

    connect(BrowseBinFile, &QPushButton::clicked, this, [this] { BrowseBinFile_Click(); });
    connect(WriteHexFileButton, &QPushButton::clicked, this, [this] { WriteHexFileButton_Click(); });
    connect(StopButton, &QPushButton::clicked, this, [this] { StopButton_Click(); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Check1, &QPushButton::clicked, this, [this] { Check1_Click(); });

    // Load.
    ApplyLanguage(this);
    prgBar->setValue(1);
    // A package found in the data folder is preselected, but Start stays disabled until Browse has
    // read a package.
    const QString found = FirstPackageIn(DataFolder());
    if (!found.isEmpty()) {
        strPackagePath = QFile::encodeName(found).toStdString();
        txtBinFile->setText(found);
    }
    // scale_ is the ratio of the fitted width to the designed width; a 490-pixel design fitted to
    // 735 gives 1.5. SetHeightTwips applies it so heights scale like the fitted widgets.
    const int designedWidth = width();
    FitControlsToScreen(this);
    FitControlsToDpi(this);
    scale_ = designedWidth > 0 ? double(width()) / designedWidth : 1.0;
    // The window starts with the help pane hidden.
    SetHeightTwips(kClosedHeightTwips);
    QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    if (screen) move(screen->availableGeometry().center() - QPoint(width() / 2, height() / 2));
}

// The busy pointer is cleared here because SetApplicationBusy keeps its own state; a wait cursor
// left on would stay over the whole program.
frmUpdateFirmware::~frmUpdateFirmware() {
    link_.CloseUpdatePort();
    SetBusyPointer(false);
}

// Command1 is disabled only while WriteHexFileButton_Click has an update running, so its state
// doubles as the busy flag.
bool frmUpdateFirmware::Busy() const { return !Command1->isEnabled(); }

void frmUpdateFirmware::SetHeightTwips(double clientTwips) {
    // The width stays as fitted, and only the height is converted from twips and scaled.
    setFixedSize(width(), qRound(clientTwips / kTwipsPerPixel * scale_));
}

void frmUpdateFirmware::SetBusyPointer(bool on) {
    SetApplicationBusy(on);
}

void frmUpdateFirmware::BrowseBinFile_Click() {
    try {
        // A cancelled pick returns before anything on the form changes.
        const std::optional<std::string> picked = PickPackage ? PickPackage() : std::nullopt;
        if (!picked) return;
        strPackagePath = *picked;
        txtBinFile->setText(QFile::decodeName(picked->c_str()));
        SetBusyPointer(true);
        // Start is disabled and any earlier payload is deleted before the new package is read. A
        // rejected package therefore can't leave a stale payload ready to write.
        WriteHexFileButton->setEnabled(false);
        DeletePayloadFile();
        lblVersion->clear();
        lblDateTime->clear();
        const std::string version = ReadPackageVersion(strPackagePath);
        // A package that cannot be read at all is told once (by the first
        // reader) and dropped like a refused one.
        if (version.empty()) {
            txtBinFile->clear();
            SetBusyPointer(false);
            return;
        }
        lblVersion->setText(QString::fromStdString(version));
        lblDateTime->setText(QString::fromStdString(ReadPackageDateTime(strPackagePath)));
        // Start is enabled only when the package is compatible, the version and date are both
        // non-empty and the payload extracted. A compatible package that fails extraction keeps
        // its labels but leaves Start off.
        if (CheckPackageCompatibility(strPackagePath)) {
            if (!lblVersion->text().isEmpty() && !lblDateTime->text().isEmpty() &&
                ExtractPackagePayload(strPackagePath))
                WriteHexFileButton->setEnabled(true);
        } else {
            txtBinFile->clear();
            lblVersion->clear();
            lblDateTime->clear();
        }
        SetBusyPointer(false);
    } catch (const std::exception& e) {
        SetBusyPointer(false);
        ShowMessage(e.what());
    }
}

void frmUpdateFirmware::WriteHexFileButton_Click() {
    // The port check comes first, and then the stored link settings must match the update
    // settings; either failure returns before the pointer goes busy.
    if (!CheckCommPort(Comm(), *port_, ShowPortSettings)) return;
    if (!IsUpdateLinkSetting(MainLinkSettingsText())) {
        ShowMessage("Change Comm Port settings on both Device and Application Software to \r\n"
                    "Baud Rate <9600>, Parity <NONE>,Stop Bit <1> and then proceed.",
                    MsgButtons::OK, MsgIcon::Critical);
        return;
    }
    SetBusyPointer(true);
    // The program-wide link's probe and answered flags are reset before the update port opens.
    taleron::Link().ProbeMode = false;
    taleron::Link().DeviceAnswered = false;
    if (link_.OpenUpdatePort()) {
        WriteHexFileButton->setEnabled(false);
        Command1->setEnabled(false);
        txtBinFile->setEnabled(false);
        BrowseBinFile->setEnabled(false);
        StopButton->setEnabled(true);
        // A stale abort from an earlier Stop is cleared just before the run.
        taleron::Link().AbortFlag = false;
        prgBar->setValue(1);
        prgBar->show();
        lblNote->show();

        updater_.VersionCaption = lblVersion->text().toStdString();
        const bool verify = chkVerify->isChecked();
        // The update uses the path shown in the box, not strPackagePath.
        const std::string path = QFile::encodeName(txtBinFile->text()).toStdString();
        if (updater_.RunFirmwareUpdate(verify, path))
            ShowMessage("Successful!", MsgButtons::OK, MsgIcon::Information);

        // The controls are restored whether or not the update succeeded.
        prgBar->setValue(1);
        prgBar->hide();
        lblNote->hide();
        WriteHexFileButton->setEnabled(true);
        Command1->setEnabled(true);
        txtBinFile->setEnabled(true);
        BrowseBinFile->setEnabled(true);
        StopButton->setEnabled(false);
    }
    // The port is closed and the pointer cleared even when the update port failed to open.
    link_.CloseUpdatePort();
    SetBusyPointer(false);
}

void frmUpdateFirmware::StopButton_Click() {
    // This only raises the shared flag; the running update notices it and returns. Command1 stays
    // disabled until then.
    taleron::Link().AbortFlag = true;
    SetBusyPointer(false);
}

void frmUpdateFirmware::Command1_Click() {
    if (ShowPortSettings) ShowPortSettings();
}

void frmUpdateFirmware::Check1_Click() {
    const double closed = kClosedHeightTwips;
    // The Help button's checked state selects between the opened and closed heights.
    SetHeightTwips(Check1->isChecked() ? closed + kHelpStepTwips : closed);
}

void frmUpdateFirmware::reject() {
    // Closing stops a running update like Stop; the window itself stays open
    // until the update has ended.
    taleron::Link().AbortFlag = true;
    // Pending events are handled so a running update can see the abort. If reject is reached while
    // the update is still running, Busy is true and the window stays open.
    QCoreApplication::processEvents();
    if (Busy()) return;
    QDialog::reject();
}

void ShowFirmwareUpdateWindow(QWidget* parent) {
    // The port and clock are declared before the window, so they outlive it and are still alive
    // when its destructor closes the port.
    QtSerialPort port;
    QtLinkClock clock;
    frmUpdateFirmware window(parent, port, clock);
    window.exec();
}

void ConnectFirmwareUpdate(frmMain& main) {
    // main is captured by reference and must outlive the hook.
    main.ShowFirmwareUpdate = [&main] { ShowFirmwareUpdateWindow(&main); };
}

}  // namespace taleron
