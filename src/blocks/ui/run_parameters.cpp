#include "blocks/ui/run_parameters.h"

#include <QAction>
#include <QCloseEvent>
#include <QEvent>
#include <QFrame>
#include <QHeaderView>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTabBar>
#include <QTableWidget>
#include <QToolButton>
#include <algorithm>
#include <exception>
#include <vector>

#include "frame/DrawnIcons.h"
#include "editor/ui/EditCommands.h"
#include "frame/LanguageUi.h"
#include "frame/MainWindow.h"
#include "frame/Twips.h"
#include "frame/WindowFrames.h"
#include "base/Language.h"
#include "base/Messages.h"
#include "base/StringTable.h"
#include "blocks/BlockParams.h"
#include "blocks/ui/DialogControls.h"
#include "compiler/CompilerState.h"
#include "compiler/ElementNumbering.h"
#include "document/Shell.h"
#include "sim/LiveDisplay.h"

namespace taleron {
namespace {

QPointer<run_parameters> gWindow;

constexpr ParamTab kTabs[kParamTabCount] = {ParamTab::Timers, ParamTab::Counters, ParamTab::Analog,
                                            ParamTab::TimeSwitches, ParamTab::Compare};
constexpr int kTabCaptionIds[kParamTabCount] = {4066, 4067, 4070, 4071, 4068};

void ShowFailure(const std::exception& e) {
    ShowMessage(e.what(), MsgButtons::OK, MsgIcon::Exclamation, kAppTitle);
}

// The View menu item and the toolbar button follow the window.
void MarkLoaded(bool loaded) {
    frmMain* main = MainForm();
    if (!main) return;
    if (QAction* item = main->Item("mnuViewParameters")) item->setChecked(loaded);
    if (QToolButton* button = main->Button("Parameters")) {
        button->setCheckable(true);
        button->setChecked(loaded);
        button->setToolTip(loaded ? "Hide Parameters" : "Show Parameters");
    }
}

// The header texts of a tab's columns in a language (the label column has none).
QStringList HeaderTexts(ParamTab tab, int languageOffset) {
    QStringList headers;
    for (const ParamColumn& col : ParamColumns(tab))
        headers << (col.headerId ? Q(ResTextIn(col.headerId, languageOffset)) : QString());
    return headers;
}

// The room a grid cell leaves beside its text, as the grid draws it: the
// margins on each side, the grid line, and a pixel the text's layout may
// round up to.
int CellTextMargin(const QTableWidget* grid) {
    return 2 * (grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1) + (grid->showGrid() ? 1 : 0) + 1;
}

constexpr char kHeaderNeed[] = "commentsHeaderNeed";  // the comments header in its widest language
constexpr char kCommentsNeed[] = "commentsNeed";       // that, or the longest comment

// The comments column (the last) is as wide as its header or its longest
// comment needs; wider where the other columns leave the grid more room.
// Where they leave less, the grid scrolls across to it.
void FitCommentsColumn(QTableWidget* grid) {
    const int last = grid->columnCount() - 1;
    int others = 0;
    for (int c = 0; c < last; ++c) others += grid->columnWidth(c);
    const int need = grid->property(kCommentsNeed).toInt();
    // Before the window is shown its grids have no room of their own yet.
    const int room = grid->isVisible() ? grid->viewport()->width() - others : 0;
    grid->setColumnWidth(last, std::max(need, room));
}

// Keeps a grid's comments column filling what the other columns leave when
// the grid's viewport changes (a scroll bar comes or goes).
class CommentsColumnFitter : public QObject {
public:
    explicit CommentsColumnFitter(QTableWidget* grid) : QObject(grid), grid_(grid) {
        grid->viewport()->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Resize || e->type() == QEvent::Show) FitCommentsColumn(grid_);
        return false;
    }

private:
    QTableWidget* grid_;
};

// The comments column's need: its header, or the longest of the given comments.
void SetCommentsNeed(QTableWidget* grid, const QStringList& comments) {
    const QFontMetrics metrics(grid->font());
    int need = grid->property(kHeaderNeed).toInt();
    for (const QString& comment : comments)
        if (!comment.isEmpty()) need = std::max(need, metrics.horizontalAdvance(comment) + CellTextMargin(grid));
    grid->setProperty(kCommentsNeed, need);
    FitCommentsColumn(grid);
}

// Column widths: the English header followed by its blanks, in the grid font,
// and never narrower than the header of any of the three languages needs with
// the same blanks, nor than a fixed text the column shows; so one set of
// widths shows every language whole. The comments column, the last, is as
// wide as its header needs in any of the languages, and holds every comment
// of the tab's kind of block.
void SizeColumns(QTableWidget* grid, ParamTab tab) {
    const QFontMetrics metrics(grid->font());
    const auto columns = ParamColumns(tab);
    const std::size_t last = columns.size() - 1;
    std::vector<int> widths;
    for (const ParamColumn& col : columns) {
        int width = metrics.horizontalAdvance(QString::fromLatin1(col.english) + QString(col.blanks, ' '));
        if (col.widest) width = std::max(width, metrics.horizontalAdvance(QString::fromLatin1(col.widest)) + CellTextMargin(grid));
        widths.push_back(width);
    }
    widths[last] = 0;
    for (int offset : kLanguageOffsets) {
        const QStringList headers = HeaderTexts(tab, offset);
        grid->setHorizontalHeaderLabels(headers);
        for (std::size_t c = 1; c < columns.size(); ++c) {
            const int hint = grid->horizontalHeader()->sectionSizeHint(static_cast<int>(c));
            const int text = c == last ? 0 : metrics.horizontalAdvance(headers[static_cast<int>(c)] + QString(columns[c].blanks, ' '));
            widths[c] = std::max({widths[c], text, hint});
        }
    }
    grid->horizontalHeader()->setStretchLastSection(false);
    for (std::size_t c = 0; c + 1 < widths.size(); ++c) grid->setColumnWidth(static_cast<int>(c), widths[c]);
    QStringList comments;
    for (const std::string& comment : BlockComments(Program().Comments, ParamTabKind(tab))) comments << Q(comment);
    grid->setProperty(kHeaderNeed, widths.back());
    SetCommentsNeed(grid, comments);
    new CommentsColumnFitter(grid);
}

// A grid at its design place; the window places it again once it knows its
// own width and where the tabs end.
QTableWidget* MakeGrid(QWidget* parent, const char* name, ParamTab tab) {
    auto* grid = MakeControl<QTableWidget>(parent, name, 0, 270, 600, 8955, 3525);
    grid->setColumnCount(static_cast<int>(ParamColumns(tab).size()));
    grid->horizontalHeader()->setFont(StyleListGrid(grid, 4));
    // Across by pixels, so that a comment wider than the grid can be read to its end.
    grid->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    SizeColumns(grid, tab);
    return grid;
}

// The width in design twips the five tab captions of a language need.
double TabStripTwips(const QTabBar* tabs, int languageOffset) {
    WrappingTabBar probe(nullptr);  // the strip's own kind of tabs, in one row
    probe.setFont(tabs->font());
    for (int id : kTabCaptionIds) probe.addTab(Q(ResTextIn(id, languageOffset)));
    return probe.sizeHint().width() * kTwipsPerPixel;
}

}  // namespace

