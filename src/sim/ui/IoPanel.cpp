#include "sim/ui/IoPanel.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>
#include <QScrollBar>
#include <algorithm>

#include "document/ProgramModel.h"
#include "document/Shell.h"
#include "editor/EditorState.h"
#include "editor/ui/Form1.h"
#include "frame/LanguageUi.h"
#include "frame/Twips.h"
#include "frame/WindowFrames.h"
#include "sim/LiveDisplay.h"
#include "sim/SimulationState.h"
#include "sim/ui/SmallThumbStyle.h"

namespace taleron {
namespace {

// The two sliders of a row and their value labels share the room between the
// input boxes (up to 4905 twips) and the lamps, which stand a little right of
// their design (8760 twips) to leave the second label a gap; each slider is
// wider than the 960 twips of its design, so that its thumb has room to travel.
constexpr int kLampLeft = 8910;
constexpr int kSliderLeft[2] = {5040, 6900};
constexpr int kSliderWidth = 1020;
constexpr int kLabelGap = 45;
constexpr int kLabelWidth = kSliderLeft[1] - kSliderLeft[0] - kSliderWidth - 2 * kLabelGap;

// An analog slider: its arrow keys work as those of the relay software's
// scroll bars, Left and Up a step down, Right and Down a step up (Qt's own
// horizontal scroll bar steps down on Right).
class AnalogScrollBar : public QScrollBar {
public:
    explicit AnalogScrollBar(QWidget* parent) : QScrollBar(Qt::Horizontal, parent) {}

protected:
    void keyPressEvent(QKeyEvent* event) override {
        if (event->key() == Qt::Key_Left || event->key() == Qt::Key_Right) {
            triggerAction(event->key() == Qt::Key_Right ? SliderSingleStepAdd : SliderSingleStepSub);
            event->accept();
            return;
        }
        QScrollBar::keyPressEvent(event);
    }
};

// The value labels take a compact sans-serif font, smaller where the texts of
// four digits would still not fit the label's width.
void FitValueLabelFont(QLabel* label) {
    QFont font("Liberation Sans");
    font.setPointSizeF(8.25);
    const QString widest = "V8 = 8888";
    while (font.pointSizeF() > 6 && QFontMetrics(font).horizontalAdvance(widest) > label->contentsRect().width())
        font.setPointSizeF(font.pointSizeF() - 0.25);
    label->setFont(font);
}

QString LampStyle(bool on) {
    return on ? "background: #FF0000; border-radius: 7px; border: 1px solid #600000;"
              : "background: #C0C0C0; border-radius: 7px; border: 1px solid #606060;";
}

}  // namespace

I_O_form::I_O_form(QWidget* owner) : QWidget(owner, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName("I_O_form");
    SetTextId(this, 4131);
    setProperty("helpContext", 250);
    setFixedSize(qRound(11565 / kTwipsPerPixel), qRound(1860 / kTwipsPerPixel));
    auto* sliderStyle = new SmallThumbStyle;
    sliderStyle->setParent(this);
    const char letters[4] = {'I', 'J', 'K', 'L'};
    const char outputs[4] = {'Q', 'U', 'V', 'W'};
    for (int r = 0; r < 4; ++r) {
        Picture1[r] = new QWidget(this);
        Picture1[r]->setObjectName(QString("Picture1_%1").arg(r));
        PlaceTwips(Picture1[r], 60, 60 + 390 * r, 11292, 375);
        for (int k = 0; k < 8; ++k) {
            auto* box = new QCheckBox(QString("%1%2").arg(letters[r]).arg(k + 1), Picture1[r]);
            box->setObjectName(QString("Check1_%1").arg(8 * r + k));
            PlaceTwips(box, 120 + 600 * k, 60, 585, 255);
            Check1[8 * r + k] = box;
            const int index = 8 * r + k;
            connect(box, &QCheckBox::toggled, this, [this, index] { Check1_Click(index); });
        }
        // Each slider is followed by its value label, between the input boxes
        // and the lamps.
        for (int j = 0; j < 2; ++j) {
            const int index = 2 * r + j;
            const int left = kSliderLeft[j];
            auto* slider = new AnalogScrollBar(Picture1[r]);
            slider->setObjectName(QString("HScroll1_%1").arg(index));
            PlaceTwips(slider, left, 60, kSliderWidth, 255);
            slider->setRange(0, 1023);
            slider->setSingleStep(1);
            slider->setPageStep(10);
            slider->setStyle(sliderStyle);
            // A click gives it the keyboard: the arrow keys step it by 1, the
            // page keys by 10.
            slider->setFocusPolicy(Qt::StrongFocus);
            HScroll1[index] = slider;
            auto* label = new QLabel(Picture1[r]);
            label->setObjectName(QString("Label1_%1").arg(index));
            PlaceTwips(label, left + kSliderWidth + kLabelGap, 60, kLabelWidth, 255);
            Label1[index] = label;
            connect(slider, &QScrollBar::valueChanged, this, [this, index] { HScroll1_Change(index); });
        }
        for (int k = 0; k < 4; ++k) {
            auto* lamp = new QLabel(Picture1[r]);
            lamp->setObjectName(QString("Shape1_%1").arg(4 * r + k));
            PlaceTwips(lamp, kLampLeft + 600 * k, 60, 225, 225);
            lamp->setStyleSheet(LampStyle(false));
            Shape1[4 * r + k] = lamp;
            auto* name = new QLabel(QString("%1%2").arg(outputs[r]).arg(k + 1), Picture1[r]);
            PlaceTwips(name, kLampLeft + 600 * k + 240, 60, 330, 255);
        }
    }
    // The input boxes as wide as their names need, side by side before the
    // sliders (as designed where the names leave room; else from the row's
    // start, at the pitch the widest name needs).
    double boxWidth = 585;
    for (QCheckBox* box : Check1) boxWidth = std::max(boxWidth, TextTwips(box));
    const double pitch = std::max(600.0, boxWidth);
    const double first = std::min(120.0, 4980 - 8 * pitch);
    for (int i = 0; i < 32; ++i) PlaceTwips(Check1[i], first + pitch * (i % 8), 60, boxWidth, 255);
    ApplyLanguage(this);
    const auto& sim = Simulation();
    for (int i = 0; i < 8; ++i) {
        HScroll1[i]->setValue(sim.AnalogInputValue[static_cast<std::size_t>(i)]);
        HScroll1_Change(i);
    }
    FitControlsToDpi(this);
    for (QLabel* label : Label1) FitValueLabelFont(label);
}

I_O_form::~I_O_form() {
    // The ladder cells lose their live colours; every analog value goes back to 0.
    if (Form1* editor = TheEditor()) {
        const float s = SymbolScale(Editor());
        for (int c = 0; c < 30; ++c) editor->PaintContactCell(c, kContactBackColor, s);
        for (int r = 0; r < 10; ++r) editor->PaintCoilCell(r, kCoilBackColor, s);
    }
    for (int i = 0; i < 8; ++i) Simulation().AnalogInputValue[static_cast<std::size_t>(i)] = 0;
}

bool I_O_form::InputChecked(int input) const {
    return input >= 0 && input < 32 && Check1[input]->isChecked();
}

int I_O_form::AnalogValue(int input) const { return input >= 0 && input < 8 ? HScroll1[input]->value() : 0; }

void I_O_form::SetLamp(int output, bool on) {
    if (output < 0 || output >= 16 || lampOn_[output] == on) return;
    lampOn_[output] = on;
    Shape1[output]->setStyleSheet(LampStyle(on));
}

bool I_O_form::LampOn(int output) const { return output >= 0 && output < 16 && lampOn_[output]; }

void I_O_form::EnableInputPanels() {
    for (auto* row : Picture1) row->setEnabled(!Simulation().PlcSimMode);
}

void I_O_form::PlaceInMainWindow() {
    QWidget* main = parentWidget() ? parentWidget()->window() : nullptr;
    if (!main) return;
    // At the screen's left edge, its bottom above the main window's status
    // bar; wholly on the screen whatever the size and place of the main window.
    const int statusPx = qRound(Shell().StatusBarHeight / kTwipsPerPixel);
    const int top = main->geometry().top() + main->height() - FrameSize(this).height() - statusPx;
    PlaceOnScreen(this, QPoint(screen() ? screen()->availableGeometry().left() : 0, top));
}

void I_O_form::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    const auto& doc = Program();
    const bool dc = doc.ModelIndex != 0 && doc.ModelIndex != 2;
    for (int r = 0; r < 4; ++r) {
        Check1[8 * r + 6]->setVisible(true);
        Check1[8 * r + 7]->setVisible(true);
        for (int j = 0; j < 2; ++j) {
            HScroll1[2 * r + j]->setVisible(dc);
            Label1[2 * r + j]->setVisible(dc);
        }
        if (r > 0) Picture1[r]->setVisible(doc.ExtModulePresent[static_cast<std::size_t>(r - 1)] != 0);
    }
    EnableInputPanels();
}

