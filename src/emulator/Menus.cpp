// The menu walker and the firmware main step.
#include "Menus.h"

#include <cstring>
#include <string>

#include "DeviceMemory.h"
#include "Display.h"
#include "ElementTable.h"
#include "Firmware.h"
#include "RetainFile.h"
#include "Scan.h"
#include "ScreenSetups.h"
#include "DeviceEditor.h"
#include "ProgramStore.h"
#include "ScreenRules.h"
#include "ValueScreens.h"

namespace simvane {

// Converts once and caches by pointer identity, not by contents. The same literal address returns
// its stored bytes again, while an equal text at another address takes a new slot. Stored slots
// are never rewritten, so returned pointers stay valid.
const uint8_t* DeviceText(const char* readable) {
    static std::string store[128];
    static const char* keys[128];
    static int used = 0;
    for (int i = 0; i < used; ++i)
        if (keys[i] == readable) return reinterpret_cast<const uint8_t*>(store[i].c_str());
    // Example: "A B|C" becomes 'A', 0x80, 'B', 0x0D, 'C'.
    std::string s;
    for (const char* p = readable; *p; ++p) {
        char c = *p;
        s += c == '|' ? '\x0D' : c == ' ' ? '\x80' : c == '~' ? '\x20' : c;
    }
    if (used == 128) {   // never reached: the tables hold fewer texts
        static std::string scratch;
        scratch = s;
        return reinterpret_cast<const uint8_t*>(scratch.c_str());
    }
    keys[used] = readable;
    store[used] = s;
    return reinterpret_cast<const uint8_t*>(store[used++].c_str());
}

namespace {

constexpr uint8_t N = kNoNode;
constexpr uint8_t S = EntrySubmenu, A = EntryAction, C = EntryScreen;
// Each key table maps device key codes 0..7 to actions. In kMenuKeys, codes 1, 2, 6 and 7 become
// back, up, enter and down. kExitKeys drops back. kScreenKeys gives 16..23, which MenuKey ignores,
// so they fall through to the editor and screen handlers. kNoKeys gives no key any action.
constexpr uint8_t kMenuKeys[8] = {0, 1, 2, 0, 0, 0, 6, 7};
constexpr uint8_t kExitKeys[8] = {0, 0, 2, 0, 0, 0, 6, 7};
constexpr uint8_t kScreenKeys[8] = {16, 17, 18, 19, 20, 21, 22, 23};
constexpr uint8_t kNoKeys[8] = {};

// A compile-time row from which NodeTable builds a MenuNode. A null keys pointer picks a table
// from SpecialKeys.
struct NodeSource {
    uint8_t count, parent;
    const char* text;
    uint8_t kinds[4], targets[4];
    const uint8_t* keys;
};

// Rows follow the node numbering. A submenu entry targets a node, a screen entry targets a screen
// number, and an action node's targets[0] is its RunNodeAction code: {A},{18} opens the
// parameters.
const NodeSource kNodes[MenuNodeCount] = {
    {4, N, "PROGRAM|RUN|PARAMETERS|UTILITIES", {S, S, S, S},
     {ProgramMenu, RunMenu, ParametersAction, UtilitiesMenu}, kMenuKeys},
    {4 | kProtectedNode, MainMenu, "EDIT|DELETE|TRANSFER|MODBUS COFG", {S, S, S, S},
     {EditorAction, DeleteConfirm, TransferMenu, ModbusAction}, kMenuKeys},
    {2, MainMenu, "CONTINUE|RESET", {S, S}, {RunScreenNode, ResetAction}, kMenuKeys},
    {1 | kProtectedNode, ParametersExitMenu, nullptr, {A}, {18}, kNoKeys},
    {3, MainMenu, "EDIT|SAVE & EXIT|EXIT", {S, S, S}, {ParametersAction, SaveAction, ProgramExitAction},
     kExitKeys},
    {3, MainMenu, "EDIT|SAVE & EXIT|EXIT", {S, S, S},
     {SettingsEditAction, SettingsSaveAction, SettingsExitAction}, kExitKeys},
    {1, UtilitiesMenu, nullptr, {A}, {3}, kScreenKeys},
    {1 | kProtectedNode, ParametersExitMenu, nullptr, {A}, {3}, kScreenKeys},
    {1, ProgramMenu, nullptr, {A}, {19}, kScreenKeys},
    {1, N, nullptr, {A}, {3}, nullptr},   // ZKeyNode: ALT only
    {1, EditorAction, nullptr, {A}, {3}, kScreenKeys},
    {4, RunScreenNode, "PAUSE|STOP|PAR RUN|PRG RUN", {S, S, S, S},
     {PauseAction, StopAction, ParametersAction, RunEditorAction}, kMenuKeys},
    {1, RunScreenNode, nullptr, {A}, {16}, kNoKeys},
    {1, RunScreenNode, nullptr, {A}, {17}, kNoKeys},
    {1, N, "I||Q|        ESC ", {A}, {1}, kNoKeys},
    {1, RunTimeMenu, "I||Q|ESC", {C}, {13}, nullptr},   // RunScreenNode
    {4 | kProtectedNode, MainMenu, "SET CLOCK|PASSWORD|EXT MOD|BACKLIT CONF", {C, C, C, C},
     {7, 10, 8, 9}, kMenuKeys},
    {4, MainMenu, "EDIT|SAVE & EXIT|EXIT|SHOW ERROR", {S, S, S, S},
     {EditorReturnAction, SaveAction, ProgramExitAction, ErrorListAction}, kExitKeys},
    {1, EditorExitMenu, nullptr, {A}, {2}, nullptr},    // EditorAction: 8-15
    {1 | kProtectedNode, RunTimeMenu, nullptr, {A}, {2}, nullptr},
    {1, ProgramMenu, nullptr, {A}, {10}, nullptr},
    {1, MainMenu, nullptr, {A}, {4}, kNoKeys},
    {1, MainMenu, nullptr, {A}, {7}, kNoKeys},
    {1, MainMenu, nullptr, {A}, {5}, kNoKeys},
    {1, MainMenu, nullptr, {A}, {6}, kNoKeys},
    {1, EditorAction, nullptr, {A}, {8}, nullptr},
    {1, ProgramMenu, "DELETE!", {A}, {9}, kNoKeys},
    {1, MainMenu, "DELETE ALL!", {A}, {21}, kNoKeys},
    {1, TransferMenu, "PC~DEVICE||    ...WAIT", {A}, {11}, kNoKeys},
    {1, TransferMenu, "DEVICE~PC||    ...WAIT", {A}, {13}, kNoKeys},
    {1, TransferMenu, "DEVICE~CARD||    ...WAIT", {A}, {15}, kNoKeys},
    {1, TransferMenu, "CARD~DEVICE||    ...WAIT", {A}, {14}, kNoKeys},
    {1, TransferMenu, "CARD~DEVICE||    ...WAIT", {A}, {20}, kNoKeys},
    {1, ProgramMenu, "DELETE!", {S}, {DeleteAction}, nullptr},
    {1, MainMenu, "DELETE ALL!", {S}, {DeleteAllAction}, nullptr},
    {3, MainMenu, "CARD~DEVICE|DEVICE~CARD|DELETE CARD", {S, S, S},
     {CardToDeviceAction, DeviceToCardAction, DeleteCardAction}, kMenuKeys},
    {1, TransferMenu, "OPERATION|FAILED", {}, {}, nullptr},
    {1, MainMenu, "ERROR NO 12", {C}, {15}, nullptr},
    {1, MainMenu, "DEVICE IN|PC AS MASTERMODE", {S}, {N}, kNoKeys},
};

// Key tables that are none of the shared rows above.
const uint8_t* SpecialKeys(int node) {
    static const uint8_t zkey[8] = {0, 0, 0, 0, 20, 0, 0, 0};
    static const uint8_t runScreen[8] = {0, 25, 2, 0, 0, 0, 0, 7};
    static const uint8_t editor[8] = {8, 9, 10, 11, 12, 13, 14, 15};
    static const uint8_t runEditor[8] = {0, 9, 10, 0, 12, 0, 0, 15};
    static const uint8_t editorReturn[8] = {0, 0, 0, 0, 0, 0, 6, 0};
    static const uint8_t errorList[8] = {0, 32, 33, 0, 0, 0, 0, 34};
    static const uint8_t confirm[8] = {0, 1, 0, 0, 0, 0, 6, 0};
    static const uint8_t escOnly[8] = {0, 1, 0, 0, 0, 0, 0, 0};
    // runScreen sends code 1 as 25 and errorList sends 32..34. Being beyond the menu actions,
    // these reach the screen and error-list handlers. Any node without a case gets ESC only.
    switch (node) {
    case ZKeyNode: return zkey;
    case RunScreenNode: return runScreen;
    case EditorAction: return editor;
    case RunEditorAction: return runEditor;
    case EditorReturnAction: return editorReturn;
    case ErrorListAction: return errorList;
    case DeleteConfirm: case DeleteAllConfirm: return confirm;
    default: return escOnly;   // FailedNode, ErrorNo12Node
    }
}

// Built on the first Nodes() call as a function-local static, which is when the node texts first
// go through DeviceText.
struct NodeTable {
    MenuNode nodes[MenuNodeCount];
    NodeTable() {
        for (int i = 0; i < MenuNodeCount; ++i) {
            const NodeSource& s = kNodes[i];
            MenuNode& n = nodes[i];
            n.count = s.count;
            n.parent = s.parent;
            n.text = s.text ? DeviceText(s.text) : nullptr;
            std::memcpy(n.kinds, s.kinds, 4);
            std::memcpy(n.targets, s.targets, 4);
            std::memcpy(n.keys, s.keys ? s.keys : SpecialKeys(i), 8);
        }
    }
};

const NodeTable& Nodes() {
    static const NodeTable table;
    return table;
}

// Only the low nibble counts entries, so a protected 4|0x80 reads as 4.
int EntryCount(uint8_t node) { return NodeOf(node).count & 0x0F; }

void ShowNodeText(Device& d) {
    const MenuNode& n = NodeOf(d.ram.CurrentNode);
    if (n.text) ShowScreenText(d, n.text);
}

// Screen 10 stands for both password screens: 10 with the password on, else 11.
uint8_t PasswordScreen(const Device& d, uint8_t screen) {
    if (screen != 10) return screen;
    return d.ram.Header[kHeaderPasswordState] == 2 ? 10 : 11;
}

// On LED models, any pending key while running stops the program and is consumed. When stopped,
// code 1 runs, code 2 reloads, clears the retain file and runs, and code 3 sets ErrorFlag. Any
// other code stays in KeyCode.
void LedKeyEvent(Device& d) {
    DeviceRam& r = d.ram;
    uint8_t event = r.KeyCode;
    if (event == 0) return;
    if (r.LedRunFlag) {
        StopProgram(d);
        if (event == 1) r.KeyCode = 0;
        else r.KeyCode = 0;
        return;
    }
    switch (event) {
    case 1: EnterRunMode(d); r.KeyCode = 0; break;
    case 2:
        StopAndReloadProgram(d);
        ClearRetainFile(d);
        EnterRunMode(d);
        r.KeyCode = 0;
        break;
    case 3: r.ErrorFlag = 1; r.KeyCode = 0; break;
    default: break;   // stays pending
    }
}

}  // namespace

void OpenEntryScreen(Device& d, uint8_t screen, uint8_t returnNode) {
    DeviceRam& r = d.ram;
    r.ScreenNo = PasswordScreen(d, screen);
    r.ReturnNode = returnNode;
    // CurrentNode becomes ScreenNode while ReturnNode remembers where leaving will go.
    r.CurrentNode = ScreenNode;
    r.ScreenFlags = 0;
}

void LeaveZKeyScreen(Device& d) {
    DeviceRam& r = d.ram;
    r.CurrentNode = RunTimeMenu;
    // Coming from the run-time editor, it re-enters that editor at cursor row 3 with the password
    // bypassed. Otherwise it shows screen 13 and backs out of RunTimeMenu.
    if (r.PreviousNode == RunEditorAction) {
        r.CursorRow = 3;
        r.CursorColumn = 0;
        MenuEnter(d, true);
        RedrawProgramView(d);
    } else {
        r.ScreenNo = 13;
        r.CursorRow = r.CursorColumn = 0;
        MenuBack(d);
    }
}

const MenuNode& NodeOf(uint8_t node) {
    // Any number at or past MenuNodeCount reads as MainMenu's row.
    return Nodes().nodes[node < MenuNodeCount ? node : static_cast<uint8_t>(MainMenu)];
}

bool IsActionNode(uint8_t node) { return NodeOf(node).kinds[0] == EntryAction; }

void ShowText(Device& d, const char* readable) { ShowScreenText(d, DeviceText(readable)); }

void MenuKey(Device& d, uint8_t action) {
    // Only 1, 2, 6 and 7 move the menu. Any other action returns with KeyTaken untouched, so the
    // caller offers it to the editor, screen and error-list handlers.
    if (action != 1 && action != 2 && action != 6 && action != 7) return;
    // Taken before the handler runs: a handler that shows its own message
    // clears it again so that the menu text does not replace the message.
    d.ram.KeyTaken = 1;
    switch (action) {
    case 1: MenuBack(d); break;
    case 2: MenuUp(d); break;
    case 6: MenuEnter(d); break;
    default: MenuDown(d); break;
    }
}

void MenuUp(Device& d) {
    DeviceRam& r = d.ram;
    int count = EntryCount(r.CurrentNode);
    // Up wraps: row 0, or a row past the count, goes to the last row, so with 4 entries row 0
    // becomes 3. Every move resets PasswordTries.
    r.CursorRow = r.CursorRow == 0 || r.CursorRow >= count ? static_cast<uint8_t>(count - 1)
                                                          : static_cast<uint8_t>(r.CursorRow - 1);
    r.PasswordTries = 0;
}

void MenuDown(Device& d) {
    DeviceRam& r = d.ram;
    int count = EntryCount(r.CurrentNode);
    // Down wraps from the last row to 0.
    r.CursorRow = r.CursorRow + 1 >= count ? 0 : static_cast<uint8_t>(r.CursorRow + 1);
    r.PasswordTries = 0;
}

void MenuEnter(Device& d, bool passwordOff) {
    DeviceRam& r = d.ram;
    // Entering is refused while a locked-parameter request is pending.
    if (r.LockedRequest) return;
    r.ReturnNode = kNoNode;
    r.PasswordTarget = kNoNode;
    r.ExitHint = r.PreviousNode == ParametersAction ? 2 : 3;
    const MenuNode& node = NodeOf(r.CurrentNode);
    // Nodes have four entry slots, so rows 4 and up do nothing.
    if (r.CursorRow >= 4) return;
    uint8_t kind = node.kinds[r.CursorRow];
    uint8_t target = node.targets[r.CursorRow];
    if (kind == EntrySubmenu) {
        if (target >= MenuNodeCount) return;
        r.CursorRow = r.CursorColumn = 0;
        bool password = !passwordOff && PasswordOn(d);
        // A protected target asks for the password only if the password is on and not bypassed,
        // the current node is not ParametersExitMenu, and the device is stopped. The target then
        // waits in PasswordTarget while screen 10 opens, returning to the current node.
        if ((NodeOf(target).count & kProtectedNode) && password && r.CurrentNode != ParametersExitMenu &&
            !DeviceRuns(d)) {
            // With no function block used, the parameters target shows a message instead of asking
            // for the password.
            if (target == ParametersAction && !AnyBlockUsed(d)) {
                ShowText(d, "SPECIAL|FUNCTIONS|NOT USED.");
                r.KeyTaken = 0;   // keep the message instead of the menu text
                return;
            }
            r.PasswordTarget = target;
            r.CursorRow = 1;
            r.ScreenPasswordValue = 0;
            OpenEntryScreen(d, 10, r.CurrentNode);
        } else {
            r.CurrentNode = target;
            // A plain submenu just becomes current. RunScreenNode instead opens the screen in its
            // first target, which returns to that node's parent.
            if (target != RunScreenNode) {
                r.PreviousNode = r.CurrentNode;
                return;
            }
            const MenuNode& run = NodeOf(RunScreenNode);
            OpenEntryScreen(d, run.targets[0], run.parent);
        }
    } else if (kind == EntryScreen) {
        // Opening the password screen starts its entered value at 0.
        if (target == 10) r.ScreenPasswordValue = 0;
        OpenEntryScreen(d, target, r.CurrentNode);
    } else {
        // An action entry does nothing on OK; action nodes run from FinishMainStep each step while
        // current.
        return;
    }
    // PreviousNode ends up as the node just made current, which is ScreenNode when a screen
    // opened.
    r.PreviousNode = r.CurrentNode;
}

void MenuBack(Device& d) {
    DeviceRam& r = d.ram;
    // While RunMemory bit 2 is set, back is ignored.
    if (r.RunMemory & 0x04) return;
    uint8_t left = r.CurrentNode;
    r.PreviousNode = left;
    const MenuNode& from = NodeOf(left);
    // A root stays current; only the cursor is reset.
    if (from.parent != kNoNode) r.CurrentNode = from.parent;
    r.CursorRow = r.CursorColumn = 0;
    const MenuNode& now = NodeOf(r.CurrentNode);
    // The cursor lands on the parent's entry that leads to the node just left. Leaving the node in
    // a parent's second entry puts the cursor on row 1.
    for (int e = 0; e < EntryCount(r.CurrentNode) && e < 4; ++e) {
        if (now.kinds[e] == EntrySubmenu && now.targets[e] == left) {
            r.CursorRow = static_cast<uint8_t>(e);
            break;
        }
    }
    // If the landing row is a screen entry, that screen opens again, returning to the parent's own
    // parent.
    if (r.CursorRow < 4 && now.kinds[r.CursorRow] == EntryScreen)
        OpenEntryScreen(d, now.targets[r.CursorRow], now.parent);
}

void OperationFailed(Device& d) {
    d.ram.CurrentNode = FailedNode;
    ShowNodeText(d);
}

void ConnectRunHooks() {
    RunStateHooks& h = RunHooks();
    h.setPasswordTarget = [](Device& d, uint8_t node) { d.ram.PasswordTarget = node; };
    h.prepareIoScreen = [](Device& d) {
        DeviceRam& r = d.ram;
        r.ScreenNo = 13;
        r.ReturnNode = RunTimeMenu;
        r.ScreenFlags = 0;
        r.EditMode = 0;
    };
}

void RunNodeAction(Device& d, uint8_t action) {
    DeviceRam& r = d.ram;
    switch (action) {
    case 0: EnterRunMode(d); break;
    // The retain file is cleared here except during the first step after start.
    case 1:
        StopAndReloadProgram(d);
        if (!r.FirstStep) ClearRetainFile(d);
        break;
    case 2: OpenEditor(d); break;
    case 3: OpenScreen(d); break;
    case 4: StoreProgramImage(d); break;
    case 5: SaveSettingsScreen(d); break;
    case 6: DiscardSettingsScreen(d); break;
    case 7: DiscardProgramEdits(d); break;
    case 8: ProgramCheckDisplay(d); break;
    case 9: DeleteProgram(d); break;
    case 10: ReturnToEditor(d); break;
    // Codes 14, 15 and 20 show the failure node. Codes 11, 12, 13 and any unlisted code do
    // nothing.
    case 14: case 15: case 20: OperationFailed(d); break;
    case 16: PauseProgram(d); break;
    case 17: StopProgram(d); break;
    case 18:
        if (r.MessageMode)
            OpenParameters(d, r.BlockFamily, static_cast<uint8_t>((r.BlockFamily - 10) / 2 + 1), r.BlockNumber);
        else
            OpenParameters(d, 12, 2, 1);
        break;
    case 19: OpenModbusScreen(d); break;
    case 21:
        // Deletes the program and the image header, then goes from the main menu text back one
        // level.
        ShowText(d, "INIALIZING|DEVICE DATA|    ...WAIT");
        DeleteProgram(d);
        ClearImageHeader(d);
        r.CurrentNode = MainMenu;
        ShowNodeText(d);
        MenuBack(d);
        break;
    default: break;
    }
}

namespace {

// The part of a main step after the keys: the states the keys may have
// ended, the scan, and the action of the current node.
void FinishMainStep(Device& d) {
    DeviceRam& r = d.ram;
    if (d.DisplayModel()) {
        // While ZKeyKeepAlive stays set, each step forces screen 14, the Z-key node and block 8/1.
        // FieldIndex restarts unless a low screen flag is set. When the keep-alive drops, the mode
        // ends and a running device leaves the screen.
        if (r.ZKeyMode) {
            if (r.ZKeyKeepAlive) {
                r.ScreenNo = 14;
                r.CurrentNode = ZKeyNode;
                r.BlockFamily = 8;
                r.BlockNumber = 1;
                if (!(r.ScreenFlags & 0x0F)) r.FieldIndex = 0;
            } else {
                r.ZKeyMode = 0;
                if (DeviceRuns(d)) LeaveZKeyScreen(d);
            }
        }
        // A message screen is left once its keep-alive count reaches 0.
        if (r.MessageMode && r.MessageKeepAlive == 0) ScreenLeave(d);
        // The locked message is shown for as long as LockedMark stays set. Once the mark clears,
        // the screen is left and the request dropped.
        if (r.LockedRequest) {
            if (r.LockedMark) {
                ShowText(d, "PARAMETER|LOCKED");
            } else {
                ScreenLeave(d);
                r.LockedRequest = 0;
            }
        }
    }
    // The scan runs when RunFlags bit 0 (running) or RunMemory bit 2 is set.
    if ((r.RunFlags & 0x01) || (r.RunMemory & 0x04)) ExecuteLadderScan(d);
    // An action node's action runs again on every step while the node is current.
    if (d.DisplayModel() && IsActionNode(r.CurrentNode)) RunNodeAction(d, NodeOf(r.CurrentNode).targets[0]);
    r.FirstStep = 0;
}

} // namespace

void FirmwareMainStep(Device& d) {
    DeviceRam& r = d.ram;
    // A device wait holds the firmware with its message on the display: no
    // step runs until it is over, and then the step that began it finishes
    // (the display keeps being refreshed meanwhile).
    if (r.WaitTenths) return;
    // The first step after a wait ends skips the clock and keys and resumes at FinishMainStep.
    if (r.WaitResumes) {
        r.WaitResumes = 0;
        FinishMainStep(d);
        return;
    }
    if (r.FirstStep) {
        // The RAM starts zeroed; "no node" is not zero.
        r.ReturnNode = kNoNode;
        r.PasswordTarget = kNoNode;
    }
    RefreshClock(d);
    if (!r.ZKeyMode) CursorBlink(d);
    if (!d.DisplayModel()) {
        LedKeyEvent(d);
    } else {
        // The flag tells whether a key was taken in this step: the editor
        // redraws its view on such a step only, and the cursor blinks between.
        r.KeyTaken = 0;
        if (r.KeyState == 1) {
            r.KeyState = 2;
            r.TakenKey = r.KeyCode;
            // Key codes 8 and above map to action 0.
            uint8_t action = r.KeyCode < 8 ? NodeOf(r.CurrentNode).keys[r.KeyCode] : 0;
            MenuKey(d, action);
            bool menu = action == 1 || action == 2 || action == 6 || action == 7;
            // Each handler runs only if none before it took the key, so the order decides which
            // handler wins a shared action.
            if (!menu && !r.KeyTaken) EditorKey(d, action);
            if (!menu && !r.KeyTaken) ScreenKey(d, action);
            if (!menu && !r.KeyTaken) ErrorListKey(d, action);
            // The node text is redrawn only when the key was taken. A handler showing its own
            // message clears KeyTaken first.
            if (r.KeyTaken) ShowNodeText(d);
        }
        // A key handler that started a wait stops the step here. WaitResumes makes the first step
        // after the wait finish it.
        if (r.WaitTenths) {
            r.WaitResumes = 1;
            return;
        }
    }
    FinishMainStep(d);
}

void RefreshClock(Device& d) {
    DeviceRam& r = d.ram;
    // SecondFlag is cleared as soon as it is read, so the clock is copied once per flag.
    if (!r.SecondFlag) return;
    r.SecondFlag = 0;
    SimvaneDateTime t = CurrentLocalTime(d);
    r.ClockHour = t.hour;
    r.ClockMinute = t.minute;
    r.ClockSecond = t.second;
    r.ClockDay = t.day;
    r.ClockMonth = t.month;
    // Only the year's low byte plus 0x30 is kept: 2024 gives 232+48 = 280, stored as 24 after the
    // 8-bit cast.
    r.ClockYear = static_cast<uint8_t>((t.year & 0xFF) + 0x30);
    r.ClockWeekday = t.weekday;
}

// Number routines.

void PutDigitsDot(uint16_t* cells, const uint8_t* digits, int width, int point) {
    // Fills cells right to left, putting '.' in cell point-1 and padding with '0' once the width-1
    // digits run out. With width 5, point 2 and digits 1,2,3,4 the result is "1.234".
    int digit = width - 2;
    for (int cell = width - 1; cell >= 0; --cell) {
        if (cell == point - 1 && point >= 1 && point < width) {
            cells[cell] = '.';
            continue;
        }
        cells[cell] = static_cast<uint16_t>(digit >= 0 ? digits[digit--] + 0x30 : 0x30);
    }
}

void PutNumberDot(uint16_t* cells, uint16_t value, int width, int point) {
    // A point outside 1..width-1 prints the plain number with no dot.
    if (point < 1 || point >= width) {
        PutNumber(cells, value, width);
        return;
    }
    uint8_t digits[8];
    NumberToDigits(digits, value, width, true);
    PutDigitsDot(cells, digits, width, point);
}

void PutNumber(uint16_t* cells, uint16_t value, int width) { PutNumber32(cells, value, width); }

void PutNumber32(uint16_t* cells, uint32_t value, int width) {
    // The least significant digit goes rightmost and the field is zero-padded. Digits beyond the
    // width are dropped: 123456 in width 4 shows "3456".
    for (int cell = width - 1; cell >= 0; --cell) {
        cells[cell] = static_cast<uint16_t>(0x30 + value % 10);
        value /= 10;
    }
}

void PutDigits(uint16_t* cells, const uint8_t* digits, int width) {
    for (int i = 0; i < width; ++i) cells[i] = static_cast<uint16_t>(digits[i] + 0x30);
}

void NumberToDigits(uint8_t* digits, uint32_t value, int width, bool point) {
    // With point set, one cell is the dot, so only width-1 digits are filled, and higher digits
    // are dropped.
    int n = point ? width - 1 : width;
    for (int i = n - 1; i >= 0; --i) {
        digits[i] = static_cast<uint8_t>(value % 10);
        value /= 10;
    }
}

uint32_t DigitsToNumber(const uint8_t* digits, int width, bool point) {
    int n = point ? width - 1 : width;
    uint32_t v = 0;
    // `% 10` keeps each stored digit to 0..9 while the number builds most significant first.
    for (int i = 0; i < n; ++i) v = v * 10 + digits[i] % 10;
    return v;
}

} // namespace simvane
