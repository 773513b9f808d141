/*
 * Shows the device model dialog: a read-only 5 × 5 grid with a header row and one row per model,
 * three check boxes for the extension modules, and OK and Cancel buttons. The constructor fills
 * the grid and the boxes from Program(), then fits texts, screen and DPI, and finally sizes the
 * grid. OK, or Esc, writes the chosen row and boxes back into the document and then runs the
 * editor and toolbox hooks in a fixed order. Cancel and the close box leave the document
 * untouched.
 */
#include "frame/ModelDialog.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QTableWidget>

#include "base/StringTable.h"
#include "document/EditorView.h"
#include "document/ProgramModel.h"
#include "frame/LanguageUi.h"
#include "frame/MainWindow.h"
#include "frame/Twips.h"
#include "frame/WindowFrames.h"

namespace taleron {
namespace {

// Turns a string-table id into a QString for the widgets.
QString Text(int id) { return QString::fromStdString(ResText(id)); }

}  // namespace

config_form::config_form(QWidget* parent) : QDialog(parent) {
    setObjectName("config_form");
    SetFixedDialogFrame(this);
    setWindowTitle(Text(4043));
    setProperty("textId", 4043);
    setProperty("helpContext", 390);
    // Twips are turned into pixels through kTwipsPerPixel; FitGridToTexts may later enlarge this
    // fixed size.
    setFixedSize(qRound(11970 / kTwipsPerPixel), qRound(3345 / kTwipsPerPixel));

    Frame1 = new QGroupBox(this);
    Frame1->setObjectName("Frame1");
    PlaceTwips(Frame1, 120, 120, 11745, 2055);
    gd1 = new QTableWidget(5, 5, Frame1);
    gd1->setObjectName("gd1");
    PlaceTwips(gd1, 120, 240, 11475, 1455);
    gd1->horizontalHeader()->hide();
    gd1->verticalHeader()->hide();
    // Cells are never edited and only one cell is selected at a time, because OK reads only
    // currentRow().
    gd1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gd1->setSelectionMode(QAbstractItemView::SingleSelection);
    gd1->setSelectionBehavior(QAbstractItemView::SelectItems);

    // Scroll bars stay off; FitGridToTexts makes the grid tall and wide enough for all five rows
    // instead.
    gd1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    gd1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    // Fixed cells keep only ItemIsEnabled, so they cannot be selected, and they get the button
    // colour so they read as headers.
    auto cell = [&](int r, int c, const QString& text, bool bold, bool fixed) {
        auto* item = new QTableWidgetItem(text);
        item->setTextAlignment(Qt::AlignLeft | Qt::AlignTop);
        if (bold) {
            QFont f = item->font();
            f.setBold(true);
            item->setFont(f);
        }
        if (fixed) {
            item->setFlags(Qt::ItemIsEnabled);
            item->setBackground(palette().button());
        }
        gd1->setItem(r, c, item);
    };
    cell(0, 0, QString(), false, true);
    const int headers[4] = {4106, 4107, 4108, 4109};
    // Column c takes its title from headers[c - 1].
    for (int c = 1; c < 5; ++c) cell(0, c, Text(headers[c - 1]), false, true);
    const int names[4] = {4110, 4111, 4310, 4311};
    for (int r = 1; r < 5; ++r) cell(r, 0, Text(names[r - 1]), true, true);
    const char* rows[4][4] = {
        {"110-240 V AC", "8 : 110-240 V AC", "None", "250"},
        {" 12-24  V DC", "6 :  12-24  V DC", "2 : 0-10 V DC", "250"},
        {"110-240 V AC", "8 : 110-240 V AC", "None", "250"},
        {" 12-24  V DC", "6 :  12-24  V DC", "2 : 0-10 V DC", "250"},
    };
    // Only column 1 is bold among the model cells.
    for (int r = 1; r < 5; ++r)
        for (int c = 1; c < 5; ++c) cell(r, c, rows[r - 1][c - 1], c == 1, false);

    // All four models are offered: row r is model r - 1. A model outside the
    // table selects no row.
    const auto& doc = Program();
    // For example, ModelIndex 2 selects row 3, column 1.
    if (doc.ModelIndex >= 0 && doc.ModelIndex <= 3) gd1->setCurrentCell(doc.ModelIndex + 1, 1);

    Frame2 = new QGroupBox(Text(4044), this);
    Frame2->setObjectName("Frame2");
    Frame2->setProperty("textId", 4044);
    PlaceTwips(Frame2, 2105, 2280, 3060, 795);
    const char* letters[3] = {"A", "B", "C"};
    const int lefts[3] = {240, 1275, 2310};
    // A box is checked only when its ExtModulePresent entry is exactly 1; any other value leaves
    // it clear.
    for (int i = 0; i < 3; ++i) {
        Check1[i] = new QCheckBox(letters[i], Frame2);
        Check1[i]->setObjectName(QString("Check1_%1").arg(i));
        PlaceTwips(Check1[i], lefts[i], 360, 555, 255);
        Check1[i]->setChecked(doc.ExtModulePresent[i] == 1);
    }

    Command1 = new QPushButton(Text(4084), this);
    Command1->setObjectName("Command1");
    Command1->setProperty("textId", 4084);
    PlaceTwips(Command1, 6240, 2520, 1275, 495);
    Command1->setDefault(true);
    connect(Command1, &QPushButton::clicked, this, &config_form::Command1_Click);
    Command2 = new QPushButton(Text(4085), this);
    Command2->setObjectName("Command2");
    Command2->setProperty("textId", 4085);
    PlaceTwips(Command2, 8580, 2520, 1275, 495);
    connect(Command2, &QPushButton::clicked, this, [this] { QDialog::reject(); });
    // Texts are applied and the controls fitted before FitGridToTexts, because it measures the
    // final texts, fonts and grid width.
    ApplyLanguage(this);
    FitControlsToScreen(this);
    FitControlsToDpi(this);
    FitGridToTexts();
    // Focus goes to the grid so the arrow keys move the selected model.
    gd1->setFocus();
}

// The columns share the grid's width as designed (2, 1.9, 2.2, 3 and 1.5
// parts) and the header row is 1.4 times as high as a model row, but no cell
// is narrower or lower than its text in the language and on the screen in
// use: where the texts need more room, the grid, its frame and the dialog
// grow, and the controls below the grid move down, so that all four models
// show without scroll bars.
void config_form::FitGridToTexts() {
    const double parts[5] = {2, 1.9, 2.2, 3, 1.5};
    const double allParts = 10.6;
    const int padding = 8;  // the cell's margins around its text
    const int frame = 2 * gd1->frameWidth();
    // The inner width: the frame is taken off both sides.
    const int available = gd1->width() - frame;
    int widths[5];
    int totalWidth = 0;
    for (int c = 0; c < 5; ++c) {
        int text = 0;
        for (int r = 0; r < 5; ++r) {
            const QTableWidgetItem* item = gd1->item(r, c);
            // Each item's own font is used, because the name column and column 1 are bold and need
            // more room.
            text = std::max(text, QFontMetrics(item->font()).horizontalAdvance(item->text()));
        }
        // With an available width of 1060, column 0's share is 200; a 230-pixel text makes it 238
        // instead.
        widths[c] = std::max(text + padding, int(available * parts[c] / allParts));
        totalWidth += widths[c];
    }
    // The height is the taller of the normal and bold fonts plus 4.
    const int rowHeight = std::max(QFontMetrics(gd1->font()).height(), QFontMetrics(gd1->item(1, 0)->font()).height()) + 4;
    // Rounds to the nearest pixel: a row of 21 gives a header of int(29.9) = 29.
    const int headerHeight = int(rowHeight * 1.4 + 0.5);
    const int totalHeight = headerHeight + 4 * rowHeight;
    // What the texts leave over goes to the widest column.
    widths[3] += std::max(0, available - totalWidth);
    // With 1000 available and every text within its share, the shares truncate to 188, 179, 207,
    // 283 and 141 (998 in all), so column 3 ends at 285 and the columns fill the grid exactly.
    for (int c = 0; c < 5; ++c) gd1->setColumnWidth(c, widths[c]);
    gd1->setRowHeight(0, headerHeight);
    for (int r = 1; r < 5; ++r) gd1->setRowHeight(r, rowHeight);

    // The grid only ever grows; a grid larger than its content keeps its size.
    const int growWidth = std::max(0, totalWidth + frame - gd1->width());
    const int growHeight = std::max(0, totalHeight + frame - gd1->height());
    if (!growWidth && !growHeight) return;
    gd1->resize(gd1->width() + growWidth, gd1->height() + growHeight);
    Frame1->resize(Frame1->width() + growWidth, Frame1->height() + growHeight);
    // Only a height change moves the controls below the grid; a width change just widens the grid,
    // its frame and the dialog.
    for (QWidget* below : {static_cast<QWidget*>(Frame2), static_cast<QWidget*>(Command1), static_cast<QWidget*>(Command2)})
        below->move(below->x(), below->y() + growHeight);
    setFixedSize(width() + growWidth, height() + growHeight);
}

// Esc presses OK: the model shown is applied. The close box changes nothing.
void config_form::keyPressEvent(QKeyEvent* event) {
    // Esc with a modifier, and every other key, goes to QDialog's default handling.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        Command1_Click();
        return;
    }
    QDialog::keyPressEvent(event);
}

