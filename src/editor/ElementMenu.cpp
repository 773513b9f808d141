/*
 * Builds the right-click menu of the selected ladder slot and turns a chosen item back into a
 * command. BuildElementMenu fills ten item captions and enabled states from the slot's code, the
 * language offset and run mode. ElementMenuCommand maps an item index to a MenuAction by the same
 * per-code layout, so the two must change together. PropertiesTargetAt names the family and block
 * that a Properties command edits.
 */
#include "editor/ElementMenu.h"

#include "editor/ElementData.h"

namespace taleron {
namespace {

// A position outside the grid reads as an empty cell, giving the empty-slot layout.
int16_t CellAt(const ProgramModel& doc, int pos) {
    return pos >= 0 && pos < kLadderCellCount ? doc.Ladder.LadderCells[pos] : kEmptyCell;
}

struct Captions {
    const char* english;
    const char* portuguese;
};

// Only offset 900 picks the second caption; 1800 and every other offset get the first.
std::string Pick(int offset, Captions c) { return offset == 900 ? c.portuguese : c.english; }

constexpr Captions kCounting{"Co&unting Input", "Entrada do Co&ntador"};
constexpr Captions kResetInput{"R&eset Input", "Entrada de Re&set"};
constexpr Captions kDirection{"Di&rection Input", "Entrada da D&ire\u00e7\u00e3o"};
constexpr Captions kMessageTrigger{"&Trigger Input", "Entrada de C&haveamento"};
constexpr Captions kContactor{"State C&hange: Contactor", "Est&ado de Troca: Contator"};
constexpr Captions kRemote{"Le&vel Change: Remote Control", "&N\u00edvel de Troca: Controle Remoto"};
constexpr Captions kSet{"Bistable: &Set", "Bist\u00e1vel: C&onfigurar"};
constexpr Captions kReset{"Bistable: R&eset", "Bist\u00e1vel: Re&set"};
constexpr Captions kDeleteCoil{"De&lete Coil", "Excluir &Bobina"};
constexpr Captions kLineDelete{"Line &Delete", "&Excluir Linha"};
constexpr Captions kLineInsert{"Line &Insert", "&Inserir Linha"};
constexpr Captions kProperties{"Pr&operties", "Pr&opriedades"};

}  // namespace

bool HasProperties(int code) {
    switch (code) {
    // The same set decides the Properties item of a contact menu and the result of
    // PropertiesTargetAt.
    case 65: case 67: case 80: case 84: case 88: case 146:
    case 91: case 93: case 106: case 110: case 114: case 156:
        return true;
    default: return false;
    }
}

ElementMenuState BuildElementMenu(const ProgramModel& doc, int coilSelected, int pos, int offset, bool runMode) {
    ElementMenuState m;
    // Offset 1800 has its own Copy, Cut and Paste words, while its items use the first captions.
    if (offset == 1800) {
        m.copy = "Kopiuj";
        m.cut = "Wytnij";
        m.paste = "Wstaw";
    } else if (offset == 900) {
        m.copy = "&Copiar";
        m.cut = "Recor&tar";
        m.paste = "Co&lar";
    } else {
        m.copy = "&Copy";
        m.cut = "Cu&t";
        m.paste = "&Paste";
    }
    auto& it = m.items;
    const int code = CellAt(doc, pos);
    if (coilSelected == 0) {
        const bool empty = code == kEmptyCell, wire = code == kWireCell, element = !empty && !wire;
        it[0] = {Pick(offset, {"Normall&y Open ", "Normalmente &Aberto "}), element};
        it[1] = {Pick(offset, {"Normally Clo&se", "Normalmente &Fechado"}), element};
        it[2] = {"-"};
        // Offset 900 has one caption for all three cases; otherwise the caption names what the
        // slot holds.
        it[3] = {offset == 900 ? "E&xcluir" : element ? "De&lete Contact" : empty ? "De&lete" : "De&lete Connection"};
        // Joining Link stays enabled on an empty slot or an element, but not on a wire.
        it[4] = {Pick(offset, {"&Joining Link", "&Unir Link"}), !wire};
        it[5] = {"-"};
        it[6] = {Pick(offset, kLineDelete)};
        it[7] = {Pick(offset, kLineInsert)};
        it[8] = {"-"};
        it[9] = {Pick(offset, kProperties), HasProperties(code)};
        // Run mode disables items 0 through 8, leaving Properties at index 9 with its own state.
        if (runMode)
            for (int i = 0; i <= 8; ++i) it[i].enabled = false;
        return m;
    }
    // Any other coilSelected value gets only the Copy, Cut and Paste captions.
    if (coilSelected != 1) return m;
    // In run mode every item is disabled unless alwaysOn is passed.
    auto item = [&](Captions c, bool alwaysOn = false) { return MenuItemState{Pick(offset, c), alwaysOn || !runMode}; };
    const MenuItemState sep{"-", !runMode};
    const MenuItemState hidden{"", true, false};
    switch (code) {
    case 'C':
        it = {item(kCounting), item(kResetInput), item(kDirection), sep, item(kDeleteCoil), sep,
              item(kLineDelete), item(kLineInsert), sep, item(kProperties, true)};
        break;
    case 'M': case 'Q': case 'U': case 'V': case 'W':
        it = {item(kContactor), item(kRemote), item(kSet), item(kReset), sep, item(kDeleteCoil), sep,
              item(kLineDelete), item(kLineInsert), hidden};
        break;
    case 'T': {
        // Offset 1800 keeps the first caption, but with another accelerator letter.
        MenuItemState trigger = item({offset == 1800 ? "&Trigger Input" : "Tri&gger Input", "Entrada de C&haveamento"});
        it = {trigger, item(kResetInput), sep, item(kDeleteCoil), sep, item(kLineDelete), item(kLineInsert), sep,
              item(kProperties, true), hidden};
        break;
    }
    case 'X': {
        MenuItemState trigger = item(kMessageTrigger), reset = item(kResetInput);
        // An X coil's trigger and reset items are always disabled, even outside run mode.
        trigger.enabled = reset.enabled = false;
        it = {trigger, reset, sep, item(kDeleteCoil), sep, item(kLineDelete), item(kLineInsert), sep,
              item(kProperties), hidden};
        break;
    }
    case kEmptyCell:
        it = {item(kLineDelete), item(kLineInsert), hidden, hidden, hidden, hidden, hidden, hidden, hidden, hidden};
        break;
    // Other codes leave the items at their defaults.
    default: break;
    }
    return m;
}

MenuCommand ElementMenuCommand(const ProgramModel& doc, int coilSelected, int pos, int index) {
    using A = MenuAction;
    if (coilSelected == 0) {
        switch (index) {
        case 0: return {A::NormallyOpen};
        case 1: return {A::NormallyClosed};
        case 3: return {A::DeleteElement};
        case 4: return {A::JoiningLink};
        case 6: return {A::LineDelete};
        case 7: return {A::LineInsert};
        case 9: return {A::Properties};
        default: return {};
        }
    }
    if (coilSelected != 1) return {};
    switch (CellAt(doc, pos)) {
    case 'C': {
        // Indexes match the C layout built above; separators give an empty command.
        const MenuCommand row[10] = {{A::CoilKind, kCoilCount}, {A::CoilKind, kCoilReset}, {A::CoilKind, kCoilDirection},
                                     {}, {A::DeleteElement}, {}, {A::LineDelete}, {A::LineInsert}, {}, {A::Properties}};
        return index >= 0 && index < 10 ? row[index] : MenuCommand{};
    }
    case 'M': case 'Q': case 'U': case 'V': case 'W': {
        // Index 9 is the hidden item and gives nothing.
        const MenuCommand row[10] = {{A::CoilKind, kCoilNormal}, {A::CoilKind, kCoilPulse}, {A::CoilKind, kCoilSet},
                                     {A::CoilKind, kCoilReset}, {}, {A::DeleteElement}, {}, {A::LineDelete},
                                     {A::LineInsert}, {}};
        return index >= 0 && index < 10 ? row[index] : MenuCommand{};
    }
    case 'T': case 'X': {
        // T and X share one row because their layouts have the same positions; index 8 is
        // Properties.
        const MenuCommand row[10] = {{A::CoilKind, kCoilTrigger}, {A::CoilKind, kCoilReset}, {}, {A::DeleteElement}, {},
                                     {A::LineDelete}, {A::LineInsert}, {}, {A::Properties}, {}};
        return index >= 0 && index < 10 ? row[index] : MenuCommand{};
    }
    case kEmptyCell:
        // The empty coil slot shows only the two line items, at indexes 0 and 1.
        if (index == 0) return {A::LineDelete};
        if (index == 1) return {A::LineInsert};
        return {};
    default: return {};
    }
}

std::optional<PropertiesTarget> PropertiesTargetAt(const ProgramModel& doc, int pos) {
    if (pos < 0 || pos + 1 >= kLadderCellCount) return std::nullopt;
    const int code = doc.Ladder.LadderCells[pos];
    const auto family = FamilyOfCode(code);
    // A code of no family, or one without properties, has no target.
    if (!family || !HasProperties(code)) return std::nullopt;
    const int block = ElementIndex(doc.Ladder.LadderCells[pos + 1], InfoOf(*family).count);
    // A number outside the family's block count gives no target.
    if (block < 0) return std::nullopt;
    return PropertiesTarget{*family, block};
}

}  // namespace taleron
