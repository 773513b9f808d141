// The ladder editor window: ten lines of the 250-line grid at a time, each
// with three contact, three connection and one coil cell, a line-number button
// and a line comment box, under column headers, with a vertical scroll bar
// over the program and a horizontal one when the window is narrower than the
// grid. It paints the cells, keeps the selection and handles the navigation
// keys and the wheel. It calls the main window, the toolbox, the error list
// and the editing operations directly; the logic below it reaches it as the
// EditorView.
#pragma once

#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QWidget>
#include <array>
#include <functional>

#include "document/EditorView.h"
#include "editor/EditorState.h"
#include "editor/GridView.h"
#include "editor/ui/CellSurface.h"

class QButtonGroup;

namespace taleron {

// A line-number button: reports its mouse release (any button) and its focus.
class RungButton : public QPushButton {
    Q_OBJECT
public:
    RungButton(int index, QWidget* parent);
    int index() const { return index_; }
signals:
    void released(int index, Qt::MouseButton button, int shift, QPoint globalPos);
    void gotFocus(int index);
protected:
    void mouseReleaseEvent(QMouseEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
private:
    int index_;
};

// The logic below the window reaches it as the EditorView.
class Form1 : public QWidget, public EditorView {
    Q_OBJECT
public:
    explicit Form1(QWidget* parent = nullptr);
    ~Form1() override;

    // The window's load: fitting, the program document (the command-line file
    // or a new program), the first paint with the checks, the neighbours shown.
    void Form_Load();
    void Form_Activate();
    // The column headers in the current language.
    void ShowHeaderTexts();
    // The cells at the scale the main window's client area (pixels) gives
    // them: that of the screen, or less when the window has less room.
    void FitToClientArea(QSize client);
    void Form_Deactivate();

    // Painting (the whole view, or single cells in a colour of the caller's).
    void RefreshLadderView(int runChecks);
    void PaintContactCell(int c, uint32_t back, float scale);
    void PaintConnectionCell(int c, uint32_t back, float scale);
    void PaintCoilCell(int r, uint32_t back, float scale);
    void PaintAllContacts(float scale);
    void PaintAllConnections(float scale);
    void PaintAllCoils(float scale);
    void ShowLineNumbersAndComments();
    void ShowLineNumberAndComment(int r);
    void ShowElementComments();

    // Selection.
    void SelectCell(int kind, int index);
    void DeselectPresentCell() override;
    void show_new_contact_selection(int index);
    void show_new_connect_selection(int index);
    void show_new_coil_selection(int index);
    void SelectRung(int row);
    void PaintRungRow(int row, int mode);
    void DiselectNumberBar() override;
    void SetElementHelpContext();
    bool GoToCell(int pos) override;
    void RememberSelectedCell() override;
    void RestoreSelectedCell() override;
    void RefreshLadderViewNoChecks() override { RefreshLadderView(0); }
    void RefreshLadderViewWithChecks() override { RefreshLadderView(-1); }
    void ScrollToTop() override;
    // Contact 1 of line 1 remembered as the selection and restored: selected,
    // focused and clicked (after New, Open and an upload).
    void SelectFirstContactCell() override;
    int HighlightedRow() const { return highlightedRow_; }
    // Pixels of a design size in twips, at the scale the editor was fitted to.
    int ScaledTwips(int twips) const;
    // The height that shows all ten lines at a width: the grid, and the
    // horizontal scroll bar when the width does not hold the grid.
    int heightForWidth(int width) const override;

    // Keys (Windows virtual-key codes, shift bits 1 Shift, 2 Ctrl, 4 Alt).
    void Form_KeyDown(int keyCode, int shift);
    void Pict_contact_KeyDown(int index, int keyCode, int shift);
    void Pict_coil_KeyDown(int index, int keyCode, int shift);
    void Pict_connect_KeyDown(int index, int keyCode, int shift);
    void Pict_contact_KeyUp(int index, int keyCode, int shift);
    void Pict_coil_KeyUp(int index, int keyCode, int shift);

    // Scrolling, the click guard and the re-enabling of the grid.
    void VScroll1_Change();
    void HScroll1_Change();
    void tmrScroller_Timer();
    void BlinkTimer_Timer();
    // While a file is opened the grid takes no clicks, until BlinkTimer ends it.
    void SetGridTakesClicks(bool takes) override;
    void StartBlinkAfterOpen() override;
    void MouseWheel(int rotation);
    bool IgnoreNextCellClick() const { return ignoreNextCellClick_; }
    // A guarded click handler asks this: true means the click is swallowed.
    bool ConsumeGuardedClick();

