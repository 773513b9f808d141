#include "print/ShortPrint.h"

#include <cstdio>
#include <cstdlib>

#include "base/AppPaths.h"
#include "base/FileIo.h"
#include "base/Messages.h"
#include "base/StringTable.h"
#include "print/ReportEngine.h"

namespace taleron {

namespace {

// What ends the drawing at a damaged line, and that the print ends there.
constexpr int kDamagedLineText = 4397;
constexpr int kReportEndsText = 4392;

// Page geometry in twips: dot pitch 16, left 1200, top 700.
int DotX(int column, int c) { return static_cast<int16_t>(16 * (7 * column + c) + 1200); }
int DotY(int row, int r) { return static_cast<int16_t>(16 * (12 * row + r) + 700); }

}  // namespace

DotGlyphs ParseDotGlyphs(const std::string& text) {
    DotGlyphs table;
    table.reserve(kGlyphTableSize);
    std::size_t i = 0;
    auto isSeparator = [](char c) { return c == ',' || c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (table.size() < static_cast<std::size_t>(kGlyphTableSize)) {
        while (i < text.size() && isSeparator(text[i])) ++i;
        if (i >= text.size()) throw PrintFailure("Input past end of file");
        std::size_t start = i;
        while (i < text.size() && !isSeparator(text[i])) ++i;
        const std::string item = text.substr(start, i - start);
        char* end = nullptr;
        const long value = std::strtol(item.c_str(), &end, 10);
        if (item.empty() || *end != '\0') throw PrintFailure("Type mismatch");
        if (value < -32768 || value > 32767) throw PrintFailure("Overflow");
        table.push_back(static_cast<int16_t>(value));
    }
    return table;
}

DotGlyphs LoadDotGlyphs(const std::string& path) {
    std::string text, error;
    if (!ReadWholeFile(path, text, error)) throw PrintFailure(error.empty() ? "File not found" : error);
    return ParseDotGlyphs(text);
}

bool PlotDotGlyph(int column, int row, int glyph, PrintSurface& surface, const DotGlyphs& glyphs) {
    try {
        surface.SetDrawWidth(6);
        if (glyph < 0 || glyph >= kGlyphCount || static_cast<std::size_t>(glyph + 1) * kGlyphSize > glyphs.size())
            throw PrintFailure("Subscript out of range");
        std::size_t entry = static_cast<std::size_t>(glyph) * kGlyphSize;
        for (int r = 0; r < kGlyphRows; ++r)
            for (int c = 0; c < kGlyphColumns; ++c, ++entry)
                if (glyphs[entry] != 0) surface.DrawDot(DotX(column, c), DotY(row, r));
        return true;
    } catch (const std::exception& e) {
        ShowMessage(e.what(), MsgButtons::OK, MsgIcon::Critical, kAppTitle);
        return false;
    }
}

bool PrintShortPage(PrintSurface& surface, const DotGlyphs& glyphs, const ProgramModel& doc) {
    // The first line whose cell no glyph draws (only a damaged file holds
    // one): the drawing ends there, and the page says so below the rule.
    int damagedLine = 0;
    for (int j = 0; j < 5 && !damagedLine; ++j) {
        for (int k = 0; k < 50 && !damagedLine; ++k) {
            const int line = 50 * j + k + 1;
            const int c0 = 18 * j;
            char digits[8];
            std::snprintf(digits, sizeof digits, "%03d", line);
            for (int d = 0; d < 3; ++d)
                if (!PlotDotGlyph(c0 + d, k, digits[d], surface, glyphs)) return false;
            if (!PlotDotGlyph(c0 + 3, k, kEmptyCell, surface, glyphs)) return false;
            for (int m = 0; m < kCellsPerLine; ++m) {
                const int cell = doc.Ladder.LadderCells[static_cast<std::size_t>((line - 1) * kCellsPerLine + m)];
                if (cell < 0 || cell >= kGlyphCount) {
                    damagedLine = line;
                    break;
                }
                if (!PlotDotGlyph(c0 + 4 + m, k, cell, surface, glyphs)) return false;
            }
        }
    }
    for (int col = 0; col < 80; ++col)
        if (!PlotDotGlyph(col, 66, kWireCell, surface, glyphs)) return false;

    std::string damaged;
    if (damagedLine) {
        char number[8];
        std::snprintf(number, sizeof number, "%03d", damagedLine);
        damaged = ResText(kDamagedLineText) + number + "\r\n\r\n" + ResText(kReportEndsText);
        surface.PrintLine("");
        for (const auto& line : WordWrapped(damaged, kReportTextWidth))
            surface.PrintLine(line.empty() ? line : "\t\t" + line);
    }
    const auto& f = doc.FooterInfo;
    const std::string pad(16, ' ');
    surface.PrintLine("");
    surface.PrintLine(pad + "Page       : 1");
    surface.PrintLine("");
    surface.PrintLine(pad + "Project    : " + f[0]);
    surface.PrintLine(pad + "Author     : " + f[1]);
    surface.PrintLine(pad + "Approved by: " + f[3]);
    surface.PrintLine(pad + "Version    : " + f[2] + pad + "Date       : " + f[4]);
    for (const auto& line : WrapLongLine(pad + "File Name    : " + doc.ProgramPath, "\t\t\t")) surface.PrintLine(line);
    if (damagedLine) throw DamagedReportData(damaged);
    return true;
}

void PrintProgramShort(const ProgramModel& doc, PrinterProvider& printers) {
    PrintProgramShort(doc, printers, JoinPath(ProgramFolder(), kGlyphFileName));
}

void PrintProgramShort(const ProgramModel& doc, PrinterProvider& printers, const std::string& glyphFile) {
    std::unique_ptr<PrintSurface> printer = printers.SetupPrinter(1, kShortPrintTextId);
    if (!printer) return;
    try {
        const DotGlyphs glyphs = LoadDotGlyphs(glyphFile);
        PrintShortPage(*printer, glyphs, doc);
        printer->EndDoc();
    } catch (const PrintFailure& e) {
        EndDocAfterFailure(*printer, e.what(), !e.printerError);
    } catch (const std::exception& e) {
        EndDocAfterFailure(*printer, e.what());
    }
}

}  // namespace taleron
