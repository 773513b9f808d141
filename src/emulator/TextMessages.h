// The soft text messages while the program runs: which messages are active,
// which one the input/output screen shows, and the drawing of a message with
// its live fields.
#pragma once

#include "Device.h"

namespace simvane {

// One scan step: updates the active messages from their enable rungs and
// picks the message to show (the highest-numbered active one first).
void ProcessTextMessages(Device& d);
// Draws message TextShown with its fields on rows 0-2 and the position
// "ss/nn" on row 3.
void ShowTextMessage(Device& d);

} // namespace simvane
