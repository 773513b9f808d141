/*
 * Shows the Program Errors list in a read-only Qt table and keeps it next to the ladder editor.
 * InstallErrorWindow creates, places, fills and shows the form, and ConnectErrorList ties the View
 * menu item and the check run's ErrorListChanged hook to it, so every run refills the rows from
 * ProgramErrors(). Closing only hides the form, and in the docked layout its height goes back to
 * the editor. Form_Resize enforces a minimum size, stretches the description column and lines up
 * the editor and toolbox frames with this one.
 */
#include "compiler/ui/ErrorForm.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QHeaderView>
#include <QMouseEvent>
#include <QMdiSubWindow>
#include <QScrollBar>
#include <QTableWidget>
#include <QWheelEvent>
#include <algorithm>

#include "base/StringTable.h"
#include "compiler/ProgramChecks.h"
#include "compiler/ProgramErrors.h"
#include "document/Shell.h"
#include "frame/MainWindow.h"

namespace taleron {
namespace {

// Sizes are written in twips and divided by 15 to get pixels: the 480-twip minimum becomes 32 px.
constexpr int kTwipsPerPixel = 15;
constexpr int kMinSizeTwips = 480;

QString Text(int id) { return QString::fromStdString(ResText(id)); }

// A window's frame in the main window (its MDI frame), or the window itself.
QWidget* FrameOf(QWidget* w) {
    if (!w) return nullptr;
    // When the widget sits in an MDI subwindow, that subwindow is what gets moved, shown and
    // hidden.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget())) return sub;
    return w;
}

// The form InstallErrorWindow set up last; only that form clears the hook when it is destroyed.
error_form* gInstalled = nullptr;

}  // namespace

// Row numbers are 1-based. Zero or negative rotation moves down a page, stopping at rowCount - 1;
// positive rotation moves up, stopping at 1. For example, top 5, rowCount 31 and page 10 give 15
// for -120 and 1 for +120.
int WheelTopRow(int topRow, int rowCount, int page, int rotation) {
    if (rotation <= 0) return std::min(topRow + page, rowCount - 1);
    return std::max(topRow - page, 1);
}

error_form::error_form(QWidget* parent) : QWidget(parent) {
    setObjectName("error_form");
    // Column 0 stays hidden; columns 1 to 4 hold severity, line, location and description.
    gd1 = new QTableWidget(0, 5, this);
    gd1->setObjectName("gd1");
    gd1->verticalHeader()->hide();
    gd1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gd1->setSelectionBehavior(QAbstractItemView::SelectRows);
    gd1->setSelectionMode(QAbstractItemView::SingleSelection);
    // Scrolling by item makes the scroll bar value a row index, which TopRow and MouseWheel rely
    // on.
    gd1->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    gd1->setWordWrap(false);
    gd1->horizontalHeader()->setHighlightSections(false);
    gd1->verticalHeader()->setDefaultSectionSize(gd1->fontMetrics().height() + 4);
    // Lets eventFilter take the grid's wheel events.
    gd1->viewport()->installEventFilter(this);
    // Starting size is 735 x 77 px.
    resize(11025 / kTwipsPerPixel, 1155 / kTwipsPerPixel);
    Form_Load();
}

error_form::~error_form() {
    // Unload: the View menu item no longer stands for a shown window.
    if (frmMain* main = MainForm())
        if (QAction* item = main->Item("mnuViewErrors")) item->setChecked(false);
    if (gInstalled == this) {
        gInstalled = nullptr;
        CheckHooks().ErrorListChanged = nullptr;
    }
}

void error_form::InitErrorFormHelp() { setProperty("helpContext", 460); }

void error_form::Form_Load() {
    InitErrorFormHelp();
    setProperty("textId", 330);
    setWindowTitle(Text(330));
    const QStringList headers = {QString(), " ", Text(4054), Text(4120), Text(4121)};
    gd1->setHorizontalHeaderLabels(headers);
    gd1->horizontalHeaderItem(1)->setTextAlignment(Qt::AlignCenter);
    for (int c = 2; c < 5; ++c) gd1->horizontalHeaderItem(c)->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // First widths: the design headers padded with blanks to 18, 20, 38 and 105 characters.
    const QFontMetrics fm(gd1->font());
    const struct { const char* text; int chars; } design[4] = {
        {"Error No.", 18}, {"Line No", 20}, {"Location", 38}, {"Description", 105}};
    // Each visible width is the width of the design header padded with blanks in the grid's font.
    // FitDescriptionColumn later replaces the width of column 4.
    gd1->setColumnWidth(0, 0);
    gd1->setColumnHidden(0, true);
    for (int c = 0; c < 4; ++c)
        gd1->setColumnWidth(c + 1, fm.horizontalAdvance(QString(design[c].text).leftJustified(design[c].chars)));
}

void error_form::FillFromList(const ProgramErrorList& list) {
    gd1->setRowCount(0);
    // Setting the count to zero first drops every old item before the new rows are sized.
    gd1->setRowCount(int(list.Rows.size()));
    int r = 0;
    for (const ErrorRow& row : list.Rows) {
        const QString texts[4] = {QString::fromStdString(row.SeverityText), QString::fromStdString(row.LineText),
                                  QString::fromStdString(row.LocationText), QString::fromStdString(row.Text)};
        for (int c = 0; c < 4; ++c) {
            auto* item = new QTableWidgetItem(texts[c]);
            item->setTextAlignment(c == 0 ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignVCenter);
            // Only the severity cell is coloured, with one colour for errors and another for
            // warnings.
            if (c == 0) item->setForeground(row.IsError ? QColor(0xB0, 0x10, 0x10) : QColor(0x90, 0x60, 0x00));
            gd1->setItem(r, c + 1, item);
        }
        ++r;
    }
}

QWidget* error_form::Frame() const { return FrameOf(const_cast<error_form*>(this)); }

// Turns the 0-based scroll value into a 1-based top row.
int error_form::TopRow() const { return gd1->verticalScrollBar()->value() + 1; }

void error_form::MouseWheel(int mouseKeys, int rotation, int xpos, int ypos) {
    Q_UNUSED(mouseKeys);
    Q_UNUSED(xpos);
    Q_UNUSED(ypos);
    const int headerHeight = std::max(1, gd1->horizontalHeader()->height());
    // A page is the grid height divided by the header height, and at least 10 rows. Passing
    // rowCount + 1 puts the downward stop at rowCount itself, and the result goes back to a
    // 0-based value.
    const int page = std::max(10, gd1->height() / headerHeight);
    const int top = WheelTopRow(TopRow(), gd1->rowCount() + 1, page, rotation);
    gd1->verticalScrollBar()->setValue(std::max(0, top - 1));
}

bool error_form::eventFilter(QObject* watched, QEvent* event) {
    // The user cannot drag the window by its title bar; its edges still resize it.
    if (watched == Frame() && watched != this &&
        (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseMove ||
         event->type() == QEvent::MouseButtonDblClick)) {
        const QPoint p = static_cast<QMouseEvent*>(event)->position().toPoint();
        const int edge = 5;
        auto* frame = static_cast<QWidget*>(watched);
        // A press, move or double click on the frame is swallowed when it lies 5 px inside the
        // side and top edges and above the form, which is the title strip.
        if (p.y() >= edge && p.y() < geometry().top() && p.x() >= edge && p.x() < frame->width() - edge) return true;
    }
    if (watched == gd1->viewport() && event->type() == QEvent::Wheel) {
        auto* wheel = static_cast<QWheelEvent*>(event);
        const int rotation = wheel->angleDelta().y();
        // A purely horizontal wheel event does not scroll, but it is still swallowed.
        if (rotation != 0 || wheel->angleDelta().x() == 0) {
            const QPoint p = wheel->position().toPoint();
            MouseWheel(int(wheel->buttons()), rotation, p.x(), p.y());
        }
        // Returning true keeps the grid's own wheel scrolling from running as well.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void error_form::HideAndGiveRoom() {
    QWidget* frame = Frame();
    // The height is read before hiding so the docked editor can grow by exactly that amount.
    const int height = frame->height();
    frame->hide();
    if (frmMain* main = MainForm())
        if (QAction* item = main->Item("mnuViewErrors")) item->setChecked(false);
    if (Shell().DockedLayout)
        if (QWidget* editor = FrameOf(editorWindow)) editor->resize(editor->width(), editor->height() + height);
}

void error_form::ToggleFromViewMenu() {
    QAction* item = MainForm() ? MainForm()->Item("mnuViewErrors") : nullptr;
    // When the menu item exists, its check mark decides; otherwise the frame's visibility does.
    const bool shown = item ? item->isChecked() : Frame()->isVisible();
    if (shown) {
        HideAndGiveRoom();
        return;
    }
    if (item) item->setChecked(true);
    Frame()->show();
    // Form_Resize runs after show() because it does nothing while the frame is hidden.
    Form_Resize();
}

void error_form::closeEvent(QCloseEvent* event) {
    // The query before unloading: the user's close request and a close from
    // code only hide the window; it goes away with the main window.
    if (QCoreApplication::closingDown()) {
        // While the application shuts down, the close goes through and the form is destroyed.
        event->accept();
        return;
    }
    event->ignore();
    HideAndGiveRoom();
}

void error_form::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    gd1->setGeometry(rect());
    Form_Resize();
}

void error_form::FitDescriptionColumn() {
    int others = 0;
    for (int c = 0; c < 4; ++c) others += gd1->isColumnHidden(c) ? 0 : gd1->columnWidth(c);
    // The description column takes the rest and ends 10 twips inside the grid.
    const int rest = gd1->viewport()->width() - others - (10 + kTwipsPerPixel - 1) / kTwipsPerPixel;
    gd1->setColumnWidth(4, std::max(1, rest));
}

void error_form::Form_Resize() {
    QWidget* frame = Frame();
    if (!frame->isVisible()) return;
    const int minPx = kMinSizeTwips / kTwipsPerPixel;
    // Each side is at least 32 px.
    if (frame->height() < minPx) frame->resize(frame->width(), minPx);
    if (frame->width() < minPx) frame->resize(minPx, frame->height());
    // After the minimum above, the width test always passes, so the column is fitted only when the
    // height is 37 px or more.
    if (frame->width() * kTwipsPerPixel > 140 && frame->height() * kTwipsPerPixel > 550) FitDescriptionColumn();

    QWidget* editor = FrameOf(editorWindow);
    // The guard makes a nested Form_Resize skip placing the editor while a placement is in
    // progress.
    if (!resizeGuard) {
        resizeGuard = true;
        // Docked: the editor ends where this window begins.
        if (Shell().DockedLayout && editor && editor->isVisible())
            editor->setGeometry(editor->x(), 0, frame->width(), frame->y());
        resizeGuard = false;
    }
    // Never past the function toolbox's left edge.
    QWidget* toolbox = FrameOf(toolboxWindow);
    // Narrows this frame, and the editor, so they end where the toolbox begins.
    if (toolbox && toolbox->isVisible() && frame->width() > toolbox->x()) {
        frame->resize(toolbox->x(), frame->height());
        if (editor) editor->resize(toolbox->x(), editor->height());
    }
    if (editor) editor->resize(frame->width(), editor->height());
}

error_form* InstallErrorWindow(frmMain& main) {
    auto* form = new error_form;
    main.AddChildWindow(form);
    QWidget* frame = form;
    // Places the frame at (4, 614) with size 735 x 77 px.
    frame->setGeometry(60 / kTwipsPerPixel, 9210 / kTwipsPerPixel, 11025 / kTwipsPerPixel, 1155 / kTwipsPerPixel);
    main.SetErrorWindow(form);
    gInstalled = form;
    // Fills the rows from the current list, so the form is not empty before the next check run.
    form->FillFromList(ProgramErrors());
    frame->show();
    if (QAction* item = main.Item("mnuViewErrors")) item->setChecked(true);
    return form;
}

void ConnectErrorList(frmMain& main, error_form& form) {
    error_form* list = &form;
    main.SetCommand("mnuViewErrors", [list] { list->ToggleFromViewMenu(); });
    // The hook holds a raw pointer; the destructor clears it when this form is the installed one.
    CheckHooks().ErrorListChanged = [list] { list->FillFromList(ProgramErrors()); };
}

}  // namespace taleron
