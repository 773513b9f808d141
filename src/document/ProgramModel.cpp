/*
 * Holds the program document in one place. A family table maps each element letter to its contact
 * codes and element count. Block routines put parameters back to their never-set bytes, and
 * per-family comment arrays are looked up by code and number. The document, the window hooks and
 * the file-command state are each a function-local static, made on first call. ResetProgram
 * empties fields without touching any window, while ClearProgram, ClearToUntitled and NewProgram
 * also reach the toolbox, editor, title bar and undo history through Hooks() and TheEditorView().
 */
#include "document/ProgramModel.h"

#include "base/CodePage.h"
#include "document/EditorView.h"

namespace taleron {

namespace {

// Entries follow the order of the Family enum, because InfoOf indexes this table by enum value. An
// open code is the letter's character value and the closed code is that plus 26, e.g. 'A' 65 and
// 91. Each count equals the size of that family's comment array.
constexpr std::array<FamilyInfo, kFamilyCount> kFamilies = {{
    {Family::Analog, 'A', 65, 91, 12},
    {Family::Counter, 'C', 67, 93, 16},
    {Family::BaseInput, 'I', 73, 99, 8},
    {Family::ExtAInput, 'J', 74, 100, 8},
    {Family::ExtBInput, 'K', 75, 101, 8},
    {Family::ExtCInput, 'L', 76, 102, 8},
    {Family::AuxRelay, 'M', 77, 103, 64},
    {Family::Compare, 'P', 80, 106, 16},
    {Family::BaseOutput, 'Q', 81, 107, 4},
    {Family::Timer, 'T', 84, 110, 16},
    {Family::ExtAOutput, 'U', 85, 111, 4},
    {Family::ExtBOutput, 'V', 86, 112, 4},
    {Family::ExtCOutput, 'W', 87, 113, 4},
    {Family::SoftText, 'X', 88, 114, 16},
    {Family::ZKey, 'Z', 90, 116, 4},
    {Family::TimeSwitch, 0, kTimeSwitchOpenCode, kTimeSwitchClosedCode, 16},
}};

template <std::size_t N>
void ClearAll(std::array<std::string, N>& a) {
    for (auto& s : a) s.clear();
}

// Of gives each family its own array, so the loop over all 16 families clears every comment array.
void ClearComments(ElementComments& c) {
    for (const auto& f : kFamilies) {
        for (auto& s : c.Of(f.family)) s.clear();
    }
}

// The empty grid and the blocks of a new program.
void ResetGridAndBlocks(ProgramModel& doc, AnalogOperatorReset analogOperator) {
    doc.Ladder.LadderCells.fill(kEmptyCell);
    ResetAllBlocks(doc.Ladder.Blocks, analogOperator);
}

}  // namespace

// at() throws std::out_of_range for a block past its kind's table. Timer, counter and clock blocks
// become all zeros.
void ResetBlock(BlockParams& params, BlockKind kind, int block, AnalogOperatorReset analogOperator) {
    const auto at = static_cast<std::size_t>(block);
    switch (kind) {
    case BlockKind::Timer: params.TimerParams.at(at).fill(0); break;
    case BlockKind::Counter: params.CounterParams.at(at).fill(0); break;
    case BlockKind::Clock: params.ClockParams.at(at).fill(0); break;
    case BlockKind::Analog: {
        auto& a = params.AnalogParams.at(at);
        a[0] = 0;
        a[1] = 0;
        a[2] = 128;
        a[3] = 128;
        // Field 4 is cleared only for Cleared; field 5 is never written here.
        if (analogOperator == AnalogOperatorReset::Cleared) a[4] = 0;
        break;
    }
    case BlockKind::Compare: {
        auto& c = params.CompareParams.at(at);
        c.fill(0);
        // The compare flags byte starts at 128, operator nibble 8.
        c[0] = 128;
        break;
    }
    }
}

void ResetAllBlocks(BlockParams& params, AnalogOperatorReset analogOperator) {
    // Only the analog loop passes the operator choice on; the other kinds have no such field.
    for (int b = 0; b < kTimerBlocks; ++b) ResetBlock(params, BlockKind::Timer, b);
    for (int b = 0; b < kCounterBlocks; ++b) ResetBlock(params, BlockKind::Counter, b);
    for (int b = 0; b < kClockBlocks; ++b) ResetBlock(params, BlockKind::Clock, b);
    for (int b = 0; b < kAnalogBlocks; ++b) ResetBlock(params, BlockKind::Analog, b, analogOperator);
    for (int b = 0; b < kCompareBlocks; ++b) ResetBlock(params, BlockKind::Compare, b);
}

const std::array<FamilyInfo, kFamilyCount>& Families() { return kFamilies; }

const FamilyInfo& InfoOf(Family family) { return kFamilies[static_cast<std::size_t>(family)]; }

// Linear search returning the first family whose open or closed code matches. The empty cell 128
// and the wire 133 match none and give nullopt.
std::optional<Family> FamilyOfCode(int code) {
    for (const auto& f : kFamilies) {
        if (code == f.openCode || code == f.closedCode) return f.family;
    }
    return std::nullopt;
}

bool IsClosedCode(int code) {
    for (const auto& f : kFamilies) {
        if (code == f.closedCode) return true;
    }
    return false;
}

std::span<std::string> ElementComments::Of(Family family) {
    switch (family) {
    case Family::Analog: return AnalogComments;
    case Family::Counter: return CounterComments;
    case Family::BaseInput: return BaseInputComments;
    case Family::ExtAInput: return ExtAInputComments;
    case Family::ExtBInput: return ExtBInputComments;
    case Family::ExtCInput: return ExtCInputComments;
    case Family::AuxRelay: return AuxRelayComments;
    case Family::Compare: return CompareComments;
    case Family::BaseOutput: return BaseOutputComments;
    case Family::Timer: return TimerComments;
    case Family::ExtAOutput: return ExtAOutputComments;
    case Family::ExtBOutput: return ExtBOutputComments;
    case Family::ExtCOutput: return ExtCOutputComments;
    case Family::SoftText: return TextComments;
    case Family::ZKey: return ZKeyComments;
    case Family::TimeSwitch: return ClockComments;
    }
    // Reached only for a value outside the enum; the empty span makes Find return nullptr.
    return {};
}

std::span<const std::string> ElementComments::Of(Family family) const {
    // Shares the non-const switch; that overload only returns a span and writes nothing.
    return const_cast<ElementComments*>(this)->Of(family);
}

// Element numbers start at 210, so 210 gives index 0, element 1. For AuxRelay the valid numbers
// are 210 to 273, and 209 or 274 give nullptr.
std::string* ElementComments::Find(int code, int number) {
    auto family = FamilyOfCode(code);
    if (!family) return nullptr;
    auto comments = Of(*family);
    int index = number - kFirstElementNumber;
    if (index < 0 || index >= static_cast<int>(comments.size())) return nullptr;
    return &comments[static_cast<std::size_t>(index)];
}

ProgramModel::ProgramModel() {
    Ladder.LadderCells.fill(kEmptyCell);
    ResetAllBlocks(Ladder.Blocks);
}

ProgramModel& Program() {
    static ProgramModel doc;
    return doc;
}

DocumentHooks& Hooks() {
    static DocumentHooks hooks;
    return hooks;
}

bool SimulationRunning() { return Hooks().SimulationRuns(); }

FileCommandState& FileCommands() {
    static FileCommandState state;
    return state;
}

// "/dir/a.q53" gives "a.q53". A path without "/" is returned whole, and one ending in "/" gives an
// empty title.
std::string TitleOfPath(const std::string& path) {
    auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

void ResetProgram(ProgramModel& doc) {
    doc.ModelIndex = 1;
    doc.ExtModulePresent = {0, 0, 0};
    doc.ProgramTitle = kUntitledTitle;
    // Calls no hook, so it also works while no window is registered.
    doc.ProgramPath.clear();
    // Analog bytes 4 and 5 keep their values on purpose.
    ResetGridAndBlocks(doc, AnalogOperatorReset::Kept);
    // Every message empty, as New leaves them: no message of a program that
    // failed to load may stay behind to reach the device.
    for (auto& m : doc.Ladder.SoftText) m.fill(0);
    ClearComments(doc.Comments);
    ClearAll(doc.LineComments);
    ClearAll(doc.FooterInfo);
}

void ClearProgram(ProgramModel& doc) {
    // Analog byte 5 is spare and keeps its value.
    ResetGridAndBlocks(doc, AnalogOperatorReset::Cleared);
    // Zeroes the simulation's count and preset for each of the 16 counters; it does nothing while
    // the hook is unset.
    for (int n = 0; n < kCounterBlocks; ++n) Hooks().ClearCounterValues(n);
    for (auto& m : doc.Ladder.SoftText) m.fill(0);
    doc.Ladder.SoftTextUsed.fill(0);
    ClearComments(doc.Comments);
    ClearAll(doc.LineComments);
    ClearAll(doc.FooterInfo);
    Hooks().ClearSelectorCommentBoxes();
    TheEditorView().ScrollToTop();
}

void ClearToUntitled(ProgramModel& doc) {
    doc.ProgramModified = false;
    doc.ExtModulePresent = {0, 0, 0};
    // The modified mark and modules are set first and the view is refreshed after the clear, so
    // the refresh and checks see the empty program; the title is set last.
    Hooks().SetSelectorModuleBase();
    ClearProgram(doc);
    TheEditorView().RefreshLadderViewWithChecks();
    Hooks().RunProgramChecks();
    doc.ProgramTitle = kUntitledTitle;
}

void NewProgram(ProgramModel& doc) {
    doc.ModelIndex = 1;
    ClearToUntitled(doc);
    auto& files = FileCommands();
    // The document's own path is released when it has one; otherwise the command-line file's lock
    // is released.
    if (!doc.ProgramPath.empty()) Hooks().ReleaseProgramFile(doc.ProgramPath);
    else if (!files.CommandLineFile.empty()) Hooks().ReleaseProgramFile(files.CommandLineFile);
    // The command-line file is forgotten only when it equals the document's path, before that path
    // is cleared.
    if (files.CommandLineFile == doc.ProgramPath) files.CommandLineFile.clear();
    doc.ProgramPath.clear();
    Hooks().SetTitleBar();
    Hooks().ClearUndoHistory();
    TheEditorView().DiselectNumberBar();
}

std::string CommentBoxText(std::string_view text) {
    std::string kept;
    std::size_t characters = 0;
    for (char ch : KeepCodePageText(std::string(text), ProgramFileCodePage())) {
        if (kCommentRefusedChars.find(ch) != std::string_view::npos) continue;
        // A UTF-8 continuation byte belongs to the character before it.
        const bool continuation = (static_cast<unsigned char>(ch) & 0xC0) == 0x80;
        // Counts only lead bytes, so the 51st character breaks the loop when it starts. That keeps
        // 50 characters, each with its continuation bytes. Refused characters and those outside
        // the code page are dropped before counting.
        if (!continuation && characters++ == kMaxCommentLength) break;
        kept += ch;
    }
    return kept;
}

}  // namespace taleron