run_parameters* ParametersWindow() { return gWindow.data(); }

run_parameters::run_parameters(QWidget* owner) : QDialog(owner) {
    setObjectName("run_parameters");
    setAttribute(Qt::WA_DeleteOnClose);
    SetFixedDialogFrame(this);
    setModal(false);
    SetTextId(this, 4144);

    // The tab control: the tabs over a panel; the grids lie on the panel.
    const TabStrip strip = MakeTabStrip(this, "tabParameters");
    tabParameters = strip.tabs;
    for (int i = 0; i < kParamTabCount; ++i) tabParameters->addTab(Text(kTabCaptionIds[i]));
    gd1 = MakeGrid(this, "gd1", ParamTab::Timers);
    gd2 = MakeGrid(this, "gd2", ParamTab::Counters);
    gd3 = MakeGrid(this, "gd3", ParamTab::Analog);
    gd4 = MakeGrid(this, "gd4", ParamTab::TimeSwitches);
    MSFlexGrid1 = MakeGrid(this, "MSFlexGrid1", ParamTab::Compare);
    for (ParamTab tab : kTabs)
        connect(Grid(tab), &QTableWidget::cellDoubleClicked, this, [this, tab] { GridDblClick(tab); });

    // The strip holds the tabs of the longest of the three languages in one
    // row, and each grid all of its columns; the window is as much wider as
    // its design lacks for them, in every language alike, as far as the
    // screen's width allows. Where it does not, the tabs take a second row
    // and the grids scroll across.
    double wider = 0;
    for (int offset : kLanguageOffsets) wider = std::max(wider, TabStripTwips(tabParameters, offset) - 9252);
    for (ParamTab tab : kTabs) wider = std::max(wider, TextTwips(Grid(tab)) - 8955);
    wider = std::max(0.0, std::min(wider, WindowRoom(owner).width() * kTwipsPerPixel - 9435));
    PlaceTwips(this, 0, 0, 9435 + wider, 5040);
    setFixedSize(size());
    const double lower = PlaceTabStrip(strip, 120, 120, 9252 + wider, 4152);
    connect(tabParameters, &QTabBar::currentChanged, this, [this] { tabParameters_Click(); });
    // The grids lie `lower` twips below their design place (the tabs take a
    // second row) and as much shorter.
    for (ParamTab tab : kTabs) PlaceTwips(Grid(tab), 270, 600 + lower, 8955 + wider, 3525 - lower);

    CloseButton = MakeButton(this, "CloseButton", 4086, 7920 + wider, 4350, 1395, 525);
    connect(CloseButton, &QPushButton::clicked, this, [this] { CloseButton_Click(); });

    gWindow = this;
    Form_Load();
}

