// The message processing between two passes of a simulation run.
#pragma once

namespace taleron {

// A pass of a run is followed by this wait; the timers and time switches read
// the clock, so the pace changes no result, only what a run costs.
inline constexpr int kRunPassPaceMs = 10;

// Processes the pending window messages, then lets the event loop wait (still
// serving the windows) for the rest of the pace, so that a running simulation
// costs a few percent of a core instead of all of it.
void ProcessRunEvents();

}  // namespace taleron
