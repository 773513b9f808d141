/*
 * Edits the comments of every element in a modal window: the tabs choose an element family, the
 * grid lists one row per element of that family, and a line edit floats over the comment cell of
 * the current row. Form_Load drops the tabs of families the program lacks, loads working copies of
 * the comments and shows the first tab; a switch of tab first reads the grid back into the working
 * copy of the tab that was shown. The filling flag marks changes made by code, so that grid and
 * tab signals raised during a fill neither move text between cells nor run the tab switch. Apply
 * and OK hand the working copies to the program through the links.
 */
#include "print/ui/frmAllComments.h"

#include <QFrame>
#include <QGuiApplication>
#include <QScreen>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTabBar>
#include <QTableWidget>
#include <QTimer>

#include "base/StringTable.h"
#include "blocks/ui/DialogControls.h"
#include "editor/Selector.h"
#include "editor/ui/Form1.h"
#include "editor/ui/Toolbox.h"
#include "frame/DrawnIcons.h"
#include "frame/LanguageUi.h"
#include "frame/MainWindow.h"
#include "frame/Twips.h"
#include "frame/WindowFrames.h"

namespace taleron {

// Each callback looks up the editor or the toolbox when it runs, and does nothing while that
// window does not exist.
AllCommentsLinks ProgramCommentLinks() {
    AllCommentsLinks links;
    links.ShowElementComments = [] {
        if (Form1* editor = TheEditor()) editor->ShowElementComments();
    };
    links.RefillToolbox = [] {
        if (Form2* toolbox = Toolbox()) toolbox->SetSelectorCategory(Selector().SelectorCategory);
    };
    return links;
}

frmAllComments::frmAllComments(QWidget* owner, AllCommentsLinks l) : QDialog(owner), links(std::move(l)) {
    setObjectName("frmAllComments");
    SetFixedDialogFrame(this);
    SetTextId(this, 4040);
    setFixedSize(qRound(7905 / kTwipsPerPixel), qRound(6330 / kTwipsPerPixel));

    // The tab strip: the tabs over a panel that holds the grid; the strip is
    // placed once the tabs have their captions (Form_Load).
    const TabStrip strip = MakeTabStrip(this, "tabComments");
    tabComments = strip.tabs;
    tabPanel = strip.panel;
    // Each tab's data keeps its key, which stays with the tab through the renames and removals of
    // Form_Load; the key is also its caption until then.
    for (const CommentTab& t : CommentTabs()) {
        int i = tabComments->addTab(QString::fromLatin1(t.key));
        tabComments->setTabData(i, QString::fromLatin1(t.key));
    }
    connect(tabComments, &QTabBar::currentChanged, this, [this] { tabComments_Click(); });

    grdComment = new QTableWidget(0, 2, this);
    grdComment->setObjectName("grdComment");
    const QFont font = StyleListGrid(grdComment, 6);
    grdComment->setHorizontalHeaderLabels({"Element", "Comments"});
    QFontMetrics metrics(font);
    // Column 0 gets the width of "Element" followed by 23 spaces in the grid's font.
    grdComment->setColumnWidth(0, metrics.horizontalAdvance("Element" + QString(23, QLatin1Char(' '))));
    // The comment column takes the rest of the grid's width (its header at
    // the least, Form_Load), so the grid never scrolls across.
    grdComment->horizontalHeader()->setStretchLastSection(true);
    // The text of the box goes into the cell being left before the box moves to the new cell;
    // during a fill both steps are skipped, so the box's old text is never written into freshly
    // loaded rows.
    connect(grdComment, &QTableWidget::currentCellChanged, this, [this](int, int, int prevRow, int prevCol) {
        if (filling) return;
        CellLeave(prevRow, prevCol);
        CellEntry();
    });
    // A click on the cell that is already current raises no cell change, so the box is placed
    // again here.
    connect(grdComment, &QTableWidget::cellClicked, this, [this] {
        if (!filling) CellEntry();
    });
    // Scrolling would leave the box over the wrong cell, so it is hidden until the next cell
    // entry.
    connect(grdComment->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { txtComment->hide(); });
    // The box follows the width its cell takes when the grid is shown.
    connect(grdComment->horizontalHeader(), &QHeaderView::sectionResized, this, [this] {
        // once the grid has taken the new width
        QTimer::singleShot(0, this, [this] {
            // Run from a zero timer so that the cell's rectangle is read after the header has
            // finished resizing; a hidden box is left where it is.
            if (!txtComment->isHidden()) txtComment->setGeometry(CellPlace(grdComment->currentRow()));
        });
    });
    // As for the vertical scroll bar: the box is hidden rather than moved.
    connect(grdComment->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { txtComment->hide(); });

    txtComment = new QLineEdit(this);
    txtComment->setObjectName("txtComment");
    txtComment->setFont(font);
    txtComment->setMaxLength(static_cast<int>(50));
    txtComment->setFrame(false);
    PlaceTwips(txtComment, 0, 0, 1305, 315);
    txtComment->hide();
    // The filter handles the keys of the box: moving down, refused characters and enabling Apply.
    txtComment->installEventFilter(this);
    connect(txtComment, &QLineEdit::textChanged, this, [this] { txtComment_Change(); });

    OKButton = MakeControl<QPushButton>(this, "OKButton", 4084, 3900, 5640, 1215, 495);
    OKButton->setDefault(true);
    connect(OKButton, &QPushButton::clicked, this, [this] { OKButton_Click(); });
    ApplyButton = MakeButton(this, "ApplyButton", 4124, 5235, 5640, 1215, 495);
    ApplyButton->setEnabled(false);
    connect(ApplyButton, &QPushButton::clicked, this, [this] { ApplyButton_Click(); });
    CancelButton = MakeButton(this, "CancelButton", 4085, 6570, 5640, 1215, 495);
    connect(CancelButton, &QPushButton::clicked, this, [this] { CancelButton_Click(); });

    Form_Load();
}

void frmAllComments::Form_Load() {
    setWindowIcon(TileIcon("T", QColor(0x30, 0x60, 0xA0)));
    ApplyLanguage(this);

    // Renaming, removing and selecting tabs raise currentChanged; with filling set,
    // tabComments_Click ignores them.
    filling = true;
    for (int i = 0; i < tabComments->count(); ++i) {
        if (const CommentTab* t = CommentTabOfKey(tabComments->tabData(i).toString().toStdString()))
            tabComments->setTabText(i, Text(t->captionId));
    }
    grdComment->setHorizontalHeaderLabels({Text(4027), Text(4040)});
    grdComment->setColumnWidth(1, grdComment->horizontalHeader()->sectionSizeHint(1));

    const ProgramModel& doc = Program();
    const auto present = PresentCommentTabKeys(doc.ModelIndex, doc.ExtModulePresent);
    // Removing from the last tab down keeps valid the indexes of the tabs still to be checked.
    for (int i = tabComments->count() - 1; i >= 0; --i) {
        std::string key = tabComments->tabData(i).toString().toStdString();
        if (std::find(present.begin(), present.end(), key) == present.end()) tabComments->removeTab(i);
    }
    tabComments->setCurrentIndex(0);
    filling = false;
    // The tabs take as many rows as their captions need; the grid lies as
    // much lower and is as much shorter.
    const double lower = PlaceTabStrip({tabPanel, tabComments}, 90, 120, 7695, 5385);
    PlaceTwips(grdComment, 240, 480 + lower, 7485, 4845 - lower);

    working = LoadWorkingComments(doc.Comments);

    FitControlsToScreen(this);
    FitControlsToDpi(this);

    // Tab indexes here count from 1, as TabKey and ShowComment take them; ShownTabIndex names the
    // tab whose rows the grid holds.
    CurrentTabIndex = tabComments->currentIndex() + 1;
    ShowComment(CurrentTabIndex);
    ShownTabIndex = CurrentTabIndex;
}

QString frmAllComments::TabKey(int index) const {
    // 0, as before any tab is shown, or an index past the last tab gives an empty key.
    if (index < 1 || index > tabComments->count()) return {};
    return tabComments->tabData(index - 1).toString();
}

void frmAllComments::ShowComment(int index) {
    filling = true;
    txtComment->hide();
    // Dropping all rows first discards the previous family's items before the grid is refilled.
    grdComment->setRowCount(0);
    const CommentTab* tab = CommentTabOfKey(TabKey(index).toStdString());
    if (tab) {
        const auto& comments = working.Of(tab->family);
        const QBrush fixed = palette().button();
        grdComment->setRowCount(static_cast<int>(comments.size()));
        for (int r = 0; r < static_cast<int>(comments.size()); ++r) {
            auto* label = new QTableWidgetItem(QString::fromStdString(CommentRowLabel(*tab, r + 1)));
            label->setTextAlignment(Qt::AlignCenter);
            // The label cells look like fixed cells: button background, enabled only, so they can
            // be neither selected nor edited.
            label->setBackground(fixed);
            label->setFlags(Qt::ItemIsEnabled);
            grdComment->setItem(r, 0, label);
            grdComment->setItem(r, 1, new QTableWidgetItem(QString::fromStdString(comments[static_cast<std::size_t>(r)])));
        }
        // Made current while filling is still set, so the cell-change handler skips it; the
        // CellEntry call after the fill places the box.
        grdComment->setCurrentCell(0, 1);
    }
    filling = false;
    CellEntry();
}

void frmAllComments::CellEntry() {
    txtComment->hide();
    int row = grdComment->currentRow();
    // The box only covers a comment cell (column 1) of an existing row; anywhere else it stays
    // hidden.
    if (grdComment->currentColumn() == 1 && row >= 0) PlaceBoxOverCell(row);
}

QRect frmAllComments::CellPlace(int row) const {
    const QRect cell = grdComment->visualRect(grdComment->model()->index(row, 1));
    // The cell's rectangle is in viewport coordinates, so its corner is mapped into the
    // coordinates of the box's parent.
    return QRect(grdComment->viewport()->mapTo(txtComment->parentWidget(), cell.topLeft()), cell.size());
}

void frmAllComments::PlaceBoxOverCell(int row) {
    txtComment->setGeometry(CellPlace(row));
    QTableWidgetItem* item = grdComment->item(row, 1);
    {
        // Filling the box with its cell's text is no edit.
        const bool wasFilling = filling;
        filling = true;
        txtComment->setText(item ? item->text() : QString());
        // The flag's earlier value is restored rather than cleared, so a caller's fill is not cut
        // short.
        filling = wasFilling;
    }
    txtComment->show();
    txtComment->raise();
    // Focus and a full selection let typing replace the comment at once.
    txtComment->setFocus();
    txtComment->selectAll();
}

void frmAllComments::CellLeave(int row, int column) {
    // Only a comment cell of a row in range takes the box's text; a row without an item is
    // skipped.
    if (column != 1 || row < 0 || row >= grdComment->rowCount()) return;
    if (QTableWidgetItem* item = grdComment->item(row, 1)) item->setText(txtComment->text());
}

void frmAllComments::MoveDown() {
    int rows = grdComment->rowCount();
    // With no rows there is no cell to move to.
    if (rows == 0) return;
    int next = grdComment->currentRow() + 1;
    if (next >= rows) next = 0;  // from the last row back to the first
    grdComment->setCurrentCell(next, 1);
}

bool frmAllComments::eventFilter(QObject* watched, QEvent* event) {
    if (watched == txtComment && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Tab:
            // Enter, Return and Tab are consumed, so they neither move the focus nor press the
            // default OK button.
            MoveDown();
            return true;
        default:
            break;
        }
        const QString typed = key->text();
        // Dropping the key press keeps these two characters out as they are typed; pasted or
        // dropped text is cleaned in txtComment_Change.
        if (typed == "," || typed == "&") return true;  // refused
        // Apply is enabled on any key that yields text, and on Backspace or Delete; keys without
        // text, such as the arrows, leave it as it is.
        if (!typed.isEmpty() || key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Delete)
            SetApplyEnabled(true);
    }
    return QDialog::eventFilter(watched, event);
}

