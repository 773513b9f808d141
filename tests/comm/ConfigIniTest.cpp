// Config.ini: the written file, reading it back, and the reader's rules for
// keys, values and failures.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

#include "base/FileIo.h"
#include "comm/ConfigIni.h"
#include "support/ChildProcess.h"
#include "support/FakeMessages.h"

namespace taleron {
namespace {

using testing::FakeMessages;

// Byte-exact output for SampleComm with LanguageSettings{900, 1}: every line ends in CRLF, each
// key is followed by ':= ' and its value, and the port is written as a signed 16-bit number.
const char kExpectedFile[] =
    "// Comments are written like this\r\n"
    "\r\n"
    "// This is a header do not delete this line\r\n"
    "[APPLICATION SETTINGS]\r\n"
    "\r\n"
    "// Language Dialog box option\r\n"
    "// 0 - If language dialog box is not shown at first run\r\n"
    "// 1 - If language dialog box is shown at first run\r\n"
    "LanguageDlg:= 1\r\n"
    "\r\n"
    "// Language Option\r\n"
    "// 0 - English\r\n"
    "// 900 - Portuguese\r\n"
    "// 1800 - Polish\r\n"
    "Language:= 900\r\n"
    "\r\n"
    "// Endian Option\r\n"
    "// 0 - Little endian\r\n"
    "// 1 - Big endian\r\n"
    "Endian:= 0\r\n"
    "\r\n"
    "// Modbus ID option\r\n"
    "// Modbus ID from 1 to 247\r\n"
    "ModbusID:= 17\r\n"
    "\r\n"
    "// Communication Port number\r\n"
    "// 128 - USB to serial interface cable is used.\r\n"
    "// 1 - 20 Serial communication Port\r\n"
    "Port:= -32763\r\n"
    "\r\n"
    "// First Time USB Driver Installation Setting \r\n"
    "// 0 - Driver are not Install First Time \r\n"
    "// 1 - Drivers are Install On First Run \r\n"
    "Value:= 1\r\n"
    "\r\n"
    "// Baud Rate\r\n"
    "BaudRate:= 2\r\n"
    "StrBaudRate:= 2400\r\n"
    "\r\n"
    "// Parity\r\n"
    "Parity:= 1\r\n"
    "StrParity:= EVEN\r\n"
    "\r\n"
    "// StopBit\r\n"
    "StopBit:= 1\r\n"
    "StrStopBit:= 2\r\n"
    "\r\n";

CommSettings SampleComm() {
    CommSettings c;
    // 0x8000 | 5 is 0x8005 = 32773, which as int16_t is 32773 - 65536 = -32763, the value the file
    // shows for Port.
    c.CommPortNo = static_cast<int16_t>(0x8000 | 5);
    c.ModbusId = 17;
    c.BaudIndex = 2;
    c.BaudText = "2400";
    c.ParityIndex = 1;
    c.ParityText = "EVEN";
    c.StopBitIndex = 1;
    c.StopBitText = "2";
    c.BigEndian = false;
    c.UsbDriverInstalled = 1;
    return c;
}

class ConfigIniTest : public ::testing::Test {
protected:
    // Config.ini inside a temporary folder that goes with the fixture, so each test starts with no
    // file.
    std::string Path() const { return dir_.filePath("Config.ini").toStdString(); }

    // ASSERT_TRUE here ends only Put, not the calling test; the write error is printed with the
    // failure.
    void Put(const std::string& text) {
        std::string error;
        ASSERT_TRUE(WriteFileAtomically(Path(), text, error)) << error;
    }

    // Reads the file into settings that start from recognisable start-of-run values.
    void Read() {
        comm = CommSettings();
        comm.BaudIndex = 3;
        comm.ParityIndex = 2;
        lang = LanguageSettings();
        lang.LanguageOffset = 1800;
        lang.LanguageDialogShown = 1;
        ReadConfigIni(comm, lang, Path());
    }

