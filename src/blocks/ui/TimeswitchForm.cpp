/*
 * Builds the time switch dialog and the weekly graph widget it shows. The constructor places every
 * control in design twips and puts the time boxes right of the widest time-row caption. LoadBlock
 * fills the controls from the program's block and comments, and Edit gathers them back into one
 * ClockEdit that saving, the graph and the OK checks all read. Typing or choosing sets dirty,
 * which save_clock_params needs before it writes anything. In run mode SetupMode swaps the comment
 * frame for the live panel, and each UpdateFieldsInRunTime moves the graph's arrows to the Clock()
 * time and shows the output state.
 */
#include "blocks/ui/TimeswitchForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include "base/Messages.h"
#include "base/StringTable.h"
#include "blocks/BlockSimulationLink.h"
#include "blocks/ui/DialogControls.h"
#include "document/ProgramModel.h"
#include "frame/LanguageUi.h"
#include "frame/Twips.h"

namespace taleron {
namespace {

// The graph's design size in twips; paintEvent scales by the widget size over these, so every
// coordinate drawn below is in this space.
constexpr double kGraphWidth = 8355, kGraphHeight = 2715;

}  // namespace

// ---- The weekly graph ---------------------------------------------------------------------------

WeekGraph::WeekGraph(QWidget* parent) : QWidget(parent) {
    setObjectName("Picture1");
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
}

void WeekGraph::SetBars(std::vector<WeekBar> bars) {
    bars_ = std::move(bars);
    update();
}

void WeekGraph::SetCursorVisible(bool visible) {
    cursorVisible_ = visible;
    update();
}

// Repaints only when the arrow moves, so a live refresh within the same minute and day costs no
// paint.
void WeekGraph::SetCursor(double timeX, int dayRow) {
    if (timeX == timeX_ && dayRow == dayRow_) return;
    timeX_ = timeX;
    dayRow_ = dayRow;
    update();
}

void WeekGraph::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // Maps design twips onto pixels, e.g. a 557 pixel wide widget gives 557/8355 ≈ 0.067; pens of
    // width 0 stay one pixel wide at any scale.
    p.scale(width() / kGraphWidth, height() / kGraphHeight);
    const QPen thin(Qt::black, 0);
    QFont small = font();
    small.setFamily("Arial");
    // The painter's scale shrinks text with everything else, so font sizes are multiplied by
    // kTwipsPerPixel to come out at their designed size.
    small.setPointSizeF(6.75 * kTwipsPerPixel);
    QFont dayFont = font();
    dayFont.setPointSizeF(font().pointSizeF() * kTwipsPerPixel);
    // Hour scale and grid.
    p.setPen(thin);
    p.setFont(small);
    // Hour labels step 240 twips from 1250, set 60 left; hour 0's box starts at 1190 and hour 1's
    // grid line lies at 1200 + 240 = 1440.
    for (int h = 0; h < 24; ++h)
        p.drawText(QRectF(1250 + 240 * h - 60, 120, 240, 220), Qt::AlignLeft | Qt::AlignBottom,
                   QString::asprintf("%02d", h));
    p.drawText(QRectF(7080, 120, 1200, 220), Qt::AlignLeft | Qt::AlignBottom, "( Hours )");
    p.setPen(QPen(QColor(160, 160, 160), 0));
    // Lines at 1440 up to 6720 (h = 23), between the border lines at 1140 and 7080.
    for (int h = 1; h <= 23; ++h) p.drawLine(QPointF(1200 + 240 * h, 480), QPointF(1200 + 240 * h, 2280));
    p.setPen(thin);
    p.drawLine(QPointF(1140, 480), QPointF(1140, 2280));
    p.drawLine(QPointF(7080, 480), QPointF(7080, 2280));
    // Rows and day names; long names get a smaller font so they stay whole.
    double widest = 0;
    for (int r = 0; r < 7; ++r)
        widest = std::max<double>(widest, QFontMetricsF(dayFont).horizontalAdvance(Text(4182 + r)));
    // Shrinks all day names by one factor, e.g. a widest name of 1325 gives 1060/1325 = 0.8 of the
    // size.
    if (widest > 1060) dayFont.setPointSizeF(dayFont.pointSizeF() * 1060 / widest);
    p.setFont(dayFont);
    for (int r = 0; r < 7; ++r) {
        const double top = kGraphRowTop + kGraphRowPitch * r;
        p.fillRect(QRectF(kGraphRowLeft, top, kGraphRowWidth, kGraphRowHeight), QColor(192, 255, 255));
        p.setPen(thin);
        // Each name stands right-aligned in a box ending at 1080, just left of the border line at
        // 1140.
        p.drawText(QRectF(0, top - 60, 1080, 255), Qt::AlignRight | Qt::AlignVCenter,
                   Text(4182 + r));
    }
    for (const WeekBar& bar : bars_) {
        if (bar.width <= 0) continue;  // no on-time to show
        p.fillRect(QRectF(bar.left, kGraphRowTop + kGraphRowPitch * bar.row, bar.width, kGraphRowHeight),
                   QColor(0, 0, 255));
    }
    if (cursorVisible_) {
        // Drawn only in run mode: a downward arrow above the graph at the current time, and a
        // leftward arrow at the right border on the current day's row.
        p.setPen(QPen(QColor(255, 0, 0), 2 * kTwipsPerPixel));
        const double x = timeX_;
        p.drawLine(QPointF(x, -120), QPointF(x, 120));
        p.drawLine(QPointF(x, 120), QPointF(x - 120, 0));
        p.drawLine(QPointF(x, 120), QPointF(x + 120, 0));
        const double y = kGraphRowTop + kGraphRowPitch * dayRow_;
        p.drawLine(QPointF(6960, y), QPointF(7200, y));
        p.drawLine(QPointF(6960, y), QPointF(7080, y - 120));
        p.drawLine(QPointF(6960, y), QPointF(7080, y + 120));
    }
}