void frmAllComments::txtComment_Change() {
    if (filling) return;
    // Whatever reaches the box (a paste, a drop) keeps the comment rules.
    const QString text = txtComment->text();
    const QString kept = QString::fromStdString(CommentBoxText(text.toStdString()));
    if (kept != text) {
        // The cursor moves back by the number of characters removed: "ab,c" with the cursor at 4
        // becomes "abc" with the cursor at 3; std::max keeps it from going below 0.
        int cursor = txtComment->cursorPosition() - static_cast<int>(text.size() - kept.size());
        txtComment->setText(kept);
        txtComment->setCursorPosition(std::max(0, cursor));
        return;  // the change of the cleaned text runs the test below
    }
    QTableWidgetItem* item = grdComment->item(grdComment->currentRow(), 1);
    // Apply is enabled only when the box's text differs from its cell's, or the current row has no
    // comment item.
    if (!item || item->text() != kept) SetApplyEnabled(true);
}

void frmAllComments::ReadGridComments(int index) {
    // The box's text goes into its cell first, so the edit in progress is read with the rest.
    CellLeave(grdComment->currentRow(), grdComment->currentColumn());
    const CommentTab* tab = CommentTabOfKey(TabKey(index).toStdString());
    if (!tab) return;
    auto& comments = working.Of(tab->family);
    // Bounded by both the grid's rows and the working array, so neither is indexed past its end.
    for (int r = 0; r < grdComment->rowCount() && r < static_cast<int>(comments.size()); ++r) {
        if (QTableWidgetItem* item = grdComment->item(r, 1))
            comments[static_cast<std::size_t>(r)] = item->text().toStdString();
    }
}