    // Line-number buttons.
    void Command2_MouseUp(int index, Qt::MouseButton button, int shift, QPoint globalPos = {});
    void Command2_GotFocus(int index);

    // The elements, for the other parts of the editor and for tests.
    CellSurface* Pict_contact(int i) const { return contacts_.at(static_cast<std::size_t>(i)); }
    CellSurface* Pict_connect(int i) const { return connects_.at(static_cast<std::size_t>(i)); }
    CellSurface* Pict_coil(int i) const { return coils_.at(static_cast<std::size_t>(i)); }
    RungButton* Command2(int i) const { return rungButtons_.at(static_cast<std::size_t>(i)); }
    QPlainTextEdit* Text1(int i) const { return comments_.at(static_cast<std::size_t>(i)); }
    QLabel* Command3(int i) const { return headers_.at(static_cast<std::size_t>(i)); }
    QScrollBar* VScroll1() const { return vscroll_; }
    QScrollBar* HScroll1() const { return hscroll_; }
    QWidget* Picture4() const { return gridHost_; }
    QWidget* picHScroll() const { return gridArea_; }
    QTimer* tmrScroller() const { return tmrScroller_; }
    QTimer* BlinkTimer() const { return blinkTimer_; }

signals:
    // Mouse events of the cell surfaces, for the placing and wiring handlers.
    void cellMousePressed(int kind, int index, QMouseEvent* event);
    void cellMouseReleased(int kind, int index, QMouseEvent* event);
    void cellClicked(int kind, int index);
    void cellDoubleClicked(int kind, int index, QMouseEvent* event);

protected:
    void resizeEvent(QResizeEvent*) override;
    void moveEvent(QMoveEvent*) override;
    void wheelEvent(QWheelEvent*) override;
    void keyPressEvent(QKeyEvent*) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildElements();
    void FollowActivation();
    // After another window of the program closed: the keyboard back on the
    // editor's selection, with its Edit menu.
    void AnotherWindowClosed();
    // The visibility of another window of the program, watched from its
    // activation until it is hidden.
    void WatchedWindowShown(bool shown);
    void TakeFocusBack();
    void FinishTakingFocusBack();
    // The line-number button of the selected line, if a line is selected.
    RungButton* SelectedRungButton() const;
    void ConnectCell(CellSurface* cell);
    void Form_Resize();
    void ShowFontsForScale();
    void PlaceGridArea();
    void RefreshOnce(int runChecks);
    bool CommentHasFocus() const;
    CellSurface* SurfaceOf(int kind, int index) const;

    QWidget* gridHost_ = nullptr;    // Picture4
    QWidget* rungStrip_ = nullptr;   // picRungNum
    QLabel* stripHeader_ = nullptr;  // Command1
    QWidget* gridArea_ = nullptr;    // picHScroll
    int gridAreaLeft_ = 0;           // its left edge while not scrolled across, at the present scale
    std::array<RungButton*, kVisibleRows> rungButtons_{};
    QButtonGroup* rungGroup_ = nullptr;
    std::array<QLabel*, 8> headers_{};
    std::array<CellSurface*, kVisibleContacts> contacts_{};
    std::array<CellSurface*, kVisibleContacts> connects_{};
    std::array<CellSurface*, kVisibleRows> coils_{};
    std::array<QPlainTextEdit*, kVisibleRows> comments_{};
    QScrollBar* vscroll_ = nullptr;
    QScrollBar* hscroll_ = nullptr;
    QTimer* tmrScroller_ = nullptr;
    QTimer* blinkTimer_ = nullptr;

    bool ignoreNextCellClick_ = false;
    bool firstActivation_ = true;
    bool active_ = false;  // the editor is the active part of the main window
    QPointer<QWidget> lastActiveWindow_;  // the window active last
    bool focusComingBack_ = false;  // TakeFocusBack waits for the activation
    int highlightedRow_ = -1;
    bool resizeBusy_ = false;
    double screenScale_ = 1;      // the cells' scale on this screen, set at load
    double headerPointSize_ = 9;  // the column headers' designed font size
    bool loaded_ = false;
    int refreshDepth_ = 0;
    int pendingRefresh_ = -2;  // -2 none, else the strongest flag asked for meanwhile
};

// The editor window while it exists (the painters and the selection are
// called from places that have no window object at hand).
Form1* TheEditor();

// The same repaint as DeselectPresentCell, without the window object.
void RedrawSelection();

// Pixels of a design size in twips (15 twips a pixel at 96 DPI).
int TwipsToPixels(int twips);

}  // namespace taleron
