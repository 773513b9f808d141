/*
 * Runs the timer block's dialog: a grid of 13 modes with a timing diagram and description, two
 * preset frames whose boxes change shape with the unit radios, and, in run mode, live ON and OFF
 * displays with the state of the trigger, reset and output. LoadBlock reads the block's lock,
 * units, presets, mode, comment and coils from the program model, save_timer_params writes them
 * back, and RefreshLive redraws the displays from the live simulation. State shared by the
 * handlers: dirty marks whether OK stores anything, loading_ keeps a mode picked during loading
 * from resetting the presets, and twoPresetRow lets OkClick drop embedded data after a mode
 * change. The radio handlers lay a box out and clear it, so a unit is always selected before its
 * text is written.
 */
#include "blocks/ui/TimerForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QTableWidget>
#include <QTimer>

#include "base/Language.h"
#include "base/Messages.h"
#include "blocks/BlockSimulationLink.h"
#include "blocks/TimerModes.h"
#include "blocks/ui/DialogControls.h"
#include "compiler/CompilerState.h"
#include "document/ProgramModel.h"
#include "document/Shell.h"
#include "frame/Twips.h"
#include "softtext/SoftTextStore.h"

namespace taleron {
namespace {

// The boxes of the preset and display frames: frame k holds first box
// kFirst[k], the ":" label Label5(k), second box kSecond[k] and the unit
// radios Option2(3k .. 3k+2). Frames 0 and 2 are the presets, 1 and 3 the
// live ON and OFF times.
constexpr int kFirst[4] = {0, 2, 5, 7};
constexpr int kSecond[4] = {1, 3, 4, 6};
// Indexed by the preset number itself, 1 or 2.
constexpr int kFrameOfPreset[3] = {0, 0, 2};  // preset 1 -> frame 0, preset 2 -> frame 2

// Read on every call, so the current setting always applies.
char Sep() { return Shell().DecimalSeparator; }

// Levels of trigger and output over 24 steps, one letter a step ('1' high).
struct Wave {
    const char* trigger;
    const char* reset;
    const char* output;
};
// One entry per mode, in the order of the grid rows; each string holds 24 letters.
constexpr Wave kWaves[13] = {
    {"001111111111110000000000", "000000000000000000000000", "000000111111110000000000"},  // on-delay
    {"001111110000000000000000", "000000000000000000000000", "001111111111000000000000"},  // off-delay
    {"001100000000000000000000", "000000000000000000000000", "001111000000000000000000"},  // single shot
    {"001110000000000000000110", "000000000000000000000110", "001111000111100011110000"},  // cyclic 1
    {"001111111111111111000000", "000000000000000000000000", "001111000111100011000000"},  // cyclic on/off 2
    {"001111111111111111000000", "000000000000000000000000", "000001111000111100000000"},  // cyclic off/on 2
    {"001100000000000000000000", "000000000000000000000000", "000001111000000000000000"},  // delayed impulse
    {"001000000000000000000000", "000000000000000000000000", "001111000000000000000000"},  // make interval 1
    {"001111111100111100000000", "000000000000000000000000", "001111000000111100000000"},  // make interval 2
    {"001110000000000000000000", "000000000000000000000000", "000001111000000000000000"},  // break interval 1
    {"001110000000111000000000", "000000000000000000000000", "000001111000000111100000"},  // break interval 2
    {"001111111111000000000000", "000000000000000000000000", "000000111111111100000000"},  // make/break off/on
    {"001111111111000000000000", "000000000000000000000000", "001111000000111100000000"},  // make/break on/off
};

}  // namespace

QPixmap TimingDiagram(int mode, QSize size) {
    // An invalid size falls back to 320 x 180; a mode outside 0..12 gets a blank white picture.
    QPixmap pixmap(size.isValid() ? size : QSize(320, 180));
    pixmap.fill(Qt::white);
    if (mode < 0 || mode >= 13) return pixmap;
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing, false);
    const int w = pixmap.width(), h = pixmap.height();
    const int labelWidth = w / 6;
    // Example: 320 pixels wide gives a label column of 53 and steps of (320-53-8)/24, about 10.8
    // pixels.
    const double step = (w - labelWidth - 8) / 24.0;
    const char* names[3] = {"Trigger", "Reset", "Output"};
    const char* levels[3] = {kWaves[mode].trigger, kWaves[mode].reset, kWaves[mode].output};
    const QColor colours[3] = {QColor(0, 0, 160), QColor(160, 0, 0), QColor(0, 120, 0)};
    const double band = (h - 8) / 3.0;
    QFont font = p.font();
    font.setPointSizeF(7);
    p.setFont(font);
    for (int t = 0; t < 3; ++t) {
        const double top = 4 + band * t;
        // Within its band a trace runs high at a quarter of the height and low at four fifths; the
        // dotted guide marks the low level.
        const double high = top + band * 0.25, low = top + band * 0.8;
        p.setPen(Qt::black);
        p.drawText(QRectF(2, top, labelWidth - 4, band), Qt::AlignVCenter | Qt::AlignLeft, names[t]);
        p.setPen(QPen(Qt::lightGray, 1, Qt::DotLine));
        p.drawLine(QPointF(labelWidth, low), QPointF(w - 4, low));
        p.setPen(QPen(colours[t], 2));
        double x = labelWidth;
        // The trace starts at the first step's level, so the first step draws no rising edge.
        double y = levels[t][0] == '1' ? high : low;
        for (int i = 0; i < 24; ++i) {
            const double ny = levels[t][i] == '1' ? high : low;
            // A change of level is drawn as a vertical edge at the step's left side before its
            // level line.
            if (ny != y) {
                p.drawLine(QPointF(x, y), QPointF(x, ny));
                y = ny;
            }
            p.drawLine(QPointF(x, y), QPointF(x + step, y));
            x += step;
        }
    }
    p.setPen(Qt::black);
    // The mode's name from the mode table, bottom right under the traces.
    p.drawText(QRectF(labelWidth, h - 14, w - labelWidth - 4, 12), Qt::AlignRight, TimerModeOf(mode)->name);
    return pixmap;
}

