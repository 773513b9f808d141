// The printer as the print commands see it: a line printer measured in twips.
// Each PrintLine writes one whole line at the current position and moves to
// the start of the next line; tab characters advance to fixed tab stops. Dots
// are drawn for the dot-matrix program print. The Qt layer implements it over
// a QPrinter; tests record what is printed.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>

namespace taleron {

// A failure while printing. printerError marks the printer layer's own
// failure (the short print ends silently on it outside the glyph drawing).
struct PrintFailure : std::runtime_error {
    explicit PrintFailure(const std::string& what, bool printerError = false)
        : std::runtime_error(what), printerError(printerError) {}
    bool printerError;
};

// A line that shows nothing on paper: only blanks, tabs and line breaks. The
// report counts a page as written, and the printer begins a page, only for a
// line that is not blank.
inline bool IsBlankLine(const std::string& text) {
    return text.find_first_not_of(" \t\r\n\v\f") == std::string::npos;
}

class PrintSurface {
public:
    virtual ~PrintSurface() = default;
    // One line (UTF-8) at the current position; then the position moves to
    // the left margin of the next line.
    virtual void PrintLine(const std::string& text) = 0;
    // Horizontal position of the next line, in twips.
    virtual void SetCurrentX(int twips) = 0;
    // Draw width of dots, in printer pixels.
    virtual void SetDrawWidth(int pixels) = 0;
    // A dot centred at (x, y) twips; the current position moves there.
    virtual void DrawDot(int x, int y) = 0;
    virtual void NewPage() = 0;
    // Ends the printer document; everything printed so far is output.
    virtual void EndDoc() = 0;
    // True for the system printer (only it begins new pages after a footer).
    virtual bool IsPrinter() const { return true; }
};

// The four print commands by the string-table text of their menu items; a
// PDF file offered for a print is named after the program and this text.
inline constexpr int kShortPrintTextId = 4201;
inline constexpr int kDetailPrintTextId = 4202;
inline constexpr int kParametersReportTextId = 4203;
inline constexpr int kCommentsReportTextId = 4204;

// The printer set-up step of every print command. Returns the printer ready
// for output in the given orientation (1 portrait, 2 landscape) with the font
// "Arial", or nullptr after reporting why (nothing when the user cancelled).
class PrinterProvider {
public:
    virtual ~PrinterProvider() = default;
    virtual std::unique_ptr<PrintSurface> SetupPrinter(int orientation, int reportTextId) = 0;
};

}  // namespace taleron
