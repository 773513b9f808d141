/*
 * Builds the Device Utilities dialog from twip-placed widgets and forwards each button click to a
 * UtilitiesLogic that owns the dialog state as UtilitiesControls. The dialog acts as that logic's
 * view, with two sync directions. TakeControls copies the boxes and backlight radios into Controls
 * on every edit. ShowControls writes Controls back and sets which buttons and boxes show. The
 * filling_ flag keeps ShowControls' own writes from echoing back through TakeControls. Closing is
 * refused while the logic is busy or the Close button is disabled.
 */
#include "maintenance/ui/UtilitiesDialog.h"

#include <QCloseEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QScreen>

#include "frame/LanguageUi.h"
#include "frame/Twips.h"

namespace taleron {
namespace {

// A textId of 0 leaves the caption unset for the caller to fill in, as Command1 does. autoDefault
// is off so Enter never presses a button. Every button is 405 twips high.
QPushButton* Button(QWidget* parent, const char* name, int textId, double l, double t, double w) {
    auto* b = new QPushButton(parent);
    b->setObjectName(name);
    if (textId) SetTextId(b, textId);
    b->setAutoDefault(false);
    PlaceTwips(b, l, t, w, 405);
    return b;
}

// Section headings all sit at top 240 twips. Only the left edge and width vary per column.
QLabel* Heading(QWidget* parent, int textId, double l, double w) {
    auto* label = new QLabel(parent);
    SetTextId(label, textId);
    QFont f = label->font();
    f.setBold(true);
    label->setFont(f);
    PlaceTwips(label, l, 240, w, 285);
    return label;
}

// A 30-twip sunken line drawn under a heading or above the bottom row.
QFrame* Rule(QWidget* parent, double l, double t, double w) {
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    PlaceTwips(line, l, t, w, 30);
    return line;
}

// The box holds at most 4 characters. Every box shares the same left edge and size, so only the
// top varies.
QLineEdit* PasswordBoxAt(QWidget* parent, const char* name, double top) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setEchoMode(QLineEdit::Password);
    box->setStyleSheet("lineedit-password-character: 42");
    box->setMaxLength(4);
    // Digits only, whether typed, pasted or dropped.
    box->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]{0,4}"), box));
    QFont f("Arial");
    f.setPointSizeF(8.25);
    f.setBold(true);
    box->setFont(f);
    PlaceTwips(box, 240, top, 1800, 315);
    return box;
}

}  // namespace