// ---- The dialog ---------------------------------------------------------------------------------

std::function<QDateTime()>& frmTimeswitchBlock::Clock() {
    // One clock for every dialog; assigning through the returned reference changes what
    // UpdateFieldsInRunTime reads.
    static std::function<QDateTime()> clock = [] { return QDateTime::currentDateTime(); };
    return clock;
}

QLineEdit* frmTimeswitchBlock::TimeBox(const char* name, double left, double top, int limit) {
    auto* box = MakeDigitBox(Frame1, name, 2, left, top, 495, 285);
    box->setAlignment(Qt::AlignCenter);
    box->installEventFilter(this);
    // Kept on the box so eventFilter can reformat any time box on focus-out with its own limit.
    box->setProperty("limit", limit);
    connect(box, &QLineEdit::textChanged, this, [this, box, limit] {
        dirty = 1;
        EnableClockUpdate();
        // A non-empty result replaces the typed text; that setText emits textChanged and runs this
        // slot once more.
        const std::string limited = ClockBoxTyped(S(box->text()), limit);
        if (!limited.empty()) box->setText(Q(limited));
    });
    return box;
}

frmTimeswitchBlock::frmTimeswitchBlock(QWidget* parent) : BlockDialog(BlockKind::Clock, parent) {
    setObjectName("frmTimeswitchBlock");
    Frame2 = MakeLockFrame(this, "Frame2", 90, 90, 2352, 600, 180, 270, 1260, 270);
    Check1 = MakeUsedCheck(this, "Check1", 2940, 165, 2625, 330);
    Combo3 = MakeBlockList(this, "Combo3", Numbered("Clock - ", 16), 6195, 165, 2220, 288);

    Frame1 = MakeControl<QGroupBox>(this, "Frame1", 4005, 90, 780, 8355, 1785);
    // The captions of the weekday and time rows, as designed.
    const struct {
        const char* name;
        int textId;
        double left, top, width;
        bool underlined;
    } captions[] = {{"Label5", 4006, 636, 216, 2400, true},  {"Label2_0", 4008, 630, 750, 780, false},
                    {"Label2_1", 4009, 630, 1200, 780, false}, {"Label7", 4007, 4440, 210, 1300, true},
                    {"Label10", 0, 5790, 210, 1600, false},   {"Label8", 4010, 4410, 750, 1350, false},
                    {"Label9", 4011, 4410, 1200, 1350, false}};
    QFont underlined = font();
    underlined.setUnderline(true);
    // Each caption as wide as its text in the longest language; the time
    // boxes and their "HH : MM" header stand right of the widest caption of
    // the time rows (at their designed place where the captions leave room).
    double boxesLeft = 5790;
    QLabel* hoursHeader = nullptr;
    for (const auto& c : captions) {
        QLabel* label = MakeControl<QLabel>(Frame1, c.name, c.textId, c.left, c.top, c.width, 255);
        if (c.underlined) label->setFont(underlined);
        // The "HH : MM" header has fixed text and is placed after the loop, since its position
        // depends on the widest time-row caption.
        if (c.textId == 0) {
            label->setText("HH        :     MM");
            hoursHeader = label;
            continue;
        }
        // E.g. Label8 at 4410 measuring 1500 wide moves the boxes to max(5790, 4410 + 1500 + 60) =
        // 5970.
        const double width = std::max(c.width, WidestTextTwips(label, c.textId));
        PlaceTwips(label, c.left, c.top, width, 255);
        // The weekday captions stand near 630, so only the time-row captions can push the boxes
        // right.
        const bool timeRow = c.left > 4000;  // a caption of the time boxes' rows
        if (timeRow) boxesLeft = std::max(boxesLeft, c.left + width + 60);
    }
    PlaceTwips(hoursHeader, boxesLeft, 210, 1600, 255);
    Combo1 = MakeControl<QComboBox>(Frame1, "Combo1_0", 0, 1440, 720, 2385, 288);
    Combo2 = MakeControl<QComboBox>(Frame1, "Combo2_0", 0, 1440, 1170, 2385, 288);
    // Minute boxes stand 990 twips right of the hour boxes; the limits are 23 for hours and 59 for
    // minutes.
    Text1 = TimeBox("Text1_0", boxesLeft, 720, 23);
    Text2 = TimeBox("Text2_0", boxesLeft + 990, 720, 59);
    Text3 = TimeBox("Text3_0", boxesLeft, 1170, 23);
    Text4 = TimeBox("Text4_0", boxesLeft + 990, 1170, 59);

    Picture1 = new WeekGraph(this);
    PlaceTwips(Picture1, 90, 2640, 8355, 2715);
    MarkPictureBox(Picture1);
    Command3 = MakeButton(Picture1, "Command3", 4130, 7320, 1800, 855, 465);

    Frame4 = MakeControl<QGroupBox>(this, "Frame4", 155, 840, 5475, 5085, 795);
    Text20 = MakeCommentBox(Frame4, "Text20", 120, 255, 4845, 315);
    clock_running = MakeControl<QGroupBox>(this, "clock_running", 4003, 840, 5475, 5085, 810);
    clock_running->setAutoFillBackground(true);  // lies over the comment frame
    Label6 = MakeControl<QLabel>(clock_running, "Label6", 0, 390, 300, 2355, 255);
    Label6->setTextFormat(Qt::PlainText);

    Command2 = OkButton = MakeButton(this, "Command2", 4084, 6180, 5712, 1065, 465);
    Command1 = CancelButton = MakeButton(this, "Command1", 4085, 7350, 5712, 1065, 465);
    MakePicture(this, windowIcon().pixmap(32, 32), 120, 5712);

    for (int d = 0; d < 7; ++d) {
        Combo1->addItem(Text(4182 + d));
        Combo2->addItem(Text(4182 + d));
    }
    for (QComboBox* c : {Combo1, Combo2}) {
        // No weekday is chosen until LoadBlock sets one.
        c->setCurrentIndex(-1);
        c->installEventFilter(this);
        // activated fires only on a user's choice, not on setCurrentIndex, so LoadBlock does not
        // mark the dialog dirty.
        connect(c, &QComboBox::activated, this, [this] {
            dirty = 1;
            Command2->setEnabled(true);
        });
    }
    connect(Command3, &QPushButton::clicked, this, [this] { update_graph(); });
    clock_running->hide();
    FinishLoad(4071, 90, 8820, 6480);
}

