// The program check: judges the whole ladder program against the rules of the
// device after every change and rebuilds the Program Errors list. The rules
// run in a fixed order, which fixes the order of the rows.
#pragma once

#include <cstdint>
#include <functional>

#include "base/Hook.h"

#include "compiler/ProgramErrors.h"
#include "document/ProgramModel.h"

namespace taleron {

// What the check run needs from outside the rules. A hook that is not set is
// skipped.
struct ProgramCheckHooks {
    // Refreshes the used marks of the function toolbox (last step of a run).
    Hook<void()> UpdateSelectorUsedMarks{"Checks.UpdateSelectorUsedMarks"};
    // Told after every run, also one that stopped early: the list changed.
    Hook<void()> ErrorListChanged{"Checks.ErrorListChanged"};
};
ProgramCheckHooks& CheckHooks();

// Clears the list, marks the blocks the grid uses (MarkUsedBlocks) and runs
// every rule over the document. Damaged data (a value no edit can produce) in
// the cells of the grid is named cell by cell first; the rules of the blocks
// name a used block whose parameters hold a value no dialog writes. A rule
// that meets damaged data (those cells too) stops the run; the rows found up
// to there stay and one error row saying the program is damaged is added, so
// the compile gate never passes a program that was not fully checked.
void RunProgramChecks(ProgramModel& doc, ProgramErrorList& list);
void RunProgramChecks();  // Program() into ProgramErrors()

// Connects the document's RunProgramChecks hook (called by the editor, the
// resets and the dialogs) to the check run.
void InitProgramChecks();

// ---- The rules, in the order of the run ----------------------------------
// Each appends rows through the list's pending error and AddErrorRow(true).
// Damaged data: a contact code of no contact, a number that does not go with
// its code, a link cell that holds no link code, a coil kind that is no kind
// and a coil the element takes no coil of each get an error row at the cell.
void CheckDamagedData(const ProgramModel& doc, ProgramErrorList& list);
void CheckConnections(const ProgramModel& doc, ProgramErrorList& list);
void CheckCoilAssignments(const ProgramModel& doc, ProgramErrorList& list, int16_t letter, int16_t maxIndex);
void CheckTimers(const ProgramModel& doc, ProgramErrorList& list);
void CheckCounters(const ProgramModel& doc, ProgramErrorList& list);
void CheckTextBlocks(const ProgramModel& doc, ProgramErrorList& list);
void CheckExtensionModules(const ProgramModel& doc, ProgramErrorList& list);
void CheckModelRestrictions(const ProgramModel& doc, ProgramErrorList& list);
void CheckClockDays(const ProgramModel& doc, ProgramErrorList& list);
void CheckCompareCounters(const ProgramModel& doc, ProgramErrorList& list);
void CheckAnalogParams(const ProgramModel& doc, ProgramErrorList& list);

// Thrown by a rule that meets damaged data; RunProgramChecks catches it.
struct DamagedProgramData {};

}  // namespace taleron
