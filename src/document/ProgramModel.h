// The program document: everything that belongs to the one ladder program being
// edited, held as plain program-wide data. The ladder grid, the block
// parameters, the soft text messages, the comments of every element and line
// and the print footer live here; every window and routine reads and writes
// these fields directly, and the program file is a line-by-line image of them.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "base/Hook.h"

namespace taleron {

// ---- Grid layout and cell codes -------------------------------------------

inline constexpr int kLadderLines = 250;
inline constexpr int kCellsPerLine = 12;
inline constexpr int kLadderCellCount = kLadderLines * kCellsPerLine;  // 3000

inline constexpr int16_t kEmptyCell = 128;    // no element, link or coil
inline constexpr int16_t kWireCell = 133;     // code and number of a plain wire slot
inline constexpr int16_t kFirstElementNumber = 210;  // element number of element 1
inline constexpr int16_t kElementNumberBase = 209;   // element n has number 209 + n

// Offsets within a line.
inline constexpr int kContactSlotOffset[3] = {0, 3, 6};  // code, number, link follow
inline constexpr int kCoilKindOffset = 9;
inline constexpr int kCoilCodeOffset = 10;
inline constexpr int kCoilNumberOffset = 11;

// Link code bits (added to 128): half-lines drawn from the connection cell's centre.
inline constexpr int16_t kLinkLeft = 1;
inline constexpr int16_t kLinkUp = 2;
inline constexpr int16_t kLinkRight = 4;
inline constexpr int16_t kLinkDown = 8;

// Coil kinds.
inline constexpr int16_t kCoilNormal = 148;     // also the enable of a soft text message
inline constexpr int16_t kCoilPulse = 149;      // toggle coil
inline constexpr int16_t kCoilSet = 83;
inline constexpr int16_t kCoilReset = 82;       // also the reset input of T, C and X
inline constexpr int16_t kCoilTrigger = 84;     // timer trigger
inline constexpr int16_t kCoilCount = 67;       // counter count input
inline constexpr int16_t kCoilDirection = 68;   // counter direction input

// Codes of the time switch contacts (it has no letter).
inline constexpr int16_t kTimeSwitchOpenCode = 146;
inline constexpr int16_t kTimeSwitchClosedCode = 156;
// A normally-closed contact stores its family's code + 26.
inline constexpr int16_t kClosedCodeShift = 26;

// ---- Element families -------------------------------------------------------

enum class Family : uint8_t {
    Analog,       // A, analog comparator
    Counter,      // C
    BaseInput,    // I
    ExtAInput,    // J
    ExtBInput,    // K
    ExtCInput,    // L
    AuxRelay,     // M
    Compare,      // P, compare block
    BaseOutput,   // Q
    Timer,        // T
    ExtAOutput,   // U
    ExtBOutput,   // V
    ExtCOutput,   // W
    SoftText,     // X, soft text message
    ZKey,         // Z
    TimeSwitch,   // no letter
};
inline constexpr int kFamilyCount = 16;

struct FamilyInfo {
    Family family;
    char letter;          // 0 for the time switch
    int16_t openCode;     // code of the normally-open contact and of coils
    int16_t closedCode;   // code of the normally-closed contact
    int count;            // number of elements in the family
};

// The table of families, in the order of the Family enum.
const std::array<FamilyInfo, kFamilyCount>& Families();
const FamilyInfo& InfoOf(Family family);
// The family of an element code (normally open or closed), if it is one.
std::optional<Family> FamilyOfCode(int code);
// True for codes of normally-closed contacts.
bool IsClosedCode(int code);

// ---- Block parameters -------------------------------------------------------

inline constexpr int kTimerBlocks = 16, kTimerFields = 11;
inline constexpr int kCounterBlocks = 16, kCounterFields = 6;
inline constexpr int kClockBlocks = 16, kClockFields = 7;
inline constexpr int kAnalogBlocks = 12, kAnalogFields = 6;
inline constexpr int kCompareBlocks = 16, kCompareFields = 7;

template <int Blocks, int Fields>
using BlockTable = std::array<std::array<uint8_t, Fields>, Blocks>;

struct BlockParams {
    BlockTable<kTimerBlocks, kTimerFields> TimerParams{};
    BlockTable<kCounterBlocks, kCounterFields> CounterParams{};
    BlockTable<kClockBlocks, kClockFields> ClockParams{};      // time switches
    BlockTable<kAnalogBlocks, kAnalogFields> AnalogParams{};
    BlockTable<kCompareBlocks, kCompareFields> CompareParams{};
};

enum class BlockKind : uint8_t { Timer, Counter, Clock, Analog, Compare };
inline constexpr int kBlockKindCount = 5;

// What a reset does with an analog block's operator (field 4). Field 5 is
// spare, and no reset changes it.
enum class AnalogOperatorReset { Cleared, Kept };

// The bytes of a block that was never set: all 0, but an analog block's
// fields 2 and 3 (V1 against the reference 128) and a compare block's flags
// (operator nibble 8), which are 128. New, Open, the release of an element's
// data and a new document all reset through these two. Throws
// std::out_of_range for a block outside its kind's table.
void ResetBlock(BlockParams& params, BlockKind kind, int block,
                AnalogOperatorReset analogOperator = AnalogOperatorReset::Cleared);
void ResetAllBlocks(BlockParams& params, AnalogOperatorReset analogOperator = AnalogOperatorReset::Cleared);

// ---- Soft text ---------------------------------------------------------------

inline constexpr int kSoftTextMessages = 16;
inline constexpr int kSoftTextChars = 36;  // 3 rows of 12
using SoftTextMessages = std::array<std::array<uint8_t, kSoftTextChars>, kSoftTextMessages>;

// ---- The program image ------------------------------------------------------

struct LadderProgram {
    std::array<int16_t, kLadderCellCount> LadderCells{};
    BlockParams Blocks{};
    SoftTextMessages SoftText{};
    std::array<uint8_t, kSoftTextMessages> SoftTextUsed{};  // derived, never saved
};

// One comment per element, an array per family.
struct ElementComments {
    std::array<std::string, 12> AnalogComments;
    std::array<std::string, 16> CounterComments;
    std::array<std::string, 8> BaseInputComments;
    std::array<std::string, 8> ExtAInputComments;
    std::array<std::string, 8> ExtBInputComments;
    std::array<std::string, 8> ExtCInputComments;
    std::array<std::string, 64> AuxRelayComments;
    std::array<std::string, 16> CompareComments;
    std::array<std::string, 4> BaseOutputComments;
    std::array<std::string, 16> TimerComments;
    std::array<std::string, 4> ExtAOutputComments;
    std::array<std::string, 4> ExtBOutputComments;
    std::array<std::string, 4> ExtCOutputComments;
    std::array<std::string, 16> TextComments;
    std::array<std::string, 4> ZKeyComments;
    std::array<std::string, 16> ClockComments;  // time switches

