#include "sim/SimulationState.h"

namespace taleron {

SimulationState& Simulation() {
    static SimulationState state;
    return state;
}

}  // namespace taleron
