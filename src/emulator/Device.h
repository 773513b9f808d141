// The emulated relay: its RAM and the few things the library keeps beside it.
//
// Every firmware routine communicates through DeviceRam, the one record that a
// power-up fills with zeros, as the device's own RAM would be. What must
// survive a power-up (file paths, the drawing surface and pens, the timer, the
// display origin, the model and the display controller's own registers) lives
// in Device outside the record. The library holds one Device per process
// (TheDevice()); the routines take the Device they work on by reference so that
// tests can use fresh ones.
#pragma once

#include <cstdint>
#include <string>

#include "simvane.h"

namespace simvane {

// Layout of the device image file: offset and length of each region.
inline constexpr uint16_t kHeaderOffset = 0, kHeaderLength = 8;
inline constexpr uint16_t kHeaderSpareOffset = 8, kHeaderSpareLength = 8;
inline constexpr uint16_t kProgramOffset = 16, kProgramLength = 4066;
inline constexpr uint16_t kProgramSpareOffset = 4082, kProgramSpareLength = 4066;
inline constexpr uint16_t kSettingsOffset = 8148, kSettingsLength = 16;
inline constexpr uint16_t kSettingsSpareOffset = 8164, kSettingsSpareLength = 16;

// Size of a missing image file when the library creates it.
inline constexpr uint32_t kNewImageSize = 4096;

// The ladder area of the program record: 250 lines of 12 bytes.
inline constexpr int kLadderBytes = 3000;

// Region numbers of RegionTable.
enum Region : uint8_t {
    RegionProgram = 0,
    RegionHeader = 1,
    RegionHeaderSpare = 2,
    RegionProgramSpare = 3,
    RegionSettings = 4,
    RegionSettingsSpare = 5,
    RegionCount = 6
};

// Menu nodes in the order of the firmware's node table.
enum MenuNodeId : uint8_t {
    MainMenu, ProgramMenu, RunMenu, ParametersAction, ParametersExitMenu, SettingsExitMenu,
    SettingsEditAction, ParameterScreenNode, ModbusAction, ZKeyNode, ScreenNode, RunTimeMenu,
    PauseAction, StopAction, ResetAction, RunScreenNode, UtilitiesMenu, EditorExitMenu,
    EditorAction, RunEditorAction, EditorReturnAction, SaveAction, ProgramExitAction,
    SettingsSaveAction, SettingsExitAction, ErrorListAction, DeleteAction, DeleteAllAction,
    PcToDeviceAction, DeviceToPcAction, DeviceToCardAction, CardToDeviceAction, DeleteCardAction,
    DeleteConfirm, DeleteAllConfirm, TransferMenu, FailedNode, ErrorNo12Node, MasterModeNode,
    MenuNodeCount
};

// ImageHeader bytes as the library reads them.
inline constexpr int kHeaderPasswordState = 2;   // 2 = password on
inline constexpr int kHeaderBacklight = 3;
inline constexpr int kHeaderExtModules = 4;      // bit 0 A, bit 1 B, bit 2 C
inline constexpr int kHeaderPowerUpFlags = 5;    // bit 0: start in run mode
// DeviceSettings bytes.
inline constexpr int kSettingsParity = 9, kSettingsStopBits = 10, kSettingsBaud = 11;
inline constexpr int kSettingsSlaveId = 12;      // 16-bit, little-endian

// All firmware state that a power-up clears.
struct DeviceRam {
    // RAM copies of the image file regions.
    uint8_t Header[kHeaderLength];
    uint8_t Program[kProgramLength];
    uint8_t Settings[kSettingsLength];

    // Hardware I/O and keys.
    uint8_t InputByte[4];       // base, A, B, C; bit n = input n+1
    uint16_t AnalogCount[8];    // two per unit: inputs 7 and 8
    uint8_t OutputByte[4];      // bits 0-3 = outputs 1-4
    uint8_t KeyCode;            // display: last key; LED: pending event 1..3
    uint8_t KeyState;           // 0 released, 1 pressed, 2 taken (held)
    uint8_t ErrorFlag;          // 1 = the device shows an error

