// The program view and editor of the display models: four ladder lines on the
// text screen, the line number in the icon row, and the editing keys.
#pragma once

#include <cstdint>

#include "Device.h"

namespace simvane {

void OpenEditor(Device& d);
void ReturnToEditor(Device& d);
void LeaveEditor(Device& d);
// Key actions 8..15 (device key code + 8) of the editor and the run view.
void EditorKey(Device& d, uint8_t action);
void RenderProgramView(Device& d);
void ShowLineNumberIcons(Device& d);
void ClearProgramView(Device& d);
// The view and its icon row, as a value screen redraws them on its return.
void RedrawProgramView(Device& d);

void CursorUp(Device& d);
void CursorDown(Device& d);
void CursorLeft(Device& d);
void CursorRight(Device& d);

} // namespace simvane
