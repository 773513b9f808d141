/*
 * Builds the Device Clock dialog in code, places each control in twips, and hands the buttons to
 * ClockSettingsLogic. Values pass both ways through the logic's ClockControls. TakeControls copies
 * every control into it on each change, and ShowControls writes it back into the controls.
 * filling_ is raised while lists are filled or controls are set from code, so the change signals
 * do not copy half-set values back. Closing is refused while the logic is busy, and Unload runs
 * once whether the dialog ends through closeEvent or reject.
 */
#include "maintenance/ui/ClockSettingsDialog.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTime>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTimeEdit>

#include "base/StringTable.h"
#include "frame/LanguageUi.h"
#include "frame/Twips.h"

namespace taleron {
namespace {

// The label is created with parent as its Qt parent, which deletes it with the dialog.
QLabel* Caption(QWidget* parent, int textId, double l, double t, double w, double h) {
    auto* label = new QLabel(parent);
    SetTextId(label, textId);
    PlaceTwips(label, l, t, w, h);
    return label;
}

// A textId of 0 leaves the text to the caller. autoDefault is off so that Enter goes to cmdClose,
// the one default button, rather than to whichever button has focus.
QPushButton* Button(QWidget* parent, const char* name, int textId, double l, double t, double w, double h) {
    auto* b = new QPushButton(parent);
    b->setObjectName(name);
    if (textId) SetTextId(b, textId);
    b->setAutoDefault(false);
    PlaceTwips(b, l, t, w, h);
    return b;
}

}  // namespace

frmClockSettings::frmClockSettings(QWidget* parent, ModbusLink& link, MaintenanceDevice& device,
                                   std::array<std::string, 15>& dstSettings)
    : QDialog(parent) {
    setObjectName("frmClockSettings");
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    SetTextId(this, 4074);
    setProperty("helpContext", 280);
    // Fixed size of 6300 by 7800 twips, converted to pixels.
    setFixedSize(qRound(6300 / kTwipsPerPixel), qRound(7800 / kTwipsPerPixel));

    frmClockFrame = new QGroupBox(this);
    SetTextId(frmClockFrame, 4073);
    PlaceTwips(frmClockFrame, 120, 60, 6060, 6960);
    QWidget* f = frmClockFrame;
    Label2 = Caption(f, 4051, 240, 420, 720, 285);
    dtpTime = new QTimeEdit(f);
    dtpTime->setObjectName("dtpTime");
    dtpTime->setDisplayFormat("HH:mm:ss");
    PlaceTwips(dtpTime, 1020, 360, 1440, 345);
    Label1 = Caption(f, 4050, 240, 900, 720, 285);
    dtpDate = new QDateEdit(f);
    dtpDate->setObjectName("dtpDate");
    dtpDate->setDisplayFormat("dd/MM/yyyy");
    dtpDate->setCalendarPopup(true);
    dtpDate->setDateRange(QDate(kFirstClockYear, 1, 1), QDate(kLastClockYear, 12, 31));
    PlaceTwips(dtpDate, 1020, 840, 1440, 345);
    cmdSetClock = Button(f, "cmdSetClock", 4017, 2640, 330, 3240, 405);
    cmdReadClock = Button(f, "cmdReadClock", 4018, 2640, 810, 3240, 405);
    cmdSetSystemClock = Button(f, "cmdSetSystemClock", 4192, 150, 1410, 2880, 405);
    cmdSysClock = Button(f, "cmdSysClock", 4019, 3120, 1410, 2760, 405);
    CheckDST = new QCheckBox(f);
    CheckDST->setObjectName("CheckDST");
    SetTextId(CheckDST, 284);
    PlaceTwips(CheckDST, 240, 2010, 5600, 300);

    frmDst = new QGroupBox(f);
    SetTextId(frmDst, 285);
    PlaceTwips(frmDst, 120, 2400, 5820, 4440);
    QWidget* d = frmDst;
    // Label18 indexes: 0 begin week, 2 begin day, 1 begin month, 3..5 the end row, 6 and 7 the times.
    const int labelOf[6] = {0, 2, 1, 3, 4, 5};
    const int textOf[6] = {286, 287, 288, 289, 290, 291};
    const double colLeft[3] = {150, 2010, 3870};
    const double colWidth[3] = {1740, 1740, 1800};
    for (int i = 0; i < 6; ++i) {
        const int col = i % 3;
        const double top = i < 3 ? 360 : 1800;
        Label18[labelOf[i]] = Caption(d, textOf[i], colLeft[col], top, colWidth[col], 255);
        ComDSTDay[i] = new QComboBox(d);
        ComDSTDay[i]->setObjectName(QString("ComDSTDay%1").arg(i));
        PlaceTwips(ComDSTDay[i], colLeft[col], top + 270, colWidth[col], 330);
    }
    for (int k = 0; k < 2; ++k) {
        const double top = k == 0 ? 1140 : 2580;
        Label18[6 + k] = Caption(d, k == 0 ? 292 : 293, 150, top + 30, 1800, 285);
        DSTSelectByDay_Time[k] = new QTimeEdit(d);
        DSTSelectByDay_Time[k]->setObjectName(QString("DSTSelectByDay_Time%1").arg(k));
        DSTSelectByDay_Time[k]->setDisplayFormat("HH:mm");
        PlaceTwips(DSTSelectByDay_Time[k], 2010, top, 1440, 345);
    }
    Caption(d, 294, 150, 3270, 1800, 285);
    cmbDSTOffHr = new QComboBox(d);
    cmbDSTOffHr->setObjectName("cmbDSTOffHr");
    // Each item's text is its own number, which is what ShowControls searches for with findText.
    for (int h = 0; h <= kDstOffsetHours; ++h) cmbDSTOffHr->addItem(QString::number(h));
    PlaceTwips(cmbDSTOffHr, 2010, 3240, 780, 330);
    Caption(d, 295, 2850, 3270, 600, 285);
    cmbDSTOffMin = new QComboBox(d);
    cmbDSTOffMin->setObjectName("cmbDSTOffMin");
    for (int m = 0; m <= kDstOffsetMinutes; ++m) cmbDSTOffMin->addItem(QString::number(m));
    PlaceTwips(cmbDSTOffMin, 3510, 3240, 780, 330);
    Caption(d, 296, 4350, 3270, 600, 285);
    CmdSetDst = Button(d, "CmdSetDst", 297, 150, 3810, 2700, 405);
    CmdReadDst = Button(d, "CmdReadDst", 298, 3000, 3810, 2700, 405);

    Command1 = Button(this, "Command1", 0, 120, 7200, 1980, 405);
    Command1->setText("Comm &Port Settings");
    StopButton = Button(this, "StopButton", 4030, 2640, 7200, 1380, 405);
    StopButton->setVisible(false);
    cmdClose = Button(this, "cmdClose", 4086, 4530, 7200, 1650, 405);
    cmdClose->setDefault(true);

    logic_ = std::make_unique<ClockSettingsLogic>(link, device, *this, dstSettings);
    connect(cmdSetClock, &QPushButton::clicked, this, [this] { logic_->cmdSetClock_Click(); });
    connect(cmdReadClock, &QPushButton::clicked, this, [this] { logic_->cmdReadClock_Click(); });
    connect(cmdSysClock, &QPushButton::clicked, this, [this] { logic_->cmdSysClock_Click(); });
    connect(cmdSetSystemClock, &QPushButton::clicked, this, [this] { logic_->cmdSetSystemClock_Click(); });
    connect(CmdSetDst, &QPushButton::clicked, this, [this] { logic_->CmdSetDst_Click(); });
    connect(CmdReadDst, &QPushButton::clicked, this, [this] { logic_->CmdReadDst_Click(); });
    connect(StopButton, &QPushButton::clicked, this, [this] { logic_->StopButton_Click(); });
    // Captures device by reference, so it must outlive the dialog; the callback may be empty.
    connect(Command1, &QPushButton::clicked, this, [&device] {
        if (device.ShowPortSettings) device.ShowPortSettings();
    });
    connect(cmdClose, &QPushButton::clicked, this, &frmClockSettings::close);
    // Every change of a control goes into the logic's values at once.
    auto take = [this] { TakeControls(); };
    connect(dtpTime, &QTimeEdit::timeChanged, this, take);
    connect(dtpDate, &QDateEdit::dateChanged, this, take);
    // Besides copying the values, this turns the DST rule controls on or off to match the box.
    // While filling, it does neither, and ShowControls sets the enable state itself.
    connect(CheckDST, &QCheckBox::stateChanged, this, [this] {
        if (filling_) return;
        TakeControls();
        DstControl_EnableDisable(logic_->Controls.CheckDST == 1);
    });
    for (QComboBox* box : ComDSTDay) connect(box, &QComboBox::currentIndexChanged, this, take);
    for (QTimeEdit* t : DSTSelectByDay_Time) connect(t, &QTimeEdit::timeChanged, this, take);
    connect(cmbDSTOffHr, &QComboBox::currentIndexChanged, this, take);
    connect(cmbDSTOffMin, &QComboBox::currentIndexChanged, this, take);

    // Load.
    ApplyLanguage(this);
    // Centres the dialog on the primary screen's available area; this is skipped when there is no
    // screen.
    if (QScreen* screen = QGuiApplication::primaryScreen()) move(screen->availableGeometry().center() - rect().center());
    // The lists must be filled before Load, because the indexes that ShowControls sets on an empty
    // combo would become -1.
    FillDstLists();
    logic_->Load();
    // Runs after Load because Load sets the CheckDST value that decides the enable state.
    DstControl_EnableDisable(logic_->Controls.CheckDST == 1);
    // The dates, times and lists as wide as their longest value (the room
    // right of each allows it).
    for (QWidget* w : std::initializer_list<QWidget*>{dtpTime, dtpDate, DSTSelectByDay_Time[0], DSTSelectByDay_Time[1]})
        WidenToText(w);
    for (QComboBox* box : ComDSTDay) WidenToText(box);
    FitControlsToScreen(this);
    FitControlsToDpi(this);
}

frmClockSettings::~frmClockSettings() = default;

// Combos 0 and 3 get the five week texts, 1 and 4 the seven day texts, and 2 and 5 the twelve
// texts 310..321. The begin and end rows therefore hold the same lists.
void frmClockSettings::FillDstLists() {
    const int weekIds[5] = {305, 306, 307, 308, 309};
    const int dayIds[7] = {4188, 4182, 4183, 4184, 4185, 4186, 4187};
    filling_ = true;
    for (int id : weekIds) {
        ComDSTDay[0]->addItem(QString::fromStdString(ResText(id)));
        ComDSTDay[3]->addItem(QString::fromStdString(ResText(id)));
    }
    for (int id : dayIds) {
        ComDSTDay[1]->addItem(QString::fromStdString(ResText(id)));
        ComDSTDay[4]->addItem(QString::fromStdString(ResText(id)));
    }
    for (int id = 310; id <= 321; ++id) {
        ComDSTDay[2]->addItem(QString::fromStdString(ResText(id)));
        ComDSTDay[5]->addItem(QString::fromStdString(ResText(id)));
    }
    filling_ = false;
}

void frmClockSettings::TakeControls() {
    // Signals fired while filling, or before logic_ exists, are ignored.
    if (filling_ || !logic_) return;
    ClockControls& c = logic_->Controls;
    const QDate date = dtpDate->date();
    const QTime time = dtpTime->time();
    c.Clock = DeviceDateTime{date.year(), date.month(), date.day(), time.hour(), time.minute(), time.second()};
    const Qt::CheckState s = CheckDST->checkState();
    // Checked maps to 1, partially checked to 2 and unchecked to 0. A combo with no selection (-1)
    // is stored as 0, and the offsets are stored as their item text.
    c.CheckDST = s == Qt::Checked ? 1 : s == Qt::PartiallyChecked ? 2 : 0;
    for (int i = 0; i < 6; ++i) c.DstList[i] = std::max(0, ComDSTDay[i]->currentIndex());
    for (int k = 0; k < 2; ++k) {
        c.DstHour[k] = DSTSelectByDay_Time[k]->time().hour();
        c.DstMinute[k] = DSTSelectByDay_Time[k]->time().minute();
    }
    c.OffHr = cmbDSTOffHr->currentText().toStdString();
    c.OffMin = cmbDSTOffMin->currentText().toStdString();
}

void frmClockSettings::ShowControls() {
    const ClockControls& c = logic_->Controls;
    filling_ = true;
    dtpDate->setDate(QDate(c.Clock.Year, c.Clock.Month, c.Clock.Day));
    dtpTime->setTime(QTime(c.Clock.Hour, c.Clock.Minute, c.Clock.Second));
    // The grey state comes only from a device; a click never chooses it.
    CheckDST->setTristate(c.CheckDST == 2);
    CheckDST->setCheckState(c.CheckDST == 1 ? Qt::Checked : c.CheckDST == 2 ? Qt::PartiallyChecked : Qt::Unchecked);
    for (int i = 0; i < 6; ++i) ComDSTDay[i]->setCurrentIndex(c.DstList[i]);
    for (int k = 0; k < 2; ++k) DSTSelectByDay_Time[k]->setTime(QTime(c.DstHour[k], c.DstMinute[k]));
    // An offset text that is not in the list makes findText return -1, which leaves the combo with
    // no selection.
    cmbDSTOffHr->setCurrentIndex(cmbDSTOffHr->findText(QString::fromStdString(c.OffHr)));
    cmbDSTOffMin->setCurrentIndex(cmbDSTOffMin->findText(QString::fromStdString(c.OffMin)));
    filling_ = false;
    // Skipped while an operation has disabled the controls, so SetClockControlsEnabled keeps the
    // DST controls off until it ends.
    if (CheckDST->isEnabled()) DstControl_EnableDisable(c.CheckDST == 1);
}

void frmClockSettings::DstControl_EnableDisable(bool enable) {
    for (QComboBox* box : ComDSTDay) box->setEnabled(enable);
    for (QTimeEdit* t : DSTSelectByDay_Time) t->setEnabled(enable);
    cmbDSTOffHr->setEnabled(enable);
    cmbDSTOffMin->setEnabled(enable);
}

void frmClockSettings::SetClockControlsEnabled(bool enable) {
    // The Stop button is visible only while the other controls are disabled. The DST rule controls
    // come back only when CheckDST is 1.
    StopButton->setVisible(!enable);
    for (QWidget* w : std::initializer_list<QWidget*>{dtpDate, dtpTime, cmdClose, cmdSetClock, cmdReadClock, cmdSysClock,
                                                      cmdSetSystemClock, Command1, CheckDST, CmdSetDst, CmdReadDst})
        w->setEnabled(enable);
    DstControl_EnableDisable(enable && logic_->Controls.CheckDST == 1);
}

DeviceDateTime frmClockSettings::SystemNow() {
    // Uses the computer's local time.
    const QDateTime now = QDateTime::currentDateTime();
    const QDate d = now.date();
    const QTime t = now.time();
    return DeviceDateTime{d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second()};
}

void frmClockSettings::closeEvent(QCloseEvent* event) {
    // While busy, the close is ignored and the dialog stays open.
    if (logic_->Busy()) {
        event->ignore();
        return;
    }
    // QDialog::closeEvent calls reject on a visible dialog. The flag keeps Unload to one call on
    // that path.
    if (!unloaded_) {
        unloaded_ = true;
        logic_->Unload();
    }
    QDialog::closeEvent(event);
}

void frmClockSettings::reject() {
    // Esc also arrives here, and is ignored while the logic is busy.
    if (logic_->Busy()) return;
    if (!unloaded_) {
        unloaded_ = true;
        logic_->Unload();
    }
    QDialog::reject();
}

}  // namespace taleron
