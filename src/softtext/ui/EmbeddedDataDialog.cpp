#include "softtext/ui/EmbeddedDataDialog.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>

#include "blocks/ui/DialogControls.h"
#include "compiler/ElementNumbering.h"
#include "frame/WindowFrames.h"

namespace taleron {

dlgEmbeddedData::dlgEmbeddedData(QWidget* owner) : QDialog(owner) {
    setObjectName("dlgEmbeddedData");
    SetFixedDialogFrame(this);
    SetTextId(this, 4115);
    setProperty("helpContext", 119);

    // The kind radios, then everything right of them as wide as the longest
    // caption of the three languages needs: the lists, the option frame and
    // the buttons move right by what the design lacks, in every language alike.
    QRadioButton** kinds[] = {&optCounter, &optTimer, &optAnalog, &optDate, &optTime};
    const char* kindNames[] = {"optCounter", "optTimer", "optAnalog", "optDate", "optTime"};
    const int kindTexts[] = {4067, 4066, 4070, 4050, 4051};
    auto* kindGroup = new QButtonGroup(this);
    double kindWidth = 1770;
    for (int i = 0; i < 5; ++i) {
        *kinds[i] = MakeControl<QRadioButton>(this, kindNames[i], kindTexts[i], 480, 240 + i * 420, 1770, 285);
        kindWidth = std::max(kindWidth, WidestTextTwips(*kinds[i], kindTexts[i]));
    }
    double right = kindWidth - 1770;  // how far the lists and the frame move
    for (int i = 0; i < 5; ++i) {
        QRadioButton* opt = *kinds[i];
        PlaceTwips(opt, 480, 240 + i * 420, kindWidth, 285);
        kindGroup->addButton(opt);
        QLabel*& label = Label1[static_cast<std::size_t>(i)];
        label = MakeControl<QLabel>(this, QString("Label1_%1").arg(i), 0, 120, 240 + i * 420, 330, 285);
        label->setText(QString("&%1.").arg(i + 1));
        label->setBuddy(opt);
    }
    // SetSoftMessageParams: the used marks first, then the lists; the lists as
    // wide as their longest entry, and what lies right of them as much further.
    MarkUsedBlocks();
    choice.SetSoftMessageParams(Program());
    gstrEmbeddedChar.clear();
    QComboBox** lists[] = {&cmbCounterNo, &cmbTimerNo, &cmbAnalogNo};
    const char* listNames[] = {"cmbCounterNo", "cmbTimerNo", "cmbAnalogNo"};
    const std::vector<std::string>* entries[] = {&choice.counterList, &choice.timerList, &choice.analogList};
    double listWidth = 1140;
    for (int i = 0; i < 3; ++i) {
        *lists[i] = MakeControl<QComboBox>(this, listNames[i], 0, 2280 + right, 200 + i * 420, 1140, 315);
        (*lists[i])->setEnabled(false);
        for (const auto& entry : *entries[i]) (*lists[i])->addItem(Q(entry));
        (*lists[i])->setCurrentIndex(-1);
        listWidth = std::max(listWidth, TextTwips(*lists[i]));
    }
    for (int i = 0; i < 3; ++i) PlaceTwips(*lists[i], 2280 + right, 200 + i * 420, listWidth, 315);
    right += listWidth - 1140;

    // The value options: captions of counters and timers in any language,
    // the first where the frame's contents begin, under its title and the
    // line below it; whatever that takes beyond the design goes below too.
    Frame1 = MakeControl<QGroupBox>(this, "Frame1", 4052, 3480 + right, 120, 1695, 1575);
    Frame1->ensurePolished();
    const double optionsTop = std::max(300.0, Frame1->contentsRect().top() * kTwipsPerPixel);
    const double lower = optionsTop - 300;
    for (int i = 0; i < 3; ++i) {
        options[static_cast<std::size_t>(i)] =
            MakeControl<QRadioButton>(Frame1, QString("Option%1").arg(i + 1), 0, 120, optionsTop + i * 390, 1455, 285);
        connect(options[static_cast<std::size_t>(i)], &QRadioButton::clicked, this,
                [this, i] { choice.ChooseOption(i + 1); });
    }
    // The three options are alike: the widest caption on the first fits them all.
    double optionWidth = 1455;
    for (int id : kOptionCaptionTextIds) optionWidth = std::max(optionWidth, WidestTextTwips(options[0], id));
    const double wider = optionWidth - 1455;  // how much the frame and the buttons widen
    PlaceTwips(Frame1, 3480 + right, 120, 1695 + wider, 1575 + lower);
    for (int i = 0; i < 3; ++i)
        PlaceTwips(options[static_cast<std::size_t>(i)], 120, optionsTop + i * 390, optionWidth, 285);

    OKButton = MakeButton(this, "OKButton", 4084, 3480 + right, 1800 + lower, 1695 + wider, 375);
    OKButton->setDefault(true);
    CancelButton = MakeButton(this, "CancelButton", 4085, 3480 + right, 2280 + lower, 1695 + wider, 375);
    setFixedSize(qRound((5295 + right + wider) / kTwipsPerPixel), qRound((2790 + lower) / kTwipsPerPixel));

    connect(optCounter, &QRadioButton::clicked, this, [this] { KindClicked(EmbeddedKind::Counter); });
    connect(optTimer, &QRadioButton::clicked, this, [this] { KindClicked(EmbeddedKind::Timer); });
    connect(optAnalog, &QRadioButton::clicked, this, [this] { KindClicked(EmbeddedKind::Analog); });
    connect(optDate, &QRadioButton::clicked, this, [this] { KindClicked(EmbeddedKind::Date); });
    connect(optTime, &QRadioButton::clicked, this, [this] { KindClicked(EmbeddedKind::Time); });
    connect(cmbCounterNo, &QComboBox::currentTextChanged, this, [this](const QString& t) {
        if (choice.kind != EmbeddedKind::Counter) return;
        choice.ChooseNumber(S(t));
        ShowOptions();
    });
    connect(cmbTimerNo, &QComboBox::currentTextChanged, this, [this](const QString& t) {
        if (choice.kind != EmbeddedKind::Timer) return;
        choice.ChooseNumber(S(t));
        ShowOptions();
    });
    connect(cmbAnalogNo, &QComboBox::currentTextChanged, this, [this](const QString& t) {
        if (choice.kind == EmbeddedKind::Analog) choice.ChooseNumber(S(t));
    });
    connect(OKButton, &QPushButton::clicked, this, [this] { OKButton_Click(); });
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);

