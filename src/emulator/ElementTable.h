// The firmware's element table and element bytes: which family each device
// element code belongs to, where its state and use bytes lie, the marks taken
// from the program before it runs (coil functions present, blocks used), the
// firmware's own program check, and the per-scan steps for the inputs, the
// Z keys and the auxiliary relays.
//
// Element codes, numbers and coil functions come from a file the device did not
// write, so every lookup is bounds-checked: an unknown contact reads open and an
// unknown coil is not written.
#pragma once

#include <cstdint>

#include "Device.h"

namespace simvane {

struct ElementType {
    uint8_t code;           // family letter; lower case for the normally-closed entry
    uint8_t count;          // elements in the family
    uint8_t use;            // 1 contact only, 4 contact and coil, 2 coil only
    uint8_t blockKind;      // parameter screen: 0 none, 1 timer .. 6 text message
    uint8_t coilFunctions;
    uint8_t symbolOffset;   // into CoilSymbolList
    uint8_t stateBase;      // first element's index in ElementStateTable
};

inline constexpr int kElementTypeCount = 31;
inline constexpr int kElementCount = 232;   // state bytes; the use bytes follow
extern const ElementType ElementTypeTable[kElementTypeCount];
extern const uint8_t CoilSymbolList[9];

// Families in the order of FamilyIndex.
enum Family : uint8_t {
    FamilyI, FamilyJ, FamilyK, FamilyL, FamilyZ, FamilyT, FamilyC, FamilyTimeSwitch,
    FamilyA, FamilyP, FamilyM, FamilyQ, FamilyU, FamilyV, FamilyW, FamilyX, kFamilies
};

// Ladder line layout of the program record.
inline constexpr int kLineBytes = 12;
inline constexpr int kLines = 250;
inline constexpr uint8_t kEmpty = 128, kWire = 133;
inline constexpr uint8_t kLinkLeft = 1, kLinkUp = 2, kLinkRight = 4, kLinkDown = 8;

// Block tables of the program record.
inline constexpr int kTimerTable = 3000, kTimerEntry = 7;
inline constexpr int kCounterTable = 3112, kCounterEntry = 5;
inline constexpr int kTimeSwitchTable = 3192, kTimeSwitchEntry = 7;
inline constexpr int kAnalogTable = 3304, kAnalogEntry = 6;
inline constexpr int kCompareTable = 3376, kCompareEntry = 7;

// Program error codes.
inline constexpr uint8_t kErrorOneWayLink = 99, kErrorOpenGroup = 51, kErrorEmptyProgram = 50;

inline uint8_t& StateByte(Device& d, int index) { return d.ram.ElementStateTable[index]; }
inline uint8_t& UseByte(Device& d, int index) { return d.ram.ElementStateTable[kElementCount + index]; }

// An element's state goes on (bit 7) or off (bit 6), or the two bits swap.
inline void SetElementOn(uint8_t& s) { s = static_cast<uint8_t>((s | 0x80) & ~0x40); }
inline void SetElementOff(uint8_t& s) { s = static_cast<uint8_t>((s | 0x40) & ~0x80); }
inline void ToggleElement(uint8_t& s) {
    s = static_cast<uint8_t>((s & 0x3F) | ((s & 0x80) >> 1) | ((s & 0x40) << 1));
}

// Entry of a family, its element count and its first index.
const ElementType& FamilyEntry(const Device& d, Family f);
int FamilyBase(const Device& d, Family f);
int FamilyCount(const Device& d, Family f);

// Index in ElementStateTable of element `number` (from 1) of device code
// `code`, or -1 when the code is not an element code or the number is outside
// its family.
int ElementIndex(uint8_t code, uint8_t number);

// The letter of an element code (lower case for a normally-closed entry), 0
// outside the table.
uint8_t FamilyLetter(uint8_t code);

void FindFamilyIndexes(Device& d);
bool CheckElementTable(Device& d);
// Non-zero when the contact is closed; unknown contacts read open.
uint8_t ContactState(const Device& d, uint8_t code, uint8_t number);
// True when coil function `function` of an element of code `code` is one the
// scan evaluates (a timer has two, the others at most four).
bool CoilFunctionValid(uint8_t code, uint8_t function);
void MarkCoilFunctions(Device& d);
// Sets the used bit of every block the ladder names; NoBlocksUsed is 1 when none.
void MarkBlocksUsed(Device& d);
inline bool AnyBlockUsed(Device& d) {
    MarkBlocksUsed(d);
    return !d.ram.NoBlocksUsed;
}
// Removes the empty lines of the ladder and sets UsedLineCount.
void CompactProgram(Device& d);
// 1 when errors were found (ProgramErrorCode/Line/Count), else 0.
int CheckLadderProgram(Device& d);

// What the relay rule did to an element.
enum class RelayAction { Keep, On, Off, Toggle };
RelayAction ApplyRelayRule(uint8_t& state, uint8_t& use);

void LoadInputStates(Device& d);
void ProcessZKeys(Device& d);
void ReleaseZKeys(Device& d);
void ProcessAuxRelays(Device& d);

} // namespace simvane
