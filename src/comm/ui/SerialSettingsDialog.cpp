/*
 * Builds and runs the Comm Port Settings dialog, which edits the program-wide settings returned by
 * Comm(). The constructor closes the link, copies Comm() into saved_, fills the framing lists and
 * lists only the COM ports the scan found usable; showEvent then selects USB or the configured
 * port. OK copies the controls into Comm() and writes Config.ini, while Cancel and Escape put
 * saved_ back. On the LED models, Read and Write Parameters open the port at 9600,n,8,1, exchange
 * the link settings with the device and, on success, make the result the new saved_. While an
 * exchange runs, exchanging_ keeps the dialog from closing.
 */
#include "comm/ui/SerialSettingsDialog.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <algorithm>

#include "platform/BusyPointer.h"
#include "frame/LanguageUi.h"
#include "frame/Twips.h"
#include "frame/WindowFrames.h"
#include "base/Messages.h"
#include "base/StringTable.h"
#include "comm/ClockRegisters.h"
#include "comm/CommSettings.h"
#include "comm/ConfigIni.h"
#include "comm/ConnectionProbe.h"
#include "comm/ModbusLink.h"
#include "comm/PortCheck.h"
#include "document/ProgramModel.h"

namespace taleron {
namespace {

// Shown by OK and by Write Parameters when ModbusIdUsable rejects the typed ID.
constexpr const char* kModbusIdRange = "Modbus ID should be within 1 to 247";

void Inform(const std::string& text, MsgIcon icon) { ShowMessage(text, MsgButtons::OK, icon, kAppTitle); }

// The devices of some ports, for a message ("/dev/ttyS0, /dev/ttyUSB0").
std::string DeviceList(const std::vector<SerialPortScan::Port>& ports) {
    std::string list;
    for (const auto& p : ports) {
        if (!list.empty()) list += ", ";
        // A port found without a device name is shown by its COM number alone, through the same
        // text the port list uses.
        list += p.device.empty() ? SerialPortListText(p.number, "") : p.device;
    }
    return list;
}

}  // namespace

ser_setting_form::ser_setting_form(QWidget* parent, SerialPort& port) : QDialog(parent), port_(port) {
    setObjectName("ser_setting_form");
    SetFixedDialogFrame(this);
    SetTextId(this, 4096);
    setProperty("helpContext", 290);
    // A first size that assumes the radio texts fit in 5100 twips; it is set again once their
    // widest text is known.
    setFixedSize(qRound(5700 / kTwipsPerPixel), qRound(5160 / kTwipsPerPixel));

    Frame = new QGroupBox(this);
    PlaceTwips(Frame, 120, 60, 5460, 4320);
    Label2 = new QLabel(Frame);
    SetTextId(Label2, 4289);
    PlaceTwips(Label2, 120, 180, 5220, 285);
    optUSB = new QRadioButton(Frame);
    optUSB->setObjectName("optUSB");
    SetTextId(optUSB, 4290);
    PlaceTwips(optUSB, 240, 540, 5100, 285);
    optUART = new QRadioButton(Frame);
    optUART->setObjectName("optUART");
    SetTextId(optUART, 4292);
    PlaceTwips(optUART, 240, 900, 5100, 285);
    // Only a starting state; showEvent picks USB or the serial radio from the stored port number.
    optUART->setChecked(true);
    // The two radio texts are long: the dialog is as much wider as the longest
    // of them needs in the three languages, in every language alike.
    const double radioWidth = std::max({5100.0, WidestTextTwips(optUSB, 4290), WidestTextTwips(optUART, 4292)});
    // Example: if the widest radio text needs 5400 twips, wider is 300, the dialog becomes 6000
    // twips wide, the frame 5760, the parameter buttons move 300 to the right and OK and Cancel
    // move 150, staying centred.
    const double wider = radioWidth - 5100;
    setFixedSize(qRound((5700 + wider) / kTwipsPerPixel), qRound(5160 / kTwipsPerPixel));
    PlaceTwips(Frame, 120, 60, 5460 + wider, 4320);
    PlaceTwips(Label2, 120, 180, 5220 + wider, 285);
    PlaceTwips(optUSB, 240, 540, radioWidth, 285);
    PlaceTwips(optUART, 240, 900, radioWidth, 285);
    cmbCommPort = new QComboBox(Frame);
    cmbCommPort->setObjectName("cmbCommPort");
    PlaceTwips(cmbCommPort, 600, 1260, 3600, 315);  // wide enough for "COM 33 - /dev/ttyUSB0"

    Label5 = new QLabel("Communication Parameters ", Frame);
    QFont bold = Label5->font();
    bold.setBold(true);
    Label5->setFont(bold);
    PlaceTwips(Label5, 120, 1740, 3600, 285);
    // Each label of the parameter column sits at x 360 inside the frame; a textId of 0 keeps the
    // literal text, any other id is applied through SetTextId.
    auto row = [&](const QString& text, int textId, double y) {
        auto* label = new QLabel(text, Frame);
        if (textId) SetTextId(label, textId);
        PlaceTwips(label, 360, y, 1800, 285);
        return label;
    };
    Label1 = row(QString(), 4293, 2160);
    txtModbusID = new QLineEdit(Frame);
    txtModbusID->setObjectName("txtModbusID");
    txtModbusID->setMaxLength(3);
    // Up to three digits, and the field may be left empty; toInt then gives 0, which OK and Write
    // Parameters pass to ModbusIdUsable like any other value.
    txtModbusID->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]{0,3}"), txtModbusID));
    PlaceTwips(txtModbusID, 2280, 2130, 1200, 315);
    row("Baud Rate", 0, 2580);
    CmbBaud = new QComboBox(Frame);
    // The item order matters: BaudIndex, ParityIndex and StopBitIndex are positions in these three
    // lists, and the text of the selected item is stored beside each index.
    CmbBaud->addItems({"9600", "4800", "2400", "1200"});
    PlaceTwips(CmbBaud, 2280, 2550, 1200, 315);
    row("Parity", 0, 3000);
    cmbParity = new QComboBox(Frame);
    cmbParity->addItems({"NONE", "EVEN", "ODD"});
    PlaceTwips(cmbParity, 2280, 2970, 1200, 315);
    row("Stop Bits", 0, 3420);
    cmbStop = new QComboBox(Frame);
    cmbStop->addItems({"1", "2"});
    PlaceTwips(cmbStop, 2280, 3390, 1200, 315);
    btnReadPara = new QPushButton("Read Parameters", Frame);
    // Moved right by the extra width so both parameter buttons stay at the frame's right edge.
    PlaceTwips(btnReadPara, 3720 + wider, 2550, 1620, 405);
    btnWritePara = new QPushButton("Write Parameters", Frame);
    PlaceTwips(btnWritePara, 3720 + wider, 3030, 1620, 405);