run_parameters::~run_parameters() {
    // Destroyed without a close (its owner goes away at exit): the flags and
    // marks are cleared, but no check runs over windows being torn down.
    Form_Unload(false);
    if (gWindow == this) gWindow = nullptr;
}

QTableWidget* run_parameters::Grid(ParamTab tab) const {
    switch (tab) {
    case ParamTab::Timers: return gd1;
    case ParamTab::Counters: return gd2;
    case ParamTab::Analog: return gd3;
    case ParamTab::TimeSwitches: return gd4;
    case ParamTab::Compare: return MSFlexGrid1;
    }
    return gd1;
}

ParamTab run_parameters::CurrentTab() const {
    int i = tabParameters->currentIndex();
    return i >= 0 && i < kParamTabCount ? kTabs[i] : ParamTab::Timers;
}

ParamTextContext run_parameters::TextContext() const {
    ParamTextContext ctx;
    ctx.decimalSeparator = Shell().DecimalSeparator;
    ctx.shortDayName = [](int day) {
        return QLocale::system().dayName(day, QLocale::ShortFormat).toStdString();
    };
    return ctx;
}

void run_parameters::Form_Load() {
    setWindowIcon(TileIcon("T", QColor(0x30, 0x60, 0xA0)));
    ApplyLanguage(this);

    MarkLoaded(true);
    BlockDialogs().ParamsWndOpen = true;

    for (int i = 0; i < kParamTabCount; ++i) tabParameters->setTabText(i, Text(kTabCaptionIds[i]));
    for (ParamTab tab : kTabs) Grid(tab)->setHorizontalHeaderLabels(HeaderTexts(tab, Language().LanguageOffset));
    tabParameters_Click();

    MeasureScreen(this);
    FitControlsToScreen(this);
    FitControlsToDpi(this);
}

bool run_parameters::event(QEvent* e) {
    if (e->type() == QEvent::WindowActivate) Form_Activate();
    return QDialog::event(e);
}

void run_parameters::Form_Activate() {
    MarkUsedBlocks(Program().Ladder);
    for (ParamTab tab : kTabs) FillGrid(tab);
}

// The static fill of one grid: the header row alone, then a row per block of
// the tab's selection. A failure keeps the rows written so far.
void run_parameters::FillGrid(ParamTab tab) {
    QTableWidget* grid = Grid(tab);
    grid->setRowCount(0);
    try {
        const QBrush fixed = palette().button();
        for (const ParamRow& row : BuildParamRows(tab, Program(), TextContext())) {
            int r = grid->rowCount();
            grid->insertRow(r);
            for (std::size_t c = 0; c < row.cells.size(); ++c) {
                auto* item = new QTableWidgetItem(Q(row.cells[c]));
                if (c == 0) {
                    // The label column: fixed, and it remembers its block.
                    item->setBackground(fixed);
                    item->setData(Qt::UserRole, row.block);
                }
                grid->setItem(r, static_cast<int>(c), item);
            }
        }
    } catch (const std::exception& e) {
        ShowFailure(e);
    }
    // The comments shown may have changed since the window was built.
    const int last = grid->columnCount() - 1;
    QStringList comments;
    for (int r = 0; r < grid->rowCount(); ++r)
        if (QTableWidgetItem* item = grid->item(r, last)) comments << item->text();
    SetCommentsNeed(grid, comments);
}

bool run_parameters::ShowRunParameters() { return UpdateRunParams(CurrentTab()); }

