// The Comm Port Settings dialog's exchange of the device's own link settings
// (LED models) over the program-wide link: what the dialog shows after Read
// Parameters, what it refuses, and what Cancel leaves behind.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <filesystem>

#include "base/StringTable.h"
#include "comm/ClockRegisters.h"
#include "comm/ConfigIni.h"
#include "comm/ConnectionProbe.h"
#include "comm/ui/SerialSettingsDialog.h"
#include "document/ProgramModel.h"
#include "peers/SimulatedRegisters.h"
#include "support/FakeMessages.h"
#include "support/FakeSerialLine.h"
#include "support/LinkFixtures.h"

namespace taleron {
namespace {

using testing::Chunk;
using testing::FakeMessages;
using testing::FakeSerialLine;
using testing::SimulatedRegisters;
using testing::SimulatedRelay;

class SerialSettingsDialogTest : public ::testing::Test {
protected:
    SerialSettingsDialogTest() : savedComm(Comm()), savedModel(Program().ModelIndex) {
        line.Device = [this](const Frame& req) {
            std::vector<Chunk> out;
            if (auto r = registers.Handle(req)) out.push_back({5, *r});
            return out;
        };
        CommSettings& c = Comm();
        c.CommPortNo = 3;
        c.ModbusId = 17;
        c.BaudIndex = 1;
        c.BaudText = "4800";
        c.ParityIndex = 2;
        c.ParityText = "ODD";
        c.StopBitIndex = 1;
        c.StopBitText = "2";
        ApplyCommSettings(c);
        InstallDeviceLink(&line, &line);
        Program().ModelIndex = 2;
        before = Comm();
    }
    ~SerialSettingsDialogTest() override {
        InstallDeviceLink(nullptr, nullptr);
        Comm() = savedComm;
        Program().ModelIndex = savedModel;
    }
    void DeviceHolds(uint16_t id, uint16_t baud, uint16_t parity, uint16_t stop) {
        registers.regs[1000] = id;
        registers.regs[1001] = baud;
        registers.regs[1002] = parity;
        registers.regs[1003] = stop;
    }
    static bool SameSettings(const CommSettings& a, const CommSettings& b) {
        return a.CommPortNo == b.CommPortNo && a.ModbusId == b.ModbusId && a.BaudIndex == b.BaudIndex &&
               a.BaudText == b.BaudText && a.ParityIndex == b.ParityIndex && a.ParityText == b.ParityText &&
               a.StopBitIndex == b.StopBitIndex && a.StopBitText == b.StopBitText &&
               a.Applied.SettingsText == b.Applied.SettingsText;
    }

