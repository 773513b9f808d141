#include "softtext/ui/EmbeddedDataDialog.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include "app/LanguageUi.h"
#include "app/Twips.h"
#include "base/StringTable.h"
#include "compiler/ElementNumbering.h"

namespace taleron {
namespace {

QString Text(int id) { return QString::fromStdString(ResText(id)); }

}  // namespace

dlgEmbeddedData::dlgEmbeddedData(QWidget* owner) : QDialog(owner) {
    setObjectName("dlgEmbeddedData");
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowTitle(Text(4115));
    SetTextId(this, 4115);
    setProperty("helpContext", 119);
    setFixedSize(qRound(5295 / kTwipsPerPixel), qRound(2790 / kTwipsPerPixel));

    QRadioButton** kinds[] = {&optCounter, &optTimer, &optAnalog, &optDate, &optTime};
    const char* kindNames[] = {"optCounter", "optTimer", "optAnalog", "optDate", "optTime"};
    const int kindTexts[] = {4067, 4066, 4070, 4050, 4051};
    auto* kindGroup = new QButtonGroup(this);
    for (int i = 0; i < 5; ++i) {
        Label1[static_cast<std::size_t>(i)] = new QLabel(QString("&%1.").arg(i + 1), this);
        PlaceTwips(Label1[static_cast<std::size_t>(i)], 120, 240 + i * 420, 330, 285);
        auto* opt = new QRadioButton(Text(kindTexts[i]), this);
        opt->setObjectName(kindNames[i]);
        SetTextId(opt, kindTexts[i]);
        PlaceTwips(opt, 480, 240 + i * 420, 1770, 285);
        Label1[static_cast<std::size_t>(i)]->setBuddy(opt);
        kindGroup->addButton(opt);
        *kinds[i] = opt;
    }
    QComboBox** lists[] = {&cmbCounterNo, &cmbTimerNo, &cmbAnalogNo};
    const char* listNames[] = {"cmbCounterNo", "cmbTimerNo", "cmbAnalogNo"};
    for (int i = 0; i < 3; ++i) {
        auto* list = new QComboBox(this);
        list->setObjectName(listNames[i]);
        list->setEnabled(false);
        PlaceTwips(list, 2280, 200 + i * 420, 1140, 315);
        *lists[i] = list;
    }

    Frame1 = new QGroupBox(Text(4052), this);
    Frame1->setObjectName("Frame1");
    SetTextId(Frame1, 4052);
    PlaceTwips(Frame1, 3480, 120, 1695, 1575);
    for (int i = 0; i < 3; ++i) {
        auto* opt = new QRadioButton(Frame1);
        opt->setObjectName(QString("Option%1").arg(i + 1));
        PlaceTwips(opt, 120, 300 + i * 390, 1455, 285);
        options[static_cast<std::size_t>(i)] = opt;
        connect(opt, &QRadioButton::clicked, this, [this, i] { choice.ChooseOption(i + 1); });
    }

    OKButton = new QPushButton(Text(4084), this);
    OKButton->setObjectName("OKButton");
    SetTextId(OKButton, 4084);
    OKButton->setDefault(true);
    PlaceTwips(OKButton, 3480, 1800, 1695, 375);
    CancelButton = new QPushButton(Text(4085), this);
    CancelButton->setObjectName("CancelButton");
    SetTextId(CancelButton, 4085);
    PlaceTwips(CancelButton, 3480, 2280, 1695, 375);

    connect(optCounter, &QRadioButton::clicked, this, [this] { KindClicked(EmbeddedKind::Counter); });
    connect(optTimer, &QRadioButton::clicked, this, [this] { KindClicked(EmbeddedKind::Timer); });
    connect(optAnalog, &QRadioButton::clicked, this, [this] { KindClicked(EmbeddedKind::Analog); });
    connect(optDate, &QRadioButton::clicked, this, [this] { KindClicked(EmbeddedKind::Date); });
    connect(optTime, &QRadioButton::clicked, this, [this] { KindClicked(EmbeddedKind::Time); });
    connect(cmbCounterNo, &QComboBox::currentTextChanged, this, [this](const QString& t) {
        if (choice.kind != EmbeddedKind::Counter) return;
        choice.ChooseNumber(t.toStdString());
        ShowOptions();
    });
    connect(cmbTimerNo, &QComboBox::currentTextChanged, this, [this](const QString& t) {
        if (choice.kind != EmbeddedKind::Timer) return;
        choice.ChooseNumber(t.toStdString());
        ShowOptions();
    });
    connect(cmbAnalogNo, &QComboBox::currentTextChanged, this, [this](const QString& t) {
        if (choice.kind == EmbeddedKind::Analog) choice.ChooseNumber(t.toStdString());
    });
    connect(OKButton, &QPushButton::clicked, this, [this] { OKButton_Click(); });
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);

    // SetSoftMessageParams: the used marks first, then the lists.
    MarkUsedBlocks();
    choice.SetSoftMessageParams(Program());
    gstrEmbeddedChar.clear();
    for (const auto& s : choice.counterList) cmbCounterNo->addItem(QString::fromStdString(s));
    for (const auto& s : choice.timerList) cmbTimerNo->addItem(QString::fromStdString(s));
    for (const auto& s : choice.analogList) cmbAnalogNo->addItem(QString::fromStdString(s));
    for (QComboBox* list : {cmbCounterNo, cmbTimerNo, cmbAnalogNo}) list->setCurrentIndex(-1);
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
    if (kind == EmbeddedKind::Counter) choice.ChooseNumber(cmbCounterNo->currentText().toStdString());
    else if (kind == EmbeddedKind::Timer) choice.ChooseNumber(cmbTimerNo->currentText().toStdString());
    else if (kind == EmbeddedKind::Analog) choice.ChooseNumber(cmbAnalogNo->currentText().toStdString());
    ShowOptions();
}

void dlgEmbeddedData::ShowOptions() {
    Frame1->setVisible(choice.frameVisible);
    for (std::size_t i = 0; i < 3; ++i) {
        QRadioButton* opt = options[i];
        opt->setAutoExclusive(false);
        opt->setChecked(choice.optionButton == static_cast<int>(i) + 1);
        opt->setAutoExclusive(true);
        opt->setText(QString::fromStdString(choice.optionCaptions[i]));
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