void frmAllComments::SetApplyEnabled(bool enabled) { ApplyButton->setEnabled(enabled); }

void frmAllComments::tabComments_Click() {
    if (filling) return;
    CurrentTabIndex = tabComments->currentIndex() + 1;
    // Reselecting the tab already shown keeps the grid and the box as they are.
    if (CurrentTabIndex == ShownTabIndex) return;
    // The grid still holds the shown tab's rows, so they are read into that tab's working copy
    // before it is replaced.
    ReadGridComments(ShownTabIndex);
    ShowComment(CurrentTabIndex);
    ShownTabIndex = CurrentTabIndex;
}

void frmAllComments::ApplyButton_Click() {
    ReadGridComments(CurrentTabIndex);
    ApplyWorkingComments(working, Program(), links);
    // Apply stays disabled until the next edit, which is how OK knows whether anything is left to
    // store.
    SetApplyEnabled(false);
}

void frmAllComments::OKButton_Click() {
    // Without unapplied edits, OK only closes the window.
    if (ApplyButton->isEnabled()) {
        ReadGridComments(CurrentTabIndex);
        AcceptWorkingComments(true, working, Program(), links);
    }
    accept();
}

// Edits not yet applied exist only in the working copies and are dropped with the window.
void frmAllComments::CancelButton_Click() { reject(); }

void ShowAllComments() {
    frmAllComments window(MainForm(), ProgramCommentLinks());
    // Centred on the screen of the main window, or on the primary screen when there is no main
    // window.
    if (QScreen* screen = MainForm() ? MainForm()->screen() : QGuiApplication::primaryScreen()) {
        QRect area = screen->availableGeometry();
        window.move(area.center() - QPoint(window.width() / 2, window.height() / 2));
    }
    window.exec();
}

}  // namespace taleron
