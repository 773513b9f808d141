/*
 * Reports whether any row has the Error severity.
 */
#include "compiler/ErrorList.h"

namespace taleron {

bool ProgramErrorList::HasErrorRow() const {
    for (const auto& row : Rows) {
        if (row.IsError()) return true;
    }
    return false;
}

}  // namespace taleron