    Command1 = new QPushButton(this);
    Command1->setObjectName("Command1");
    SetTextId(Command1, 4084);
    PlaceTwips(Command1, 1560 + wider / 2, 4560, 1215, 405);
    CancelButton = new QPushButton(this);
    CancelButton->setObjectName("CancelButton");
    SetTextId(CancelButton, 4085);
    PlaceTwips(CancelButton, 2940 + wider / 2, 4560, 1215, 405);
    CancelButton->setDefault(true);  // Enter closes without saving

    connect(Command1, &QPushButton::clicked, this, &ser_setting_form::Command1_Click);
    connect(CancelButton, &QPushButton::clicked, this, &ser_setting_form::reject);
    connect(btnReadPara, &QPushButton::clicked, this, &ser_setting_form::btnReadPara_Click);
    connect(btnWritePara, &QPushButton::clicked, this, &ser_setting_form::btnWritePara_Click);
    // Also runs when USB is switched off: the port list reappears with its first entry chosen if
    // none is, and OK is enabled again after showEvent disabled it for a missing USB cable.
    connect(optUSB, &QRadioButton::toggled, this, [this](bool on) {
        cmbCommPort->setVisible(!on);
        if (!on && cmbCommPort->count() > 0 && cmbCommPort->currentIndex() < 0) cmbCommPort->setCurrentIndex(0);
        Command1->setEnabled(true);
    });

    // Load: the language, the link closed, the framing lists, the port scan.
    ApplyLanguage(this);
    // The exchanges below open the port themselves and close it again, so the link stays closed
    // while the dialog is open.
    CloseCommPort();
    auto& comm = Comm();
    // The snapshot that Cancel restores.
    saved_ = comm;
    // A stored index past the end of its list falls back to the first item.
    CmbBaud->setCurrentIndex(comm.BaudIndex < 4 ? comm.BaudIndex : 0);
    cmbParity->setCurrentIndex(comm.ParityIndex < 3 ? comm.ParityIndex : 0);
    cmbStop->setCurrentIndex(comm.StopBitIndex < 2 ? comm.StopBitIndex : 0);
    const SerialPortScan scan = ScanSerialPorts(port_, comm.Applied);
    for (const auto& p : scan.usable)
        cmbCommPort->addItem(QString::fromStdString(SerialPortListText(p.number, p.device)), p.number);
    // Ports this user may not open are not listed: say why when that leaves
    // no port (naming them all), or hides the configured one.
    for (const auto& p : scan.denied)
        if (p.number == (comm.CommPortNo & 0x7FFF)) accessNote_ = SerialAccessDeniedText(DeviceList({p}));
    // When no port at all can be listed, the note names every denied port and replaces the note
    // about the configured one.
    if (scan.usable.empty() && !scan.denied.empty()) accessNote_ = SerialAccessDeniedText(DeviceList(scan.denied));
    // Nothing is selected until showEvent chooses the configured port.
    cmbCommPort->setCurrentIndex(-1);
    FitControlsToScreen(this);
    FitControlsToDpi(this);
    const bool led = Program().ModelIndex == 2 || Program().ModelIndex == 3;
    // The LED models read and write the link settings of the device.
    const bool exchange = led;
    btnReadPara->setVisible(exchange);
    btnWritePara->setVisible(exchange);
    // Without the two exchange buttons the dialog is shortened to the frame's bottom, a 40-pixel
    // gap (600 twips at 15 per pixel) and the OK button's height.
    if (!exchange) setFixedHeight(Frame->geometry().bottom() + 600 / 15 + Command1->height());
}

