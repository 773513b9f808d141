/*
 * Supports the simulated device: checks that every needed entry point of the simulator library was
 * found, finds the device key under a point, turns key holds, voltage counts and switch changes
 * into codes, and reads a device image file into the program.
 */
#include "sim/DeviceSimulator.h"

#include "base/FileIo.h"
#include "base/Text.h"

namespace taleron {

bool SimvaneApi::Complete() const {
    if (!InitialiseDLL || !StartDLLTimer || !EndDLLTimer || !RunInfiniteLoopFunction ||
        !SetNewKeyCode || !ResetNewKeyCode || !SimvaneTimerTick || !SimvaneFileError)
        return false;
    // The per-unit entry points are needed for each of the units 0 to 3.
    for (int u = 0; u < 4; ++u)
        if (!UpdateInputs[u] || !UpdateOutputs[u] || !UpdateVoltage[u]) return false;
    return true;
}

const std::array<DeviceKeyShape, 8>& DeviceKeyShapes() {
    // DeviceKeyAt returns a key's position in this array, which differs from the number each key
    // carries second.
    static const std::array<DeviceKeyShape, 8> keys{{
        {"DelKey", 3, 166, 100, 17, 17},
        {"AltKey", 4, 210, 100, 17, 17},
        {"OkKey", 6, 210, 201, 17, 17},
        {"EscKey", 1, 166, 201, 17, 17},
        {"Z1Key", 5, 168, 151, 17, 17},
        {"Z2Key", 7, 189, 176, 17, 17},
        {"Z3Key", 0, 208, 151, 17, 17},
        {"Z4Key", 2, 189, 126, 17, 17},
    }};
    return keys;
}

bool InsideShape(const DeviceKeyShape& s, int x, int y) {
    // Edges count as inside: a key at left 166 and 17 wide covers x from 166 to 183.
    return x >= s.left && x <= s.left + s.width && y >= s.top && y <= s.top + s.height;
}

int DeviceKeyAt(int x, int y) {
    const auto& keys = DeviceKeyShapes();
    for (int i = 0; i < static_cast<int>(keys.size()); ++i)
        if (InsideShape(keys[i], x, y)) return i;
    return -1;
}

int StartKeyReleaseCode(bool deviceRunning, double heldSeconds) {
    // Running, or held under 2 seconds, gives 9; a stopped device held 2 to under 5 seconds gives
    // 10 (for example 3.5 seconds), and 5 seconds or more gives 11.
    if (deviceRunning || heldSeconds < 2) return 9;
    if (heldSeconds < 5) return 10;
    return 11;
}

int VoltageInputChange(int count) {
    // A count below 409 gives -1 and one above 818 gives 1; counts from 409 to 818 give 0.
    if (count < 409) return -1;
    if (count > 818) return 1;
    return 0;
}

int BarValueForSwitch(bool switchOn, int barValue) {
    // Switching on drops a bar above 205 to 0, switching off raises a bar below 614 to 1023, and
    // -1 leaves the bar as it is.
    if (switchOn) return barValue > 205 ? 0 : -1;
    return barValue < 614 ? 1023 : -1;
}

std::string VoltLabelText(int count) { return ZeroPadded(count, 4); }

bool ReadDeviceImageFile(const std::string& path, DeviceImage& image, std::string& error) {
    std::string bytes;
    if (!ReadWholeFile(path, bytes, error, kLargestDeviceImage)) return false;
    // The file needs 16 header bytes before the program record; only the first 8 of them are kept.
    if (bytes.size() < 16 + kProgramRecordSize) {
        error = "The device image file " + path + " is too short.";
        return false;
    }
    for (int i = 0; i < 8; ++i) image.header[i] = static_cast<uint8_t>(bytes[i]);
    for (int i = 0; i < kProgramRecordSize; ++i)
        image.record[i] = static_cast<uint8_t>(bytes[16 + i]);
    return true;
}

void TakeDeviceImage(const DeviceImage& image, const DeviceImage& written, ProgramModel& doc) {
    // Bits 0 to 2 of header byte 4 are the three module flags.
    for (int m = 0; m < 3; ++m) doc.ExtModulePresent[m] = (image.header[4] >> m) & 1;
    DeviceRecordToProgram(image.record, doc, false);
    // The program counts as modified when the record or those three module bits differ from the
    // image that was written.
    if (image.record != written.record || (image.header[4] & 7) != (written.header[4] & 7))
        doc.ProgramModified = true;
}

}  // namespace taleron