timer_form::timer_form(QWidget* parent) : BlockDialog(BlockKind::Timer, parent) {
    setObjectName("timer_form");

    Frame1 = MakeLockFrame(this, "Frame1", 120, 60, 2520, 675, 150, 270, 1350, 270);
    Combo1 = MakeBlockList(this, "Combo1", Numbered("T", 16), 8760, 165, 1035, 315);
    Check1[2] = MakeUsedCheck(this, "Check1_2", 3000, 150, 2700, 375);

    Frame4 = MakeControl<QGroupBox>(this, "Frame4", 4099, 120, 780, 9795, 3420);
    gd1 = MakeControl<QTableWidget>(Frame4, "gd1", 0, 120, 240, 4530, 3120);
    gd1->setRowCount(13);
    gd1->setColumnCount(2);
    gd1->setHorizontalHeaderLabels({QString(), QString()});
    gd1->verticalHeader()->hide();
    // The header keeps empty captions and 13 pixels of height.
    gd1->horizontalHeader()->setFixedHeight(13);
    gd1->horizontalHeader()->setSectionsClickable(false);
    gd1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab goes on to the next control; inside the list it would walk the
    // cells, and every row it passed would be a new mode with reset presets.
    gd1->setTabKeyNavigation(false);
    gd1->setSelectionMode(QAbstractItemView::SingleSelection);
    gd1->setSelectionBehavior(QAbstractItemView::SelectItems);
    gd1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    gd1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The letter column narrowed to a quarter of its designed 1200 twips, the
    // name column widened to 2.7 times its designed 1500.
    gd1->setColumnWidth(0, qRound(qRound(1200 / 4.0) / kTwipsPerPixel));
    gd1->setColumnWidth(1, qRound(qRound(1500 * 2.7) / kTwipsPerPixel));
    gd1->verticalHeader()->setMinimumSectionSize(1);
    for (int r = 0; r < 13; ++r) gd1->setRowHeight(r, 15);
    // show_function_dia draws the diagram at this label's size.
    imgTimingDiag = MakeControl<QLabel>(Frame4, "imgTimingDiag", 0, 4770, 240, 4905, 3075);
    imgTimingDiag->setScaledContents(true);
    imgTimingDiag->setFrameShape(QFrame::Box);

    Frame6 = MakeControl<QGroupBox>(this, "Frame6", 0, 120, 4260, 9795, 1200);
    // A literal title, given without a text id.
    Frame6->setTitle("Mode Description");
    txtDescription = MakeControl<QPlainTextEdit>(Frame6, "txtDescription", 0, 120, 240, 9555, 855);
    txtDescription->setReadOnly(true);

    // Preset frames 0 and 2, live displays 1 and 3 (inside timer_running).
    timer_running = MakeControl<QGroupBox>(this, "timer_running", 4003, 120, 6780, 9795, 1380);
    timer_running->setAutoFillBackground(true);  // lies over the comment frame
    const char* unitNames[3] = {"SEC", "MM:SS", "HH:MM"};
    // The places of frames 1 and 3 are inside timer_running, the others inside the dialog.
    const struct {
        int textId;
        double left, top, width, height;
    } frames[4] = {{0, 120, 5520, 3000, 1200}, {4100, 3240, 180, 3120, 1110}, {0, 3240, 5520, 3000, 1200},
                   {4101, 6480, 180, 3195, 1110}};
    for (int k = 0; k < 4; ++k) {
        const bool display = k == 1 || k == 3;
        QWidget* owner = display ? static_cast<QWidget*>(timer_running) : this;
        const auto& at = frames[k];
        Frame2[k] = MakeControl<QGroupBox>(owner, QString("Frame2_%1").arg(k), at.textId, at.left, at.top, at.width,
                                           at.height);
        const int f = kFirst[k], s = kSecond[k];
        Text1[f] = MakeControl<QLineEdit>(Frame2[k], QString("Text1_%1").arg(f), 0, 150, 330, display ? 700 : 705, 315);
        Label5[k] = MakeControl<QLabel>(Frame2[k], QString("Label5_%1").arg(k), 0, 555, 360, 120, 255);
        Label5[k]->setText(":");
        Text1[s] = MakeControl<QLineEdit>(Frame2[k], QString("Text1_%1").arg(s), 0, 690, 330, 375, 315);
        // Second boxes always take two digits; a first box gets its rule from Option2_Click
        // according to its unit.
        SetDigitsOnly(Text1[s], 2);
        for (int u = 0; u < 3; ++u) {
            QRadioButton*& r = Option2[3 * k + u];
            r = MakeControl<QRadioButton>(Frame2[k], QString("Option2_%1").arg(3 * k + u), 0, 120 + 975 * u, 750,
                                          u == 0 ? 855 : 960, 255);
            r->setText(unitNames[u]);
            // Display radios only show the unit; each preset radio calls Option2_Click with its
            // index 3k+u.
            if (display) r->setEnabled(false);
            else connect(r, &QRadioButton::clicked, this, [this, idx = 3 * k + u] { Option2_Click(idx); });
        }
        // The units as wide as their names, spread over the frame.
        SpreadInRow({Option2[3 * k], Option2[3 * k + 1], Option2[3 * k + 2]}, 120, at.width - 60, 750, 255);
        for (int box : {f, s}) {
            Text1[box]->setAlignment(Qt::AlignCenter);
            // Display boxes are read-only and never take focus; preset boxes get the select-all
            // and focus-out filter and the change handler.
            if (display) {
                Text1[box]->setReadOnly(true);
                Text1[box]->setFocusPolicy(Qt::NoFocus);
                Text1[box]->setStyleSheet("color: blue; background: white;");
            } else {
                Text1[box]->installEventFilter(this);
                connect(Text1[box], &QLineEdit::textChanged, this, [this, box] { Text1_Change(box); });
            }
        }
    }
    Frame3 = MakeControl<QGroupBox>(this, "Frame3", 4112, 6360, 5520, 3555, 1200);
    Check1[0] = MakeControl<QCheckBox>(Frame3, "Check1_0", 4102, 240, 330, 2400, 255);
    Check1[1] = MakeControl<QCheckBox>(Frame3, "Check1_1", 4113, 240, 720, 2400, 255);
    // These two only show the coil inputs found in the ladder, which LoadBlock sets.
    Check1[0]->setEnabled(false);
    Check1[1]->setEnabled(false);

    for (int i = 0; i < 3; ++i) {
        Label6[i] = MakeControl<QLabel>(timer_running, QString("Label6_%1").arg(i), 0, 150, 300 + 330 * i, 3000, 255);
        Label6[i]->setTextFormat(Qt::PlainText);
    }

    // Shares its top-left corner with timer_running; SetupMode shows timer_running and raises it
    // over this frame in run mode.
    Frame5 = MakeControl<QGroupBox>(this, "Frame5", 155, 120, 6780, 9795, 795);
    Text2 = MakeCommentBox(Frame5, "Text2", 120, 300, 9555, 315);

    // Both names refer to one button.
    Command3 = OkButton = MakeButton(this, "Command3", 4084, 7080, 8280, 1275, 495);
    Command4 = CancelButton = MakeButton(this, "Command4", 4085, 8520, 8280, 1275, 495);

    gd1->installEventFilter(this);
    // A click marks the dialog changed and lays out for the row; a change of current row, passed
    // 1-based, resets the presets. Moving between columns of one row does nothing.
    connect(gd1, &QTableWidget::cellClicked, this, [this] { gd1_Click(); });
    connect(gd1, &QTableWidget::currentCellChanged, this,
            [this](int row, int, int previousRow, int) {
                if (row != previousRow) gd1_RowColChange(row + 1);
            });

    setTabOrder(LockYes, LockNo);
    QWidget* order[] = {LockNo, Combo1, gd1, Text1[0], Text1[1], Option2[0], Option2[1], Option2[2],
                        Text1[5], Text1[4], Option2[6], Option2[7], Option2[8], Command3, Command4,
                        Text2, txtDescription};
    for (std::size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);

    // Load: the mode list, then the fitting.
    timer_running->hide();
    for (int r = 0; r < 13; ++r) {
        auto* letter = new QTableWidgetItem(QString(QChar(TimerModeOf(r)->letter)));
        // The letter cell is not selectable, so selection stays in the name column that
        // SelectGridRow uses.
        letter->setFlags(Qt::ItemIsEnabled);
        letter->setBackground(palette().button());
        letter->setTextAlignment(Qt::AlignCenter);
        gd1->setItem(r, 0, letter);
        auto* name = new QTableWidgetItem(Q(TimerModeName(r, Language().LanguageOffset)));
        name->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        gd1->setItem(r, 1, name);
    }
    FinishLoad(4066, 70, 10035, 8895);
    // Taken after FinishLoad has placed the boxes and before any unit radio narrows them: the
    // widths that a SEC layout brings back.
    firstBoxSecWidth_[0] = Text1[0]->width();
    firstBoxSecWidth_[1] = Text1[5]->width();
    displaySecWidth_[0] = Text1[2]->width();
    displaySecWidth_[1] = Text1[7]->width();
    twoPresetRow = false;
}

