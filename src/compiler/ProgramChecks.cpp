// The check run: the rules in their fixed order, the early stop on damaged
// data, and the connection to the document's hook.
#include "compiler/ProgramChecks.h"

#include "compiler/ElementNumbering.h"
#include "compiler/RuleSupport.h"

namespace taleron {

ProgramCheckHooks& CheckHooks() {
    static ProgramCheckHooks hooks;
    return hooks;
}

namespace {

// The row left by a run that could not be completed. No edit produces such
// data; it comes from a damaged file or memory, and the program must not
// reach the device before it is looked at.
void AddDamagedDataRow(const ProgramModel& doc, ProgramErrorList& list) {
    rules::RuleContext{doc, list}.Damaged(rules::kDamagedProgramText);
}

}  // namespace

void RunProgramChecks(ProgramModel& doc, ProgramErrorList& list) {
    const auto& hooks = CheckHooks();
    list.Clear();
    bool completed = false;
    try {
        MarkUsedBlocks(doc.Ladder);
        CheckDamagedData(doc, list);
        CheckConnections(doc, list);
        CheckCoilAssignments(doc, list, 'Q', 3);
        CheckCoilAssignments(doc, list, 'U', 3);
        CheckCoilAssignments(doc, list, 'V', 3);
        CheckCoilAssignments(doc, list, 'W', 3);
        CheckCoilAssignments(doc, list, 'M', 63);
        CheckTimers(doc, list);
        CheckCounters(doc, list);
        CheckTextBlocks(doc, list);
        CheckExtensionModules(doc, list);
        CheckModelRestrictions(doc, list);
        CheckClockDays(doc, list);
        CheckCompareCounters(doc, list);
        CheckAnalogParams(doc, list);
        completed = true;
    } catch (const DamagedProgramData&) {
        AddDamagedDataRow(doc, list);
    }
    if (completed) hooks.UpdateSelectorUsedMarks();
    hooks.ErrorListChanged();
}

void RunProgramChecks() { RunProgramChecks(Program(), ProgramErrors()); }

void InitProgramChecks() {
    Hooks().RunProgramChecks = [] { RunProgramChecks(); };
}

}  // namespace taleron