    // The comment array of a family (entry i belongs to element i + 1).
    std::span<std::string> Of(Family family);
    std::span<const std::string> Of(Family family) const;
    // The comment of element code/number, or nullptr when the code is no
    // element or the number lies outside the family.
    std::string* Find(int code, int number);
};

// Every comment box keeps at most 50 characters, and none of "," and "&"
// (the program file ends a text item at a comma), nor line breaks, nor a
// character the program file's code page cannot hold.
inline constexpr std::size_t kMaxCommentLength = 50;
// The characters a comment box refuses: ",", "&" and the line breaks.
inline constexpr std::string_view kCommentRefusedChars = ",&\r\n";
// A text as a comment box keeps it, whether typed, pasted or dropped (UTF-8).
std::string CommentBoxText(std::string_view text);

inline constexpr int kFooterEntries = 9;
inline constexpr const char* kUntitledTitle = "Untitled.q53";

// The models 0..3: AC with display, DC with display, AC LED, DC LED.
inline constexpr int kModelCount = 4;

// Everything the program file carries, plus the document state kept beside it.
struct ProgramModel {
    int16_t ModelIndex = 1;  // 0 AC display, 1 DC display, 2 AC LED, 3 DC LED
    std::array<int16_t, 3> ExtModulePresent{};  // modules A, B, C: 1 present
    std::string ProgramTitle = kUntitledTitle;
    std::string ProgramPath;  // empty while the program has no file
    LadderProgram Ladder{};
    ElementComments Comments;
    std::array<std::string, kLadderLines> LineComments;  // may hold CR LF breaks
    std::array<std::string, kFooterEntries> FooterInfo;