// 1-based; 0 when no row is current.
int timer_form::GridRow() const { return gd1->currentRow() >= 0 ? gd1->currentRow() + 1 : 0; }

void timer_form::SelectGridRow(int row) {
    // Rows outside 1..13 are ignored.
    if (row >= 1 && row <= 13) gd1->setCurrentCell(row - 1, 1);
}

PresetBoxes timer_form::Preset(int preset) const {
    const int k = kFrameOfPreset[preset];
    PresetBoxes b;
    // -1 stays when no radio is checked, the state SelectUnit leaves for an unknown stored unit.
    b.unit = -1;
    for (int u = 0; u < 3; ++u)
        if (Option2[3 * k + u]->isChecked()) b.unit = u;
    b.first = S(Text1[kFirst[k]]->text());
    b.second = S(Text1[kSecond[k]]->text());
    return b;
}

void timer_form::SetBox(int index, const std::string& text) {
    // Writing only on a real difference keeps textChanged, and with it Text1_Change and dirty,
    // quiet when nothing changes.
    if (Text1[index]->text() != Q(text)) Text1[index]->setText(Q(text));
}

// A unit radio lays its preset out: one box of five for SEC, two of two.
void timer_form::Option2_Click(int index) {
    const int k = index / 3, unit = index % 3;
    // Display radios are disabled and lay nothing out here.
    if (k != 0 && k != 2) return;
    const int f = kFirst[k], s = kSecond[k];
    // Escaped because the separator may be a regex metacharacter. With '.' the rule accepts "12"
    // and "12.5" but not "1.2.3".
    const QString sep = QRegularExpression::escape(QString(QChar(Sep())));
    if (unit == 0) {
        Label5[k]->hide();
        Text1[s]->hide();
        Text1[f]->resize(firstBoxSecWidth_[k == 0 ? 0 : 1], Text1[f]->height());
        // Digits with one decimal separator.
        Text1[f]->setMaxLength(5);
        SetValidator(Text1[f], new QRegularExpressionValidator(
                                   QRegularExpression(QString("[0-9]*(%1[0-9]*)?").arg(sep)), Text1[f]));
        // Switching unit always clears the preset to zero in the new layout; callers set the
        // stored value afterwards.
        Text1[f]->setText(Q(SecondsText(0, Sep())));
    } else {
        Label5[k]->show();
        Text1[f]->resize(Text1[s]->width(), Text1[f]->height());
        Text1[s]->show();
        SetDigitsOnly(Text1[f], 2);
        Text1[f]->setText("00");
        Text1[s]->setText("00");
    }
    // The setText calls above already pass through Text1_Change, which sets dirty too.
    dirty = 1;
}

