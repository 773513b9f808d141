// The device's menu tree, its keys, the firmware main step and the number
// routines with which the screens put digits on the 4 x 12 text screen.
#pragma once

#include <cstdint>

#include "Device.h"

namespace simvane {

// Entry kinds of a menu node.
enum EntryKind : uint8_t { EntryNone = 0, EntrySubmenu = 1, EntryAction = 2, EntryScreen = 3 };

inline constexpr uint8_t kProtectedNode = 0x80;

struct MenuNode {
    uint8_t count;          // bits 0-3 entries, bit 7 protected by the password
    uint8_t parent;         // kNoNode for a root
    const uint8_t* text;    // nullptr: none
    uint8_t kinds[4];
    uint8_t targets[4];
    uint8_t keys[8];        // key action per device key code 0-7
};

const MenuNode& NodeOf(uint8_t node);
bool IsActionNode(uint8_t node);

void MenuKey(Device& d, uint8_t action);
void MenuUp(Device& d);
void MenuDown(Device& d);
// OK on a menu. passwordOff: the header's password state is taken as off for
// this call (the return from the Z-key screen into the run-time editor).
void MenuEnter(Device& d, bool passwordOff = false);
void MenuBack(Device& d);
// Leaving the Z-key screen while running: back to the run-time editor or the
// input/output screen.
void LeaveZKeyScreen(Device& d);
void OperationFailed(Device& d);
// Opens a value screen afresh: its set-up runs on the next step. Screen 10
// stands for the password screen of the header's state. returnNode: where
// leaving the screen goes back to (kNoNode: the screen node's own parent).
void OpenEntryScreen(Device& d, uint8_t screen, uint8_t returnNode);
// Registers with the scan's run transitions what they need of the menus: the
// password target and the input/output screen set-up. The power-up calls it.
void ConnectRunHooks();
// Runs the action of the current action node.
void RunNodeAction(Device& d, uint8_t action);

// Shows a device text given as readable characters: '|' ends a row, a space
// is the blank 0x80, '~' the byte 0x20 (drawn as a greater-than sign).
void ShowText(Device& d, const char* readable);
// The device text of such readable characters, kept for the life of the library.
const uint8_t* DeviceText(const char* readable);

// Number routines; `cells` are screen cells, most significant digit first.
void PutDigitsDot(uint16_t* cells, const uint8_t* digits, int width, int point);
void PutNumberDot(uint16_t* cells, uint16_t value, int width, int point);
void PutNumber(uint16_t* cells, uint16_t value, int width);
void PutNumber32(uint16_t* cells, uint32_t value, int width);
void PutDigits(uint16_t* cells, const uint8_t* digits, int width);
void NumberToDigits(uint8_t* digits, uint32_t value, int width, bool point);
uint32_t DigitsToNumber(const uint8_t* digits, int width, bool point);

inline bool DeviceRuns(const Device& d) { return (d.ram.RunFlags & 0x01) != 0; }
inline bool PasswordOn(const Device& d) { return d.ram.Header[kHeaderPasswordState] != 0; }

} // namespace simvane
