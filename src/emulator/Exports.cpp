// The exported interface of the library, the 50 ms timer procedure and the
// hardware I/O variables.
//
// The window device context of the device becomes a caller-supplied pixel
// surface, and the message-loop timer becomes a tick the caller drives:
// StartDLLTimer arms it, SimvaneTimerTick runs one timer period while armed.
// The millisecond tick and the local time come from the system clocks unless
// SimvaneSetTimeSources replaces them.
#include <ctime>

#include "Device.h"
#include "DeviceMemory.h"
#include "Display.h"
#include "Firmware.h"
#include "Interface.h"
#include "Menus.h"

namespace simvane {

// One device per process, created on first use; every exported function below works on it.
Device& TheDevice() {
    static Device device;
    return device;
}

// The unsigned subtraction in DllTimerProc keeps the gap correct across the 32-bit millisecond
// wrap, which comes after about 49.7 days.
uint32_t CurrentTick(const Device& d) {
    if (d.clocks.tickMs) return d.clocks.tickMs(d.clocks.ctx);
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<uint32_t>(static_cast<uint64_t>(ts.tv_sec) * 1000u +
                                 static_cast<uint64_t>(ts.tv_nsec) / 1000000u);
}

// When set, the caller's clock fills the whole structure; the fallback converts struct tm to a
// calendar year, months 1-12 and weekdays 1 (Monday) to 7 (Sunday).
SimvaneDateTime CurrentLocalTime(const Device& d) {
    SimvaneDateTime out{};
    if (d.clocks.localTime) {
        d.clocks.localTime(d.clocks.ctx, &out);
        return out;
    }
    time_t now = time(nullptr);
    tm local{};
    localtime_r(&now, &local);
    out.year = static_cast<uint16_t>(local.tm_year + 1900);
    out.month = static_cast<uint8_t>(local.tm_mon + 1);
    out.day = static_cast<uint8_t>(local.tm_mday);
    out.hour = static_cast<uint8_t>(local.tm_hour);
    out.minute = static_cast<uint8_t>(local.tm_min);
    out.second = static_cast<uint8_t>(local.tm_sec);
    out.weekday = static_cast<uint8_t>(local.tm_wday == 0 ? 7 : local.tm_wday);
    return out;
}

// Each call is one timer period. Two calls make a tenth, raising TenthsCounter and counting
// WaitTenths down; ten tenths set SecondFlag and count SecondsCountdown and LockedMark down, none
// of them below 0. Run time grows by the measured gap only while RunFlags bit 0 is set.
void DllTimerProc(Device& d) {
    DeviceRam& r = d.ram;
    uint32_t now = CurrentTick(d);
    if (r.RunFlags & 0x01) r.RunTimeMs += now - d.LastTick;
    d.LastTick = now;
    if (++r.TickHalf < 2) return;
    r.TickHalf = 0;
    ++r.TenthsCounter;
    if (r.WaitTenths) --r.WaitTenths;
    if (++r.TenthOfSecond < 10) return;
    r.TenthOfSecond = 0;
    r.SecondFlag = 1;
    if (r.SecondsCountdown) --r.SecondsCountdown;
    if (r.LockedMark) --r.LockedMark;
}

// RetainPath is RET.LAD in the image's directory, so dir/image.bin gives dir/RET.LAD; a path
// without a slash, or a null path, gives plain RET.LAD. LcdInit runs before PowerUpInit and the
// pens are created after it, and the inputs, analog counts and outputs are zeroed last.
void InitialiseDevice(Device& d, const char* imagePath, uint16_t model) {
    std::string path = imagePath ? imagePath : "";
    auto slash = path.rfind('/');
    d.RetainPath = slash == std::string::npos ? std::string("RET.LAD") : path.substr(0, slash) + "/RET.LAD";
    d.ImagePath = path;
    d.ModelIndex = model;
    d.FileError = false;
    ConnectRunHooks();
    if (d.DisplayModel()) LcdInit(d);
    PowerUpInit(d);
    if (d.DisplayModel()) CreatePens(d);
    for (auto& b : d.ram.InputByte) b = 0;
    for (auto& c : d.ram.AnalogCount) c = 0;
    for (auto& b : d.ram.OutputByte) b = 0;
}

// The surface is set only for this step, so drawing at any other time finds no DrawContext and is
// dropped. Returns 1 when the firmware has set ErrorFlag.
uint8_t RunDeviceStep(Device& d, SimvaneSurface* surface) {
    d.DrawContext = surface;
    FirmwareMainStep(d);
    RenderLcdPage(d);
    d.DrawContext = nullptr;
    return d.ram.ErrorFlag ? 1 : 0;
}

// Only display models take key presses, and only for codes 0 to 7.
void PressKey(Device& d, uint8_t key) {
    if (!d.DisplayModel() || key > 7) return;
    d.ram.KeyState = 1;
    d.ram.KeyCode = key;
}

void ReleaseKey(Device& d, uint8_t key) {
    if (d.DisplayModel()) {
        if (key > 7) return;
        d.ram.KeyState = 0;
        d.ram.KeyCode = key;
    } else {
        // LED models store key - 8, so key 9 gives code 1.
        d.ram.KeyCode = static_cast<uint8_t>(key - 8);
    }
}

// Stores both raw counts and updates the unit's input bits 6 and 7 with hysteresis: a count below
// 150 clears the bit, above 235 sets it, and 150 to 235 keeps the previous bit. Example: a first
// count of 200 after 240 leaves bit 6 set.
void SetVoltage(Device& d, int unit, uint16_t first, uint16_t second) {
    DeviceRam& r = d.ram;
    r.AnalogCount[unit * 2] = first;
    r.AnalogCount[unit * 2 + 1] = second;
    uint8_t& bits = r.InputByte[unit];
    if (first < 150) bits &= static_cast<uint8_t>(~0x40);
    else if (first > 235) bits |= 0x40;
    if (second < 150) bits &= static_cast<uint8_t>(~0x80);
    else if (second > 235) bits |= 0x80;
}

} // namespace simvane