void timer_form::SelectUnit(int preset, int unit) {
    const int k = kFrameOfPreset[preset];
    if (unit >= 0 && unit <= 2) {
        Option2[3 * k + unit]->setChecked(true);
        Option2_Click(3 * k + unit);
    } else {
        // A stored unit the dialog does not know: no radio, laid out as SEC.
        for (int u = 0; u < 3; ++u) {
            // Auto-exclusive radios refuse to uncheck the checked one, so exclusivity is turned
            // off while all three are cleared.
            Option2[3 * k + u]->setAutoExclusive(false);
            Option2[3 * k + u]->setChecked(false);
            Option2[3 * k + u]->setAutoExclusive(true);
        }
        Option2_Click(3 * k);
    }
}

void timer_form::Text1_Change(int index) {
    // Every change counts, the dialog's own corrections too: a fresh timer's
    // 000.0 raised to 000.1 is then stored by OK.
    dirty = 1;
    EnableTimerUpdate();
    const std::string text = S(Text1[index]->text());
    // An empty box stays empty until focus-out normalization.
    if (text.empty()) return;
    if (text == std::string(1, Sep())) {
        // A lone separator is cleared; the clear fires this handler again, which then returns on
        // the empty text.
        Text1[index]->clear();
        return;
    }
    const bool first = index == 0 || index == 5;
    // Boxes 0 and 5 are first boxes and get the separator; boxes 1 and 4 are second boxes.
    const TypedBox box = first ? CheckFirstPresetBox(text, Sep()) : CheckSecondPresetBox(text);
    if (box.showMaximum) ShowMessage(kMaximumPresetMessage, MsgButtons::OK, MsgIcon::None);
    // The corrected text is written back, which calls this handler again with it.
    if (box.text != text) Text1[index]->setText(Q(box.text));
}

