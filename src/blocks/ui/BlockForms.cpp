/*
 * Builds the counter, compare block and analog comparator dialogs on the shared BlockDialog frame.
 * Each constructor places its controls at twip geometry, connects edits so they set dirty, and
 * ends with FinishLoad. LoadBlock fills the controls from the program's block record, and the
 * save_*_params methods write them back only when dirty, calling MarkSaved first. SetupMode
 * chooses between edit and run layout, where a live-value group box covers the comment frame.
 * OkClick saves, then accepts in edit mode or keeps the window open in run mode, and RefreshLive
 * redraws the live labels from Simulation() and Network().
 */
#include "blocks/ui/BlockForms.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <algorithm>

#include "base/Messages.h"
#include "base/StringTable.h"
#include "blocks/BlockSimulationLink.h"
#include "blocks/ui/DialogControls.h"
#include "compiler/CompilerState.h"
#include "document/ProgramModel.h"
#include "frame/LanguageUi.h"
#include "frame/Twips.h"
#include "sim/SimulationState.h"

namespace taleron {
namespace {

// The separator line and the application picture of the smaller dialogs.
void Decoration(QWidget* parent, double lineY, double lineX1, double lineX2, double picLeft, double picTop) {
    // Draws a sunken horizontal line, two twips thick, at height lineY from lineX1 to lineX2, and
    // places the window icon as a 32×32 picture at picLeft, picTop.
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    PlaceTwipLine(line, lineX1, lineY, lineX2, lineY, 2);
    MakePicture(parent, parent->windowIcon().pixmap(32, 32), picLeft, picTop);
}

// The list index equals the operator number passed to OperatorText, so a combo filled from this
// list has a currentIndex that can be stored directly as the edit's op.
QStringList Operators() {
    QStringList list;
    for (int i = 0; i < kOperatorCount; ++i) list << Q(std::string(OperatorText(i)));
    return list;
}

// A map entry of 255 returns state 0 without calling LiveRungState; any other entry is passed on
// unchanged.
int CoilRungState(int mapEntry) { return mapEntry == 255 ? 0 : LiveRungState(mapEntry); }

}  // namespace

// ---- Counter ------------------------------------------------------------------------------------

counter_form::counter_form(QWidget* parent) : BlockDialog(BlockKind::Counter, parent) {
    setObjectName("counter_form");
    Frame2 = MakeLockFrame(this, "Frame2", 120, 60, 2400, 675, 150, 270, 1250, 270);
    // Check1[3] is the "Used In Program" mark. Check1[0..2] below are read-only indicators of the
    // coil inputs, so they are disabled.
    Check1[3] = MakeUsedCheck(this, "Check1_3", 2700, 165, 2250, 375);
    Combo1 = MakeBlockList(this, "Combo1", Numbered("C", 16), 5520, 165, 1035, 315);

    Frame1 = MakeControl<QGroupBox>(this, "Frame1", 4112, 120, 840, 3000, 1380);
    const int inputIds[3] = {4046, 4113, 4023};
    for (int i = 0; i < 3; ++i) {
        // The three input rows are 345 twips apart, at tops 300, 645 and 990 inside Frame1.
        Check1[i] = MakeControl<QCheckBox>(Frame1, QString("Check1_%1").arg(i), inputIds[i], 240, 300 + 345 * i, 2600, 255);
        Check1[i]->setEnabled(false);
    }
    Frame3 = MakeControl<QGroupBox>(this, "Frame3", 4047, 3240, 840, 3360, 795);
    Text1 = MakeDigitBox(Frame3, "Text1", 5, 240, 315, 1400, 315);
    // The filter lets eventFilter reformat the set point when Text1 loses focus.
    Text1->installEventFilter(this);
    chkRetentive = MakeControl<QCheckBox>(this, "chkRetentive", 4114, 3360, 1800, 2400, 315);

    Frame4 = MakeControl<QGroupBox>(this, "Frame4", 155, 120, 2340, 6480, 795);
    Text2 = MakeCommentBox(Frame4, "Text2", 120, 300, 6240, 315);
    // Same left and top as Frame4 but taller (1260 against 795), and it fills its background, so
    // when raised in run mode it fully hides the comment frame.
    counter_running = MakeControl<QGroupBox>(this, "counter_running", 4003, 120, 2340, 6480, 1260);
    counter_running->setAutoFillBackground(true);  // lies over the comment frame
    Label4 = MakeControl<QLabel>(counter_running, "Label4", 4048, 120, 330, 1500, 255);
    Label3 = MakeLiveLabel(counter_running, "Label3", 1680, 300, 1200, 330);
    for (int i = 0; i < 4; ++i) {
        // Status rows sit 255 twips apart (210, 465, 720, 975); row 3 shows the output and rows
        // 0–2 the three inputs.
        Label2[i] = MakeControl<QLabel>(counter_running, QString("Label2_%1").arg(i), 0, 3120, 210 + 255 * i, 3240, 240);
        Label2[i]->setTextFormat(Qt::PlainText);
    }
    Decoration(this, 3720, 120, 6600, 120, 3840);
    // OkButton and CancelButton alias these buttons, so the base class can relabel them for the
    // mode.
    Command2 = OkButton = MakeButton(this, "Command2", 4084, 3960, 3840, 1275, 495);
    Command1 = CancelButton = MakeButton(this, "Command1", 4085, 5325, 3840, 1275, 495);

    // Any text change, including one set by code, marks the dialog dirty. The Update button is
    // enabled only in run mode once the first activation has set activated.
    connect(Text1, &QLineEdit::textChanged, this, [this] {
        dirty = 1;
        if (RunModeDialog() && activated) Command2->setEnabled(true);
    });
    connect(chkRetentive, &QCheckBox::clicked, this, [this] { dirty = 1; });
    // Stays hidden until SetupMode shows it in run mode.
    counter_running->hide();
    FinishLoad(4045, 80, 6720, 4545);
}

bool counter_form::eventFilter(QObject* watched, QEvent* event) {
    SelectAllOnFocusIn(watched, event);
    // On leaving the box, the typed set point is replaced by its normalized form from
    // CounterSetPointText.
    if (watched == Text1 && event->type() == QEvent::FocusOut)
        Text1->setText(Q(CounterSetPointText(S(Text1->text()))));
    return BlockDialog::eventFilter(watched, event);
}

void counter_form::LoadBlock() {
    // A failure while reading the record is swallowed, and the controls keep whatever they showed
    // before.
    try {
        const int n = Block();
        const CounterEdit e = CounterEditOf(Program().Ladder.Blocks, Program().Comments, n);
        (e.locked ? LockYes : LockNo)->setChecked(true);
        chkRetentive->setChecked(e.retentive);
        Text1->setText(Q(e.setPoint));
        Text2->setText(Q(e.comment));
        const CoilInputs coils = CounterCoilInputs(Program().Ladder.LadderCells, n);
        Check1[0]->setChecked(coils.first);
        Check1[1]->setChecked(coils.reset);
        Check1[2]->setChecked(coils.direction);
        Check1[3]->setChecked(BlockStandsInGrid(Program().Ladder.LadderCells, BlockKind::Counter, n));
    } catch (const std::exception&) {
    }
}

void counter_form::save_counter_params() {
    // Nothing is written unless an edit set dirty.
    if (dirty == 0) return;
    try {
        const int n = Block();
        // MarkSaved runs before the record is written, so it has already run even when SaveCounter
        // throws and the rest is skipped.
        MarkSaved();
        CounterEdit e;
        e.locked = Locked();
        e.retentive = chkRetentive->isChecked();
        e.setPoint = S(Text1->text());
        e.comment = S(Text2->text());
        // SaveCounter also receives the simulation's run mode and this counter's current value.
        // at() throws out_of_range when n is beyond CounterValue, which the catch then swallows.
        SaveCounter(Program().Ladder.Blocks, Program().Comments, n, e, Simulation().RunMode,
                    Simulation().CounterValue.at(static_cast<std::size_t>(n)));
        // The set point box is rewritten in normalized form, which raises dirty again through
        // textChanged; the next line clears it.
        Text1->setText(Q(CounterSetPointText(e.setPoint)));
        dirty = 0;
    } catch (const std::exception&) {
    }
}

bool counter_form::SaveParams() {
    // The counter never refuses its entries, so the base class always continues.
    save_counter_params();
    return true;
}

void counter_form::SetupMode() {
    SetButtonsForMode();
    if (RunModeDialog()) {
        Combo1->setEnabled(false);
        LockYes->setEnabled(false);
        LockNo->setEnabled(false);
        chkRetentive->setEnabled(false);
        Frame4->setEnabled(false);
        // In run mode the set point stays editable only when the block is unlocked (LockNo
        // checked); every other setting is frozen.
        Text1->setEnabled(LockNo->isChecked());
        counter_running->show();
        // Raised so it draws over Frame4, which it overlaps.
        counter_running->raise();
    } else {
        counter_running->hide();
    }
}

void counter_form::OkClick() {
    save_counter_params();
    // In run mode Update saves and loads the presets, and the dialog stays open; in edit mode OK
    // closes it as accepted.
    if (RunModeDialog()) LoadCounterPresets();
    else accept();
}

void counter_form::UpdateFieldsInRunTime() {
    const int n = Block();
    const auto i = static_cast<std::size_t>(n);
    Label3->setText(Q(CounterValueText(Simulation().CounterValue.at(i))));
    const CompiledNetwork& net = Network();
    // The output status comes from operand 104 + n, so counter 2 reads operand 106.
    SetTextIfChanged(Label2[3], Text(OutputStatusTextId(LiveOperandState(104 + n))));
    // Each input row takes its text base (4170, 4173, 4176), the network's map entry for that
    // coil, and the live rung state of that entry.
    SetTextIfChanged(Label2[0], Text(InputStatusTextId(4170, net.CC[i], CoilRungState(net.CC[i]))));
    SetTextIfChanged(Label2[1], Text(InputStatusTextId(4173, net.RC[i], CoilRungState(net.RC[i]))));
    SetTextIfChanged(Label2[2], Text(InputStatusTextId(4176, net.DC[i], CoilRungState(net.DC[i]))));
}

// ---- Compare ------------------------------------------------------------------------------------

compare_form::compare_form(QWidget* parent) : BlockDialog(BlockKind::Compare, parent) {
    setObjectName("compare_form");
    Frame1 = MakeLockFrame(this, "Frame1", 120, 60, 2112, 675, 150, 240, 1236, 270);
    // Renames only the objects of the lock buttons; the shared LockYes and LockNo pointers still
    // refer to them.
    LockYes->setObjectName("Option1");
    LockNo->setObjectName("Option2");
    Check1 = MakeUsedCheck(this, "Check1", 2820, 120, 2076, 375);
    Combo4 = MakeBlockList(this, "Combo4", Numbered("P", 16), 6150, 120, 855, 315);

    Frame3 = MakeControl<QGroupBox>(this, "Frame3", 4001, 120, 900, 4572, 1100);
    const int captions[3] = {323, 322, 324};
    const double lefts[3] = {120, 1680, 2880};
    for (int i = 0; i < 3; ++i)
        Label2[i] = MakeControl<QLabel>(Frame3, QString("Label2_%1").arg(i), captions[i], lefts[i], 300, 900, 240);
    Combo1 = MakeControl<QComboBox>(Frame3, "Combo1", 0, 120, 540, 1400, 315);
    Combo3 = MakeControl<QComboBox>(Frame3, "Combo3", 0, 1680, 540, 975, 315);
    Combo2 = MakeControl<QComboBox>(Frame3, "Combo2", 0, 2880, 540, 1400, 315);
    // The buddies let each caption's mnemonic move focus to its list.
    Label2[0]->setBuddy(Combo1);
    Label2[1]->setBuddy(Combo3);
    Label2[2]->setBuddy(Combo2);

    Frame4 = MakeControl<QGroupBox>(this, "Frame4", 4002, 4950, 900, 2172, 1100);
    // The frame is widened to at least the width of its translated title, staying at 2172 twips
    // when the title is narrower.
    PlaceTwips(Frame4, 4950, 900, std::max(2172.0, WidestTextTwips(Frame4, 4002)), 1100);  // its title in any language
    Text2 = MakeDigitBox(Frame4, "Text2", 5, 240, 420, 1605, 315);
    Text2->installEventFilter(this);

    // Overlaps Frame2 at the same spot and is slightly taller, so it replaces the comment frame in
    // run mode.
    Frame5 = MakeControl<QGroupBox>(this, "Frame5", 4003, 120, 2040, 7008, 855);
    Frame5->setAutoFillBackground(true);  // lies over the comment frame
    Label3[0] = MakeLiveLabel(Frame5, "Label3_0", 630, 330, 2070, 345);
    Label3[1] = MakeLiveLabel(Frame5, "Label3_1", 3630, 330, 2070, 345);
    Frame2 = MakeControl<QGroupBox>(this, "Frame2", 155, 120, 2040, 7008, 795);
    Text1 = MakeCommentBox(Frame2, "Text1", 240, 255, 6495, 315);

    Decoration(this, 3090, 150, 6980, 120, 3330);
    Command1[0] = OkButton = MakeButton(this, "Command1_0", 4084, 4380, 3330, 1275, 495);
    Command1[1] = CancelButton = MakeButton(this, "Command1_1", 4085, 5760, 3330, 1275, 495);

    // Load: the four lists.
    Combo1->addItems(Numbered("C", 16));
    Combo3->addItems(Operators());
    // Index 0 of the second list is the fixed value, so a counter there sits one index higher than
    // in Combo1.
    Combo2->addItem(kCompareFixedValueText);
    Combo2->addItems(Numbered("C", 16));
    // activated fires only for user choices, not for setCurrentIndex, so LoadBlock does not reach
    // ListClick.
    connect(Combo1, &QComboBox::activated, this, [this] { ListClick(false); });
    connect(Combo3, &QComboBox::activated, this, [this] { ListClick(false); });
    connect(Combo2, &QComboBox::activated, this, [this] { ListClick(true); });
    connect(Text2, &QLineEdit::textChanged, this, [this] {
        dirty = 1;
        if (RunModeDialog() && activated) Command1[0]->setEnabled(true);
    });
    Frame5->hide();
    FinishLoad(4068, 100, 7350, 4170);
}

bool compare_form::eventFilter(QObject* watched, QEvent* event) {
    SelectAllOnFocusIn(watched, event);
    // An empty value box becomes "0" when focus leaves it.
    if (watched == Text2 && event->type() == QEvent::FocusOut && Text2->text().isEmpty()) Text2->setText("0");
    return BlockDialog::eventFilter(watched, event);
}

// Collects the raw list indexes and texts as the controls show them now, with no check.
CompareEdit compare_form::Edit() const {
    CompareEdit e;
    e.locked = Locked();
    e.first = Combo1->currentIndex();
    e.op = Combo3->currentIndex();
    e.second = Combo2->currentIndex();
    e.value = S(Text2->text());
    e.comment = S(Text1->text());
    return e;
}

void compare_form::ListClick(bool second) {
    // The fixed-value box is shown only while index 0 (the fixed value) is chosen in the second
    // list.
    if (second) Frame4->setVisible(Combo2->currentIndex() == 0);
    if (RunModeDialog()) {
        // In run mode, a choice that CompareSameCounter rejects disables Update and leaves dirty
        // unchanged. Otherwise Update is enabled and the dialog is marked dirty, as it always is
        // in edit mode.
        if (CompareSameCounter(Edit())) {
            Command1[0]->setEnabled(false);
            return;
        }
        Command1[0]->setEnabled(true);
    }
    dirty = 1;
}

void compare_form::LoadBlock() {
    try {
        const CompareEdit e = CompareEditOf(Program().Ladder.Blocks, Program().Comments, Block());
        (e.locked ? LockYes : LockNo)->setChecked(true);
        Text1->setText(Q(e.comment));
        Text2->setText(Q(e.value));
        // The lists are set directly from the stored indexes, and Frame4's visibility follows the
        // stored second operand the same way ListClick does.
        Combo3->setCurrentIndex(e.op);
        Combo2->setCurrentIndex(e.second);
        Combo1->setCurrentIndex(e.first);
        Frame4->setVisible(e.second == 0);
        Check1->setChecked(BlockStandsInGrid(Program().Ladder.LadderCells, BlockKind::Compare, Block()));
    } catch (const std::exception& ex) {
        // Unlike the counter, a failure here is shown to the user in a message box.
        ShowMessage(ex.what(), MsgButtons::OK, MsgIcon::None);
    }
}

void compare_form::save_compare_params() {
    if (dirty == 0) return;
    try {
        MarkSaved();
        // SaveCompare is told whether the dialog runs in simulation mode.
        SaveCompare(Program().Ladder.Blocks, Program().Comments, Block(), Edit(), RunModeDialog());
    } catch (const std::exception& ex) {
        ShowMessage(ex.what(), MsgButtons::OK, MsgIcon::None);
    }
}

bool compare_form::SaveParams() {
    save_compare_params();
    return true;
}

void compare_form::SetupMode() {
    SetButtonsForMode();
    const bool run = RunModeDialog();
    // Operands and the value stay editable in edit mode, or in run mode when the block is
    // unlocked.
    const bool editable = !run || LockNo->isChecked();
    Combo4->setEnabled(!run);
    LockYes->setEnabled(!run);
    LockNo->setEnabled(!run);
    for (QWidget* w : {static_cast<QWidget*>(Text2), static_cast<QWidget*>(Combo1),
                       static_cast<QWidget*>(Combo2), static_cast<QWidget*>(Combo3)})
        w->setEnabled(editable);
    // The live frame and the comment frame take turns, so only one of them shows.
    Frame5->setVisible(run);
    Frame2->setVisible(!run);
    // Clears dirty, including any raised by text that code has set.
    dirty = 0;
}

void compare_form::OkClick() {
    // Update in run mode only saves; the dialog stays open.
    if (RunModeDialog()) {
        save_compare_params();
        return;
    }
    // In edit mode a comparison that CompareSameCounter rejects is refused with message 4220, and
    // nothing is saved.
    if (CompareSameCounter(Edit())) {
        ShowMessage(ResText(4220), MsgButtons::OK, MsgIcon::Information, kAppTitle);
        return;
    }
    save_compare_params();
    Hooks().RunProgramChecks();
    accept();
}

void compare_form::UpdateFieldsInRealTime() {
    const BlockParams& p = Program().Ladder.Blocks;
    const int n = Block();
    // For a block not used in the program the labels keep their last text.
    if (!IsBlockUsed(p, BlockKind::Compare, n)) return;
    const auto& values = Simulation().CounterValue;
    const int c1 = CompareFirstCounter(p, n);
    Label3[0]->setText(Q(CompareCounterLabel(c1, values.at(static_cast<std::size_t>(c1)))));
    // The second label shows the constant when the block uses one, otherwise the second counter
    // and its current value.
    if (CompareUsesConstant(p, n)) {
        Label3[1]->setText(Q(CompareValueLabel(CompareConstant(p, n))));
    } else {
        const int c2 = CompareSecondCounter(p, n);
        Label3[1]->setText(Q(CompareCounterLabel(c2, values.at(static_cast<std::size_t>(c2)))));
    }
}

// ---- Analog ------------------------------------------------------------------------------------

analog_form::analog_form(QWidget* parent) : BlockDialog(BlockKind::Analog, parent) {
    setObjectName("analog_form");
    Frame2 = MakeLockFrame(this, "Frame2", 60, 60, 2472, 675, 150, 270, 1356, 270);
    Check1 = MakeUsedCheck(this, "Check1", 3000, 150, 2148, 450);
    // The analog block list has 12 entries, not 16.
    Combo4 = MakeBlockList(this, "Combo4", Numbered("A", 12), 6150, 150, 855, 315);

    Frame1 = MakeControl<QGroupBox>(this, "Frame1", 4001, 60, 840, 4572, 1035);
    QLabel* labels[3] = {MakeControl<QLabel>(Frame1, "Label7", 323, 180, 300, 900, 240),
                         MakeControl<QLabel>(Frame1, "Label1", 322, 1800, 300, 700, 240),
                         MakeControl<QLabel>(Frame1, "Label8", 324, 2940, 300, 900, 240)};
    Combo1 = MakeControl<QComboBox>(Frame1, "Combo1", 0, 180, 540, 1215, 315);
    Combo3 = MakeControl<QComboBox>(Frame1, "Combo3", 0, 1800, 540, 735, 315);
    Combo2 = MakeControl<QComboBox>(Frame1, "Combo2", 0, 2940, 540, 1215, 315);
    labels[0]->setBuddy(Combo1);
    labels[1]->setBuddy(Combo3);
    labels[2]->setBuddy(Combo2);

    Frame3 = MakeControl<QGroupBox>(this, "Frame3", 4002, 4950, 900, 2172, 975);
    Text1 = MakeDigitBox(Frame3, "Text1", 4, 330, 420, 1395, 315);
    Text1->setAlignment(Qt::AlignRight);
    // Starts as "0000" until LoadBlock sets the stored reference.
    Text1->setText("0000");
    Text1->installEventFilter(this);

    Frame4 = MakeControl<QGroupBox>(this, "Frame4", 155, 60, 2010, 7092, 795);
    Text20 = MakeCommentBox(Frame4, "Text20", 90, 255, 6795, 315);
    // Same position as Frame4 and taller, so it covers the comment frame in run mode.
    analog_running = MakeControl<QGroupBox>(this, "analog_running", 4003, 60, 2010, 7092, 915);
    analog_running->setAutoFillBackground(true);  // lies over the comment frame
    Label4 = MakeControl<QLabel>(analog_running, "Label4", 0, 120, 240, 1665, 555);
    Label4->setTextFormat(Qt::PlainText);
    Label4->setWordWrap(true);
    Label3[0] = MakeLiveLabel(analog_running, "Label3_0", 1890, 270, 1755, 375);
    Label3[1] = MakeLiveLabel(analog_running, "Label3_1", 4410, 270, 1755, 375);

    Decoration(this, 3090, 120, 6950, 120, 3210);
    Command2 = OkButton = MakeButton(this, "Command2", 4084, 4860, 3330, 1050, 465);
    Command1 = CancelButton = MakeButton(this, "Command1", 4085, 6000, 3330, 1050, 465);

    // Load: the lists.
    Combo2->addItem(kAnalogReferenceText);
    for (int i = 0; i < kAnalogInputCount; ++i) Combo1->addItem(AnalogInputText(i));
    for (int i = 0; i < kAnalogInputCount; ++i) Combo2->addItem(AnalogInputText(i));
    Combo3->addItems(Operators());
    // The lists are filtered so that eventFilter can drop typing into them.
    for (QComboBox* c : {Combo1, Combo2, Combo3}) c->installEventFilter(this);
    connect(Combo1, &QComboBox::activated, this, [this] { ListClick(1); });
    connect(Combo2, &QComboBox::activated, this, [this] { ListClick(2); });
    connect(Combo3, &QComboBox::activated, this, [this] { ListClick(3); });
    connect(Text1, &QLineEdit::textChanged, this, [this] {
        dirty = 1;
        if (RunModeDialog() && activated) Command2->setEnabled(true);
        // Each change is passed through AnalogReferenceTyped, and a non-empty result replaces the
        // box's text.
        const std::string limited = AnalogReferenceTyped(S(Text1->text()));
        if (!limited.empty()) Text1->setText(Q(limited));
    });
    analog_running->hide();
    // Frame3 is passed so it is widened to its text along with the "Used in program" box.
    FinishLoad(4070, 110, 7365, 4050, {Frame3});
}

bool analog_form::eventFilter(QObject* watched, QEvent* event) {
    // An event that IsTypedIntoList reports is consumed and reaches nothing else.
    if (IsTypedIntoList(watched, event)) return true;
    SelectAllOnFocusIn(watched, event);
    if (watched == Text1 && event->type() == QEvent::FocusOut)
        Text1->setText(Q(AnalogReferenceText(S(Text1->text()))));
    return BlockDialog::eventFilter(watched, event);
}

AnalogEdit analog_form::Edit() const {
    AnalogEdit e;
    e.locked = Locked();
    e.first = Combo1->currentIndex();
    e.op = Combo3->currentIndex();
    e.second = Combo2->currentIndex();
    e.reference = S(Text1->text());
    e.comment = S(Text20->text());
    return e;
}

void analog_form::ListClick(int list) {
    const bool run = RunModeDialog();
    if (list == 2) {
        // Choosing the reference (index 0) shows the reference box; choosing an input hides it.
        Frame3->setVisible(Combo2->currentIndex() == 0);
        if (run) {
            if (AnalogSameInput(Edit())) {
                Command2->setEnabled(false);
            } else {
                Command2->setEnabled(true);
                dirty = 1;
            }
            // In run mode the reference stays editable only while the reference is chosen and the
            // block is unlocked.
            Text1->setEnabled(Combo2->currentIndex() == 0 && LockNo->isChecked());
        } else {
            dirty = 1;
        }
        return;
    }
    if (run) {
        if (AnalogSameInput(Edit())) {
            Command2->setEnabled(false);
            return;
        }
        Command2->setEnabled(true);
    }
    dirty = 1;
}

bool analog_form::CheckAnalogInputModule(bool second) {
    // Uses the text the list shows; a message id of 0 means the module is available.
    const std::string text = S((second ? Combo2 : Combo1)->currentText());
    const int id = AnalogModuleMessageId(text, Program().ExtModulePresent);
    if (id == 0) return true;
    ShowMessage(ResText(id), MsgButtons::OK, MsgIcon::Information, kAppTitle);
    return false;
}

void analog_form::LoadBlock() {
    try {
        const AnalogEdit e = AnalogEditOf(Program().Ladder.Blocks, Program().Comments, Block());
        (e.locked ? LockYes : LockNo)->setChecked(true);
        Text20->setText(Q(e.comment));
        Text1->setText(Q(e.reference));
        Combo1->setCurrentIndex(e.first);
        Combo3->setCurrentIndex(e.op);
        Combo2->setCurrentIndex(e.second);
        Frame3->setVisible(e.second == 0);
        Check1->setChecked(BlockStandsInGrid(Program().Ladder.LadderCells, BlockKind::Analog, Block()));
    } catch (const std::exception&) {
    }
}

void analog_form::save_analog_params() {
    // Cleared first so that a refusal from an earlier call does not carry over.
    saveRefused_ = false;
    if (dirty == 0) return;
    try {
        MarkSaved();
        // Both operands are checked before deciding, so a message can show for each; when either
        // fails nothing is written and dirty stays set.
        const bool first = CheckAnalogInputModule(false);
        const bool second = CheckAnalogInputModule(true);
        if (!first || !second) {
            saveRefused_ = true;
            return;
        }
        const AnalogEdit e = Edit();
        SaveAnalog(Program().Ladder.Blocks, Program().Comments, Block(), e);
        // The stored reference is shown again in normalized form.
        Text1->setText(Q(AnalogReferenceText(e.reference)));
        dirty = 0;
    } catch (const std::exception&) {
    }
}

bool analog_form::SaveParams() {
    save_analog_params();
    // Reports a refusal so the base class knows nothing was written.
    return !saveRefused_;
}

void analog_form::SetupMode() {
    SetButtonsForMode();
    const bool run = RunModeDialog();
    if (run) {
        Combo4->setEnabled(false);
        analog_running->show();
        analog_running->raise();
        Frame4->setEnabled(false);
        LockYes->setEnabled(false);
        LockNo->setEnabled(false);
        // With the lock set, all three lists and the reference box are disabled in run mode.
        const bool vref = Combo2->currentIndex() == 0, unlocked = LockNo->isChecked();
        Frame3->setVisible(vref);
        Text1->setEnabled(vref && unlocked);
        for (QComboBox* c : {Combo1, Combo2, Combo3}) c->setEnabled(unlocked);
    } else {
        analog_running->hide();
        Frame4->setEnabled(true);
    }
    // Clears dirty, including any raised by the reference text that code has set.
    dirty = 0;
}

void analog_form::OkClick() {
    // The first failing check returns at once, so only one module message shows here.
    if (!CheckAnalogInputModule(false)) return;
    if (!CheckAnalogInputModule(true)) return;
    // In edit mode a pair that AnalogSameInput rejects is refused with message 4215. In run mode
    // that case is already handled by ListClick disabling Update.
    if (!RunModeDialog() && AnalogSameInput(Edit())) {
        ShowMessage(ResText(4215), MsgButtons::OK, MsgIcon::Information, kAppTitle);
        return;
    }
    save_analog_params();
    if (!RunModeDialog()) accept();
}

void analog_form::UpdateFieldsInRunTime() {
    const int i = Combo1->currentIndex();
    // The first label shows Combo1's input, index i, with its live value.
    Label3[0]->setText(QString::fromStdString(AnalogInputLabel(i, LiveAnalogInput(i))));
    const int j = Combo2->currentIndex();
    // Index 0 of Combo2 is the reference, so the label shows "Vref = " followed by the box's text
    // instead of a live input.
    if (j >= 1) Label3[1]->setText(QString::fromStdString(AnalogInputLabel(j - 1, LiveAnalogInput(j - 1))));
    else Label3[1]->setText("Vref = " + Text1->text());
    // The output comes from operand 256 + block, so block 3 reads operand 259.
    SetTextIfChanged(Label4, Text(OutputStatusTextId(LiveOperandState(256 + Block()))));
}

}  // namespace taleron