// The controls are placed in three columns: password at left 240, backlight at 2400 and run/stop
// at 4680. The bottom row is at top 4080 under a full-width rule.
frmDeviceUtilities::frmDeviceUtilities(QWidget* parent, MaintenanceDevice& device, int modelIndex) : QDialog(parent) {
    setObjectName("frmDeviceUtilities");
    // CustomizeWindowHint with only WindowTitleHint gives a title bar without the default system
    // buttons, so the window can't be resized or minimised.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    SetTextId(this, 4125);
    setProperty("helpContext", 370);

    Label3 = Heading(this, 4075, 240, 1800);
    Rule(this, 240, 555, 1800);
    auto label = [this](int id, double top) {
        auto* l = new QLabel(this);
        SetTextId(l, id);
        PlaceTwips(l, 240, top, 1800, 255);
        return l;
    };
    lblNewPassword = label(4076, 720);
    txtNewPass = PasswordBoxAt(this, "txtNewPass", 990);
    lblConfirmPassword = label(4077, 1380);
    txtConfirmPass = PasswordBoxAt(this, "txtConfirmPass", 1650);
    lblOldPassword = label(4078, 2040);
    txtOldPass = PasswordBoxAt(this, "txtOldPass", 2310);
    // Set/Remove and OK/Cancel occupy the same two positions (tops 2820 and 3300). ShowControls
    // shows only one pair at a time, chosen by EntryShown.
    SetPasswordButton = Button(this, "SetPasswordButton", 4126, 240, 2820, 1800);
    RemovePassswordButton = Button(this, "RemovePassswordButton", 4127, 240, 3300, 1800);
    OKPasswordButton = Button(this, "OKPasswordButton", 4084, 240, 2820, 1800);
    CancelPasswordButton = Button(this, "CancelPasswordButton", 4085, 240, 3300, 1800);

    Label6 = Heading(this, 4079, 2400, 2220);
    backlightRule_ = Rule(this, 2400, 555, 2160);
    auto option = [this](const char* name, int id, double top) {
        auto* o = new QRadioButton(this);
        o->setObjectName(name);
        SetTextId(o, id);
        PlaceTwips(o, 2520, top, 1500, 285);
        return o;
    };
    OptAuto = option("OptAuto", 4080, 720);
    optOn = option("optOn", 4081, 1080);
    optOff = option("optOff", 4082, 1440);
    // Auto is the default until ShowControls applies Controls.Backlight.
    OptAuto->setChecked(true);
    SetModeButton = Button(this, "SetModeButton", 4083, 2400, 2820, 1500);

    Label1 = Heading(this, 281, 4680, 1215);
    deviceRule_ = Rule(this, 4680, 555, 1215);
    btnDeviceStart = Button(this, "btnDeviceStart", 282, 4680, 720, 1215);
    btnDeviceStop = Button(this, "btnDeviceStop", 283, 4680, 1200, 1215);

    Rule(this, 120, 3900, 6255);
    Command1 = Button(this, "Command1", 0, 240, 4080, 1980);
    Command1->setText("Comm &Port Settings");
    Command3 = Button(this, "Command3", 4086, 2400, 4080, 1215);

    // The logic is created after every widget exists because it takes *this as its view.
    // ShowControls later dereferences logic_, so it must not move below that call.
    logic_ = std::make_unique<UtilitiesLogic>(device, *this);
    connect(SetPasswordButton, &QPushButton::clicked, this, [this] { logic_->SetPasswordButton_Click(); });
    connect(RemovePassswordButton, &QPushButton::clicked, this, [this] { logic_->RemovePassswordButton_Click(); });
    connect(OKPasswordButton, &QPushButton::clicked, this, [this] { logic_->OKPasswordButton_Click(); });
    connect(CancelPasswordButton, &QPushButton::clicked, this, [this] { logic_->CancelPasswordButton_Click(); });
    connect(SetModeButton, &QPushButton::clicked, this, [this] { logic_->SetModeButton_Click(); });
    connect(btnDeviceStart, &QPushButton::clicked, this, [this] { logic_->btnDeviceStart_Click(); });
    connect(btnDeviceStop, &QPushButton::clicked, this, [this] { logic_->btnDeviceStop_Click(); });
    // The device is captured by reference, so it must outlive the dialog. With no ShowPortSettings
    // hook the button does nothing.
    connect(Command1, &QPushButton::clicked, this, [&device] {
        if (device.ShowPortSettings) device.ShowPortSettings();
    });
    // Close goes through reject(), which refuses while busy.
    connect(Command3, &QPushButton::clicked, this, &frmDeviceUtilities::reject);
    auto take = [this] { TakeControls(); };
    // Any keystroke or radio change copies all fields into Controls, not only the one that
    // changed.
    for (QLineEdit* box : {txtNewPass, txtConfirmPass, txtOldPass}) connect(box, &QLineEdit::textChanged, this, take);
    for (QRadioButton* o : {OptAuto, optOn, optOff}) connect(o, &QRadioButton::toggled, this, take);

    // Load.
    ApplyLanguage(this);
    // The design size is 6495 by 4725 twips before the screen and DPI fitting.
    setFixedSize(qRound(6495 / kTwipsPerPixel), qRound(4725 / kTwipsPerPixel));
    // Model indexes 2 and 3 take this branch; 0 and 1 keep the three-column layout.
    if (modelIndex == 2 || modelIndex == 3) {
        // The LED models have no backlight: the run/stop group takes its column.
        for (QWidget* w : std::initializer_list<QWidget*>{OptAuto, optOn, optOff, SetModeButton, Label6, deviceRule_})
            w->hide();
        // Label6 is hidden but keeps its position, so its x still marks the backlight column's
        // left edge.
        Label1->move(Label6->x(), Label1->y());
        btnDeviceStart->move(SetModeButton->x(), btnDeviceStart->y());
        btnDeviceStop->move(SetModeButton->x(), btnDeviceStop->y());
    }
    ShowControls();
    FitControlsToScreen(this);
    FitControlsToDpi(this);
    // The width is recomputed after fitting, as the right edge of the stop button plus a 600-twip
    // margin. For the LED models the run/stop column has moved left, so the dialog comes out
    // narrower.
    setFixedWidth(btnDeviceStop->x() + btnDeviceStop->width() + qRound(600 / kTwipsPerPixel));
    if (QScreen* screen = QGuiApplication::primaryScreen()) move(screen->availableGeometry().center() - rect().center());
}

