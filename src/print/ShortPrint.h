// The program print in short: the whole ladder grid on one portrait page as a
// dot-matrix picture, every cell drawn as a 12 x 7 dot glyph from the glyph
// file pascii2.txt (the stored cell value is the glyph number), five blocks of
// 50 lines side by side, a rule and a text footer.
#pragma once

#include <string>
#include <vector>

#include "document/ProgramModel.h"
#include "print/PrintSurface.h"

namespace taleron {

inline constexpr int kGlyphCount = 274;      // glyphs 0..273
inline constexpr int kGlyphRows = 12;
inline constexpr int kGlyphColumns = 7;
inline constexpr int kGlyphSize = kGlyphRows * kGlyphColumns;  // 84 entries a glyph
inline constexpr int kGlyphTableSize = 23017;                  // numbers read from the file
inline constexpr const char* kGlyphFileName = "pascii2.txt";

using DotGlyphs = std::vector<int16_t>;

// Reads the first 23017 numbers (separated by commas, blanks or line breaks)
// of a glyph file. Throws PrintFailure when the file cannot be read, holds
// fewer numbers, or a number that is no 16-bit integer.
DotGlyphs LoadDotGlyphs(const std::string& path);
DotGlyphs ParseDotGlyphs(const std::string& text);

// Draws one glyph at a glyph column and row; false after showing why it could
// not (a glyph number outside the table, a printer failure).
bool PlotDotGlyph(int column, int row, int glyph, PrintSurface& surface, const DotGlyphs& glyphs);
// Draws the page: the 250 lines, the rule and the footer; stops at the first
// glyph that fails and returns false then. A cell value that no glyph has (a
// damaged file) ends the lines there; the rule, a text that names the line
// and the footer follow, and DamagedReportData with that text is thrown.
bool PrintShortPage(PrintSurface& surface, const DotGlyphs& glyphs, const ProgramModel& doc);

// File > Print > Program In Short, with the glyph file of the program folder.
void PrintProgramShort(const ProgramModel& doc, PrinterProvider& printers);
void PrintProgramShort(const ProgramModel& doc, PrinterProvider& printers, const std::string& glyphFile);

}  // namespace taleron
