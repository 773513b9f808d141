// Releasing the data of an element that leaves the ladder grid: when no other
// slot uses it any more, its block parameters and its comment go with it, so
// that the element starts from the new-program defaults when it is used again.
#pragma once

#include <cstdint>
#include <functional>

#include "base/Hook.h"
#include "document/ProgramModel.h"

namespace taleron {

// True for the codes of normally-open contacts (and of coils): the family
// letters and 146, as the family table holds them.
bool IsNormallyOpenCode(int code);

// True when more than one contact or coil slot of the program holds the element
// (either polarity); the slot being released counts itself.
bool IsElementUsedElsewhere(const ProgramModel& doc, int openCode, int closedCode, int number);

// The block index of an element number: number - 210, or number - 49 for the
// numbers of very old files (below 210). -1 when it lies outside count.
int ElementIndex(int number, int count);

// The toolbox row comment of a released element is emptied through this hook
// (family, element index) when the toolbox shows it.
Hook<void(Family, int)>& ClearToolboxRowComment();

// Resets the data of the element whose code cell is pos, unless the slot holds
// a wire or an empty slot or the element is still used elsewhere.
void ClearElementData(ProgramModel& doc, int pos);

}  // namespace taleron
