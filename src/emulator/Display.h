// The device display: the 4 x 12 text screen of the firmware, its transfer to
// the LCD controller one piece per main step, and the emulated controller that
// turns command and data bytes into pixels and seven-segment icon strokes on
// the caller's surface (at 1.6 times the LCD's size).
//
// On the LED models the text screen is kept but nothing reaches the
// controller or the surface.
#pragma once

#include <cstdint>

#include "Device.h"

namespace simvane {

inline constexpr uint16_t kBlankCell = 0x80;
inline constexpr uint8_t kRowEnd = 0x0D;

// Converts a colour of the firmware's 0x00BBGGRR order to an opaque surface
// pixel (0xAARRGGBB).
constexpr uint32_t ColourToArgb(uint32_t bgr) {
    return 0xFF000000u | ((bgr & 0xFFu) << 16) | (bgr & 0xFF00u) | ((bgr >> 16) & 0xFFu);
}

inline constexpr uint32_t kPixelOn = ColourToArgb(0x000000);    // black
inline constexpr uint32_t kPixelOff = ColourToArgb(0x80FF00);   // the display's green
inline constexpr uint32_t kSegmentColour = ColourToArgb(0xFFFFFF);

// Fills the 48 screen cells from a zero-terminated text (0x0D ends a row).
void ShowScreenText(Device& d, const uint8_t* text);
// Sends the next piece of the screen to the controller (one main step's share).
void RenderLcdPage(Device& d);
// kind 1: a command byte; kind 0: a data byte; other kinds nothing.
void LcdWriteData(Device& d, uint8_t kind, uint8_t byte);
void LcdWriteCommand(Device& d, uint8_t byte);
// One icon stroke with the selected pen.
void LcdDrawIconSegment(Device& d, int x, int y, int segment);
// Toggles the cursor every 600 ms (six 100 ms periods).
void CursorBlink(Device& d);

// Display set-up of the display models (origin) and the two pens.
void LcdInit(Device& d);
void CreatePens(Device& d);
void DeletePens(Device& d);

} // namespace simvane