// Runs on every show, so the ID field and the port choice always start from the current Comm(),
// not from the last edit.
void ser_setting_form::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    auto& comm = Comm();
    txtModbusID->setText(QString::number(comm.ModbusId));
    // A negative port number stands for the USB cable.
    if (comm.CommPortNo < 0) {
        optUSB->setChecked(true);
        optUSB->setFocus();
        if (CountUsbBridges() == 0) {
            Inform("The USB cable is not connected. Please connect it and try again.", MsgIcon::Exclamation);
            // Switching to the serial radio enables OK again, through the toggled handler.
            Command1->setEnabled(false);
        }
        return;
    }
    optUART->setChecked(true);
    cmbCommPort->setVisible(true);
    if (cmbCommPort->count() > 0 && cmbCommPort->currentIndex() < 0) cmbCommPort->setCurrentIndex(0);
    optUART->setFocus();
    if (cmbCommPort->count() == 0) {
        cmbCommPort->setEnabled(false);
        Command1->setEnabled(false);
        // Text 4223 is said when no port was found at all; the access note when ports exist that
        // this user may not open.
        Inform(accessNote_.empty() ? ResText(4223) : accessNote_, MsgIcon::Exclamation);
        return;
    }
    // The configured port, or the last one found.
    for (int i = 0; i < cmbCommPort->count(); ++i) {
        cmbCommPort->setCurrentIndex(i);
        if (cmbCommPort->itemData(i).toInt() == (comm.CommPortNo & 0x7FFF)) break;
    }
    // Ports are listed but the configured one, or some other, was denied.
    if (!accessNote_.empty()) Inform(accessNote_, MsgIcon::Exclamation);
}

void ser_setting_form::Command1_Click() {
    const int id = txtModbusID->text().toInt();
    if (!ModbusIdUsable(id)) {
        Inform(kModbusIdRange, MsgIcon::Information);
        txtModbusID->setFocus();
        return;
    }
    auto& comm = Comm();
    // USB is stored as -32768; a serial choice with no port selected stores 0.
    comm.CommPortNo = optUSB->isChecked() ? int16_t(-32768)
                      : cmbCommPort->currentIndex() >= 0 ? static_cast<int16_t>(cmbCommPort->currentData().toInt())
                                                         : int16_t(0);
    comm.ModbusId = static_cast<uint8_t>(id);
    comm.BaudIndex = static_cast<uint8_t>(CmbBaud->currentIndex());
    comm.ParityIndex = static_cast<uint8_t>(cmbParity->currentIndex());
    comm.StopBitIndex = static_cast<uint8_t>(cmbStop->currentIndex());
    comm.BaudText = CmbBaud->currentText().toStdString();
    comm.ParityText = cmbParity->currentText().toStdString();
    comm.StopBitText = cmbStop->currentText().toStdString();
    // Config.ini is written before accept(), and reject() is not called, so saved_ is not put
    // back.
    WriteConfigIni();
    accept();
}

void ser_setting_form::SetDialogEnabled(bool enabled) {
    // While disabled, exchanging_ makes reject() and closeEvent() ignore every way of closing;
    // disabling Frame also disables every control inside it, the exchange buttons included.
    exchanging_ = !enabled;
    Command1->setEnabled(enabled);
    CancelButton->setEnabled(enabled);
    Frame->setEnabled(enabled);
}

// Puts the port choice into Comm() for an exchange; returns false with a message when the serial
// radio has no port selected (4289 if ports exist, 4223 if none). A change left here after a
// failed exchange is undone by Cancel through saved_.
bool ser_setting_form::PortFromDialog() {
    auto& comm = Comm();
    if (optUSB->isChecked()) {
        comm.CommPortNo = int16_t(-32768);
        return true;
    }
    if (cmbCommPort->currentIndex() < 0) {
        Inform(ResText(cmbCommPort->count() > 0 ? 4289 : 4223), MsgIcon::Exclamation);
        return false;
    }
    comm.CommPortNo = static_cast<int16_t>(cmbCommPort->currentData().toInt());
    return true;
}