    Label1[2]->setEnabled(choice.analogEnabled);
    optAnalog->setEnabled(choice.analogEnabled);
    Frame1->hide();

    ApplyLanguage(this);
    FitControlsToScreen(this);
    FitControlsToDpi(this);
}

void dlgEmbeddedData::KindClicked(EmbeddedKind kind) {
    choice.ChooseKind(kind);
    cmbCounterNo->setEnabled(kind == EmbeddedKind::Counter);
    cmbTimerNo->setEnabled(kind == EmbeddedKind::Timer);
    cmbAnalogNo->setEnabled(kind == EmbeddedKind::Analog);
    // The list's present text is the chosen number of the new kind.
    if (kind == EmbeddedKind::Counter) choice.ChooseNumber(S(cmbCounterNo->currentText()));
    else if (kind == EmbeddedKind::Timer) choice.ChooseNumber(S(cmbTimerNo->currentText()));
    else if (kind == EmbeddedKind::Analog) choice.ChooseNumber(S(cmbAnalogNo->currentText()));
    ShowOptions();
}

void dlgEmbeddedData::ShowOptions() {
    Frame1->setVisible(choice.frameVisible);
    for (std::size_t i = 0; i < 3; ++i) {
        QRadioButton* opt = options[i];
        opt->setAutoExclusive(false);
        opt->setChecked(choice.optionButton == static_cast<int>(i) + 1);
        opt->setAutoExclusive(true);
        opt->setText(Q(choice.optionCaptions[i]));
        opt->setVisible(!choice.optionCaptions[i].empty());
    }
}

void dlgEmbeddedData::OKButton_Click() {
    const auto token = choice.Accept();
    if (!token) return;
    gstrEmbeddedChar = *token;
    accept();
}

}  // namespace taleron