    CommSettings savedComm;
    int16_t savedModel;
    FakeMessages messages;
    FakeSerialLine line;
    SimulatedRegisters registers;
    CommSettings before;
};

TEST_F(SerialSettingsDialogTest, ReadParametersShownAndKeptByCancel) {
    ser_setting_form dialog(nullptr, line);
    dialog.show();
    ASSERT_TRUE(dialog.btnReadPara->isVisible());
    DeviceHolds(254, 2, 1, 0);  // the device's default ID is taken
    dialog.btnReadPara->click();
    EXPECT_EQ(dialog.txtModbusID->text(), "254");
    EXPECT_EQ(dialog.CmbBaud->currentText(), "2400");
    EXPECT_EQ(dialog.cmbParity->currentText(), "EVEN");
    EXPECT_EQ(dialog.cmbStop->currentText(), "1");
    EXPECT_EQ(Comm().ModbusId, 254);
    EXPECT_EQ(messages.shown.back().text, ResText(4306));

    dialog.CancelButton->click();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(Comm().ModbusId, 254);
    EXPECT_EQ(Comm().CommPortNo, 3);
    EXPECT_EQ(Comm().Applied.SettingsText, "2400,E,8,1");
}

TEST_F(SerialSettingsDialogTest, FactoryIdReadFromTheDeviceIsWrittenBack) {
    ser_setting_form dialog(nullptr, line);
    dialog.show();
    DeviceHolds(254, 2, 1, 0);
    dialog.btnReadPara->click();
    ASSERT_EQ(dialog.txtModbusID->text(), "254");
    // The user changes the baud rate and writes the settings back, ID and all.
    dialog.CmbBaud->setCurrentIndex(3);
    messages.shown.clear();
    registers.log.clear();
    dialog.btnWritePara->click();
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, ResText(4298));
    ASSERT_EQ(registers.log.size(), 1u);
    const Frame& request = registers.log[0];
    ASSERT_EQ(request.size(), 17u);
    EXPECT_EQ(Frame(request.begin(), request.end() - 2),
              (Frame{1, 16, 0x03, 0xE8, 0, 4, 8, 0, 254, 0, 3, 0, 1, 0, 0}));
    EXPECT_EQ(registers.regs[1000], 254);
    EXPECT_EQ(registers.regs[1001], 3);
    EXPECT_EQ(Comm().ModbusId, 254);
    EXPECT_EQ(Comm().BaudIndex, 3);
}

// OK after Write Parameters when Config.ini cannot be written (a full or
// read-only data folder): the user is told, and the serial line still agrees
// with what the device now holds.
TEST_F(SerialSettingsDialogTest, WrittenParametersHoldWhenConfigIniCannotBeWritten) {
    const std::string path = ConfigIniPath();
    std::filesystem::remove(path);
    ASSERT_TRUE(std::filesystem::create_directory(path));  // a folder where the file should be
    ser_setting_form dialog(nullptr, line);
    dialog.show();
    dialog.txtModbusID->setText("7");
    dialog.CmbBaud->setCurrentIndex(2);
    dialog.btnWritePara->click();
    ASSERT_EQ(messages.Texts(), std::vector<std::string>{ResText(4298)});
    dialog.Command1->click();
    std::filesystem::remove(path);
    EXPECT_EQ(messages.shown.size(), 2u);  // the write failure
    EXPECT_EQ(registers.regs[1000], 7);
    EXPECT_EQ(Comm().ModbusId, 7);
    // The next device operation opens the port at the device's new settings.
    ASSERT_TRUE(OpenCommPort());
    CloseCommPort();
    EXPECT_EQ(line.lastLine.BaudRate, 2400);
    EXPECT_EQ(line.lastLine.Parity, 'o');
    EXPECT_EQ(line.lastLine.StopBits, 2);
}

// The device keeps what Read or Write Parameters left whatever button closes
// the dialog, so Config.ini does too: the next start of the program finds the
// device at its settings. Without an exchange Cancel leaves the file alone.
TEST_F(SerialSettingsDialogTest, ExchangedSettingsAreInConfigIniAfterCancel) {
    const std::string path = ConfigIniPath();
    struct Case {
        const char* name;
        int exchange;  // 0 none, 1 Read Parameters, 2 Write Parameters (ID 7, 2400)
        bool escape;   // Escape closes the dialog; else Cancel
        int fileId;    // the Modbus ID the file then holds; 0: no file
        int fileBaud;
    } cases[] = {
        {"Write Parameters, then Cancel", 2, false, 7, 2},
        {"Read Parameters, then Escape", 1, true, 9, 3},
        {"no exchange, then Cancel", 0, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(path);
        Comm() = before;
        DeviceHolds(9, 3, 0, 0);
        {
            ser_setting_form dialog(nullptr, line);
            dialog.show();
            if (c.exchange == 2) {
                dialog.txtModbusID->setText("7");
                dialog.CmbBaud->setCurrentIndex(2);
                dialog.btnWritePara->click();
            } else if (c.exchange == 1) {
                dialog.btnReadPara->click();
            }
            dialog.txtModbusID->setText("33");  // typed after the exchange, never confirmed
            if (c.escape) QTest::keyClick(&dialog, Qt::Key_Escape);
            else dialog.CancelButton->click();
            EXPECT_FALSE(dialog.isVisible());
        }
        if (c.fileId == 0) {
            EXPECT_FALSE(std::filesystem::exists(path));
            continue;
        }
        CommSettings read;
        LanguageSettings lang;
        ReadConfigIni(read, lang, path);
        EXPECT_EQ(read.ModbusId, c.fileId);
        EXPECT_EQ(read.BaudIndex, c.fileBaud);
        EXPECT_EQ(read.CommPortNo, 3);
    }
    std::filesystem::remove(path);
}

TEST_F(SerialSettingsDialogTest, OutOfRangeValuesFromTheDeviceAreRefused) {
    struct Case {
        uint16_t id, parity, stop;
        int textId;
        const char* value;
    } cases[] = {{5, 3, 0, 4385, "3"}, {0, 0, 0, 4384, "0"}, {5, 0, 2, 4386, "2"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        ser_setting_form dialog(nullptr, line);
        dialog.show();
        messages.shown.clear();
        DeviceHolds(c.id, 0, c.parity, c.stop);
        dialog.btnReadPara->click();
        ASSERT_EQ(messages.shown.size(), 1u);
        ASSERT_FALSE(ResText(c.textId).empty());
        EXPECT_EQ(messages.shown[0].text, ResText(c.textId) + c.value + "\r\n\r\n" + ResText(4387));
        // Nothing taken: the dialog and the settings as they were.
        EXPECT_EQ(dialog.txtModbusID->text(), "17");
        EXPECT_EQ(dialog.cmbParity->currentText(), "ODD");
        EXPECT_EQ(Comm().ModbusId, 17);
        EXPECT_EQ(Comm().ParityIndex, 2);
        EXPECT_EQ(Comm().StopBitIndex, 1);
        dialog.CancelButton->click();
        EXPECT_TRUE(SameSettings(Comm(), before));
    }
}

// Through the real serial port against the simulated relay: after Read or
// Write Parameters the device and the PC agree, and closing the dialog with
// Cancel or Enter (Cancel is the default button) keeps it so; the next probe
// finds the device at once.
TEST(SerialSettingsDialogPty, CancelKeepsWhatReadOrWriteParametersLeft) {
    testing::PtyDeviceLink own;
    ASSERT_TRUE(own.pty.Ok());
    // Whatever way the test ends, the program-wide state as it was.
    struct Restore {
        CommSettings comm = Comm();
        int16_t model = Program().ModelIndex;
        ProbeServices probe = ConnectionProbeServices();
        ~Restore() {
            InstallDeviceLink(nullptr, nullptr);
            DeviceLink().ShowCommErrorDialog = nullptr;
            ConnectionProbeServices() = probe;
            Comm() = comm;
            Program().ModelIndex = model;
        }
    } restore;
    ConnectionProbeServices() = ProbeServices{};
    Program().ModelIndex = 3;
    InstallDeviceLink(&own.port, &own.clock);
    int errorDialogs = 0;
    DeviceLink().ShowCommErrorDialog = [&errorDialogs] {
        ++errorDialogs;
        Link().CancelRequested = true;
    };

    struct Case {
        const char* name;
        bool write;   // Write Parameters with ID 7, 4800 baud, odd parity, 2 stop bits; else Read Parameters
        bool enter;   // Enter closes the dialog; else Cancel
        uint8_t id;
        const char* line;
    } cases[] = {
        {"Write Parameters, then Cancel", true, false, 7, "4800,O,8,2"},
        {"Read Parameters, then Enter", false, true, 9, "2400,E,8,1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CommSettings& comm = Comm();
        comm.CommPortNo = 1;
        comm.ModbusId = 17;
        comm.BaudIndex = comm.ParityIndex = comm.StopBitIndex = 0;
        comm.BaudText = "9600", comm.ParityText = "NONE", comm.StopBitText = "1";
        ApplyCommSettings(comm);
        // The relay answers at the ID its link settings hold.
        own.device.With([](SimulatedRelay& r) {
            r.registers.regs[1000] = r.files.id = r.registers.id = 9;
            r.registers.regs[1001] = 2, r.registers.regs[1002] = 1, r.registers.regs[1003] = 0;
            r.files.log.clear();
            return 0;
        });
        own.messages.shown.clear();
        {
            ser_setting_form dialog(nullptr, own.port);
            dialog.show();
            if (c.write) {
                dialog.txtModbusID->setText("7");
                dialog.CmbBaud->setCurrentIndex(1);
                dialog.cmbParity->setCurrentIndex(2);
                dialog.cmbStop->setCurrentIndex(1);
                dialog.btnWritePara->click();
            } else {
                dialog.btnReadPara->click();
            }
            ASSERT_EQ(own.messages.Texts(), std::vector<std::string>{ResText(c.write ? 4298 : 4306)});
            if (c.enter) QTest::keyClick(&dialog, Qt::Key_Return);
            else dialog.CancelButton->click();
            EXPECT_FALSE(dialog.isVisible());
        }
        ASSERT_EQ(Comm().ModbusId, c.id);
        EXPECT_EQ(Comm().Applied.SettingsText, c.line);
        // The next device operation finds the device at its ID, first time.
        EXPECT_TRUE(CheckDeviceConnection());
        EXPECT_EQ(Comm().ModbusId, c.id);
        const Frame first = own.device.With([](SimulatedRelay& r) { return r.files.log.at(0); });
        EXPECT_EQ(first[0], c.id);
        EXPECT_EQ(errorDialogs, 0);
        EXPECT_EQ(own.messages.shown.size(), 1u);
    }
}

}  // namespace
}  // namespace taleron