void timer_form::NormalizePresetFields() {
    try {
        for (int preset = 1; preset <= 2; ++preset) {
            const int row = GridRow();
            // Preset 2 counts only for rows 4 to 7, the rows for which gd1_Click shows its frame.
            if (preset == 2 && !(row >= 4 && row <= 7)) break;
            PresetBoxes b = Preset(preset);
            NormalizePreset(b, Sep());
            const int k = kFrameOfPreset[preset];
            SetBox(kFirst[k], b.first);
            // The second box is written only for the two-box units 1 and 2.
            if (b.unit == 1 || b.unit == 2) SetBox(kSecond[k], b.second);
        }
    } catch (const std::exception&) {
    }
}

void timer_form::SetPresetCaptions(bool twoPresets) {
    if (twoPresets) {
        // SetTextId records the id for ApplyLanguage; setTitle shows the text now.
        SetTextId(Frame2[0], 4134);
        SetTextId(Frame2[2], 4119);
    } else {
        SetTextId(Frame2[0], 4117);
    }
    Frame2[0]->setTitle(Text(twoPresets ? 4134 : 4117));
    Frame2[2]->setTitle(Text(4119));
}

void timer_form::LoadBlock() {
    // While set, gd1_RowColChange neither resets the presets nor sets twoPresetRow as the stored
    // mode is selected.
    loading_ = true;
    try {
        const int n = Block();
        const BlockParams& params = Program().Ladder.Blocks;
        (IsBlockLocked(params, BlockKind::Timer, n) ? LockYes : LockNo)->setChecked(true);
        const int u1 = TimerUnitNibble(params, n, 1), u2 = TimerUnitNibble(params, n, 2);
        // Each unit is selected before its preset is written, since Option2_Click clears the
        // boxes.
        SelectUnit(1, u1);
        const PresetBoxes p1 = PresetBoxesOf(TimerPreset(params, n, 1), u1, Sep());
        SetBox(0, p1.first);
        if (p1.unit == 1 || p1.unit == 2) SetBox(1, p1.second);
        const int mode = TimerMode(params, n);
        // Hidden first, so a single-preset mode never shows the second preset frame.
        Frame2[2]->hide();
        const bool two = TimerModeHasTwoPresets(mode);
        SetPresetCaptions(two);
        if (two) Frame2[2]->show();
        SelectUnit(2, u2);
        const PresetBoxes p2 = PresetBoxesOf(TimerPreset(params, n, 2), u2, Sep());
        SetBox(5, p2.first);
        if (p2.unit == 1 || p2.unit == 2) SetBox(4, p2.second);
        if (RunModeDialog()) {
            LayoutDisplay(1, u1, true);
            // The Off Time display is laid out in the two-preset modes too, so
            // that its boxes never lie over each other before the first refresh.
            LayoutDisplay(3, u2, true);
            if (!two) Frame2[3]->setEnabled(false);
        }
        Text2->setText(Q(BlockComment(Program().Comments, BlockKind::Timer, n)));
        if (mode >= 0 && mode < 13) SelectGridRow(mode + 1);
        else gd1->setCurrentCell(-1, -1);
        show_function_dia();
        const CoilInputs coils = TimerCoilInputs(Program().Ladder.LadderCells, n);
        Check1[0]->setChecked(coils.first);
        Check1[1]->setChecked(coils.reset);
        Check1[2]->setChecked(BlockStandsInGrid(Program().Ladder.LadderCells, BlockKind::Timer, n));
    } catch (const std::exception&) {
    }
    loading_ = false;
}