// The live refresh of one grid. Each row carries the block it was built for,
// so a row always shows its own block's values even when the used blocks
// changed since the rows were built; a block without a row is skipped.
bool run_parameters::UpdateRunParams(ParamTab tab) {
    QTableWidget* grid = Grid(tab);
    try {
        const ParamTextContext ctx = TextContext();
        const ParamLiveInputs live = ParameterLiveInputs(Simulation(), Network());
        for (int r = 0; r < grid->rowCount(); ++r) {
            QTableWidgetItem* label = grid->item(r, 0);
            if (!label) continue;
            int block = label->data(Qt::UserRole).toInt();
            for (const auto& [column, text] : ParamLiveCells(tab, block, Program(), live, ctx)) {
                QString value = Q(text);
                QTableWidgetItem* item = grid->item(r, column);
                if (!item) {
                    grid->setItem(r, column, new QTableWidgetItem(value));
                } else if (item->text() != value) {
                    item->setText(value);  // only changed cells, so nothing flickers
                }
            }
        }
    } catch (const std::exception& e) {
        ShowFailure(e);
        return false;
    }
    return true;
}

void run_parameters::tabParameters_Click() {
    ParamTab shown = CurrentTab();
    for (ParamTab tab : kTabs) Grid(tab)->setVisible(tab == shown);
}

void run_parameters::GridDblClick(ParamTab tab) {
    QTableWidget* grid = Grid(tab);
    int r = grid->currentRow();
    if (r < 0 || grid->rowCount() == 0) return;
    grid->setCurrentCell(r, 0);
    QTableWidgetItem* label = grid->item(r, 0);
    if (!label) return;
    auto block = ParamBlockOfLabel(tab, label->text().toStdString());
    if (!block) return;
    BlockKind kind = ParamTabKind(tab);
    BlockDialogs().CurrentNo(kind) = static_cast<int16_t>(*block);

    PropertyWindows& w = PropertyDialogs();
    std::function<void(bool)> open;
    std::function<void()> close;
    switch (kind) {
    case BlockKind::Timer: open = w.Timer, close = w.CloseTimer; break;
    case BlockKind::Counter: open = w.Counter, close = w.CloseCounter; break;
    case BlockKind::Analog: open = w.Analog, close = w.CloseAnalog; break;
    case BlockKind::Clock: open = w.Clock, close = w.CloseClock; break;
    case BlockKind::Compare: open = w.Compare, close = w.CloseCompare; break;
    }
    if (Simulation().RunMode) {
        // The dialog always loads the clicked block: one of the same kind
        // that is open is closed first.
        if (BlockDialogs().DialogOpen(kind) && close) close();
        if (open) open(false);
    } else if (open) {
        QPointer<run_parameters> self = this;
        open(true);
        if (self) {
            activateWindow();
            Form_Activate();
        }
    }
}

void run_parameters::CloseButton_Click() {
    if (frmMain* main = MainForm()) main->activateWindow();
    close();
}

// Escape.
void run_parameters::reject() { close(); }

// Every way of closing ends here (the toggle, Close, Escape, the close box,
// the end of a simulation): the window unloads and goes. The dialog's own
// close handling would reject again, which re-enters the close under way and
// so keeps the window on the screen.
void run_parameters::closeEvent(QCloseEvent* e) {
    Form_Unload(true);
    e->accept();
}

void run_parameters::Form_Unload(bool runChecks) {
    if (unloaded) return;
    unloaded = true;
    // An unloaded window is gone for everyone, even before it is deleted.
    if (gWindow == this) gWindow = nullptr;
    MarkLoaded(false);
    BlockDialogs().ParamsWndOpen = false;
    if (runChecks) Hooks().RunProgramChecks();
}

void ShowParametersWindow() {
    run_parameters* w = gWindow.data();
    if (!w) w = new run_parameters(MainForm());
    w->show();
    if (QScreen* screen = w->screen()) {
        QRect area = screen->availableGeometry();
        w->move(area.center() - QPoint(w->width() / 2, w->height() / 2));
    }
    w->raise();
    w->activateWindow();
    w->Form_Activate();
}

void CloseParametersWindow() {
    if (run_parameters* w = gWindow.data()) {
        w->close();  // unloads now; the window deletes itself later
    }
}

void RedrawParametersTimers() {
    if (run_parameters* w = gWindow.data()) w->gd1->viewport()->update();
}

bool RefreshParametersWindow() {
    if (!BlockDialogs().ParamsWndOpen) return true;
    run_parameters* w = gWindow.data();
    return w ? w->ShowRunParameters() : true;
}

}  // namespace taleron
