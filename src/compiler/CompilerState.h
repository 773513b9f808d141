// The program-wide state of the checks and the compiler: the compiled network
// of the last compile and the Program Errors list of the last check run.
#pragma once

#include "compiler/CompiledNetwork.h"
#include "compiler/ProgramErrors.h"

namespace taleron {

struct CompilerState {
    CompiledNetwork Network;
    ProgramErrorList Errors;
};

// The one instance.
CompilerState& Compiler();

inline CompiledNetwork& Network() { return Compiler().Network; }

}  // namespace taleron
