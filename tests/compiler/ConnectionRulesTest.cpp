// The wiring rules over small grids: each case is a grid and the rows it gives.
#include <gtest/gtest.h>

#include <functional>

#include "compiler/LadderBuilder.h"

namespace taleron {
namespace {

using namespace taleron::testing;
using Rows = std::vector<std::string>;

// Each case builds a grid with its lambda, and CheckConnections must return exactly its expected
// rows, in order; an empty list means the grid wires cleanly.
TEST(ConnectionRules, Cases) {
    const RuleCase cases[] = {
        {"empty grid", [](LadderBuilder&) {}, {}},
        {"complete line", [](LadderBuilder& b) { b.CoilLine(1, kCoilNormal, 'Q', 1); }, {}},
        {"plain wire in slot 1",
         [](LadderBuilder& b) {
             // A plain wire in slot 1 of a full coil line is reported at the contact slot, not as
             // a connection row.
             b.CoilLine(1, kCoilNormal, 'Q', 1).Wire(1, 1).Contact(1, 2, 'I', 2);
         },
         {"001|Contact - 1|Improper Connection"}},
        {"lone up link on line 1",
         [](LadderBuilder& b) { b.Contact(1, 1, 'I', 1).Link(1, 1, U); },
         {"001|Connection - 1|Improper or missing Connection", "001|Connection - 1|Left connection missing",
          "001|Connection - 1|UP Connection not required"}},
        {"element with no link to its right neighbour",
         [](LadderBuilder& b) { b.CoilLine(3, kCoilNormal, 'Q', 1).Link(3, 2, L); },
         {"003|Connection - 2|Improper or missing Connection", "003|Connection - 2|Right connection missing",
          "003|Connection - 2|Rung without output"}},
        {"empty slot with a left link",
         [](LadderBuilder& b) { b.CoilLine(3, kCoilNormal, 'Q', 1).At(3, 3) = kEmptyCell; },
         {"003|Connection - 2|Left connection missing", "003|Connection - 1|Right connection missing"}},
        {"two lines joined in slot 1",
         [](LadderBuilder& b) {
             b.CoilLine(1, kCoilNormal, 'Q', 1).Link(1, 1, L | R | D);
             b.Contact(2, 1, 'I', 2).Link(2, 1, L | U);
         },
         {}},
        {"down link on line 250",
         [](LadderBuilder& b) { b.CoilLine(250, kCoilNormal, 'Q', 1).Link(250, 1, L | R | D); },
         {"250|Connection - 1|DOWN Connection not required"}},
        {"down link with nothing below is reported on its own line",
         [](LadderBuilder& b) { b.CoilLine(4, kCoilNormal, 'Q', 1).Link(4, 1, L | R | D); },
         {"004|Connection - 1|DOWN Connection open or not required"}},
        {"up link with nothing above",
         [](LadderBuilder& b) {
             b.CoilLine(4, kCoilNormal, 'Q', 1);
             b.CoilLine(5, kCoilNormal, 'Q', 2).Link(5, 1, L | R | U);
         },
         {"005|Connection - 1|UP Connection open or not required"}},
        {"chain with inputs but no output reports once, at its last link",
         [](LadderBuilder& b) {
             b.Contact(1, 1, 'I', 1).Link(1, 1, L | D);
             b.Contact(2, 1, 'I', 2).Link(2, 1, L | U | D);
             b.Contact(3, 1, 'I', 3).Link(3, 1, L | U);
         },
         {"003|Connection - 1|Rung without output"}},
    };
    // RunCases applies CheckConnections to each case's grid and compares the result with that
    // case's rows.
    RunCases(CheckConnections, cases);
}

TEST(ConnectionRules, TextsFollowTheLanguage) {
    LadderBuilder b;
    b.Contact(1, 1, 'I', 1).Link(1, 1, U);
    b.Contact(4, 1, 'I', 1).Link(4, 1, L | D);  // chain without output, open at the bottom
    const Rows english = {"001|Connection - 1|Improper or missing Connection",
                          "001|Connection - 1|Left connection missing",
                          "001|Connection - 1|UP Connection not required",
                          "004|Connection - 1|DOWN Connection open or not required"};
    const Rows portuguese = {"001|Conexões - 1|Conexão faltante ou imprópria",
                             "001|Conexões - 1|Faltando a conexão da esquerda",
                             "001|Conexões - 1|Conexões cima não necessária",
                             "004|Conexões - 1|Conexões baixo abertas ou não necessárias."};
    // The same grid is checked once per language, so the English and Portuguese lists must match
    // row for row and differ only in their texts.
    ExpectRowsInLanguages([&] { return RunRule(b.doc, CheckConnections); }, english, portuguese);
    // The chain rules have no Portuguese text.
    LanguageScope pt(900);
    // Offset 900 selects Portuguese for the rest of this test, as the column label Conexões in the
    // expected row shows.
    LadderBuilder chain;
    chain.Contact(1, 1, 'I', 1).Link(1, 1, L | D);
    chain.Contact(2, 1, 'I', 2).Link(2, 1, L | U);
    EXPECT_EQ(RunRule(chain.doc, CheckConnections), (Rows{"002|Conexões - 1|Rung without output"}));
}

}  // namespace
}  // namespace taleron