void config_form::Command1_Click() {
    auto& doc = Program();
    auto& hooks = Hooks();
    EditorView& view = TheEditorView();
    // The editor's selected cell is saved before the hooks run and restored after them.
    view.RememberSelectedCell();
    const int row = gd1->currentRow();
    // Row 0 cannot be selected, and currentRow() is -1 when the constructor selected no row.
    if (row < 1 || row > 4) {
        // No model chosen (a program of an unknown model): nothing to apply.
        QDialog::reject();
        return;
    }
    // Only a real change marks the program modified; this never clears the flag.
    bool changed = row != doc.ModelIndex + 1;
    for (int i = 0; i < 3; ++i) changed |= (Check1[i]->isChecked() ? 1 : 0) != doc.ExtModulePresent[i];
    if (changed) doc.ProgramModified = true;
    // The model and the modules are written even when unchanged, before any hook runs, so every
    // hook sees the new values.
    doc.ModelIndex = static_cast<int16_t>(row - 1);
    for (int i = 0; i < 3; ++i) doc.ExtModulePresent[i] = Check1[i]->isChecked() ? 1 : 0;
    hooks.UpdateModuleButtons();
    hooks.RunProgramChecks();
    hooks.RefillSelectorRows();
    hooks.OpenToolBar();
    hooks.ShowBaseModule();
    hooks.ApplyModelToSelector();
    TheEditorView().DiselectNumberBar();
    view.RestoreSelectedCell();
    // The Device Screen item is shown for models 0 and 1 only; MainForm() is null before start-up.
    if (frmMain* main = MainForm()) main->ShowDeviceScreenItem(doc.ModelIndex == 0 || doc.ModelIndex == 1);
    accept();
}

}  // namespace taleron
