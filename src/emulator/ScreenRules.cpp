// Opening, saving and leaving the value screens, and their own rules.
#include "ScreenRules.h"

#include <cstring>

#include "DeviceMemory.h"
#include "Display.h"
#include "ElementTable.h"
#include "Firmware.h"
#include "Menus.h"
#include "DeviceEditor.h"
#include "RetainFile.h"
#include "Scan.h"
#include "ScreenSetups.h"
#include "TextMessages.h"
#include "ValueScreens.h"

namespace simvane {

namespace {

// Layout of one block kind in the program record: first byte offset, bytes per block and block
// count. The first byte of each block holds its flags; bit 0x01 marks it used.
struct BlockArea {
    int offset, size, count;
};

// Block areas of the program record by block kind 1..5.
BlockArea AreaOf(int kind) {
    // Kind 3, for example, puts block b at 3192 + 7(b - 1). Kind 1 and any unknown kind use the
    // area at 3000.
    switch (kind) {
    case 2: return {3112, 5, 16};
    case 3: return {3192, 7, 16};
    case 4: return {3304, 6, 12};
    case 5: return {3376, 7, 16};
    default: return {3000, 7, 16};
    }
}

// Block kind 1..5 of a family code 10, 12, 14, 16, 18.
int KindOfFamily(uint8_t family) {
    // 10 gives 1, 12 gives 2 and 18 gives 5; integer division sends an odd code in range to the
    // even code below it, and a code out of range gives 1.
    return family >= 10 && family <= 18 ? (family - 10) / 2 + 1 : 1;
}

uint8_t BlockFlags(const Device& d, int kind, int block) {
    BlockArea a = AreaOf(kind);
    // Block numbers are 1-based; a number outside 1..count reads as flags 0.
    if (block < 1 || block > a.count) return 0;
    return d.ram.Program[a.offset + a.size * (block - 1)];
}

void SetCursorToField(Device& d, int i) {
    DeviceRam& r = d.ram;
    // An index outside the current field list leaves the cursor where it is.
    if (i < 0 || i >= CurrentFieldCount(d)) return;
    const FieldRecord& f = CurrentFields(d)[i];
    r.CursorRow = f.row;
    r.CursorColumn = static_cast<uint8_t>(f.Column());
}

void SavingData(Device& d) { ShowText(d, "SAVING DATA|    ...WAIT"); }

void LimitDayToMonth(DeviceRam& r) {
    // February allows 29 days when the year divides by 4. An invalid month leaves the day alone.
    // Month 4 with day 31 becomes day 30.
    static const uint8_t days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (r.ClockMonth < 1 || r.ClockMonth > 12) return;
    uint8_t limit = days[r.ClockMonth - 1];
    if (r.ClockMonth == 2 && r.ClockYear % 4 == 0) limit = 29;
    if (r.ClockDay > limit) r.ClockDay = limit;
}

// The main menu's row of the protected entry that the password screen stands
// in front of.
uint8_t PasswordEntryRow(const DeviceRam& r) {
    // ProgramMenu maps to row 0, UtilitiesMenu to row 3, and any other target to row 2.
    return r.PasswordTarget == ProgramMenu ? 0 : r.PasswordTarget == UtilitiesMenu ? 3 : 2;
}

void PasswordOk(Device& d) {
    DeviceRam& r = d.ram;
    // The stored password is the first two header bytes, little-endian. A match with a set target
    // opens that target and resets the try count.
    uint16_t p = r.ScreenPasswordValue;
    uint16_t stored = ReadLe16(r.Header);
    if (p == stored && r.PasswordTarget != kNoNode) {
        r.CurrentNode = r.PreviousNode = r.PasswordTarget;
        r.ScreenPasswordValue = 0;
        r.ScreenFlags &= 0xF0;
        r.CursorRow = r.CursorColumn = 0;
        r.PasswordTries = 0;
        return;
    }
    // While stopped, a wrong nonzero entry outside the utilities path goes back to the main menu
    // on the protected entry's row and counts one failed try.
    if (!DeviceRuns(d) && p != 0 && r.ReturnNode != UtilitiesMenu) {
        ShowText(d, "INVALID|PASSWORD|...try later");
        r.CurrentNode = MainMenu;
        ShowScreenText(d, NodeOf(MainMenu).text);
        MenuBack(d);
        r.CursorRow = PasswordEntryRow(r);
        ++r.PasswordTries;
    }
    // On the fourth try, a zero entry or the utilities path resets the count; otherwise the screen
    // is left and the delete-all confirmation opens.
    if (r.PasswordTries == 4) {
        if (p == 0 || r.ReturnNode == UtilitiesMenu) {
            r.PasswordTries = 0;
        } else {
            ScreenLeave(d);
            r.CurrentNode = DeleteAllConfirm;
            r.CursorRow = 0;   // its one entry
            ShowScreenText(d, NodeOf(DeleteAllConfirm).text);
        }
        return;
    }
    // State byte 0 with a nonzero entry stores the password and enables it; otherwise an entry
    // equal to the stored password clears and disables it. Both write the header and leave the
    // screen.
    if (r.Header[kHeaderPasswordState] == 0) {
        if (p == 0) return;
        r.Header[kHeaderPasswordState] = 2;
        WriteLe16(r.Header, p);
        r.ScreenPasswordValue = 0;
        ShowText(d, "PASSWORD|ENABLED...");
        WriteRegion(d, RegionHeader);
        ScreenLeave(d);
    } else if (p == stored) {
        WriteLe16(r.Header, 0);
        r.Header[kHeaderPasswordState] = 0;
        r.ScreenPasswordValue = 0;
        ShowText(d, "PASSWORD|DISABLED...");
        WriteRegion(d, RegionHeader);
        ScreenLeave(d);
    }
}

} // namespace

void OpenScreen(Device& d) {
    DeviceRam& r = d.ram;
    // The set-up runs only on the first call; bit 0x01 marks the screen as open, so later calls
    // only redraw live fields.
    if (!r.EditMode && !(r.ScreenFlags & 0x0F)) {
        r.ScreenFlags |= 0x01;
        r.MessageRedraw = 0;
        r.FieldIndex = 0;
        r.FieldCount = ScreenOf(r.ScreenNo).fieldCount;
        // A screen whose first field is of kind 14 needs a used block; NextUsedBlock may change
        // ScreenNo, so FieldCount is read again, and with no used block the screen is left.
        if (ScreenOf(r.ScreenNo).fields[0].kind == 14) {
            if (!NextUsedBlock(d, 0)) {
                ScreenLeave(d);
                return;
            }
            r.FieldCount = ScreenOf(r.ScreenNo).fieldCount;
        }
        SetCursorToField(d, 0);
        if (r.MessageMode && (r.ScreenNo == 1 || r.ScreenNo == 2)) {
            int kind = r.ScreenNo;
            // In message mode, a timer or counter block with flag 0x02 sends the user back to the
            // return node, and LockedRequest skips the set-up.
            if (BlockFlags(d, kind, r.BlockNumber) & 0x02) {
                if (r.ReturnNode != kNoNode) r.CurrentNode = r.ReturnNode;
                r.LockedRequest = 1;
                r.LockedMark = 2;
            } else if (kind == 1) {
                uint8_t units = r.Program[3000 + 7 * (r.BlockNumber - 1) + 1];
                // Selector 2 reads the high nibble of the units byte, and any other selector the
                // low nibble. FieldIndex becomes 6 for a nonzero unit and 5 otherwise, while the
                // cursor goes to field 5.
                uint8_t unit = r.PresetSelector == 2 ? units >> 4 : units & 0x0F;
                r.FieldIndex = unit != 0 ? 6 : 5;
                SetCursorToField(d, 5);
            } else {
                r.FieldIndex = 2;
                SetCursorToField(d, 2);
            }
        }
        if (!r.LockedRequest) ScreenSetUp(d);
    }
    // Live fields follow the running program while the screen stays open.
    bool open = IsActionNode(r.CurrentNode) && NodeOf(r.CurrentNode).targets[0] == 3;
    // Redraws only while running and only when the screen is not locked.
    if (!r.LockedRequest && DeviceRuns(d) && open) RedrawLiveFields(d);
}

void ScreenSetUp(Device& d) {
    DeviceRam& r = d.ram;
    r.FieldCount = ScreenOf(r.ScreenNo).fieldCount;
    // Clearing EditPointers leaves every field that this set-up does not assign without a target.
    std::memset(r.EditPointers, 0, sizeof r.EditPointers);
    switch (r.ScreenNo) {
    case 1: case 2: case 3: case 4: case 5: case 6:
        // Screens 1 to 6 edit the family and block number in fields 0 and 1; screen 6 goes to the
        // compare set-up through the default case.
        r.EditPointers[0] = &r.BlockFamily;
        r.EditPointers[1] = &r.BlockNumber;
        switch (r.ScreenNo) {
        case 1: SetupTimerScreen(d); break;
        case 2: SetupCounterScreen(d); break;
        case 3: SetupTimeSwitchScreen(d); break;
        case 4: SetupAnalogScreen(d); break;
        default: SetupCompareScreen(d); break;
        }
        break;
    case 7:
        // With bit 0x80 set, the edited clock values are kept and only the day is limited;
        // otherwise ClockEditSetUp takes a new snapshot.
        if (r.ScreenFlags & 0x80) {
            LimitDayToMonth(r);
            uint8_t* p[5] = {&r.ClockDay, &r.ClockMonth, &r.ClockYear, &r.ClockHour, &r.ClockMinute};
            for (int i = 0; i < 5; ++i) r.EditPointers[i] = p[i];
        } else {
            ClockEditSetUp(d);
        }
        break;
    case 8: SetupExtModuleScreen(d); break;
    case 9: r.EditPointers[0] = &r.Header[kHeaderBacklight]; break;
    case 10: case 11: r.EditPointers[0] = reinterpret_cast<uint8_t*>(&r.ScreenPasswordValue); break;
    case 12:
        r.EditPointers[0] = &r.Settings[kSettingsSlaveId];
        r.EditPointers[1] = &r.Settings[kSettingsBaud];
        r.EditPointers[2] = &r.Settings[kSettingsParity];
        r.EditPointers[3] = &r.Settings[kSettingsStopBits];
        break;
    case 13:
        // EnterRunMode runs first. When it leaves an error list standing, the return skips
        // clearing 0x80 and DrawAllFields, so the error rows stay on screen.
        EnterRunMode(d);
        SetupIoScreen(d);
        if (r.ErrorListShown) {
            SyncRunState(d);
            return;
        }
        break;
    case 14: SetupZKeyScreen(d); break;
    default: break;
    }
    r.ScreenFlags &= 0x7F;
    DrawAllFields(d);
}

void OpenParameters(Device& d, uint8_t family, uint8_t screen, uint8_t block) {
    DeviceRam& r = d.ram;
    bool runs = DeviceRuns(d);
    // With no used block, the message appears only while stopped, and the menu returns to
    // RunTimeMenu or MainMenu.
    if (!AnyBlockUsed(d)) {
        if (!runs) ShowText(d, "SPECIAL|FUNCTIONS|NOT USED.");
        r.CurrentNode = runs ? RunTimeMenu : MainMenu;
        ShowScreenText(d, NodeOf(r.CurrentNode).text);
    } else {
        r.BlockFamily = family;
        r.ScreenNo = screen;
        // EditValue starts as the family because field 0 edits the family; bit 0x40 makes ScreenOk
        // store the program and ScreenLeave keep the main menu.
        r.EditValue = family;
        r.BlockNumber = block;
        r.FieldIndex = 0;
        r.ScreenFlags |= 0x40;
        r.CurrentNode = ParameterScreenNode;
    }
    r.ReturnNode = runs ? static_cast<uint8_t>(RunTimeMenu) : kNoNode;
}

void OpenModbusScreen(Device& d) {
    DeviceRam& r = d.ram;
    r.ScreenNo = 12;
    r.FieldIndex = 0;
    r.EditValue = 1;
    r.CurrentNode = ParameterScreenNode;
}

bool NextUsedBlock(Device& d, int flag) {
    DeviceRam& r = d.ram;
    // A nonzero flag with FieldIndex 1 means the block number was edited: the search starts at
    // EditValue - 1 and stays within the current family. Otherwise a nonzero flag takes the family
    // from EditValue.
    bool numberEdited = flag && r.FieldIndex == 1;
    uint8_t family = r.BlockFamily;
    int block;
    if (numberEdited) {
        block = static_cast<int>(r.EditValue) - 1;
    } else {
        if (flag) family = static_cast<uint8_t>(r.EditValue);
        block = r.BlockNumber - 1;
    }
    // An invalid or odd family falls back to 10.
    if (family < 10 || family > 18 || (family & 1)) family = 10;
    if (block < 0) block = 0;
    for (int tries = 0; tries < 5; ++tries) {
        int kind = KindOfFamily(family);
        if (!numberEdited) r.ScreenNo = static_cast<uint8_t>(kind);
        BlockArea a = AreaOf(kind);
        // Searches the area with wraparound. With 16 counter blocks, a start at block 5 and only
        // block 2 used, k = 13 gives b = 1, so BlockNumber becomes 2.
        for (int k = 0; k < a.count; ++k) {
            int b = (block + k) % a.count;
            if (r.Program[a.offset + a.size * b] & 0x01) {
                r.BlockNumber = static_cast<uint8_t>(b + 1);
                r.BlockFamily = family;
                r.EditValue = numberEdited ? r.BlockNumber : family;
                return true;
            }
        }
        if (numberEdited) return false;
        // Moves through families 12, 14 and so on, from 18 back to 10, five families in all.
        family = static_cast<uint8_t>(family >= 18 ? 10 : family + 2);
    }
    return false;
}

void ClockEditSetUp(Device& d) {
    DeviceRam& r = d.ram;
    // SavedClock holds hour, minute, second, day, month and year in slots 0 to 5, which
    // ClockChanged reads; the edit fields are day, month, year, hour and minute.
    r.SecondFlag = 1;
    RefreshClock(d);
    r.SavedClock[0] = r.ClockHour;
    r.SavedClock[1] = r.ClockMinute;
    r.SavedClock[2] = r.ClockSecond;
    r.SavedClock[3] = r.ClockDay;
    r.SavedClock[4] = r.ClockMonth;
    r.SavedClock[5] = r.ClockYear;
    r.SavedWeekday = r.ClockWeekday;
    uint8_t* p[5] = {&r.ClockDay, &r.ClockMonth, &r.ClockYear, &r.ClockHour, &r.ClockMinute};
    for (int i = 0; i < 5; ++i) r.EditPointers[i] = p[i];
}

uint8_t ClockChanged(const Device& d) {
    const DeviceRam& r = d.ram;
    // Bit 1 means the date changed and bit 2 the hour or minute; seconds are not compared.
    uint8_t bits = 0;
    if (r.ClockDay != r.SavedClock[3] || r.ClockMonth != r.SavedClock[4] || r.ClockYear != r.SavedClock[5])
        bits |= 1;
    if (r.ClockHour != r.SavedClock[0] || r.ClockMinute != r.SavedClock[1]) bits |= 2;
    return bits;
}

uint8_t DayOfWeek(int day, int month, int year) {
    static const int offsets[12] = {5, 1, 1, 4, 6, 2, 4, 0, 3, 5, 1, 3};
    if (month < 1 || month > 12) month = 1;
    // The month's table offset plus year/4, year and day, less one in January or February of a
    // year that divides by 4, taken mod 7 plus 1, gives 1..7. An invalid month counts as January.
    int s = offsets[month - 1] + year / 4 + year + day;
    if (month <= 2 && year % 4 == 0) --s;
    return static_cast<uint8_t>(s % 7 + 1);
}

void SoftTextFieldMove(Device& d, int step) {
    DeviceRam& r = d.ram;
    const uint8_t* cells = ShownMessageText(d.ram);
    bool home = r.CursorRow == 3 && r.CursorColumn == 0;
    // 12 cells per row, and 96 marks the start of a field. From home (row 3, column 0) a forward
    // search starts before the first cell and a backward one after the last. Row 1, column 4
    // forward starts at cell 17.
    int from = home ? (step > 0 ? -1 : kMessageTextBytes) : r.CursorRow * 12 + r.CursorColumn;
    int found = -1;
    for (int c = from + step; c >= 0 && c < kMessageTextBytes; c += step) {
        if (cells[c] == 96) {
            found = c;
            break;
        }
    }
    // With no further field the cursor goes home.
    if (found < 0) {
        r.CursorRow = 3;
        r.CursorColumn = 0;
    } else {
        r.CursorRow = static_cast<uint8_t>(found / 12);
        r.CursorColumn = static_cast<uint8_t>(found % 12);
    }
}

int SoftTextFieldSelect(Device& d) {
    DeviceRam& r = d.ram;
    const uint8_t* cells = ShownMessageText(d.ram);
    // A field is 96 followed by a type, a 0-based block and a selector. The result is 0 when a
    // timer or counter block was chosen and 1 otherwise.
    int c = r.CursorRow * 12 + r.CursorColumn;
    r.PresetChoiceChanged = 0;
    if (c + 3 >= kMessageTextBytes || cells[c] != 96) return 1;
    uint8_t type = cells[c + 1], block = cells[c + 2], selector = cells[c + 3];
    // BlockNumber is set even when the type or selector check below returns 1.
    if (block > 15) return 1;
    r.BlockNumber = static_cast<uint8_t>(block + 1);
    if (type == 1) {
        if (selector == 1) return 1;
        r.BlockFamily = 10;
        r.PresetSelector = selector;
        r.PresetChoiceChanged = 1;   // the timer screen opens on this preset
        return 0;
    }
    if (type == 2) {
        r.BlockFamily = 12;
        return selector == 1 ? 1 : 0;
    }
    return 1;
}

void ScreenLeave(Device& d) {
    DeviceRam& r = d.ram;
    // While running, ErrorListShown is cleared so the program check can show again.
    if (r.ScreenNo == 10 || r.ScreenNo == 11) r.PasswordTries = 0;
    if (DeviceRuns(d)) r.ErrorListShown = 0;
    // In edit mode OK only ends the edit; otherwise the menu moves to the return node or the
    // parent, and the Modbus screen 12 goes back to ProgramMenu.
    if (r.EditMode) {
        r.EditMode = 0;
        r.CursorKind = 0;
        DrawAllFields(d);
    } else {
        const MenuNode& node = NodeOf(r.CurrentNode);
        if (node.parent != kNoNode) {
            r.CurrentNode = r.ReturnNode != kNoNode ? r.ReturnNode : node.parent;
            if (r.ScreenNo == 12) r.CurrentNode = ProgramMenu;
            if (r.ScreenNo == 13) r.CursorRow = r.CursorColumn = 0;
        }
        // The main menu is kept only for screens opened from parameters (bit 0x40); any other
        // screen returns to utilities.
        if (r.CurrentNode == MainMenu && !(r.ScreenFlags & 0x40)) r.CurrentNode = UtilitiesMenu;
        const MenuNode& now = NodeOf(r.CurrentNode);
        int count = now.count & 0x0F;
        // Places the cursor on the entry that leads to PreviousNode, or for a screen entry picks
        // the node and row; at most four entries are checked, from the low nibble of count.
        for (int e = 0; e < count && e < 4; ++e) {
            uint8_t kind = now.kinds[e];
            if ((kind == EntrySubmenu || kind == EntryAction) && now.targets[e] == r.PreviousNode) {
                r.CursorRow = static_cast<uint8_t>(e);
                r.CursorColumn = 0;
                break;
            }
            if (kind == EntryScreen) {
                if (r.ScreenNo == 10 || r.ScreenNo == 11) {
                    if (r.ReturnNode == UtilitiesMenu) {
                        r.CurrentNode = UtilitiesMenu;
                        r.CursorRow = 1;
                    } else {
                        // In front of a protected entry: back on that entry.
                        r.CurrentNode = MainMenu;
                        r.CursorRow = PasswordEntryRow(r);
                    }
                } else if (r.ExitHint == 1) {
                    r.CurrentNode = UtilitiesMenu;
                    r.CursorRow = r.ScreenNo == 7 ? 0 : r.ScreenNo == 8 ? 2 : 3;
                } else {
                    r.CurrentNode = SettingsExitMenu;
                    r.CursorRow = 0;
                }
                r.CursorColumn = 0;
                r.ExitHint = 0;
                break;
            }
        }
        r.ScreenFlags = 0;
    }
    // Refreshes the saved cursor character only when the saved position lies on the 4 by 12
    // screen.
    if (r.SavedCursorRow < 4 && r.SavedCursorColumn < 12)
        r.SavedCursorChar = r.ScreenBuffer[r.SavedCursorRow * 12 + r.SavedCursorColumn];
    // Back on the run-time menu from parameters or the screen node, message mode ends.
    if (r.CurrentNode == RunTimeMenu && (r.PreviousNode == ParametersAction || r.PreviousNode == ScreenNode) &&
        r.MessageMode) {
        r.MessageMode = 0;
        r.MessageKeepAlive = 0;
        MenuBack(d);
    }
    // Remembered message 5 with 3 active messages becomes 3.
    if (r.RememberedMessage > r.TextActiveCount) r.RememberedMessage = r.TextActiveCount;
    r.TextSelected = r.RememberedMessage;
    r.TextRecount = 1;
    r.SecondsCountdown = 0;
}

void ScreenOk(Device& d) {
    DeviceRam& r = d.ram;
    uint8_t screen = r.ScreenNo;
    // While running, only the password screens take OK.
    if (DeviceRuns(d) && screen != 10 && screen != 11) return;
    switch (screen) {
    case 1: case 2: case 3: case 4: case 5: case 6:
        // Block screens opened from parameters store the program and return to the main menu on
        // row 2.
        if (r.ScreenFlags & 0x40) {
            SavingData(d);
            WriteRegion(d, RegionProgram);
            r.CurrentNode = MainMenu;
            r.CursorRow = 2;
        }
        ScreenLeave(d);
        break;
    case 7: {
        uint8_t c = ClockChanged(d);
        if (c & 1) {
            r.ClockWeekday = DayOfWeek(r.ClockDay, r.ClockMonth, r.ClockYear);
            r.SavedClock[3] = r.ClockDay;
            r.SavedClock[4] = r.ClockMonth;
            r.SavedClock[5] = r.ClockYear;
        }
        if (c & 2) {
            r.ClockSecond = 0;
            r.SavedClock[0] = r.ClockHour;
            r.SavedClock[1] = r.ClockMinute;
        }
        // ExitHint 1 makes ScreenLeave land on the clock's utilities row.
        r.ExitHint = 1;
        SavingData(d);
        ScreenLeave(d);
        break;
    }
    case 8: case 9:
        SavingData(d);
        WriteRegion(d, RegionHeader);
        r.ExitHint = 1;
        ScreenLeave(d);
        break;
    case 12:
        SavingData(d);
        WriteRegion(d, RegionSettings);
        ScreenLeave(d);
        break;
    case 10: case 11: PasswordOk(d); break;
    default: ScreenLeave(d); break;
    }
}

void ScreenAlt(Device& d) {
    DeviceRam& r = d.ram;
    bool runs = DeviceRuns(d);
    // On the running input/output screen with a message selected and the cursor away from home,
    // ALT opens the block named by the field under the cursor, through main menu row 2, in message
    // mode with a keep-alive of 10.
    if (runs && r.ScreenNo == 13 && r.TextActiveCount && r.TextSelected &&
        !(r.CursorRow == 3 && r.CursorColumn == 0)) {
        if (SoftTextFieldSelect(d) == 0) {
            r.RememberedMessage = r.TextSelected;
            ScreenLeave(d);
            r.CursorRow = 2;
            r.CursorColumn = 0;
            MenuEnter(d);
            r.MessageMode = 1;
            r.MessageKeepAlive = 10;
        }
        return;
    }
    // Screens 1 to 12 start editing the current field.
    if (r.ScreenNo >= 1 && r.ScreenNo <= 12) {
        FieldEditBegin(d);
        return;
    }
    // While running outside the parameter screen, ALT turns Z-key mode on with a keep-alive of 10;
    // otherwise it turns the mode off.
    if (runs && r.CurrentNode != ParameterScreenNode && !r.ZKeyMode) {
        r.ScreenFlags = 0;
        r.ZKeyMode = 1;
        r.ZKeyKeepAlive = 10;
        r.PreviousNode = r.CurrentNode;
        return;
    }
    r.ZKeyMode = 0;
    r.ZKeyKeepAlive = 0;
    r.ScreenFlags = 1;
    if (runs) LeaveZKeyScreen(d);
}

void ScreenRight(Device& d, int step) {
    DeviceRam& r = d.ram;
    // On the running input/output screen with a message selected, the move goes between message
    // fields and restarts the countdown at 10.
    if (DeviceRuns(d) && r.ScreenNo == 13 && r.TextActiveCount && r.TextSelected) {
        r.SecondsCountdown = 10;
        SoftTextFieldMove(d, step);
        return;
    }
    FieldNext(d, step);
}

void ScreenUpDown(Device& d, int step) {
    DeviceRam& r = d.ram;
    // Applies only to the running input/output screen with active messages; TextSelected stays
    // within 0..TextActiveCount, and the cursor returns home after each key.
    if (!DeviceRuns(d) || r.ScreenNo != 13 || !r.TextActiveCount) return;
    r.SecondsCountdown = 10;
    if (step > 0 && r.TextSelected < r.TextActiveCount) {
        ++r.TextSelected;
        r.TextRecount = 1;
    } else if (step < 0 && r.TextSelected) {
        --r.TextSelected;
        r.TextRecount = 1;
    }
    r.CursorRow = 3;
    r.CursorColumn = 0;
}

} // namespace simvane
