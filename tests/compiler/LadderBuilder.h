// Builds small ladder programs for the check tests: lines are 1-based and
// slots 1..3, as the rows of the Program Errors list name them.
#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/Language.h"
#include "compiler/ProgramChecks.h"
#include "document/ProgramModel.h"

namespace taleron::testing {

inline constexpr int16_t L = kLinkLeft, U = kLinkUp, R = kLinkRight, D = kLinkDown;

struct LadderBuilder {
    ProgramModel doc;

    LadderBuilder() {
        doc.Ladder.LadderCells.fill(kEmptyCell);
        doc.ModelIndex = 1;
        doc.ExtModulePresent = {1, 1, 1};
        for (auto& m : doc.Ladder.SoftText) m.fill(32);
    }
    int16_t& At(int line, int offset) { return doc.Cell(line - 1, offset); }
    LadderBuilder& Contact(int line, int slot, int code, int n) {
        At(line, (slot - 1) * 3) = int16_t(code);
        At(line, (slot - 1) * 3 + 1) = int16_t(kElementNumberBase + n);
        return *this;
    }
    LadderBuilder& Wire(int line, int slot) {
        At(line, (slot - 1) * 3) = kWireCell;
        At(line, (slot - 1) * 3 + 1) = kWireCell;
        return *this;
    }
    LadderBuilder& Link(int line, int slot, int bits) {
        At(line, (slot - 1) * 3 + 2) = int16_t(128 + bits);
        return *this;
    }
    LadderBuilder& Coil(int line, int kind, int code, int n) {
        At(line, kCoilKindOffset) = int16_t(kind);
        At(line, kCoilCodeOffset) = int16_t(code);
        At(line, kCoilNumberOffset) = int16_t(kElementNumberBase + n);
        return *this;
    }
    // A complete line: the contact in slot 1, plain wires in slots 2 and 3,
    // every link left-right, and the coil.
    LadderBuilder& Rung(int line, int code, int n, int coilKind, int coilCode, int coilN) {
        Contact(line, 1, code, n).Wire(line, 2).Wire(line, 3);
        for (int s = 1; s <= 3; ++s) Link(line, s, L | R);
        return Coil(line, coilKind, coilCode, coilN);
    }
    // A complete line whose coil is fed by input I1.
    LadderBuilder& CoilLine(int line, int kind, int code, int n) { return Rung(line, 'I', 1, kind, code, n); }
    LadderBuilder& Text(int message, int cell, std::vector<int> bytes) {
        for (int b : bytes) doc.Ladder.SoftText[message - 1][cell++] = uint8_t(b);
        return *this;
    }
};

// The rows of a list as "line|location|text", in order.
inline std::vector<std::string> RowsOf(const ProgramErrorList& list) {
    std::vector<std::string> out;
    for (const auto& r : list.Rows) out.push_back(r.LineText + "|" + r.LocationText + "|" + r.Text);
    return out;
}

// Runs one rule over a program into a fresh list.
template <typename Rule>
std::vector<std::string> RunRule(const ProgramModel& doc, Rule rule) {
    ProgramErrorList list;
    rule(doc, list);
    return RowsOf(list);
}

// Sets the language offset for the life of the object.
struct LanguageScope {
    int16_t saved = Language().LanguageOffset;
    explicit LanguageScope(int16_t offset) { Language().LanguageOffset = offset; }
    ~LanguageScope() { Language().LanguageOffset = saved; }
};

// A named small program and the rows its rule gives.
struct RuleCase {
    const char* name;
    std::function<void(LadderBuilder&)> build;
    std::vector<std::string> rows;
};

// Runs the rule over each case's program, built on a fresh one (after
// `prepare` when given), and compares the rows.
template <typename Rule, typename Cases>
void RunCases(Rule rule, const Cases& cases, const std::function<void(LadderBuilder&)>& prepare = nullptr) {
    for (const RuleCase& c : cases) {
        LadderBuilder b;
        if (prepare) prepare(b);
        c.build(b);
        EXPECT_EQ(RunRule(b.doc, rule), c.rows) << c.name;
    }
}
template <typename Rule>
void RunCases(Rule rule, std::initializer_list<RuleCase> cases) {
    RunCases<Rule, std::initializer_list<RuleCase>>(rule, cases);
}

// The rows `check` gives in Polish (the English texts) and in Portuguese.
template <typename Check>
void ExpectRowsInLanguages(Check check, const std::vector<std::string>& english,
                           const std::vector<std::string>& portuguese) {
    {
        LanguageScope pl(1800);
        EXPECT_EQ(check(), english);
    }
    LanguageScope pt(900);
    EXPECT_EQ(check(), portuguese);
}

}  // namespace taleron::testing