    QTemporaryDir dir_;
    FakeMessages messages;
    CommSettings comm;
    LanguageSettings lang;
};

TEST_F(ConfigIniTest, WritesTheFortySevenLines) {
    CommSettings c = SampleComm();
    LanguageSettings l{900, 1};
    // The writer returns true after writing and also applies the link settings, whose text takes
    // the parity's first letter as given ('E') and eight data bits.
    ASSERT_TRUE(WriteConfigIni(c, l, Path()));
    std::string bytes, error;
    ASSERT_TRUE(ReadWholeFile(Path(), bytes, error));
    EXPECT_EQ(bytes, kExpectedFile);
    EXPECT_EQ(c.Applied.SettingsText, "2400,E,8,2");  // the writer applies the link settings
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(ConfigIniTest, ReadBackReproducesEverySetting) {
    CommSettings written = SampleComm();
    LanguageSettings l{1800, 1};
    ASSERT_TRUE(WriteConfigIni(written, l, Path()));
    Read();
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(comm.CommPortNo, written.CommPortNo);
    EXPECT_EQ(comm.ModbusId, 17);
    EXPECT_EQ(comm.BaudIndex, 2);
    EXPECT_EQ(comm.BaudText, "2400");
    EXPECT_EQ(comm.ParityIndex, 1);
    EXPECT_EQ(comm.ParityText, "even");  // values come back in lower case
    EXPECT_EQ(comm.StopBitIndex, 1);
    EXPECT_EQ(comm.StopBitText, "2");
    EXPECT_FALSE(comm.BigEndian);
    EXPECT_EQ(comm.UsbDriverInstalled, 1);
    EXPECT_EQ(lang.LanguageOffset, 1800);
    EXPECT_EQ(lang.LanguageDialogShown, 1);
    // Applying what was read gives the lower-case 'e', unlike the writer's 'E', because the values
    // came back lower-cased.
    ApplyCommSettings(comm);
    EXPECT_EQ(comm.Applied.SettingsText, "2400,e,8,2");
    EXPECT_EQ(comm.Applied.BaudRate, 2400);
    EXPECT_EQ(comm.Applied.Parity, 'e');
    EXPECT_EQ(comm.Applied.StopBits, 2);
}

// A written file with one line replaced (or, with an empty "to", removed).
std::string Edited(const std::string& from, const std::string& to) {
    // Port 5 and ID 9 with baud, parity and stop texts set; the indexes keep their defaults, which
    // the file writes as 0.
    CommSettings c;
    c.CommPortNo = 5;
    c.ModbusId = 9;
    c.BaudText = "9600";
    c.ParityText = "NONE";
    c.StopBitText = "1";
    c.BigEndian = false;
    std::string text = ConfigIniText(c, LanguageSettings{900, 1});
    // An empty from returns the file unedited.
    if (from.empty()) return text;
    auto at = text.find(from + "\r\n");
    // A line that is not in the text turns the whole text into a marker, so that case fails its
    // expectations instead of quietly testing the unedited file.
    if (at == std::string::npos) return "missing line " + from;
    // from.size() + 2 takes the line's CRLF too, so an empty to removes the whole line.
    return text.replace(at, from.size() + 2, to.empty() ? "" : to + "\r\n");
}

TEST_F(ConfigIniTest, ReaderRules) {
    // Each case is one whole file and the settings expected after reading it; message marks the
    // cases that show one Critical message.
    struct Case {
        const char* what;
        std::string text;
        // With no header, and when port 40000 stops the reading, port, ID, endian and language
        // come back as 1, 254, true and 0 while the baud and parity indexes keep the start values
        // 3 and 2.
        int port, modbusId, bigEndian, language, baud, parity, stop;
        bool message;
    };
    // Start-of-run values of the fixture: BaudIndex 3, ParityIndex 2, StopBitIndex 0.
    const Case cases[] = {
        {"as written", Edited("", ""), 5, 9, 0, 900, 0, 0, 0, false},
        {"id 0 reads as 1", Edited("ModbusID:= 9", "ModbusID:= 0"), 5, 1, 0, 900, 0, 0, 0, false},
        {"id 250 reads as 247", Edited("ModbusID:= 9", "ModbusID:= 250"), 5, 247, 0, 900, 0, 0, 0, false},
        {"id 254 is kept", Edited("ModbusID:= 9", "ModbusID:= 254"), 5, 254, 0, 900, 0, 0, 0, false},
        {"id 2.5 rounds to even", Edited("ModbusID:= 9", "ModbusID:= 2.5"), 5, 2, 0, 900, 0, 0, 0, false},
        {"id 300 stops the reading", Edited("ModbusID:= 9", "ModbusID:= 300"), 5, 254, 0, 0, 3, 2, 0, true},
        {"no blank after := loses the digit", Edited("ModbusID:= 9", "ModbusID:=5"), 5, 1, 0, 900, 0, 0, 0, false},
        {"baud 7 reads as 0", Edited("BaudRate:= 0", "BaudRate:= 7"), 5, 9, 0, 900, 0, 0, 0, false},
        {"parity 3 and stop bit 2 read as 0",
         Edited("Parity:= 0", "Parity:= 3").replace(Edited("", "").find("StopBit:= 0"), 11, "StopBit:= 2"), 5, 9, 0,
         900, 0, 0, 0, false},
        {"endian 2 is true", Edited("Endian:= 0", "Endian:= 2"), 5, 9, 1, 900, 0, 0, 0, false},
        {"no endian line keeps true", Edited("Endian:= 0", ""), 5, 9, 1, 900, 0, 0, 0, false},
        {"port -32768 is the USB bridge", Edited("Port:= 5", "Port:= -32768"), -32768, 9, 0, 900, 0, 0, 0, false},
        {"port 0 is no port", Edited("Port:= 5", "Port:= 0"), 0, 9, 0, 900, 0, 0, 0, false},
        {"port 40000 does not fit", Edited("Port:= 5", "Port:= 40000"), 1, 254, 1, 0, 3, 2, 0, true},
        {"commented key ignored", Edited("ModbusID:= 9", "  // ModbusID:= 3\r\nModbusID:= 7"), 5, 7, 0, 900, 0, 0, 0,
         false},
        {"leading blanks and letter case", Edited("ModbusID:= 9", "   MODBUSID:= 7"), 5, 7, 0, 900, 0, 0, 0, false},
        {"first of two lines wins", Edited("ModbusID:= 9", "ModbusID:= 7\r\nModbusID:= 8"), 5, 7, 0, 900, 0, 0, 0,
         false},
        {"a comma ends a field", Edited("ModbusID:= 9", "Junk:= 1,ModbusID:= 6"), 5, 6, 0, 900, 0, 0, 0, false},
        {"no header gives the defaults", Edited("[APPLICATION SETTINGS]", ""), 1, 254, 1, 0, 3, 2, 0, false},
    };
    // ID 0 and 250 clamp to 1 and 247, 254 is kept, 2.5 rounds to the even 2, and 300 stops the
    // reading. The parity-and-stop case reuses the offset of StopBit:= 0 found in the unedited
    // text, which still holds because Parity:= 3 has the length of Parity:= 0; 11 is the length of
    // StopBit:= 0.
    for (const Case& c : cases) {
        // Names the case in every failure that follows.
        SCOPED_TRACE(c.what);
        Put(c.text);
        messages.shown.clear();
        Read();
        EXPECT_EQ(comm.CommPortNo, c.port);
        EXPECT_EQ(comm.ModbusId, c.modbusId);
        // bigEndian is an int in the table; 2 in the file reads as true, and a file without the
        // Endian line also gives true.
        EXPECT_EQ(comm.BigEndian, c.bigEndian != 0);
        EXPECT_EQ(lang.LanguageOffset, c.language);
        EXPECT_EQ(comm.BaudIndex, c.baud);
        EXPECT_EQ(comm.ParityIndex, c.parity);
        EXPECT_EQ(comm.StopBitIndex, c.stop);
        // ASSERT so shown[0] is not read when no message came.
        ASSERT_EQ(messages.shown.size(), c.message ? 1u : 0u);
        if (c.message) {
            EXPECT_EQ(messages.shown[0].icon, MsgIcon::Critical);
            EXPECT_EQ(messages.shown[0].title, "Taleron");
        }
    }
}

TEST_F(ConfigIniTest, StrBaudRateBeforeBaudRateStopsTheReading) {
    std::string text = Edited("BaudRate:= 0", "");
    // Replacing zero characters inserts: BaudRate:= 0 goes in after StrBaudRate:= 9600, so the
    // first line holding BaudRate:= is the text one.
    text.replace(text.find("StrStopBit"), 0, "BaudRate:= 0\r\n");  // the long key now comes first
    Put(text);
    Read();
    ASSERT_EQ(messages.shown.size(), 1u);
    // The reading stops with an Overflow message; the language, read before it, is already 900.
    EXPECT_EQ(messages.shown[0].text, "Overflow");
    EXPECT_EQ(lang.LanguageOffset, 900);  // read before the failing key
}

TEST_F(ConfigIniTest, MissingTextsAreDerivedFromIndexes) {
    // Only the indexes are given: baud 1 gives 4800, parity 2 gives ODD and stop bit 1 gives 2,
    // and the applied text keeps the upper-case O.
    Put("[APPLICATION SETTINGS]\r\nBaudRate:= 1\r\nParity:= 2\r\nStopBit:= 1\r\n");
    Read();
    EXPECT_EQ(comm.BaudText, "4800");
    EXPECT_EQ(comm.ParityText, "ODD");
    EXPECT_EQ(comm.StopBitText, "2");
    ApplyCommSettings(comm);
    EXPECT_EQ(comm.Applied.SettingsText, "4800,O,8,2");
}

TEST_F(ConfigIniTest, FileFailures) {
    // No file yet (a new user): the defaults, quietly.
    Read();
    // With no file there is no message, ID 254 and port 1 as defaults, and nothing applied.
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(comm.ModbusId, 254);
    EXPECT_EQ(comm.CommPortNo, 1);
    EXPECT_EQ(comm.Applied.SettingsText, "");

    // A file that cannot be read: its failure, with the defaults.
    ASSERT_TRUE(QDir(dir_.path()).mkdir("Config.ini"));
    // A folder named Config.ini exists but cannot be read as a file: one Critical message, and the
    // language falls back to 0 from the 1800 that Read starts with.
    Read();
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].icon, MsgIcon::Critical);
    EXPECT_EQ(lang.LanguageOffset, 0);