bool frmTimeswitchBlock::eventFilter(QObject* watched, QEvent* event) {
    // Returning true stops the event, so the weekday lists accept choices only from their
    // drop-down.
    if ((watched == Combo1 || watched == Combo2) && IsTypedIntoList(watched, event)) return true;
    // The comment box is left as typed; only the four time boxes are reformatted.
    if (auto* box = qobject_cast<QLineEdit*>(watched); box && box != Text20) {
        SelectAllOnFocusIn(watched, event);
        // On leaving a box its text is normalised by ClockBoxText against that box's limit.
        if (event->type() == QEvent::FocusOut)
            box->setText(Q(ClockBoxText(S(box->text()), box->property("limit").toInt())));
    }
    return BlockDialog::eventFilter(watched, event);
}

ClockEdit frmTimeswitchBlock::Edit() const {
    ClockEdit e;
    e.locked = Locked();
    e.fromIndex = Combo1->currentIndex();
    e.toIndex = Combo2->currentIndex();
    e.onHour = S(Text1->text());
    e.onMinute = S(Text2->text());
    e.offHour = S(Text3->text());
    e.offMinute = S(Text4->text());
    e.comment = S(Text20->text());
    return e;
}

void frmTimeswitchBlock::update_graph() { Picture1->SetBars(WeekGraphBars(Edit())); }