using simvane::TheDevice;

extern "C" {

SIMVANE_API void InitialiseDLL(const char* imagePath, uint16_t model) {
    simvane::InitialiseDevice(TheDevice(), imagePath, model);
}

// LastTick starts now, so the first period counts no run time from before arming.
SIMVANE_API void StartDLLTimer(void) {
    auto& d = TheDevice();
    d.TimerArmed = true;
    d.LastTick = simvane::CurrentTick(d);
}

// Disarming stops SimvaneTimerTick from running periods, and the pens are deleted as well.
SIMVANE_API void EndDLLTimer(void) {
    auto& d = TheDevice();
    d.TimerArmed = false;
    simvane::DeletePens(d);
}

SIMVANE_API uint8_t RunInfiniteLoopFunction(SimvaneSurface* surface) {
    return simvane::RunDeviceStep(TheDevice(), surface);
}

SIMVANE_API void SetNewKeyCode(uint8_t key) { simvane::PressKey(TheDevice(), key); }
SIMVANE_API void ResetNewKeyCode(uint8_t key) { simvane::ReleaseKey(TheDevice(), key); }

// Each call replaces the unit's whole input byte, including bits 6 and 7 that SetVoltage derived.
SIMVANE_API void UpdateInputs_Base(uint8_t bits) { TheDevice().ram.InputByte[0] = bits; }
SIMVANE_API void UpdateInputs_ExtA(uint8_t bits) { TheDevice().ram.InputByte[1] = bits; }
SIMVANE_API void UpdateInputs_ExtB(uint8_t bits) { TheDevice().ram.InputByte[2] = bits; }
SIMVANE_API void UpdateInputs_ExtC(uint8_t bits) { TheDevice().ram.InputByte[3] = bits; }

SIMVANE_API uint8_t UpdateOutputs_Base(void) { return TheDevice().ram.OutputByte[0]; }
SIMVANE_API uint8_t UpdateOutputs_ExtA(void) { return TheDevice().ram.OutputByte[1]; }
SIMVANE_API uint8_t UpdateOutputs_ExtB(void) { return TheDevice().ram.OutputByte[2]; }
SIMVANE_API uint8_t UpdateOutputs_ExtC(void) { return TheDevice().ram.OutputByte[3]; }

SIMVANE_API void UpdateVoltage_Base(uint16_t first, uint16_t second) { simvane::SetVoltage(TheDevice(), 0, first, second); }
SIMVANE_API void UpdateVoltage_ExtA(uint16_t first, uint16_t second) { simvane::SetVoltage(TheDevice(), 1, first, second); }
SIMVANE_API void UpdateVoltage_ExtB(uint16_t first, uint16_t second) { simvane::SetVoltage(TheDevice(), 2, first, second); }
SIMVANE_API void UpdateVoltage_ExtC(uint16_t first, uint16_t second) { simvane::SetVoltage(TheDevice(), 3, first, second); }

SIMVANE_API void SimvaneTimerTick(void) {
    auto& d = TheDevice();
    if (d.TimerArmed) simvane::DllTimerProc(d);
}

// Null function pointers bring back the system clocks, and ctx is passed unchanged to whichever
// callback is set.
SIMVANE_API void SimvaneSetTimeSources(SimvaneTickFn tickMs, SimvaneLocalTimeFn localTime, void* ctx) {
    TheDevice().clocks = {tickMs, localTime, ctx};
}

// Either pointer may be null to skip that copy.
SIMVANE_API void SimvaneGetScreen(uint16_t cells[48], uint8_t icons[28]) {
    const auto& r = TheDevice().ram;
    if (cells)
        for (int i = 0; i < 48; ++i) cells[i] = r.ScreenBuffer[i];
    if (icons)
        for (int i = 0; i < 28; ++i) icons[i] = r.IconRow[i];
}

SIMVANE_API uint32_t SimvaneInterfaceVersion(void) { return SIMVANE_INTERFACE_VERSION; }

SIMVANE_API uint8_t SimvaneFileError(void) { return TheDevice().FileError ? 1 : 0; }

} // extern "C"