    // A write that fails keeps the settings in memory and applies nothing.
    messages.shown.clear();
    CommSettings c = SampleComm();
    // The folder does not exist, so the write fails with one titled message and the settings are
    // not applied.
    EXPECT_FALSE(WriteConfigIni(c, LanguageSettings{}, dir_.filePath("no/such/folder/Config.ini").toStdString()));
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].title, "Taleron");
    EXPECT_EQ(c.Applied.SettingsText, "");
}

// A named pipe where Config.ini should be is refused at once, not waited on
// (start-up would hang before any window shows); so is a file larger than
// any Config.ini. Either way the defaults hold.
TEST_F(ConfigIniTest, ANamedPipeOrAHugeFileIsRefusedWithItsPath) {
    // Both refusals show this one text: the fixed words, CRLF, then the full path.
    const std::string refused = "Unable to open file.\r\n" + Path();
    // Valid settings followed by kLargestConfigIni spaces make the file longer than the limit
    // while its start still holds good values; it is refused whole, leaving language 0 and ID 254.
    Put(ConfigIniText(SampleComm(), LanguageSettings{900, 1}) + std::string(kLargestConfigIni, ' '));
    Read();
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{refused});
    EXPECT_EQ(lang.LanguageOffset, 0);
    EXPECT_EQ(comm.ModbusId, 254);

    // mkfifo fails on a path that exists, so the file goes first.
    std::filesystem::remove(Path());
    ASSERT_EQ(::mkfifo(Path().c_str(), 0600), 0);
    // The reading runs in a child process so a reader that blocks opening the pipe cannot hang the
    // test; the test fails when the child yields no result.
    const auto result = testing::RunInChild([&] {
        messages.shown.clear();
        Read();
        // Returns the single message and the language in one string, or the number of messages so
        // a wrong count shows in the failure.
        return messages.Texts().size() == 1 ? messages.Texts()[0] + " " + std::to_string(lang.LanguageOffset)
                                            : std::string("messages: ") + std::to_string(messages.Texts().size());
    });
    ASSERT_TRUE(result) << "the reader waited on the pipe";
    EXPECT_EQ(*result, refused + " 0");
}

TEST(FindIniValue, FieldsAndQuotes) {
    // Keys match without regard to case and values come back lower-cased; quotes keep a comma
    // inside a field, a comma outside them ends it, and the line commented with // is skipped, so
    // Hidden:= finds 3.
    const std::string text = "a:= 1\r\n\"Quoted:= X,Y\" tail,Next:= Z\n  // Hidden:= 2\nhidden:= 3";
    std::string v = "untouched";
    EXPECT_TRUE(FindIniValue(text, "QUOTED:=", v));
    EXPECT_EQ(v, "x,y");
    EXPECT_TRUE(FindIniValue(text, "next:=", v));
    EXPECT_EQ(v, "z");
    EXPECT_TRUE(FindIniValue(text, "Hidden:=", v));
    EXPECT_EQ(v, "3");
    v = "untouched";
    // An absent key returns false and leaves the output string as it was.
    EXPECT_FALSE(FindIniValue(text, "absent", v));
    EXPECT_EQ(v, "untouched");
}

}  // namespace
}  // namespace taleron
