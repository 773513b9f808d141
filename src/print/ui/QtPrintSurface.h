// The system printer (or a PDF file) as a line printer in twips, and the
// printer set-up step of the print commands.
#pragma once

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPointF>
#include <QPrinter>
#include <QString>
#include <QVector>
#include <memory>

#include "print/PrintSurface.h"

namespace taleron {

// Printed lines are laid out in character columns, as the report columns are
// designed: every text run takes at least one column per character, and tab
// stops fall every 8 columns. A label and a value of the same length then end
// in the same tab cell, whatever the widths of their letters in the font.
inline constexpr int kPrintColumnTwips = 75;
inline constexpr int kPrintTabStopTwips = 8 * kPrintColumnTwips;

class QtPrintSurface : public PrintSurface {
public:
    explicit QtPrintSurface(std::unique_ptr<QPrinter> printer);
    ~QtPrintSurface() override;

    void PrintLine(const std::string& text) override;
    void SetCurrentX(int twips) override { x_ = twips; }
    void SetDrawWidth(int pixels) override { drawWidth_ = pixels; }
    void DrawDot(int x, int y) override;
    void NewPage() override;
    void EndDoc() override;

    // 1 portrait, 2 landscape; applies to the page that begins next.
    void SetOrientation(int orientation);
    // The printable area of the next page, in twips.
    QSizeF PrintableSizeTwips() const;
    // A picture into a rectangle in twips.
    void DrawPicture(const QImage& image, const QRectF& twips);

    QPrinter& Printer() { return *printer_; }
    // Pages begun so far.
    int PagesBegun() const { return pages_; }

private:
    // Begins the document or the pending new page before the next output;
    // a new page is only begun when something is printed on it.
    void EnsurePage();
    void FlushDots();

    std::unique_ptr<QPrinter> printer_;
    QPainter painter_;
    QFont font_;
    bool newPagePending_ = false;
    bool ended_ = false;
    int pages_ = 0;
    double x_ = 0, y_ = 0;
    int drawWidth_ = 1;
    QVector<QPointF> dots_;
};

// Where the print commands get their printer: the desktop's print dialog, with
// the system's printers and a PDF file as outputs.
class QtPrinterProvider : public PrinterProvider {
public:
    std::unique_ptr<PrintSurface> SetupPrinter(int orientation, int reportTextId) override;
};

// The provider the menu commands use.
QtPrinterProvider& Printers();

}  // namespace taleron