    // The 50 ms timer's counters.
    uint32_t RunTimeMs;         // time base of the program's timers
    uint8_t TickHalf;           // 0..1: 50 ms calls per 100 ms
    uint8_t TenthsCounter;      // free-running 100 ms count, read by the cursor blink
    uint8_t TenthOfSecond;      // 0..9
    uint8_t SecondFlag;         // set once a second, taken by the clock refresh
    uint8_t SecondsCountdown;   // a seconds time-out for the message browsing
    uint8_t LockedMark;         // seconds left of the "PARAMETER LOCKED" message
    uint8_t WaitTenths;         // tenths of a second left of a device wait (a message standing)
    uint8_t WaitResumes;        // the main step that began the wait finishes when it ends

    // Clock bytes, refreshed from the PC clock once a second.
    uint8_t ClockHour, ClockMinute, ClockSecond, ClockDay, ClockMonth, ClockYear;
    uint8_t ClockWeekday;       // 1 Monday .. 7 Sunday

    // Text screen and its transfer to the display controller.
    uint16_t ScreenBuffer[48];  // 4 rows x 12 cells; 0x80 is the blank
    uint8_t IconRow[28];        // sent to columns 86..113 of the icon page
    uint8_t RenderPage;         // 0-3 text pages, 8 icon page
    uint8_t RenderTextRow;
    uint8_t RenderCharIndex;
    uint8_t RenderByteIndex;
    uint16_t RenderPageBytes;
    uint8_t RenderIconBytesLeft;

    // Cursor blink.
    uint16_t BlinkPhase;        // 0 or 0xFFFF
    uint8_t SavedCursorRow, SavedCursorColumn;
    uint16_t SavedCursorChar;
    uint8_t CursorKind;         // 0 block, 1 blank, 2 arrow
    uint8_t CursorRow, CursorColumn;

    // Menu state.
    uint8_t CurrentNode;
    uint8_t FirstStep;          // 1 after power-up, 0 after the first main step
    uint8_t ZKeyMode;
    uint8_t TakenKey;

    // Run state.
    uint8_t RunFlags;           // bit 0 the program runs
    uint8_t RunMemory;          // bit 0 running, bit 2 paused
    uint8_t LedRunFlag;

    // Menus and keys.
    uint8_t ReturnNode;         // kNoNode or the node a value screen returns to
    uint8_t PreviousNode;
    uint8_t PasswordTarget;     // kNoNode or the protected node behind the password
    uint8_t KeyTaken;
    uint8_t ExitHint;           // 1 saved, 2 after PARAMETERS, 3 otherwise
    uint8_t PasswordTries;
    uint8_t ZKeyKeepAlive;
    uint8_t LockedRequest;      // "PARAMETER LOCKED" pending
    uint8_t ErrorListShown;     // the program check found errors (the list is current)

    // Value screens.
    uint8_t ScreenNo;
    uint8_t FieldCount;
    int8_t FieldIndex;
    uint8_t EditMode;           // 0 browsing, 0xFF editing
    uint32_t EditValue;
    uint8_t EditKind, EditWidth, EditPoint;
    uint8_t* EditPointers[21];
    uint8_t* EditTarget;
    uint8_t EditDigits[48];
    uint8_t MinDigits[5], MaxDigits[5];
    uint8_t ScreenFlags;        // bits 0-3 set up, bit 6 from PARAMETERS, bit 7 edit committed
    uint8_t BlockFamily;        // element code of the block family (10 T .. 18 P)
    uint8_t BlockNumber;        // 1-based
    uint16_t ScreenPasswordValue;
    uint8_t SavedClock[6];      // hour, minute, second, day, month, year
    uint8_t SavedWeekday;
    uint8_t MessageMode, MessageKeepAlive, MessageRedraw, RememberedMessage;
    uint8_t PresetSelector;     // which timer preset a message field asked for (0 first, 2 second)
    uint8_t PresetChoiceChanged; // 1: the timer screen takes PresetSelector as its shown preset
    // Values the block screen set-ups point fields at: the timer screen's
    // units, the compare screen's missing counter.
    uint8_t EditedUnit;         // unit of the timer preset being edited
    uint8_t ShownUnit;          // unit of the timer preset being timed
    uint32_t NoCounter;         // read by a compare field naming no counter
    // Text message state shared with the message display.
    uint8_t TextActiveCount, TextSelected, TextShown, TextRecount;

