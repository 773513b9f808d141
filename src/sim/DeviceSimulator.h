// The plain logic of the Device Simulator window: the table of exported
// functions of the emulator library, the device-key and start-key codes, the
// voltage-bar thresholds of inputs 7 and 8, and the device image file that
// carries the program to the library and back.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "comm/DeviceRecord.h"
#include "document/ProgramLock.h"
#include "emulator/include/simvane.h"

namespace taleron {

// The exported functions of the emulator library, looked up by name. A test
// may fill the table with functions of its own.
struct SimvaneApi {
    void (*InitialiseDLL)(const char*, uint16_t) = nullptr;
    void (*StartDLLTimer)() = nullptr;
    void (*EndDLLTimer)() = nullptr;
    uint8_t (*RunInfiniteLoopFunction)(SimvaneSurface*) = nullptr;
    void (*SetNewKeyCode)(uint8_t) = nullptr;
    void (*ResetNewKeyCode)(uint8_t) = nullptr;
    void (*UpdateInputs[4])(uint8_t) = {};             // base, A, B, C
    uint8_t (*UpdateOutputs[4])() = {};
    void (*UpdateVoltage[4])(uint16_t, uint16_t) = {};
    void (*SimvaneTimerTick)() = nullptr;
    uint8_t (*SimvaneFileError)() = nullptr;
    // True when every function above is present.
    bool Complete() const;
};

// Device keys of the display models, in the order the mouse tests them.
struct DeviceKeyShape {
    const char* name;
    int code;  // sent at press and release
    int left, top, width, height;  // pixels of the base-unit picture
};
const std::array<DeviceKeyShape, 8>& DeviceKeyShapes();
// Index into DeviceKeyShapes of the first key whose rectangle holds the point
// (edges included), or -1.
int DeviceKeyAt(int x, int y);
// The start key of the LED models.
inline constexpr DeviceKeyShape kStartKey{"StartKey", -1, 105, 167, 17, 17};
bool InsideShape(const DeviceKeyShape& s, int x, int y);

// The key event the LED models' start key sends at a counted release.
int StartKeyReleaseCode(bool deviceRunning, double heldSeconds);

// What a voltage-bar count does to its input: -1 off (below 409), +1 on
// (above 818), 0 keeps the input as it is.
int VoltageInputChange(int count);
// A switch turned on moves a bar whose value is above 205 to 0 (count 1023);
// one turned off moves a bar whose value is below 614 to 1023 (count 0).
// Returns the new bar value, or -1 when the bar stays.
int BarValueForSwitch(bool switchOn, int barValue);
// The count as the label shows it: four digits with leading zeros.
std::string VoltLabelText(int count);

// What the device image file gave back.
struct DeviceImage {
    std::array<uint8_t, 8> header{};
    ProgramRecord record{};
};
// Reads the header and the program record of a device image file. False with a
// description when the file cannot be read, is not a regular file, is larger
// than kLargestDeviceImage or shorter than header, gap and record together.
bool ReadDeviceImageFile(const std::string& path, DeviceImage& image, std::string& error);
// Takes an image read back into the program: the modules of header byte 4, the
// record through DeviceRecordToProgram (little-endian). Marks the program as
// modified when the image differs from the one the window wrote.
void TakeDeviceImage(const DeviceImage& image, const DeviceImage& written, ProgramModel& doc);

}  // namespace taleron
