/*
 * Carries out the program-store actions that menu nodes trigger: storing the edited program,
 * dropping edits, saving or dropping a settings screen, deleting the program, clearing the header,
 * and the error-list keys. Each action first changes RAM or the image file through ReadRegion or
 * WriteRegion, then sets CurrentNode and CursorRow to where the user lands and redraws that node.
 * StoreProgramImage compacts the program before writing it and saves the retained counter values
 * after it. ErrorListKey moves over the rows that ProgramCheckWithErrorList filled, at most four
 * of them.
 */
#include "ProgramStore.h"

#include <cstring>

#include "DeviceMemory.h"
#include "Display.h"
#include "ElementTable.h"
#include "Firmware.h"
#include "Menus.h"
#include "RetainFile.h"
#include "Scan.h"
#include "ScreenRules.h"

namespace simvane {

namespace {

// The message area is 16 entries of 36 bytes (576 bytes) at offset 3488 of the program record;
// DeleteProgram fills it with 128, like the ladder.
constexpr int kMessageAreaOffset = 3488;
constexpr int kMessageAreaBytes = 16 * 36;

// Callers draw the next menu after this returns, so that menu text replaces the wait text.
void ShowSavingData(Device& d) {
    ShowText(d, "SAVING DATA|    ...WAIT");
    HardwareHook(1000);
}

// Back to the menu above the current action node (the main menu for the
// program actions); after PARAMETERS the cursor returns to its entry.
void BackToParent(Device& d) {
    DeviceRam& r = d.ram;
    // ExitHint 2 puts the cursor on row 2, any other value on row 0; the parent comes from the
    // node that is still current, and a node with no parent falls back to MainMenu.
    r.CursorRow = r.ExitHint == 2 ? 2 : 0;
    uint8_t parent = NodeOf(r.CurrentNode).parent;
    r.CurrentNode = parent == kNoNode ? static_cast<uint8_t>(MainMenu) : parent;
    ShowScreenText(d, NodeOf(r.CurrentNode).text);
}

// Shared exit of the settings screens: the utilities menu with the cursor on the given row.
void ToUtilities(Device& d, uint8_t row) {
    d.ram.CurrentNode = UtilitiesMenu;
    d.ram.CursorRow = row;
    ShowScreenText(d, NodeOf(UtilitiesMenu).text);
}

} // namespace

// The parent must be looked up while the action node is still current, so BackToParent runs after
// both writes; compaction must come before WriteRegion so that the image holds the compacted
// program.
void StoreProgramImage(Device& d) {
    ShowSavingData(d);
    CompactProgram(d);
    WriteRegion(d, RegionProgram);
    SaveRetainedCounters(d);
    BackToParent(d);
    d.ram.EditorResume = 0;
}

// Replaces the RAM program with the stored one, so every edit made since the last store is lost.
void DiscardProgramEdits(Device& d) {
    d.ram.EditorResume = 0;
    ReadRegion(d, RegionProgram);
    BackToParent(d);
}

void DiscardSettingsScreen(Device& d) {
    ReadRegion(d, RegionHeader);
    // Screen 7 maps to row 0, 8 to row 2 and any other screen to row 3; ScreenLeave uses the same
    // mapping for ExitHint 1.
    uint8_t screen = d.ram.ScreenNo;
    ToUtilities(d, screen == 7 ? 0 : screen == 8 ? 2 : 3);
}

void SaveSettingsScreen(Device& d) {
    DeviceRam& r = d.ram;
    // Only screens 7, 8 and 9 act; any other screen number returns with the node unchanged.
    switch (r.ScreenNo) {
    case 8:
    case 9: {
        uint8_t row = r.ScreenNo == 8 ? 2 : 3;
        WriteRegion(d, RegionHeader);
        ShowSavingData(d);
        ToUtilities(d, row);
        break;
    }
    case 7: {
        // Bit 1 means the date changed and bit 2 means the hour or minute changed; each part
        // updates SavedClock, so a later ClockChanged reports no change.
        uint8_t c = ClockChanged(d);
        if (c & 1) {
            // The weekday is computed again from the new date before the hook, for example day 15,
            // month 3, year 24 gives DayOfWeek(15, 3, 24).
            r.ClockWeekday = DayOfWeek(r.ClockDay, r.ClockMonth, r.ClockYear);
            HardwareHook();
            r.SavedClock[3] = r.ClockDay;
            r.SavedClock[4] = r.ClockMonth;
            r.SavedClock[5] = r.ClockYear;
        }
        if (c & 2) {
            r.ClockSecond = 0;
            HardwareHook();
            r.SavedClock[0] = r.ClockHour;
            r.SavedClock[1] = r.ClockMinute;
            r.SavedClock[2] = r.ClockSecond;
        }
        ShowSavingData(d);
        // Unlike screens 8 and 9, the cursor row is kept as it was.
        r.CurrentNode = UtilitiesMenu;
        ShowScreenText(d, NodeOf(UtilitiesMenu).text);
        break;
    }
    default:
        break;
    }
}

// Every byte is zeroed, and then the ladder and the message area are set to 128.
// StopAndReloadProgram then reads back the region that was just written, so the run state starts
// from the empty program.
void DeleteProgram(Device& d) {
    DeviceRam& r = d.ram;
    std::memset(r.Program, 0, sizeof r.Program);
    std::memset(r.Program, 128, kLadderBytes);
    std::memset(r.Program + kMessageAreaOffset, 128, kMessageAreaBytes);
    WriteRegion(d, RegionProgram);
    ClearRetainFile(d);
    StopAndReloadProgram(d);
    // With four failed password tries the DeleteConfirm step is skipped, and MenuBack starts from
    // the node that StopAndReloadProgram left.
    if (r.PasswordTries < 4) {
        r.CurrentNode = DeleteConfirm;
        ShowScreenText(d, NodeOf(ProgramMenu).text);
    }
    MenuBack(d);
}

void ClearImageHeader(Device& d) {
    std::memset(d.ram.Header, 0, sizeof d.ram.Header);
    WriteRegion(d, RegionHeader);
}

void ProgramCheckDisplay(Device& d) { ProgramCheckWithErrorList(d); }

void ErrorListKey(Device& d, uint8_t action) {
    DeviceRam& r = d.ram;
    // The list holds at most four rows. Keys outside 32..34, a key already taken, or an empty list
    // leave everything untouched.
    const int count = r.ProgramErrorCount <= 4 ? r.ProgramErrorCount : 4;
    if (r.KeyTaken || action < 32 || action > 34 || count == 0) return;
    r.KeyTaken = 1;
    // A cursor past the last error counts as row 0. Example with count 3: key 33 on row 0 goes to
    // row 2, and key 34 on row 2 wraps to row 0.
    const int row = r.CursorRow < count ? r.CursorRow : 0;
    switch (action) {
    case 33: r.CursorRow = static_cast<uint8_t>(row == 0 ? count - 1 : row - 1); break;
    case 34: r.CursorRow = static_cast<uint8_t>(row + 1 == count ? 0 : row + 1); break;
    case 32: {
        uint8_t parent = NodeOf(r.CurrentNode).parent;
        if (parent != kNoNode) r.CurrentNode = parent;
        r.ErrorListShown = 0;
        const uint16_t line = r.ProgramErrorLine[row] < 250 ? r.ProgramErrorLine[row] : 0;
        r.FirstShownLine = r.CursorLine = line;
        r.CursorRow = 0;
        break;
    }
    default: break;
    }
}

} // namespace simvane