    // Not in the file.
    bool ProgramModified = false;
    std::string FileVersionText;  // version of the file last read, from its 3rd char

    ProgramModel();

    int16_t& Cell(int line, int offset) { return Ladder.LadderCells.at(line * kCellsPerLine + offset); }
};

// The one document of the running program.
ProgramModel& Program();

// ---- Effects of the resets on windows ----------------------------------------
// The resets touch the toolbox, the editor, the title bar and the undo history.
// Those windows register here at start-up; a hook that is not set does nothing
// (so the resets also run without windows). The editor's grid is reached
// through its EditorView (document/EditorView.h).
struct DocumentHooks {
    Hook<void()> ApplyModelToSelector{"Document.ApplyModelToSelector"};  // fit the toolbox to the model
    Hook<void()> SetSelectorModuleBase{"Document.SetSelectorModuleBase"};  // toolbox module page = base unit
    Hook<void()> ClearSelectorCommentBoxes{"Document.ClearSelectorCommentBoxes"};  // empty the 16 toolbox row comments
    Hook<void()> RunProgramChecks{"Document.RunProgramChecks"};
    Hook<void(const std::string&)> ReleaseProgramFile{"Document.ReleaseProgramFile"};
    Hook<void()> SetTitleBar{"Document.SetTitleBar"};
    Hook<void()> ClearUndoHistory{"Document.ClearUndoHistory"};
    // Used by the model dialog and the file commands.
    Hook<void()> RefillSelectorRows{"Document.RefillSelectorRows"};  // SetSelectorCategory(current)
    Hook<void()> OpenToolBar{"Document.OpenToolBar"};  // toolbox: press the Inputs category
    Hook<void()> ShowBaseModule{"Document.ShowBaseModule"};  // module buttons white, show the base unit
    Hook<void()> UpdateModuleButtons{"Document.UpdateModuleButtons"};  // module buttons follow ExtModulePresent
    Hook<void()> MarkUsedBlocks{"Document.MarkUsedBlocks"};  // the used marks of the blocks from the grid
    // The simulation, which sits above the document and the editor: whether
    // one runs (false while unset), the end of a run without the Stop command
    // (the close question), and counter n's count and preset of the PC
    // simulation to 0, which go with the program's counter blocks.
    Hook<bool()> SimulationRuns{"Document.SimulationRuns"};
    Hook<void()> AbortSimulation{"Document.AbortSimulation"};
    Hook<void(int counter)> ClearCounterValues{"Document.ClearCounterValues"};
};
DocumentHooks& Hooks();

// Whether a simulation runs, as the hook SimulationRuns tells.
bool SimulationRunning();

// State of the file commands: the file named on the command line or last
// dropped (NewProgram reads it), and the folder of the program last opened or
// saved, where the file dialogs start (empty before there is one).
struct FileCommandState {
    std::string CommandLineFile;
    bool OpenWithoutDialog = false;
    std::string LastProgramFolder;
};
FileCommandState& FileCommands();

// ---- The resets ---------------------------------------------------------------

// Every field to its default (after a failed load); the soft text messages
// are emptied as New empties them. The caller fits the toolbox to the model
// (Hooks().ApplyModelToSelector) once the program is in place.
void ResetProgram(ProgramModel& doc);
// Empties the program but keeps model, modules, title, path and the modified mark.
void ClearProgram(ProgramModel& doc);
// The document emptied as File > New and NewProgram both do it: unmodified,
// no modules, the program cleared, the view refreshed and checked, titled
// "Untitled". Model, path and the lock are left to the caller.
void ClearToUntitled(ProgramModel& doc);
// A complete new untitled document for model 1 without modules.
void NewProgram(ProgramModel& doc);

// The title shown for a path: the part after its last "/".
std::string TitleOfPath(const std::string& path);

}  // namespace taleron