void timer_form::show_function_dia() {
    const int row = GridRow();
    // With no row selected the previous diagram and text stay.
    if (row < 1 || row > 13) return;
    imgTimingDiag->setPixmap(TimingDiagram(row - 1, imgTimingDiag->size()));
    // Windows line ends become '\n' for the text box.
    txtDescription->setPlainText(Q(TimerModeDescription(row - 1)).replace("\r\n", "\n"));
    txtDescription->moveCursor(QTextCursor::Start);
}

void timer_form::gd1_RowColChange(int row) {
    // Rows 4 to 7 are the two-preset modes; OkClick checks this mark after saving.
    if (row >= 4 && row <= 7 && !loading_) twoPresetRow = true;
    if (loading_) return;
    // A new mode starts from the smallest presets in their units.
    SetBox(0, SecondsText(0.1, Sep()));
    SetBox(1, "01");
    SetBox(4, "01");
    // Each SetBox that changes a box also marks the dialog dirty through Text1_Change.
    SetBox(5, SecondsText(0.1, Sep()));
}

void timer_form::gd1_Click() {
    dirty = 1;
    const int row = GridRow();
    const bool two = row >= 4 && row <= 7;
    // The second preset frame shows only for rows 4 to 7; its visibility decides in
    // save_timer_params whether preset 2 is stored.
    Frame2[2]->setVisible(two);
    txtDescription->moveCursor(QTextCursor::Start);
    SetPresetCaptions(two);
    show_function_dia();
}