void ser_setting_form::ShowLinkValues() {
    auto& comm = Comm();
    txtModbusID->setText(QString::number(comm.ModbusId));
    // An index out of range leaves its list unchanged, and the texts are read back from the lists
    // so they always match what is shown.
    if (comm.BaudIndex < 4) CmbBaud->setCurrentIndex(comm.BaudIndex);
    if (comm.ParityIndex < 3) cmbParity->setCurrentIndex(comm.ParityIndex);
    if (comm.StopBitIndex < 2) cmbStop->setCurrentIndex(comm.StopBitIndex);
    comm.BaudText = CmbBaud->currentText().toStdString();
    comm.ParityText = cmbParity->currentText().toStdString();
    comm.StopBitText = cmbStop->currentText().toStdString();
}

// Read or Write Parameters succeeded: the settings now agree with the
// device's, so the serial line is set to match them (the exchange itself ran
// at 9600,n,8,1) and Cancel keeps them, Config.ini included; so does OK when
// Config.ini cannot be written.
void ser_setting_form::KeepExchangedSettings() {
    ApplyCommSettings(Comm());
    saved_ = Comm();
    exchanged_ = true;
}

void ser_setting_form::btnReadPara_Click() {
    // Nothing was disabled yet, so this only leaves the dialog as it was.
    if (!PortFromDialog() || !CheckCommPort()) {
        SetDialogEnabled(true);
        return;
    }
    SetDialogEnabled(false);
    SetApplicationBusy(true);
    // Resets the applied line settings to their defaults for the exchange, whatever the dialog
    // shows.
    Comm().Applied = SerialLineSettings{};  // 9600,n,8,1 for the exchange
    // Only a completed read updates the controls and saved_; on any failure the dialog keeps its
    // values.
    if (OpenCommPort() && ReadLinkSettings() == kLinkSettingsDone) {
        ShowLinkValues();
        KeepExchangedSettings();
        Inform(ResText(4306), MsgIcon::Information);
    }
    // Runs on success and failure alike, so the port never stays open after an exchange.
    CloseCommPort();
    SetDialogEnabled(true);
    SetApplicationBusy(false);
}

void ser_setting_form::btnWritePara_Click() {
    const int id = txtModbusID->text().toInt();
    if (!ModbusIdUsable(id)) {
        Inform(kModbusIdRange, MsgIcon::Information);
        txtModbusID->setFocus();
        return;
    }
    if (!PortFromDialog() || !CheckCommPort()) {
        SetDialogEnabled(true);
        return;
    }
    // Read before the dialog is disabled; the same indices are sent to the device and kept on
    // success.
    const int baud = CmbBaud->currentIndex(), parity = cmbParity->currentIndex(), stop = cmbStop->currentIndex();
    SetDialogEnabled(false);
    SetApplicationBusy(true);
    Comm().Applied = SerialLineSettings{};
    if (OpenCommPort() && WriteLinkSettings(static_cast<uint8_t>(id), static_cast<uint8_t>(baud), static_cast<uint8_t>(parity),
                                             static_cast<uint8_t>(stop)) == kLinkSettingsDone) {
        // Comm() takes the written values only after the device accepted them.
        auto& comm = Comm();
        comm.ModbusId = static_cast<uint8_t>(id);
        comm.BaudIndex = static_cast<uint8_t>(baud);
        comm.ParityIndex = static_cast<uint8_t>(parity);
        comm.StopBitIndex = static_cast<uint8_t>(stop);
        ShowLinkValues();
        KeepExchangedSettings();
        Inform(ResText(4298), MsgIcon::Information);
    }
    CloseCommPort();
    SetDialogEnabled(true);
    SetApplicationBusy(false);
}

void ser_setting_form::closeEvent(QCloseEvent* event) {
    // A close during an exchange is refused.
    if (exchanging_) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void ser_setting_form::reject() {
    if (exchanging_) return;
    // Also runs for the close box, since QDialog's close handling calls reject().
    Comm() = saved_;
    // The device keeps what was exchanged whichever button closes the dialog;
    // the next start of the program must find it there.
    if (exchanged_) WriteConfigIni();
    QDialog::reject();
}

void ShowSerialSettings(QWidget* parent) {
    // A new modal dialog on each call, scanning the ports of the program-wide device link.
    ser_setting_form dialog(parent, DeviceLink().Port());
    dialog.exec();
}

bool CheckCommPort() {
    // Delegates to the overload that checks Comm() against the device link's port, handing it a
    // callback that opens this dialog over the active window.
    return CheckCommPort(Comm(), DeviceLink().Port(), [] { ShowSerialSettings(QApplication::activeWindow()); });
}

}  // namespace taleron
