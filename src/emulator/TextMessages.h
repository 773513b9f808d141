// The soft text messages while the program runs: which messages are active,
// which one the input/output screen shows, and the drawing of a message with
// its live fields.
#pragma once

#include "Device.h"

namespace simvane {

// Bytes of one message text in the program: rows 0-2 of the display.
inline constexpr int kMessageTextBytes = 36;

// A soft text message is on the display (TextShown names one of the 16).
bool TextMessageShown(const DeviceRam& r);
// The program text of the message shown; of the first message when none is.
const uint8_t* ShownMessageText(const DeviceRam& r);

// One scan step: updates the active messages from their enable rungs and
// picks the message to show (the highest-numbered active one first).
void ProcessTextMessages(Device& d);
// Draws message TextShown with its fields on rows 0-2 and the position
// "ss/nn" on row 3.
void ShowTextMessage(Device& d);

} // namespace simvane