void I_O_form::closeEvent(QCloseEvent* event) {
    // The panel is the run's only input: its close box (or Alt+F4) is refused
    // while a run is on; the end of the run unloads it.
    if (Simulation().RunMode) event->ignore();
    else QWidget::closeEvent(event);
}

void I_O_form::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F5 && (event->modifiers() & Qt::ShiftModifier)) {
        AbortSimulation();
        return;
    }
    QWidget::keyPressEvent(event);
}

// Inputs 7 and 8 and their analog values move each other as the relay reads
// a voltage as an input; while the run reads the device, both come from the
// device as they are, and neither moves the other.
void I_O_form::Check1_Click(int index) {
    if (index % 8 < 6 || Simulation().PlcSimMode) return;
    const int j = 2 * (index / 8) + index % 8 - 6;
    QScrollBar* slider = HScroll1[j];
    const int moved = SliderAfterInput(Check1[index]->isChecked(), slider->value());
    if (moved != slider->value()) slider->setValue(moved);
}

void I_O_form::HScroll1_Change(int index) {
    const int value = HScroll1[index]->value();
    Simulation().AnalogInputValue[static_cast<std::size_t>(index)] = static_cast<int16_t>(value);
    Label1[index]->setText(QString::asprintf(AnalogLabelFormat(), index + 1, value));
    if (Simulation().PlcSimMode) return;
    QCheckBox* box = Check1[8 * (index / 2) + 6 + index % 2];
    if (auto on = InputAfterSlider(value); on && box->isChecked() != *on) box->setChecked(*on);
}

}  // namespace taleron
