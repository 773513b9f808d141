// The element menu's items for contacts and every coil family, and the
// commands behind them.
#include <gtest/gtest.h>

#include "editor/ElementMenu.h"

namespace taleron {
namespace {

// Hidden items show as "(hidden)", so a whole menu compares as one list, caption order included.
std::vector<std::string> Captions(const ElementMenuState& m) {
    std::vector<std::string> out;
    for (const auto& i : m.items) out.push_back(i.visible ? i.caption : "(hidden)");
    return out;
}

// The third argument selects the caption texts: 900 gives other captions, and 1800 keeps the
// English item captions but changes Paste.
TEST(ElementMenuTest, ContactSlots) {
    ProgramModel doc;
    doc.Cell(0, 3) = kWireCell;
    doc.Cell(0, 4) = kWireCell;
    doc.Cell(0, 6) = 'T' + 26;
    doc.Cell(0, 7) = 211;
    // On a wire, item 3 deletes the connection and most edits are off; items 6 and 7 stay on.
    auto wire = BuildElementMenu(doc, 0, 3, 0, false);
    EXPECT_EQ(wire.items[3].caption, "De&lete Connection");
    for (int i : {0, 1, 4, 9}) EXPECT_FALSE(wire.items[i].enabled) << i;
    for (int i : {6, 7}) EXPECT_TRUE(wire.items[i].enabled) << i;
    // An empty slot can still take item 4, but has no Properties.
    auto empty = BuildElementMenu(doc, 0, 0, 0, false);
    EXPECT_EQ(empty.items[3].caption, "De&lete");
    EXPECT_TRUE(empty.items[4].enabled);
    EXPECT_FALSE(empty.items[9].enabled);
    auto timer = BuildElementMenu(doc, 0, 6, 900, false);
    EXPECT_EQ(timer.items[0].caption, "Normalmente &Aberto ");
    EXPECT_EQ(timer.items[3].caption, "E&xcluir");
    EXPECT_TRUE(timer.items[9].enabled);
    EXPECT_EQ(timer.copy, "&Copiar");
    // While running only Properties, item 9, stays on.
    auto running = BuildElementMenu(doc, 0, 6, 0, true);
    for (int i = 0; i <= 8; ++i) EXPECT_FALSE(running.items[i].enabled) << i;
    EXPECT_TRUE(running.items[9].enabled);
    auto polish = BuildElementMenu(doc, 0, 6, 1800, false);
    EXPECT_EQ(polish.items[0].caption, "Normall&y Open ");
    EXPECT_EQ(polish.paste, "Wstaw");
}

// Coil menus list the family's coil kinds first, then delete, line commands and Properties when
// the family has them.
TEST(ElementMenuTest, CoilFamilies) {
    ProgramModel doc;
    auto coil = [&](int code) {
        doc.Cell(0, 10) = static_cast<int16_t>(code);
        return Captions(BuildElementMenu(doc, 1, 10, 0, false));
    };
    EXPECT_EQ(coil('C'), (std::vector<std::string>{"Co&unting Input", "R&eset Input", "Di&rection Input", "-",
                                                    "De&lete Coil", "-", "Line &Delete", "Line &Insert", "-",
                                                    "Pr&operties"}));
    // The Q family has four kinds and no Properties, so the last item is hidden.
    EXPECT_EQ(coil('Q'), (std::vector<std::string>{"State C&hange: Contactor", "Le&vel Change: Remote Control",
                                                    "Bistable: &Set", "Bistable: R&eset", "-", "De&lete Coil", "-",
                                                    "Line &Delete", "Line &Insert", "(hidden)"}));
    EXPECT_EQ(coil('T')[0], "Tri&gger Input");
    // An empty coil slot offers only the two line commands.
    EXPECT_EQ(coil(kEmptyCell), (std::vector<std::string>{"Line &Delete", "Line &Insert", "(hidden)", "(hidden)",
                                                           "(hidden)", "(hidden)", "(hidden)", "(hidden)",
                                                           "(hidden)", "(hidden)"}));
    doc.Cell(0, 10) = 'T';
    EXPECT_EQ(BuildElementMenu(doc, 1, 10, 1800, false).items[0].caption, "&Trigger Input");
    // The X family has no coil kinds, so items 0 and 1 are off; Properties is on only while
    // stopped.
    doc.Cell(0, 10) = 'X';
    auto text = BuildElementMenu(doc, 1, 10, 0, false);
    EXPECT_FALSE(text.items[0].enabled);
    EXPECT_FALSE(text.items[1].enabled);
    EXPECT_TRUE(text.items[8].enabled);
    EXPECT_FALSE(BuildElementMenu(doc, 1, 10, 0, true).items[8].enabled);
    doc.Cell(0, 10) = 'C';
    // A running counter keeps Properties but not its kind items.
    auto running = BuildElementMenu(doc, 1, 10, 0, true);
    EXPECT_TRUE(running.items[9].enabled);
    EXPECT_FALSE(running.items[0].enabled);
}

// Each menu index maps to an action, and a coil kind item also gives the kind to set.
TEST(ElementMenuTest, Commands) {
    ProgramModel doc;
    struct Case {
        int code, index;
        MenuAction action;
        int16_t kind;
    } cases[] = {
        {'C', 1, MenuAction::CoilKind, kCoilReset},    {'C', 2, MenuAction::CoilKind, kCoilDirection},
        {'C', 9, MenuAction::Properties, 0},            {'M', 1, MenuAction::CoilKind, kCoilPulse},
        {'W', 2, MenuAction::CoilKind, kCoilSet},       {'Q', 5, MenuAction::DeleteElement, 0},
        {'T', 0, MenuAction::CoilKind, kCoilTrigger},   {'X', 8, MenuAction::Properties, 0},
        {kEmptyCell, 1, MenuAction::LineInsert, 0},     {kEmptyCell, 5, MenuAction::None, 0},
    };
    for (const auto& c : cases) {
        doc.Cell(0, 10) = static_cast<int16_t>(c.code);
        MenuCommand m = ElementMenuCommand(doc, 1, 10, c.index);
        EXPECT_EQ(m.action, c.action) << c.code << " " << c.index;
        EXPECT_EQ(m.kind, c.kind) << c.code << " " << c.index;
    }
    // On a contact slot item 4 joins a link, item 2 does nothing, and the first argument 5 gives
    // no action.
    EXPECT_EQ(ElementMenuCommand(doc, 0, 0, 4).action, MenuAction::JoiningLink);
    EXPECT_EQ(ElementMenuCommand(doc, 0, 0, 2).action, MenuAction::None);
    EXPECT_EQ(ElementMenuCommand(doc, 5, 0, 0).action, MenuAction::None);
}

}  // namespace
}  // namespace taleron
