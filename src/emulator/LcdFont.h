// The display font: 322 glyphs of 7 pixel columns, one byte per column from
// left to right, bit 0 the top pixel row and bit 7 the bottom one.
#pragma once

#include <cstdint>

namespace simvane {

inline constexpr int kGlyphWidth = 7;
inline constexpr int kGlyphCount = 322;

// The 7 column bytes of a glyph; codes outside the font draw the blank 0x80.
const uint8_t* Glyph(uint16_t code);
inline uint8_t GlyphColumn(uint16_t code, int column) { return Glyph(code)[column]; }

} // namespace simvane