void frmTimeswitchBlock::LoadBlock() {
    try {
        // A throw anywhere in this block leaves the controls filled only up to the failing step.
        const ClockEdit e = ClockEditOf(Program().Ladder.Blocks, Program().Comments, Block());
        (e.locked ? LockYes : LockNo)->setChecked(true);
        Text20->setText(Q(e.comment));
        Combo1->setCurrentIndex(e.fromIndex);
        Combo2->setCurrentIndex(e.toIndex);
        Text1->setText(Q(e.onHour));
        Text2->setText(Q(e.onMinute));
        Text3->setText(Q(e.offHour));
        Text4->setText(Q(e.offMinute));
        update_graph();
        // The used mark shows whether the block stands in the ladder grid.
        Check1->setChecked(BlockStandsInGrid(Program().Ladder.LadderCells, BlockKind::Clock, Block()));
    } catch (const std::exception&) {
    }
}

void frmTimeswitchBlock::save_clock_params() {
    // Writes nothing unless a control changed since SetupMode cleared dirty.
    if (dirty == 0) return;
    try {
        MarkSaved();
        SaveClock(Program().Ladder.Blocks, Program().Comments, Block(), Edit());
    } catch (const std::exception&) {
    }
}

bool frmTimeswitchBlock::SaveParams() {
    save_clock_params();
    return true;
}

void frmTimeswitchBlock::SetupMode() {
    SetButtonsForMode();
    const bool run = RunModeDialog();
    Frame4->setVisible(!run);
    // The live panel lies over the comment frame at the same place, so only one of them shows.
    clock_running->setVisible(run);
    Picture1->SetCursorVisible(run);
    if (run) {
        Combo3->setEnabled(false);
        LockYes->setEnabled(false);
        LockNo->setEnabled(false);
        // While simulating, the times and weekdays stay editable only for an unlocked block.
        const bool unlocked = LockNo->isChecked();
        for (QWidget* w : {static_cast<QWidget*>(Combo1), static_cast<QWidget*>(Combo2),
                           static_cast<QWidget*>(Text1), static_cast<QWidget*>(Text2),
                           static_cast<QWidget*>(Text3), static_cast<QWidget*>(Text4),
                           static_cast<QWidget*>(Command3)})
            w->setEnabled(unlocked);
    }
    // Cleared after setup, so only changes the user makes afterwards count as edits.
    dirty = 0;
}

void frmTimeswitchBlock::EnableClockUpdate() {
    // Applies only to a run-mode dialog after activation; OK stays disabled until ClockHasTime
    // accepts the entered times.
    if (!RunModeDialog() || !activated) return;
    Command2->setEnabled(ClockHasTime(Edit()));
}

void frmTimeswitchBlock::OkClick() {
    // A non-zero text id means the weekday choice is refused; 4242 sends the focus to the From
    // list, any other to the To list.
    const int message = ClockWeekdayMessageId(Edit());
    if (message != 0) {
        ShowMessage(ResText(message), MsgButtons::OK, MsgIcon::Information, kAppTitle);
        (message == 4242 ? Combo1 : Combo2)->setFocus();
        return;
    }
    save_clock_params();
    // In run mode the dialog stays open and the graph redraws from the saved values.
    if (RunModeDialog()) update_graph();
    else accept();
}

void frmTimeswitchBlock::UpdateFieldsInRunTime() {
    // A failure is shown once; the simulation goes on without this view.
    if (refreshFailed_) return;
    try {
        const QDateTime now = Clock()();
        const QTime time = now.time();
        // Minutes since midnight, e.g. 13:45 gives 13 * 60 + 45 = 825.
        const int minute = time.hour() * 60 + time.minute();
        // QDate::dayOfWeek counts 1 for Monday through 7 for Sunday.
        Picture1->SetCursor(TimeArrowX(minute), DayArrowRow(now.date().dayOfWeek()));
        SetTextIfChanged(Label6, Text(OutputStatusTextId(LiveOperandState(136 + Block()))));
    } catch (const std::exception& e) {
        // Once set, every later refresh returns at the top, so the error box appears only once.
        refreshFailed_ = true;
        ShowMessage(e.what(), MsgButtons::OK, MsgIcon::Critical);
    }
}

}  // namespace taleron