frmDeviceUtilities::~frmDeviceUtilities() = default;

void frmDeviceUtilities::TakeControls() {
    // Does nothing while ShowControls or reject is writing the boxes, or before the logic exists.
    if (filling_ || !logic_) return;
    UtilitiesControls& c = logic_->Controls;
    c.NewPass = txtNewPass->text().toStdString();
    c.ConfirmPass = txtConfirmPass->text().toStdString();
    c.OldPass = txtOldPass->text().toStdString();
    // With no radio checked, Backlight becomes kBacklightNone instead of one of 0, 1 or 2.
    c.Backlight = OptAuto->isChecked() ? 0 : optOn->isChecked() ? 1 : optOff->isChecked() ? 2 : kBacklightNone;
}

void frmDeviceUtilities::ShowControls() {
    const UtilitiesControls& c = logic_->Controls;
    // Setting text and checking radios fires textChanged and toggled. filling_ makes TakeControls
    // ignore those signals.
    filling_ = true;
    txtNewPass->setText(QString::fromStdString(c.NewPass));
    txtConfirmPass->setText(QString::fromStdString(c.ConfirmPass));
    txtOldPass->setText(QString::fromStdString(c.OldPass));
    // A Backlight outside 0 to 2 leaves the radios as they are.
    if (c.Backlight == 0) OptAuto->setChecked(true);
    if (c.Backlight == 1) optOn->setChecked(true);
    if (c.Backlight == 2) optOff->setChecked(true);
    filling_ = false;
    SetPasswordButton->setVisible(!c.EntryShown);
    RemovePassswordButton->setVisible(!c.EntryShown);
    OKPasswordButton->setVisible(c.EntryShown);
    CancelPasswordButton->setVisible(c.EntryShown);
    for (QWidget* w : std::initializer_list<QWidget*>{lblNewPassword, txtNewPass, lblConfirmPassword, txtConfirmPass})
        w->setVisible(c.EntryShown && c.NewBoxesShown);
    lblOldPassword->setVisible(c.EntryShown && c.OldBoxShown);
    txtOldPass->setVisible(c.EntryShown && c.OldBoxShown);
    // While password entry is shown, the backlight and run/stop controls are disabled so only the
    // entry can be completed.
    for (QWidget* w : std::initializer_list<QWidget*>{OptAuto, optOff, optOn, SetModeButton, btnDeviceStart, btnDeviceStop})
        w->setEnabled(!c.EntryShown);
}

void frmDeviceUtilities::SetUtilityControlsEnabled(bool enable, bool passwordEntryActive) {
    for (QWidget* w : std::initializer_list<QWidget*>{txtNewPass, txtConfirmPass, txtOldPass, SetPasswordButton,
                                                      RemovePassswordButton, OKPasswordButton, CancelPasswordButton,
                                                      Command3, Command1})
        w->setEnabled(enable);
    // passwordEntryActive keeps the backlight and run/stop controls disabled even when enable is
    // true.
    for (QWidget* w : std::initializer_list<QWidget*>{SetModeButton, OptAuto, optOff, optOn, btnDeviceStart, btnDeviceStop})
        w->setEnabled(enable && !passwordEntryActive);
}

void frmDeviceUtilities::SetDialogEnabled(bool enable) { setEnabled(enable); }

void frmDeviceUtilities::FocusBox(PasswordBox box, bool selectAll) {
    // Any value other than New or Confirm selects the old-password box.
    QLineEdit* e = box == PasswordBox::New ? txtNewPass : box == PasswordBox::Confirm ? txtConfirmPass : txtOldPass;
    e->setFocus();
    if (selectAll) e->selectAll();
}

void frmDeviceUtilities::closeEvent(QCloseEvent* event) {
    // The same guard as reject(). While it holds, the close box is ignored and the dialog stays
    // open.
    if (logic_->Busy() || !Command3->isEnabled()) {
        event->ignore();
        return;
    }
    logic_->Command3_Click();
    QDialog::closeEvent(event);
}

void frmDeviceUtilities::reject() {
    if (logic_->Busy() || !Command3->isEnabled()) return;
    logic_->Command3_Click();
    // The boxes are cleared under filling_, so the blank text is not copied back into Controls.
    filling_ = true;
    txtNewPass->clear();
    txtConfirmPass->clear();
    txtOldPass->clear();
    filling_ = false;
    QDialog::reject();
}

}  // namespace taleron
