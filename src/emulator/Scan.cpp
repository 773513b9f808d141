/*
 * Runs one program scan and the run, pause and stop transitions. ExecuteLadderScan updates inputs
 * and function blocks, then SolveLadderRungs evaluates the ladder directly from the program record
 * column by column, carrying group values in JunctionValue and SlotOutput, and DriveOutputs turns
 * Q element states into output bits. RunFlags holds the requested state, and SyncRunState copies
 * it into RunMemory, which the scan checks. Parts outside this file are reached through
 * RunStateHooks, and unset hooks are skipped. ErrorListShown keeps the program check and its
 * display from repeating until a transition clears it.
 */
#include "Scan.h"

#include <cstring>

#include "DeviceMemory.h"
#include "Display.h"
#include "ElementTable.h"
#include "Firmware.h"
#include "FunctionBlocks.h"
#include "TextMessages.h"
#include "TimerBlocks.h"

namespace simvane {

namespace {

// Menu texts drawn by the transitions; each \r starts the next entry.
const uint8_t kPausedText[] = "CONTINUE\rRESET";
const uint8_t kMainText[] = "PROGRAM\rRUN\rPARAMETERS\rUTILITIES";
const uint8_t kNoErrorText[] = "NO\x80" "ERROR";
const uint8_t kEditorExitText[] = "EDIT\rSAVE\x80&\x80" "EXIT\rEXIT\rSHOW\x80" "ERROR";

// Each ladder line takes kLineBytes bytes of the program, and `offset` picks a byte within the
// line.
uint8_t LadderByte(const Device& d, int line, int offset) {
    return ReadProgramByte(d, line * kLineBytes + offset);
}

// One junction column: a group's value is the OR of what reaches it from the
// left. `slotOnLeft` = false for column 1, whose contacts hang on the rail.
void SolveJunctionColumn(Device& d, int column, int& g) {
    DeviceRam& r = d.ram;
    // Junction bytes sit at 2, 5 and 8 for columns 0, 1 and 2.
    const int junctionByte = 2 + 3 * column;
    // A line without an up link starts a new group whose value resets to 0, and lines below with
    // up links join it. Only lines with a left link feed the group: in column 0 from the contact
    // in bytes 0 and 1, in later columns from the same line's slot output.
    for (int line = 0; line < r.UsedLineCount; ++line) {
        uint8_t j = LadderByte(d, line, junctionByte);
        if (j == kEmpty) continue;
        if (!(j & kLinkUp)) {
            g = line;
            r.JunctionValue[g] = 0;
        }
        if (!(j & kLinkLeft)) continue;
        if (column == 0)
            r.JunctionValue[g] |= ContactState(d, LadderByte(d, line, 0), LadderByte(d, line, 1)) ? 1 : 0;
        else
            r.JunctionValue[g] |= r.SlotOutput[line];
    }
}

// Contact slot 2 or 3, fed by the junction column before it. A slot that no
// link feeds reads 0.
void SolveContactSlot(Device& d, int slot, int& g) {
    DeviceRam& r = d.ram;
    // Slot 1 uses junction byte 2 and contact byte 3; slot 2 uses bytes 5 and 6.
    const int junctionByte = 3 * slot - 1, contactByte = 3 * slot;
    std::memset(r.SlotOutput, 0, sizeof r.SlotOutput);
    for (int line = 0; line < r.UsedLineCount; ++line) {
        uint8_t j = LadderByte(d, line, junctionByte);
        if (j == kEmpty) continue;
        // The group is tracked here but its value is not reset, so the slot reads the value the
        // junction column before it settled.
        if (!(j & kLinkUp)) g = line;
        if (!(j & kLinkRight)) continue;
        uint8_t code = LadderByte(d, line, contactByte);
        // A wire passes the group value through, and any other code ANDs it with the contact's
        // state.
        if (code == kWire)
            r.SlotOutput[line] = r.JunctionValue[g];
        else
            r.SlotOutput[line] =
                r.JunctionValue[g] && ContactState(d, code, LadderByte(d, line, contactByte + 1)) ? 1 : 0;
    }
}

void SolveCoils(Device& d, int& g) {
    DeviceRam& r = d.ram;
    // A coil line has its junction at byte 8, the function at byte 9 and the element at bytes 10
    // and 11.
    for (int line = 0; line < r.UsedLineCount; ++line) {
        uint8_t j = LadderByte(d, line, 8);
        if (j == kEmpty) continue;
        if (!(j & kLinkUp)) g = line;
        if (!(j & kLinkRight)) continue;
        // The group value is copied even when the element or function is rejected just below.
        r.JunctionValue[line] = r.JunctionValue[g];
        uint8_t function = LadderByte(d, line, 9), code = LadderByte(d, line, 10);
        int i = ElementIndex(code, LadderByte(d, line, 11));
        if (i < 0 || !CoilFunctionValid(code, function)) continue;
        // The function number selects the bit of the element's state byte; function 2, for
        // example, sets or clears 0x04.
        uint8_t bit = static_cast<uint8_t>(1u << function);
        if (r.JunctionValue[g]) StateByte(d, i) |= bit;
        else StateByte(d, i) &= static_cast<uint8_t>(~bit);
    }
}

void DriveOutputs(Device& d) {
    // Four units of four outputs each. Unit 1, output 2 reads element base + 6 and drives bit 0x04
    // of OutputByte[1]; Keep leaves the bit as it was.
    const int base = FamilyBase(d, FamilyQ);
    for (int unit = 0; unit < 4; ++unit)
        for (int j = 0; j < 4; ++j) {
            int i = base + 4 * unit + j;
            uint8_t& out = d.ram.OutputByte[unit];
            const uint8_t bit = static_cast<uint8_t>(1u << j);
            switch (ApplyRelayRule(StateByte(d, i), UseByte(d, i))) {
            case RelayAction::On: out |= bit; break;
            case RelayAction::Off: out &= static_cast<uint8_t>(~bit); break;
            case RelayAction::Toggle: out ^= bit; break;
            case RelayAction::Keep: break;
            }
        }
}

// Fills from the rightmost cell, padding with zeros and keeping only the low digits; 7 with 3
// digits gives "007".
void WriteDigits(uint16_t* cells, unsigned value, int digits) {
    for (int k = digits - 1; k >= 0; --k) {
        cells[k] = static_cast<uint16_t>('0' + value % 10);
        value /= 10;
    }
}

} // namespace

RunStateHooks& RunHooks() {
    // One shared set of hooks for the whole program; routines register by assigning into it.
    static RunStateHooks hooks;
    return hooks;
}

void SolveLadderRungs(Device& d) {
    // Each step reads what the step before it wrote, and g carries the current group from one
    // column to the next.
    int g = 0;   // a first line with an up link joins line 0's group
    SolveJunctionColumn(d, 0, g);
    SolveContactSlot(d, 1, g);
    SolveJunctionColumn(d, 1, g);
    SolveContactSlot(d, 2, g);
    SolveJunctionColumn(d, 2, g);
    SolveCoils(d, g);
}

void ExecuteLadderScan(Device& d) {
    // RunMemory bit 0x04, which PauseProgram sets, skips the whole scan. Inputs and blocks are
    // processed before the rungs so contacts see this scan's states, and outputs are driven last.
    if (d.ram.RunMemory & 0x04) return;
    LoadInputStates(d);
    ProcessZKeys(d);
    ProcessTimerBlocks(d);
    ProcessCounterBlocks(d);
    ProcessTimeSwitchBlocks(d);
    ProcessAnalogBlocks(d);
    ProcessCompareBlocks(d);
    ProcessAuxRelays(d);
    ProcessTextMessages(d);
    SolveLadderRungs(d);
    DriveOutputs(d);
    HardwareHook();
}

void SyncRunState(Device& d) {
    DeviceRam& r = d.ram;
    // Copies RunFlags into RunMemory only while a run is requested or RunMemory has 0x01 or 0x04
    // set; such a copy also replaces the pause bit.
    if ((r.RunFlags & 0x01) || (r.RunMemory & 0x05)) {
        r.RunMemory = r.RunFlags;
        HardwareHook();
    }
}

void ProgramCheckWithErrorList(Device& d) {
    DeviceRam& r = d.ram;
    // The early return keeps the check from running twice. The flag is set before the check and
    // cleared again when no errors are found, so the next call checks once more.
    if (r.ErrorListShown) return;
    for (uint16_t& cell : r.ScreenBuffer) cell = kBlankCell;
    r.ErrorListShown = 1;
    // A true result means errors. When nothing is running, "NO ERROR" is shown first and the
    // editor exit menu follows.
    if (!CheckLadderProgram(d)) {
        if (!(r.RunFlags & 0x01)) {
            ShowScreenText(d, kNoErrorText);
            HardwareHook(1000);
            r.CurrentNode = EditorExitMenu;
            ShowScreenText(d, kEditorExitText);
        }
        r.ErrorListShown = 0;
        return;
    }
    for (int e = 0; e < r.ProgramErrorCount; ++e) {
        uint16_t* row = r.ScreenBuffer + 12 * e;
        const uint16_t kTemplate[12] = {'E', 'r', 0x85, '0', '0', '/', 'L', 'n', 0x85, '0', '0', '0'};
        std::memcpy(row, kTemplate, sizeof kTemplate);
        WriteDigits(row + 3, r.ProgramErrorCode[e] % 100, 2);
        WriteDigits(row + 9, (r.ProgramErrorLine[e] + 1u) % 1000, 3);
    }
    // Clearing the run request keeps a program with errors from running, and ErrorListShown stays
    // 1, so EnterRunMode returns early.
    r.RunFlags &= static_cast<uint8_t>(~0x01);
    if (RunHooks().showEditorAtLine) RunHooks().showEditorAtLine(d, r.ProgramErrorLine[0]);
    r.CursorRow = r.CursorColumn = 0;
    r.CurrentNode = ErrorListAction;
    // A model without a display shows the failure through ErrorFlag.
    if (!d.DisplayModel()) r.ErrorFlag = 1;
}

void EnterRunMode(Device& d) {
    DeviceRam& r = d.ram;
    // A start refused for a standing error list leaves the LED model's run
    // and error state as they are, so the error stays visible.
    if (r.ErrorListShown) return;
    // On the LED model the run flag is lit and the error flag cleared before the already-running
    // check.
    if (!d.DisplayModel()) {
        r.LedRunFlag = 0xFF;
        r.ErrorFlag = 0;
    }
    if (r.RunFlags & 0x01) return;
    // The run request is set and synced before the check, so a failed check, which clears RunFlags
    // bit 0x01, takes the request back.
    r.RunFlags |= 0x01;
    SyncRunState(d);
    ProgramCheckWithErrorList(d);
}

void PauseProgram(Device& d) {
    DeviceRam& r = d.ram;
    // The run request is cleared and synced before bit 0x04 is set; syncing afterwards would
    // overwrite RunMemory and drop the pause bit.
    r.RunFlags &= static_cast<uint8_t>(~0x01);
    SyncRunState(d);
    r.CurrentNode = RunMenu;
    if (RunHooks().setPasswordTarget) RunHooks().setPasswordTarget(d, RunMenu);
    r.RunMemory |= 0x04;
    ShowScreenText(d, kPausedText);
}

void StopProgram(Device& d) {
    DeviceRam& r = d.ram;
    // Clears the LED run flag and the run request, reloads the program, and returns to the main
    // menu.
    r.LedRunFlag = 0;
    r.RunFlags &= static_cast<uint8_t>(~0x01);
    SyncRunState(d);
    StopAndReloadProgram(d);
    r.CurrentNode = MainMenu;
    if (RunHooks().setPasswordTarget) RunHooks().setPasswordTarget(d, MainMenu);
    ShowScreenText(d, kMainText);
}

void StopAndReloadProgram(Device& d) {
    DeviceRam& r = d.ram;
    // CurrentNode is RunScreenNode while the reset runs and ScreenNode at the end. Only
    // non-retentive counters are cleared; retentive values stay.
    if (RunHooks().clearProgramView) RunHooks().clearProgramView(d);
    r.CurrentNode = RunScreenNode;
    ResetElementStates(d);
    ResetTimerRuns(d);
    ClearNonRetentiveCounters(d);
    ReadRegion(d, RegionProgram);
    r.ErrorListShown = 0;
    if (RunHooks().prepareIoScreen) RunHooks().prepareIoScreen(d);
    r.CursorRow = r.CursorColumn = 0;
    r.CurrentNode = ScreenNode;
}

void ResetElementStates(Device& d) {
    DeviceRam& r = d.ram;
    // The first kElementCount state bytes are set to 0x40 and the second kElementCount to 0x80,
    // and every output bit is turned off.
    std::memset(r.ElementStateTable, 0x40, kElementCount);
    std::memset(r.ElementStateTable + kElementCount, 0x80, kElementCount);
    std::memset(r.OutputByte, 0, sizeof r.OutputByte);
    // The analog counts stay: the caller reports them only when they change.
}

} // namespace simvane