    // Element bytes, the firmware's program check and the rung solver.
    uint8_t ElementStateTable[464]; // 232 state bytes, then 232 use bytes
    uint8_t FamilyIndex[16];        // device code of each family's first entry
    uint8_t ProgramErrorCode[4];
    uint16_t ProgramErrorLine[4];
    uint8_t ProgramErrorCount;
    uint8_t NoBlocksUsed;
    uint16_t UsedLineCount;
    uint8_t JunctionValue[250];
    uint8_t SlotOutput[250];

    // Function blocks.
    struct TimerRunData {
        uint8_t ShownPreset;        // bit 0: the screen shows the second preset
        uint8_t Phase;              // bit 0: the second preset is being timed
        uint8_t TriggerFlags;       // bits 0-3: edge, level, fall, window
        uint16_t Elapsed;
        uint32_t Start;
    } TimerRun[16];
    uint32_t CounterCurrent[16];
    uint16_t AnalogShown[12][2];
    uint16_t ClockNow;              // hour x 256 + minute

    // Program editor and program view.
    uint8_t EditorOpen;         // 1 from entering the editor until leaving it
    uint8_t EditorResume;       // 1: re-enter the editor without reloading the program
    uint16_t FirstShownLine;    // 0-based line on row 0 of the program view
    uint16_t CursorLine;        // 0-based line under the cursor
    uint8_t CursorCell;         // byte of the line under the cursor
    uint8_t EditorMode;         // 0 navigate, 1 change element, 2 draw links
    uint8_t EditCode;           // element code being changed
    uint8_t EditorCursorSaved;  // 1: a block screen opened from the editor returns to
    uint8_t EditorReturnRow, EditorReturnColumn;  // this cursor position
};

// "No node" for ReturnNode and PasswordTarget. Power-up zeroes the RAM, which
// reads as MainMenu; the power-up sets both to this value.
inline constexpr uint8_t kNoNode = 0xFF;

// A pen of the display: a solid square brush of the given width.
struct Pen {
    bool exists = false;
    uint32_t argb = 0;
    int width = 0;
};

// An entry of the region table: where a region lies in the image file and
// which RAM copy it is read into and written from.
struct RegionEntry {
    uint16_t offset = 0;
    uint16_t length = 0;
    uint8_t* ram = nullptr;
};

struct Clocks {
    SimvaneTickFn tickMs = nullptr;        // nullptr: the monotonic system clock
    SimvaneLocalTimeFn localTime = nullptr; // nullptr: the system's local time
    void* ctx = nullptr;
};

struct Device {
    DeviceRam ram{};

    // Kept across power-ups.
    std::string ImagePath;
    std::string RetainPath;
    uint16_t ModelIndex = 0;
    SimvaneSurface* DrawContext = nullptr;
    Pen BackgroundPen, SegmentPen;
    const Pen* SelectedPen = nullptr;
    bool TimerArmed = false;
    uint32_t LastTick = 0;
    int16_t LcdOriginX = 0, LcdOriginY = 0;
    // Registers of the emulated display controller (zero when the library loads).
    uint8_t LcdPageOffset = 0;
    uint8_t LcdColumn = 0;
    // Set when a file of the device could not be read or written as asked;
    // cleared by each power-up and shown to the caller by SimvaneFileError.
    bool FileError = false;
    Clocks clocks;
    RegionEntry RegionTable[RegionCount];

    bool DisplayModel() const { return ModelIndex < 2; }
};

// The one device of the process.
Device& TheDevice();

// Current millisecond tick and local time, through the hooks of the device.
uint32_t CurrentTick(const Device& d);
SimvaneDateTime CurrentLocalTime(const Device& d);

} // namespace simvane
