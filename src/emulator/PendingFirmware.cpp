// Minimal forms of the routines declared in PendingFirmware.h, until the scan,
// the block screens, the program store, the message display and the program
// editor bring their full forms.
//
// What each does now:
//   EnterRunMode           refused while ErrorListShown; else RunFlags bit 0
//                          and RunMemory bit 0 set, pause cleared, LedRunFlag set
//   PauseProgram           RunFlags bit 0 cleared, RunMemory bit 2 set
//   StopProgram            run flags cleared, element states reset
//   SyncRunState           nothing
//   ExecuteLadderScan      nothing (no rung solver yet)
//   ClearRetainFile        nothing (no retentive counters yet)
//   FamilyLetter           the letters of the block families T, C, time
//                          switch, A, P; 0 for every other code
//   MarkBlocksUsed         true when a block record has its used bit; marks
//                          nothing from the ladder
//   Setup*Screen (blocks)  the block's locked flag into RunFlags bit 1; no
//                          pointers beyond the family and number fields
//   SetupExtModuleScreen   the three fields on header byte 4
//   SetupIoScreen          inputs, outputs, hour, minute, weekday of the base unit
//   SetupZKeyScreen        no pointers (the Z-key states are not kept yet)
//   StoreProgramImage      writes the program region, back to MainMenu
//   SaveSettingsScreen     writes the header, back to UtilitiesMenu
//   DiscardSettingsScreen  reads the header again, back to UtilitiesMenu
//   DiscardProgramEdits    reads the program again, back to the parent menu
//   DeleteProgram          record zeroed, ladder and texts 128, region written
//   ClearImageHeader       header zeroed and written
//   ProgramCheckDisplay    shows "NO ERROR", back to EditorExitMenu
//   ErrorListKey           takes nothing
//   ShowTextMessage        nothing
//   OpenEditor, ReturnToEditor, EditorKey, RedrawProgramView: nothing (no
//                          on-device editor yet)
#include "PendingFirmware.h"

#include <cstring>

#include "DeviceMemory.h"
#include "Display.h"
#include "Firmware.h"
#include "Menus.h"

namespace simvane {

void EnterRunMode(Device& d) {
    DeviceRam& r = d.ram;
    if (r.ErrorListShown) return;
    r.RunFlags |= 0x01;
    r.RunMemory = static_cast<uint8_t>((r.RunMemory | 0x01) & ~0x04);
    r.LedRunFlag = 0xFF;
}

void PauseProgram(Device& d) {
    d.ram.RunFlags &= static_cast<uint8_t>(~0x01);
    d.ram.RunMemory |= 0x04;
}

void StopProgram(Device& d) {
    d.ram.RunFlags = 0;
    d.ram.RunMemory = 0;
    d.ram.LedRunFlag = 0;
    ResetElementStates(d);
}

void SyncRunState(Device&) {}
void ExecuteLadderScan(Device&) {}
void ClearRetainFile(Device&) {}

uint8_t FamilyLetter(uint8_t code) {
    switch (code) {
    case 10: return 'T';
    case 12: return 'C';
    case 14: return 146;
    case 16: return 'A';
    case 18: return 'P';
    default: return 0;
    }
}

bool MarkBlocksUsed(Device& d) {
    static const int areas[5][3] = {{3000, 7, 16}, {3112, 5, 16}, {3192, 7, 16}, {3304, 6, 12}, {3376, 7, 16}};
    for (const auto& a : areas)
        for (int b = 0; b < a[2]; ++b)
            if (d.ram.Program[a[0] + a[1] * b] & 0x01) return true;
    return false;
}

namespace {
void LockFlag(Device& d, int offset, int size, int count) {
    DeviceRam& r = d.ram;
    if (r.BlockNumber < 1 || r.BlockNumber > count) return;
    if (r.Program[offset + size * (r.BlockNumber - 1)] & 0x02)
        r.RunFlags |= 0x02;
    else
        r.RunFlags &= static_cast<uint8_t>(~0x02);
}
} // namespace

void SetupTimerScreen(Device& d) { LockFlag(d, 3000, 7, 16); }
void SetupCounterScreen(Device& d) { LockFlag(d, 3112, 5, 16); }
void SetupTimeSwitchScreen(Device& d) { LockFlag(d, 3192, 7, 16); }
void SetupAnalogScreen(Device& d) { LockFlag(d, 3304, 6, 12); }
void SetupCompareScreen(Device& d) { LockFlag(d, 3376, 7, 16); }

void SetupExtModuleScreen(Device& d) {
    for (int i = 0; i < 3; ++i) d.ram.EditPointers[i] = &d.ram.Header[kHeaderExtModules];
}

void SetupIoScreen(Device& d) {
    DeviceRam& r = d.ram;
    for (int i = 2; i <= 9; ++i) r.EditPointers[i] = &r.InputByte[0];
    for (int i = 10; i <= 13; ++i) r.EditPointers[i] = &r.OutputByte[0];
    r.EditPointers[14] = &r.ClockHour;
    r.EditPointers[15] = &r.ClockMinute;
    r.EditPointers[16] = &r.ClockWeekday;
}

void SetupZKeyScreen(Device&) {}

void StoreProgramImage(Device& d) {
    ShowText(d, "SAVING DATA|    ...WAIT");
    WriteRegion(d, RegionProgram);
    d.ram.CurrentNode = MainMenu;
    ShowScreenText(d, NodeOf(MainMenu).text);
}

void SaveSettingsScreen(Device& d) {
    WriteRegion(d, RegionHeader);
    d.ram.CurrentNode = UtilitiesMenu;
    ShowScreenText(d, NodeOf(UtilitiesMenu).text);
}

void DiscardSettingsScreen(Device& d) {
    ReadRegion(d, RegionHeader);
    d.ram.CurrentNode = UtilitiesMenu;
    ShowScreenText(d, NodeOf(UtilitiesMenu).text);
}

void DiscardProgramEdits(Device& d) {
    DeviceRam& r = d.ram;
    ReadRegion(d, RegionProgram);
    uint8_t parent = NodeOf(r.CurrentNode).parent;
    r.CurrentNode = parent == kNoNode ? static_cast<uint8_t>(MainMenu) : parent;
    r.CursorRow = r.ExitHint == 2 ? 2 : 0;
    ShowScreenText(d, NodeOf(r.CurrentNode).text);
}

void DeleteProgram(Device& d) {
    DeviceRam& r = d.ram;
    std::memset(r.Program, 0, sizeof r.Program);
    std::memset(r.Program, 128, kLadderBytes);
    std::memset(r.Program + 3488, 128, 16 * 36);
    WriteRegion(d, RegionProgram);
}

void ClearImageHeader(Device& d) {
    std::memset(d.ram.Header, 0, sizeof d.ram.Header);
    WriteRegion(d, RegionHeader);
}

void ProgramCheckDisplay(Device& d) {
    ShowText(d, "NO ERROR");
    d.ram.CurrentNode = EditorExitMenu;
    ShowScreenText(d, NodeOf(EditorExitMenu).text);
}

void ErrorListKey(Device&, uint8_t) {}
void ShowTextMessage(Device&) {}
void OpenEditor(Device&) {}
void ReturnToEditor(Device&) {}
void EditorKey(Device&, uint8_t) {}
void RedrawProgramView(Device&) {}

} // namespace simvane
