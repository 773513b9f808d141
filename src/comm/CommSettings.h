// The link settings: which port, which Modbus ID, the serial framing and the
// byte order of device words. Kept in Config.ini together with the two
// language settings (see ConfigIni.h); one program-wide instance.
#pragma once

#include <cstdint>
#include <string>

namespace taleron {

// What ApplyCommSettings produced for the serial port: the settings text
// ("9600,n,8,1") and the same values taken apart, ready for a port to use.
struct SerialLineSettings {
    std::string SettingsText;
    int32_t BaudRate = 9600;
    char Parity = 'n';  // 'n', 'e' or 'o'
    int DataBits = 8;
    int StopBits = 1;
};

struct CommSettings {
    // 0 no port chosen; 1..255 a serial port's COM number; bit 15 set: the USB
    // bridge with its COM number in the low 15 bits (-32768 not yet found).
    int16_t CommPortNo = 0;
    uint8_t ModbusId = 0;
    uint8_t BaudIndex = 0;    // 0 = 9600, 1 = 4800, 2 = 2400, 3 = 1200
    std::string BaudText;     // as the port dialog shows it ("9600")
    uint8_t ParityIndex = 0;  // 0 none, 1 even, 2 odd
    std::string ParityText;   // "NONE", "EVEN", "ODD" (lower case after a read)
    uint8_t StopBitIndex = 0; // 0 one stop bit, 1 two
    std::string StopBitText;  // "1" or "2"
    bool BigEndian = true;    // device words go most significant byte first
    int16_t UsbDriverInstalled = 0;

    // Set by ApplyCommSettings: what the serial port is to use.
    SerialLineSettings Applied;
};

CommSettings& Comm();

// The texts of a baud, parity and stop-bit index as the port dialog shows
// them; an index out of range gives the first entry.
const char* BaudTextOfIndex(int index);
const char* ParityTextOfIndex(int index);
const char* StopBitTextOfIndex(int index);

// Fills a baud, parity or stop-bit text that is empty from its index, so the
// settings text of the port is always complete.
void FillMissingLinkTexts(CommSettings& s);

// Sets the settings text of the serial port from the stored link settings:
// BaudText, ",", the first letter of ParityText, ",8,", StopBitText. The port
// is not opened or closed here.
void ApplyCommSettings(CommSettings& s);
void ApplyCommSettings();

}  // namespace taleron