bool timer_form::eventFilter(QObject* watched, QEvent* event) {
    // Focusing the grid on a two-preset row counts as choosing one, as a row change does.
    if (watched == gd1 && event->type() == QEvent::FocusIn) {
        const int row = GridRow();
        if (row >= 4 && row <= 7) twoPresetRow = true;
    }
    for (int box : {0, 1, 4, 5}) {
        if (watched != Text1[box]) continue;
        SelectAllOnFocusIn(watched, event);
        // Leaving any preset box normalizes both presets.
        if (event->type() == QEvent::FocusOut) NormalizePresetFields();
    }
    // Never swallows an event itself; the base filter decides.
    return BlockDialog::eventFilter(watched, event);
}

void timer_form::save_timer_params() {
    // Normalizes the boxes even when nothing changed, so they always show the tidied values.
    NormalizePresetFields();
    // Nothing is stored unless some edit, radio or grid click marked the dialog dirty.
    if (dirty == 0) return;
    try {
        const int n = Block();
        BlockParams& params = Program().Ladder.Blocks;
        MarkSaved();
        SetBlockLocked(params, BlockKind::Timer, n, Locked());
        const TimerPresetChange change =
            SavePresetTime(params, n, Preset(1), Preset(2), Frame2[2]->isVisibleTo(this), Sep());
        if (change.unitChanged || change.presetChanged) RaiseTimerChanges(n, change.unitChanged, change.presetChanged);
        SetBlockComment(Program().Comments, BlockKind::Timer, n, S(Text2->text()));
        // The mode is stored only when a row is selected.
        if (GridRow() >= 1) SetTimerMode(params, n, GridRow() - 1);
    } catch (const std::exception&) {
    }
}

bool timer_form::SaveParams() {
    save_timer_params();
    return true;
}

void timer_form::SetupMode() {
    SetButtonsForMode();
    if (!RunModeDialog()) {
        timer_running->hide();
        Frame5->show();
        (Locked() ? LockYes : LockNo)->setFocus();
    } else {
        for (QWidget* w : {static_cast<QWidget*>(Combo1), static_cast<QWidget*>(LockYes),
                           static_cast<QWidget*>(LockNo), static_cast<QWidget*>(Frame4),
                           static_cast<QWidget*>(Text2)})
            w->setEnabled(false);
        // The unit radios of both preset frames, 0 to 2 and 6 to 8.
        for (int i : {0, 1, 2, 6, 7, 8}) Option2[i]->setEnabled(false);
        timer_running->show();
        timer_running->raise();
        const bool unlocked = LockNo->isChecked();
        // Presets can be changed while running only if the block is unlocked.
        for (int box : {0, 1, 4, 5}) Text1[box]->setEnabled(unlocked);
        if (unlocked) Text1[0]->setFocus();
    }
    twoPresetRow = false;
    // Cleared at the end, so the changes made while setting up never count as edits.
    dirty = 0;
}

void timer_form::EnableTimerUpdate() {
    // Outside run mode, or before activation, the OK button is left as it is.
    if (!RunModeDialog() || !activated) return;
    if (PresetReadsZero(Preset(1), Sep())) {
        Command3->setEnabled(false);
        return;
    }
    // Preset 2 is checked only on row 5.
    if (GridRow() == 5 && PresetReadsZero(Preset(2), Sep())) {
        Command3->setEnabled(false);
        return;
    }
    Command3->setEnabled(true);
}

