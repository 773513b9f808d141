// The program print in detail: the editor window switched into a print
// layout, the Print Pages picker, and the page loop that scrolls the editor
// ten lines a page, captures its client area and prints it fitted to the page.
#pragma once

#include <QDialog>
#include <QImage>
#include <array>
#include <cstdint>

#include "print/PrintSurface.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;

namespace taleron {

class Form1;
class QtPrintSurface;

struct DetailPrintState {
    int16_t PrintPageCount = 0;      // LastUsedLine / 10 rounded up
    uint8_t PrintPagesCancelled = 0;  // 1 after Cancel or closing the picker
    // 0 toolbox visible, 1 error list visible, 2 toolbar visible, 3/4 Top and
    // Left of the grid panel, 5/6 Top and Left of the footer panel (twips),
    // 7 the first shown line.
    std::array<int16_t, 8> PrintLayoutSave{};
};
DetailPrintState& DetailPrint();

// The page picker: one box per page of ten lines.
class print_pages_form : public QDialog {
    Q_OBJECT
public:
    explicit print_pages_form(QWidget* parent = nullptr);

    void Form_Activate();
    void UpdateSelectButtons();
    void Command1_Click();  // Select All
    void Command4_Click();  // De-Select All
    void Command3_Click();  // OK
    void Command2_Click();  // Cancel

    QGroupBox* Frame1 = nullptr;
    std::array<QCheckBox*, 25> Check1{};
    QPushButton* Command1 = nullptr;
    QPushButton* Command4 = nullptr;
    QPushButton* Command3 = nullptr;
    QPushButton* Command2 = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;
};

// The picker, loaded on first use (stays loaded between prints).
print_pages_form& PrintPagesForm();

// File > Print > Program In Detail.
void PrintProgramDetail(PrinterProvider& printers);
// -1 enters the print layout, 0 leaves it; false after its own error box.
bool SetPrintLayout(int mode);
// Prints the checked pages; a failure ends the document quietly.
void PrintSelectedPages(QtPrintSurface& printer);
// Captures the editor in its print layout and prints it fitted to the page.
void PrintEditorImage(QtPrintSurface& printer, Form1& editor);
// The picture of the editor's print layout: the model line, the grid and the
// footer panel, complete whatever the size of the window and the screen.
QImage GrabPrintLayoutImage(Form1& editor);
// The picture in the orientation of its shape, as large as the page allows,
// 200 twips below the top of the printable area.
void PrintPictureFitted(QtPrintSurface& printer, const QImage& picture);
// The rectangle (twips) a picture of the given size gets on a printable area.
QRectF FittedPictureRect(QSizeF picture, QSizeF printable);

// The model and date label above the grid in the print layout.
QLabel* lblPLCModel();

}  // namespace taleron
