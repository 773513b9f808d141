// The element menu: the ten items at the bottom of the Edit menu, rebuilt for
// every selected contact or coil, and the commands they stand for.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "document/ProgramModel.h"

namespace taleron {

struct MenuItemState {
    std::string caption;  // "-" is a separator
    bool enabled = true;
    bool visible = true;
};

struct ElementMenuState {
    std::array<MenuItemState, 10> items;
    std::string copy, cut, paste;  // captions of the clipboard commands
};

// True for the codes of elements that have properties: the analog
// comparators, counters, compare blocks, timers, soft text messages and time
// switches, normally open or closed.
bool HasProperties(int code);

// The items for the selection: coilSelected 0 contact, 1 coil (anything else:
// the reset items); pos the slot's element-code cell.
ElementMenuState BuildElementMenu(const ProgramModel& doc, int coilSelected, int pos, int languageOffset,
                                  bool runMode);

enum class MenuAction {
    None,
    NormallyOpen,
    NormallyClosed,
    DeleteElement,
    JoiningLink,
    LineDelete,
    LineInsert,
    Properties,
    CoilKind,  // write `kind` into the coil-kind cell
};

struct MenuCommand {
    MenuAction action = MenuAction::None;
    int16_t kind = 0;
};

// What item `index` does for the selection.
MenuCommand ElementMenuCommand(const ProgramModel& doc, int coilSelected, int pos, int index);

// What Properties opens for the element in the slot whose code cell is pos:
// the family of its block dialog (or of its soft text message) and its block,
// 0-based. Nothing for an element without properties, or for a number outside
// its family (damaged data).
struct PropertiesTarget {
    Family family;
    int block;
};
std::optional<PropertiesTarget> PropertiesTargetAt(const ProgramModel& doc, int pos);

}  // namespace taleron