void timer_form::OkClick() {
    if (RunModeDialog()) {
        save_timer_params();
        // In run mode the dialog stays open after the presets are stored and reloaded.
        LoadTimerPresets();
        return;
    }
    // Read before saving, so the comparison below sees whether saving changed the mode.
    const int storedMode = TimerMode(Program().Ladder.Blocks, Block());
    save_timer_params();
    if (twoPresetRow) {
        twoPresetRow = false;
        // The timer's fields show values of its old mode: they go only when
        // the mode really changed, not when the list was merely moved through.
        if (TimerMode(Program().Ladder.Blocks, Block()) != storedMode)
            RemoveEmbeddedData(Program().Ladder.SoftText, kFieldTimer, Block() + 1);
    }
    accept();
}

// A live display laid out for a unit: SEC one wide box, else two narrow ones.
void timer_form::LayoutDisplay(int display, int unit, bool zero) {
    const int f = kFirst[display], s = kSecond[display];
    // Any unit other than 1 or 2, the unknown -1 too, is laid out as SEC.
    const bool sec = unit != 1 && unit != 2;
    for (int u = 0; u < 3; ++u) {
        // Exclusivity is turned off so that an unknown unit can leave all three radios unchecked.
        Option2[3 * display + u]->setAutoExclusive(false);
        Option2[3 * display + u]->setChecked(u == unit);
        Option2[3 * display + u]->setAutoExclusive(true);
    }
    Text1[f]->resize(sec ? displaySecWidth_[display == 1 ? 0 : 1] : Text1[s]->width(), Text1[f]->height());
    Label5[display]->setVisible(!sec);
    Text1[s]->setVisible(!sec);
    // With zero false the boxes keep their text for the caller to write.
    if (zero) {
        Text1[f]->setText(sec ? Q(SecondsText(0, Sep())) : QString("00"));
        if (!sec) Text1[s]->setText("00");
    }
}

void timer_form::UpdateFieldsInRunTime(int units) {
    const int n = Block();
    // Unit 1 is in the low nibble, unit 2 in the next. Example: 0x21 gives unit 1 for preset 1 and
    // unit 2 for preset 2.
    const int u1 = units & 0x0F, u2 = (units >> 4) & 0x0F;
    const int phase = LiveTimerPhase(n);
    auto show = [this](int display, double v, int unit) {
        const auto texts = ElapsedTexts(v, unit, Sep());
        Text1[kFirst[display]]->setText(Q(texts.first));
        if (unit == 1 || unit == 2) Text1[kSecond[display]]->setText(Q(texts.second));
    };
    // In phases 0 and 1 the ON display counts and OFF shows zero, in phase 2 the other way round;
    // any other phase leaves both displays as they are.
    if (phase == 0 || phase == 1) {
        LayoutDisplay(3, u2, true);
        LayoutDisplay(1, u1, false);
        // The elapsed time is capped at the preset, so the display never passes it.
        show(1, std::min(LiveTimerElapsed(n), LiveTimerPresetSec(n)), u1);
    } else if (phase == 2) {
        LayoutDisplay(1, u1, true);
        LayoutDisplay(3, u2, false);
        show(3, std::min(LiveTimerElapsed(n), LiveTimerPreset2Sec(n)), u2);
    }
    ShowTimerInputStatus();
}

void timer_form::ShowTimerInputStatus() {
    const int n = Block();
    const CompiledNetwork& net = Network();
    // Entries for block n; 255 marks no rung, which is shown with a state of 0.
    const int tt = net.TT[static_cast<std::size_t>(n)], rt = net.RT[static_cast<std::size_t>(n)];
    // SetTextIfChanged updates a label only when its text differs.
    SetTextIfChanged(Label6[2], Text(OutputStatusTextId(LiveOperandState(72 + n))));
    SetTextIfChanged(Label6[0], Text(InputStatusTextId(4179, tt, tt == 255 ? 0 : LiveRungState(tt))));
    SetTextIfChanged(Label6[1], Text(InputStatusTextId(4173, rt, rt == 255 ? 0 : LiveRungState(rt))));
}

void timer_form::RefreshLive() {
    // Field 1 of the block holds the packed units that UpdateFieldsInRunTime splits.
    UpdateFieldsInRunTime(BlockField(Program().Ladder.Blocks, BlockKind::Timer, Block(), 1));
}

}  // namespace taleron
