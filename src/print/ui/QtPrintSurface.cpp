#include "print/ui/QtPrintSurface.h"

#include <QDir>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPrintDialog>
#include <QPrinterInfo>
#include <QRegularExpression>
#include <cmath>

#include "base/Messages.h"
#include "base/StringTable.h"
#include "document/ProgramModel.h"
#include "editor/ui/Form1.h"
#include "frame/LanguageUi.h"

namespace taleron {

namespace {

// The dots of the short print: 6 printer pixels of a 600 dpi printer.
constexpr double kDotDiameterTwips = 6 * 1440.0 / 600;

}  // namespace

QtPrintSurface::QtPrintSurface(std::unique_ptr<QPrinter> printer) : printer_(std::move(printer)) {
    font_ = QFont("Arial");
    // Sizes in twips (the painter draws in twips): 7.5 points, so that a page
    // of 66 report lines and its footer, and the widest report lines, fit A4
    // and Letter paper.
    font_.setPixelSize(150);
}

QtPrintSurface::~QtPrintSurface() {
    if (painter_.isActive()) painter_.end();
}

void QtPrintSurface::EnsurePage() {
    if (ended_) throw PrintFailure("The printer document has ended", true);
    if (!painter_.isActive()) {
        if (!painter_.begin(printer_.get())) throw PrintFailure("Printer error", true);
        pages_ = 1;
        newPagePending_ = false;
    } else if (newPagePending_) {
        FlushDots();
        painter_.resetTransform();
        if (!printer_->newPage()) throw PrintFailure("Printer error", true);
        ++pages_;
        newPagePending_ = false;
    } else {
        return;
    }
    const double scale = printer_->resolution() / 1440.0;
    painter_.resetTransform();
    painter_.scale(scale, scale);
    painter_.setFont(font_);
    painter_.setPen(Qt::black);
}

void QtPrintSurface::FlushDots() {
    if (dots_.isEmpty() || !painter_.isActive()) return;
    QPen pen(Qt::black);
    pen.setWidthF(kDotDiameterTwips * std::max(drawWidth_, 1) / 6.0);
    pen.setCapStyle(Qt::RoundCap);
    painter_.save();
    painter_.setPen(pen);
    painter_.drawPoints(dots_.constData(), static_cast<int>(dots_.size()));
    painter_.restore();
    dots_.clear();
}

void QtPrintSurface::PrintLine(const std::string& text) {
    if (ended_) throw PrintFailure("The printer document has ended", true);
    const QFontMetricsF fm(font_);
    const QString all = QString::fromStdString(text);
    // Line breaks inside the text move down without a new print call.
    const QStringList lines = all.split(QRegularExpression("\r\n|\n|\r"));
    if (IsBlankLine(text) && (!painter_.isActive() || newPagePending_)) {
        // Empty lines only move down: a page is begun when something shows on it.
        x_ = 0;
        y_ += fm.lineSpacing() * lines.size();
        return;
    }
    EnsurePage();
    FlushDots();
    for (const QString& line : lines) {
        double x = x_;
        const QStringList parts = line.split('\t');
        for (int i = 0; i < parts.size(); ++i) {
            if (i > 0) x = (std::floor(x / kPrintTabStopTwips) + 1) * kPrintTabStopTwips;
            if (!parts[i].isEmpty()) {
                painter_.drawText(QPointF(x, y_ + fm.ascent()), parts[i]);
                x += std::max(fm.horizontalAdvance(parts[i]), double(parts[i].size() * kPrintColumnTwips));
            }
        }
        x_ = 0;
        y_ += fm.lineSpacing();
    }
}

void QtPrintSurface::DrawDot(int x, int y) {
    EnsurePage();
    dots_.append(QPointF(x, y));
    x_ = x;
    y_ = y;
}

void QtPrintSurface::NewPage() {
    if (ended_) throw PrintFailure("The printer document has ended", true);
    FlushDots();
    if (!painter_.isActive()) {
        // Nothing printed yet: the first page is still blank, so begin it now.
        EnsurePage();
    }
    newPagePending_ = true;
    x_ = y_ = 0;
}

void QtPrintSurface::EndDoc() {
    if (ended_) return;
    FlushDots();
    ended_ = true;
    if (painter_.isActive() && !painter_.end()) throw PrintFailure("Printer error", true);
}

void QtPrintSurface::SetOrientation(int orientation) {
    printer_->setPageOrientation(orientation == 2 ? QPageLayout::Landscape : QPageLayout::Portrait);
}

QSizeF QtPrintSurface::PrintableSizeTwips() const {
    const QRectF r = printer_->pageLayout().paintRect(QPageLayout::Point);
    return r.size() * 20.0;
}

void QtPrintSurface::DrawPicture(const QImage& image, const QRectF& twips) {
    EnsurePage();
    FlushDots();
    painter_.setRenderHint(QPainter::SmoothPixmapTransform);
    painter_.drawImage(twips, image);
}

namespace {

// The PDF file the print dialog suggests when there is no printer: next to the
// program file, or in the home folder for an untitled one; named after the
// program (its title when untitled, a new program's name without a title)
// and the report, so that each report gets a file of its own.
QString SuggestedPdfFile(const ProgramModel& doc, int reportTextId) {
    const QFileInfo program(QString::fromStdString(doc.ProgramPath.empty() ? doc.ProgramTitle : doc.ProgramPath));
    const QDir folder = doc.ProgramPath.empty() ? QDir::home() : program.dir();
    QString name = program.completeBaseName();
    if (name.isEmpty()) name = QFileInfo(QString::fromUtf8(kUntitledTitle)).completeBaseName();
    return folder.filePath(name + " - " + WithoutAccessKey(QString::fromStdString(ResText(reportTextId))) + ".pdf");
}

}  // namespace

std::unique_ptr<PrintSurface> QtPrinterProvider::SetupPrinter(int orientation, int reportTextId) {
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    const ProgramModel& doc = Program();
    printer->setDocName(QString::fromStdString(doc.ProgramTitle));
#if QT_CONFIG(printdialog)
    // Without a printer Qt prepares a PDF file as the output; the dialog then
    // offers that file, so printing to PDF works on every machine.
    if (printer->outputFormat() == QPrinter::PdfFormat) printer->setOutputFileName(SuggestedPdfFile(doc, reportTextId));
    QPrintDialog dialog(printer.get(), TheEditor());
    dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintShowPageSize);
    if (dialog.exec() != QDialog::Accepted) return nullptr;
#else
    if (QPrinterInfo::availablePrinters().isEmpty()) {
        ShowMessage(ResText(4209), MsgButtons::OK, MsgIcon::Exclamation, kAppTitle);
        return nullptr;
    }
#endif
    if (!printer->isValid()) {
        ShowMessage("Printer error", MsgButtons::OK, MsgIcon::Critical, kAppTitle);
        return nullptr;
    }
    printer->setPageMargins(QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
    printer->setPageOrientation(orientation == 2 ? QPageLayout::Landscape : QPageLayout::Portrait);
    printer->setFullPage(false);
    return std::make_unique<QtPrintSurface>(std::move(printer));
}

QtPrinterProvider& Printers() {
    static QtPrinterProvider provider;
    return provider;
}

}  // namespace taleron
