// The Comm Port Settings dialog as the user meets it: the Modbus ID it opens
// with, the ports it lists (with their Linux devices) and what it stores in
// Config.ini, and a serial device this user is not allowed to open.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <fstream>
#include <sstream>
#include <sys/fsuid.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/Language.h"
#include "comm/ConfigIni.h"
#include "comm/PortCheck.h"
#include "comm/SomePorts.h"
#include "comm/ui/SerialSettingsDialog.h"
#include "document/ProgramModel.h"
#include "peers/PtyPair.h"
#include "platform/QtSerialPort.h"
#include "support/FakeMessages.h"

namespace taleron {
namespace {

using testing::FakeMessages;
using testing::PtyPair;
using testing::SerialPortOverride;
using testing::SomePorts;

std::string ConfigIniFile() {
    std::ifstream in(ConfigIniPath(), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

QStringList Items(const QComboBox* box) {
    QStringList items;
    for (int i = 0; i < box->count(); ++i) items << box->itemText(i);
    return items;
}

void Grab(QWidget& w, const QString& name) {
    const QString dir = qEnvironmentVariable("TALERON_SCREENSHOT_DIR");
    if (!dir.isEmpty()) w.grab().save(QDir(dir).filePath(name));
}

class PortSettingsDialog : public ::testing::Test {
protected:
    PortSettingsDialog() : savedComm(Comm()), savedModel(Program().ModelIndex) {
        Comm() = CommSettings{};
        Comm().ModbusId = 254;  // the default until Config.ini names another
        Comm().CommPortNo = 34;
        Comm().BaudText = "9600";
        Comm().ParityText = "NONE";
        Comm().StopBitText = "1";
        Program().ModelIndex = 1;
        ports.present = {1, 34, 66, 200};
        for (int n : ports.present) ports.names[n] = SerialDevicePath(n);  // as the system names them
    }
    ~PortSettingsDialog() override {
        Comm() = savedComm;
        Program().ModelIndex = savedModel;
        Language().LanguageOffset = 0;
    }

    CommSettings savedComm;
    int16_t savedModel;
    FakeMessages messages;
    SomePorts ports;
};

TEST_F(PortSettingsDialog, OkKeepsTheIdItOpenedWithAndTheFactoryId) {
    {
        ser_setting_form dialog(nullptr, ports);
        dialog.show();
        EXPECT_EQ(dialog.txtModbusID->text(), "254");
        dialog.Command1->click();
        EXPECT_TRUE(messages.shown.empty()) << messages.shown[0].text;
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_FALSE(dialog.isVisible());
    }
    EXPECT_EQ(Comm().ModbusId, 254);
    EXPECT_NE(ConfigIniFile().find("\r\nModbusID:= 254\r\n"), std::string::npos);

    // Typed values: the usual range and the factory identity pass, others stay refused.
    const std::pair<const char*, bool> typed[] = {{"1", true},    {"247", true}, {"254", true}, {"0", false},
                                                  {"", false},    {"248", false}, {"253", false}, {"255", false}};
    for (const auto& [text, accepted] : typed) {
        Comm().ModbusId = 7;
        messages.shown.clear();
        ser_setting_form dialog(nullptr, ports);
        dialog.show();
        dialog.txtModbusID->setText(text);
        dialog.Command1->click();
        EXPECT_EQ(dialog.isVisible(), !accepted) << text;
        if (accepted) {
            EXPECT_TRUE(messages.shown.empty()) << text;
            EXPECT_EQ(Comm().ModbusId, QString(text).toInt()) << text;
        } else {
            ASSERT_EQ(messages.shown.size(), 1u) << text;
            EXPECT_EQ(messages.shown[0].text, "Modbus ID should be within 1 to 247");
            EXPECT_EQ(Comm().ModbusId, 7) << text;
        }
    }
}

TEST_F(PortSettingsDialog, PortsAreListedWithTheirDevicesAndStoredByNumber) {
    SerialPortOverride none("");
    ser_setting_form dialog(nullptr, ports);
    dialog.show();
    // COM 200 maps to no device: it keeps its bare name.
    EXPECT_EQ(Items(dialog.cmbCommPort),
              QStringList({"COM 1 - /dev/ttyS0", "COM 34 - /dev/ttyUSB1", "COM 66 - /dev/ttyACM1", "COM 200"}));
    EXPECT_EQ(dialog.cmbCommPort->currentText(), "COM 34 - /dev/ttyUSB1");  // the configured port
    for (int offset : {0, 900, 1800}) {
        Language().LanguageOffset = static_cast<int16_t>(offset);
        ser_setting_form shown(nullptr, ports);
        shown.show();
        Grab(shown, QString("port-settings-%1.png").arg(offset));
    }

    dialog.cmbCommPort->setCurrentIndex(2);
    dialog.Command1->click();
    EXPECT_EQ(Comm().CommPortNo, 66);
    EXPECT_NE(ConfigIniFile().find("\r\nPort:= 66\r\n"), std::string::npos);
}

TEST_F(PortSettingsDialog, PseudoTerminalIsListedOnceWithItsDevice) {
    PtyPair pty;
    ASSERT_TRUE(pty.Ok());
    SerialPortOverride over(pty.slavePath);
    QtSerialPort port;
    ser_setting_form dialog(nullptr, port);
    dialog.show();
    // Every COM number leads to the one device: it is offered once.
    EXPECT_EQ(Items(dialog.cmbCommPort), QStringList({QString::fromStdString("COM 1 - " + pty.slavePath)}));
    EXPECT_TRUE(messages.shown.empty());
}

// Makes a device node one this test may not open: mode 000 and, when the tests
// run as root (whom file modes do not stop), the thread's file-system identity
// that of an unprivileged user, as for a user outside the group "dialout".
class DeviceOutOfReach {
public:
    explicit DeviceOutOfReach(const std::string& path) : path_(path) {
        ::chmod(path.c_str(), 0);
        if (::geteuid() == 0) {
            previous_ = ::setfsuid(kNobody);
            switched_ = ::setfsuid(kNobody) == kNobody;
        }
    }
    ~DeviceOutOfReach() {
        if (switched_) ::setfsuid(static_cast<uid_t>(previous_));
        ::chmod(path_.c_str(), 0600);
    }
    bool Works() const { return ::geteuid() != 0 || switched_; }

private:
    static constexpr uid_t kNobody = 65534;
    std::string path_;
    int previous_ = 0;
    bool switched_ = false;
};

TEST_F(PortSettingsDialog, DeviceThisUserMayNotOpen) {
    PtyPair pty;
    ASSERT_TRUE(pty.Ok());
    SerialPortOverride over(pty.slavePath);
    QtSerialPort port;
    std::string error;
    Comm().CommPortNo = 1;
    {
        DeviceOutOfReach denied(pty.slavePath);
        if (!denied.Works()) GTEST_SKIP() << "running as root without the right to change the file-system user id";
        EXPECT_FALSE(port.Open(1, SerialLineSettings{}, error));
        EXPECT_TRUE(port.AccessDenied());

        // The gate of every device operation.
        EXPECT_FALSE(CheckCommPort(Comm(), port, nullptr));
        // The dialog lists nothing and says why.
        ser_setting_form dialog(nullptr, port);
        dialog.show();
        EXPECT_EQ(dialog.cmbCommPort->count(), 0);
        EXPECT_FALSE(dialog.Command1->isEnabled());
    }
    EXPECT_EQ(error, SerialAccessDeniedText(pty.slavePath));
    for (const std::string& part : {pty.slavePath, std::string("dialout")})
        EXPECT_NE(error.find(part), std::string::npos) << error;
    ASSERT_EQ(messages.shown.size(), 2u);
    EXPECT_EQ(messages.shown[0].text, error);
    EXPECT_EQ(messages.shown[0].icon, MsgIcon::Critical);
    EXPECT_EQ(messages.shown[1].text, error);

    // Allowed again: the same device opens and is listed.
    EXPECT_TRUE(port.Open(1, SerialLineSettings{}, error));
    EXPECT_FALSE(port.AccessDenied());
    port.Close();
}

}  // namespace
}  // namespace taleron
