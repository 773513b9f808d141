// Minimal forms of the routines declared in PendingFirmware.h, until the
// program store, the message display and the program editor bring their full
// forms.
//
// What each does now:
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
