#include "editor/ui/Form1.h"

#include "document/FileCommands.h"

#include <QApplication>
#include <QButtonGroup>
#include <QFileDialog>
#include <QKeyEvent>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QScreen>
#include <QTextCursor>
#include <QWheelEvent>
#include <QWindow>
#include <cmath>
#include <exception>

#include "base/Language.h"
#include "base/Messages.h"
#include "base/StringTable.h"
#include "comm/CommSettings.h"
#include "document/ProgramFile.h"
#include "document/ProgramModel.h"
#include "document/Shell.h"
#include "editor/CellContent.h"
#include "editor/EditorState.h"
#include "editor/GridEdits.h"
#include "editor/UndoRedo.h"
#include "editor/ui/CoilPictures.h"
#include "editor/ui/EditCommands.h"
#include "editor/ui/EditorMouse.h"
#include "editor/ui/LadderSymbols.h"
#include "editor/ui/Toolbox.h"
#include "frame/LanguageUi.h"
#include "frame/MainWindow.h"
#include "frame/Twips.h"
#include "sim/SimulationState.h"

namespace taleron {
namespace {

Form1* g_editor = nullptr;

// Design geometry in twips.
constexpr int kCellWidthTw = 1455, kCellHeightTw = 735;
constexpr int kRowPitchTw = 720, kFirstRowTopTw = 270;
constexpr int kContactXTw[3] = {0, 2880, 5760};
constexpr int kConnectXTw[3] = {1440, 4320, 7200};
constexpr int kCoilXTw = 8640, kCommentXTw = 10080, kCommentWidthTw = 3015;
constexpr int kHeaderHeightTw = 285;

// Sizes of the labels and the coil picture box, in pixels (twips / 15).
constexpr double kContactLabelW = 468 / 15.0, kContactLabelH = 372 / 15.0;
constexpr double kCoilLabelW = 408 / 15.0, kCoilLabelH = 348 / 15.0;
constexpr double kPictureW = 165 / 15.0, kPictureH = 255 / 15.0;
constexpr double kCaptionTop = 480 / 15.0, kCaptionH = 255 / 15.0, kCaptionW = 1455 / 15.0;

QFont LabelFont(bool small) {
    QFont f("Times New Roman");
    f.setPointSizeF(small ? 8.0 : 9.75);
    f.setBold(true);
    return f;
}

// What a line comment box keeps of a text: letters A..Z and a..z, digits,
// blanks, points and line breaks, at most 600 characters.
QString LineCommentText(const QString& text) {
    QString out;
    for (QChar ch : text) {
        const char16_t c = ch.unicode();
        const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == ' ' ||
                        c == '.' || c == '\n';
        if (ok) out += ch;
        if (out.size() >= 600) break;
    }
    return out;
}

void SetIfChanged(QPlainTextEdit* box, const QString& text) {
    if (box->toPlainText() != text) box->setPlainText(text);
}

// The grid position as an index into LadderCells, or -1 outside the grid.
int CellAt(int pos) { return pos >= 0 && pos < kLadderCellCount ? pos : -1; }

// Edit > Print Footer is checked: the grid takes no keys or selection then.
bool PrintFooterChecked() {
    frmMain* main = MainForm();
    return main && main->Item("mnuEditPrintFooter")->isChecked();
}

}  // namespace

Form1* TheEditor() { return g_editor; }

void RedrawSelection() {
    if (g_editor) g_editor->DeselectPresentCell();
}

int TwipsToPixels(int twips) { return RoundHalfEven(twips / 15.0); }

// ---- Line-number button ------------------------------------------------------

RungButton::RungButton(int index, QWidget* parent) : QPushButton(parent), index_(index) {
    setCheckable(true);
}

void RungButton::mouseReleaseEvent(QMouseEvent* e) {
    QPushButton::mouseReleaseEvent(e);
    emit released(index_, e->button(), ShiftStateOf(e->modifiers()), e->globalPosition().toPoint());
}

void RungButton::focusInEvent(QFocusEvent* e) {
    QPushButton::focusInEvent(e);
    emit gotFocus(index_);
}

// ---- Construction ----------------------------------------------------------------

Form1::Form1(QWidget* parent) : QWidget(parent) {
    g_editor = this;
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    setFocusPolicy(Qt::StrongFocus);
    setAcceptDrops(true);
    BuildElements();
    connect(qApp, &QApplication::focusChanged, this, [this] { FollowActivation(); });
    connect(qApp, &QGuiApplication::focusWindowChanged, this, [this] { FollowActivation(); });
}

Form1::~Form1() {
    // The focus moves while the window goes: that is no activation any more.
    disconnect(qApp, nullptr, this, nullptr);
    // Unload: the comment boxes get their context menu back.
    for (auto* box : comments_) box->setContextMenuPolicy(Qt::DefaultContextMenu);
    if (g_editor == this) g_editor = nullptr;
    if (IsEditorView(this)) SetEditorView(nullptr);
}

void Form1::BuildElements() {
    gridHost_ = new QWidget(this);
    PlaceTwips(gridHost_, 0, 25, 13815, 7575);
    gridHost_->setAutoFillBackground(true);
    gridHost_->hide();

    rungStrip_ = new QWidget(gridHost_);
    PlaceTwips(rungStrip_, -30, 0, 495, 7485);
    rungStrip_->setAutoFillBackground(true);
    QPalette stripPal = rungStrip_->palette();
    stripPal.setColor(QPalette::Window, ColorOf(0x8080FF));
    rungStrip_->setPalette(stripPal);

    stripHeader_ = new QLabel(rungStrip_);
    PlaceTwips(stripHeader_, 30, 0, 465, kHeaderHeightTw);
    stripHeader_->setFrameStyle(QFrame::Box | QFrame::Plain);

    QFont buttonFont("Arial");
    buttonFont.setPointSizeF(8.25);
    rungGroup_ = new QButtonGroup(this);
    rungGroup_->setExclusive(true);
    for (int r = 0; r < kVisibleRows; ++r) {
        auto* b = new RungButton(r, rungStrip_);
        int y = kHeaderHeightTw + kRowPitchTw * r;
        if (r == 0) PlaceTwips(b, 30, y, 465, 720);
        else PlaceTwips(b, 0, y, 495, 720);
        b->setFont(buttonFont);
        b->installEventFilter(this);
        rungGroup_->addButton(b, r);
        connect(b, &RungButton::released, this,
                [this](int i, Qt::MouseButton btn, int shift, QPoint g) { Command2_MouseUp(i, btn, shift, g); });
        connect(b, &RungButton::gotFocus, this, [this](int i) { Command2_GotFocus(i); });
        rungButtons_[static_cast<std::size_t>(r)] = b;
    }

    gridArea_ = new QWidget(gridHost_);
    PlaceTwips(gridArea_, 450, 0, 13245, 7485);
    gridArea_->setAutoFillBackground(true);
    gridArea_->setCursor(Qt::ArrowCursor);
    // Scrolled across, the grid passes under the line numbers.
    rungStrip_->raise();

    static const int headerIds[8] = {4033, 4036, 4034, 4037, 4035, 4038, 4039, 4040};
    static const int headerX[8] = {0, 1440, 2880, 4320, 5760, 7200, 8640, 10080};
    for (int i = 0; i < 8; ++i) {
        auto* h = new QLabel(gridArea_);
        PlaceTwips(h, headerX[i], 0, i == 7 ? kCommentWidthTw : kCellWidthTw, kHeaderHeightTw);
        h->setFrameStyle(QFrame::Box | QFrame::Plain);
        h->setAlignment(Qt::AlignCenter);
        h->setAutoFillBackground(true);
        QPalette hp = h->palette();
        hp.setColor(QPalette::Window, ColorOf(0xE0E0E0));
        h->setPalette(hp);
        h->setProperty("textId", headerIds[i]);
        headers_[static_cast<std::size_t>(i)] = h;
    }
    headerPointSize_ = headers_[0]->font().pointSizeF();

    QFont captionFont("Arial");
    captionFont.setPointSizeF(8.0);
    for (int c = 0; c < kVisibleContacts; ++c) {
        int r = c / 3, k = c % 3, y = kFirstRowTopTw + kRowPitchTw * r;
        auto* contact = new CellSurface(CellSurface::Kind::Contact, c, gridArea_);
        PlaceTwips(contact, kContactXTw[k], y, kCellWidthTw, kCellHeightTw);
        contact->setDesignSize(contact->size());
        contact->setLabelBox({kContactLabelW, kContactLabelH}, true);
        contact->setLabelFont(LabelFont(false));
        contact->setCaptionRect({0, kCaptionTop, kCaptionW, kCaptionH});
        contact->setFont(captionFont);
        contacts_[static_cast<std::size_t>(c)] = contact;
        ConnectCell(contact);

        auto* connect = new CellSurface(CellSurface::Kind::Connection, c, gridArea_);
        PlaceTwips(connect, kConnectXTw[k], y, kCellWidthTw, kCellHeightTw);
        connects_[static_cast<std::size_t>(c)] = connect;
        ConnectCell(connect);
    }
    for (int r = 0; r < kVisibleRows; ++r) {
        int y = kFirstRowTopTw + kRowPitchTw * r;
        auto* coil = new CellSurface(CellSurface::Kind::Coil, r, gridArea_);
        PlaceTwips(coil, kCoilXTw, y, kCellWidthTw, kCellHeightTw);
        coil->setDesignSize(coil->size());
        coil->setLabelBox({kCoilLabelW, kCoilLabelH}, false);
        coil->setLabelFont(LabelFont(false));
        coil->setPictureBox({kPictureW, kPictureH});
        coil->setCaptionRect({0, kCaptionTop, kCaptionW, kCaptionH});
        coil->setFont(captionFont);
        coils_[static_cast<std::size_t>(r)] = coil;
        ConnectCell(coil);

        auto* box = new QPlainTextEdit(gridArea_);
        PlaceTwips(box, kCommentXTw, y, kCommentWidthTw, kCellHeightTw);
        box->setContextMenuPolicy(Qt::NoContextMenu);  // the boxes have no context menu
        box->installEventFilter(this);
        connect(box, &QPlainTextEdit::textChanged, this, [this, r] {
            if (Editor().FillingCommentBoxes) return;
            int line = Editor().FirstVisibleLine + r;
            if (line < 0 || line >= kLadderLines) return;
            auto* edit = comments_[static_cast<std::size_t>(r)];
            std::string& stored = Program().LineComments[static_cast<std::size_t>(line)];
            // In run mode nothing can be typed; otherwise only letters, digits,
            // blanks, points and line breaks, at most 600 characters, whether
            // typed, pasted or dropped.
            QString text = edit->toPlainText();
            QString allowed;
            if (!Simulation().RunMode) allowed = LineCommentText(text);
            else allowed = QString::fromStdString(stored).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
            if (allowed != text) {
                const int cursor = std::min<int>(edit->textCursor().position(), allowed.size());
                Editor().FillingCommentBoxes = true;
                edit->setPlainText(allowed);
                QTextCursor c = edit->textCursor();
                c.setPosition(cursor);
                edit->setTextCursor(c);
                Editor().FillingCommentBoxes = false;
                if (Simulation().RunMode) return;
            }
            QString crlf = allowed;
            crlf.replace('\n', QStringLiteral("\r\n"));
            if (stored == crlf.toStdString()) return;
            stored = crlf.toStdString();
            Program().ProgramModified = true;
        });
        comments_[static_cast<std::size_t>(r)] = box;
    }
    // Stacking: a cell surface overlaps its right and lower neighbours by a pixel.
    for (auto* c : contacts_) c->raise();

    vscroll_ = new QScrollBar(Qt::Vertical, this);
    PlaceTwips(vscroll_, 14730, 0, 255, 7575);
    vscroll_->setRange(0, kMaxFirstVisibleLine);
    vscroll_->setSingleStep(1);
    vscroll_->setPageStep(4);
    vscroll_->setFocusPolicy(Qt::NoFocus);
    vscroll_->installEventFilter(this);
    connect(vscroll_, &QScrollBar::valueChanged, this, [this] { VScroll1_Change(); });

    hscroll_ = new QScrollBar(Qt::Horizontal, this);
    PlaceTwips(hscroll_, 0, 7770, 14985, 255);
    hscroll_->setMinimum(0);
    hscroll_->setFocusPolicy(Qt::NoFocus);
    hscroll_->installEventFilter(this);
    hscroll_->hide();
    connect(hscroll_, &QScrollBar::valueChanged, this, [this] { HScroll1_Change(); });

    tmrScroller_ = new QTimer(this);
    tmrScroller_->setInterval(400);
    connect(tmrScroller_, &QTimer::timeout, this, [this] { tmrScroller_Timer(); });
    blinkTimer_ = new QTimer(this);
    blinkTimer_->setInterval(750);
    connect(blinkTimer_, &QTimer::timeout, this, [this] { BlinkTimer_Timer(); });
}

void Form1::ConnectCell(CellSurface* cell) {
    const int kind = cell->kind() == CellSurface::Kind::Contact      ? kKindContact
                     : cell->kind() == CellSurface::Kind::Connection ? kKindConnection
                                                                     : kKindCoil;
    const int i = cell->index();
    connect(cell, &CellSurface::keyDown, this, [this, kind, i](int vk, int shift) {
        Form_KeyDown(vk, shift);  // key preview: the window sees the key first
        if (kind == kKindContact) Pict_contact_KeyDown(i, vk, shift);
        else if (kind == kKindCoil) Pict_coil_KeyDown(i, vk, shift);
        else Pict_connect_KeyDown(i, vk, shift);
    });
    connect(cell, &CellSurface::keyUp, this, [this, kind, i](int vk, int shift) {
        if (kind == kKindContact) Pict_contact_KeyUp(i, vk, shift);
        else if (kind == kKindCoil) Pict_coil_KeyUp(i, vk, shift);
    });
    connect(cell, &CellSurface::mousePressed, this, [this, kind, i](QMouseEvent* e) { emit cellMousePressed(kind, i, e); });
    connect(cell, &CellSurface::mouseReleased, this, [this, kind, i](QMouseEvent* e) { emit cellMouseReleased(kind, i, e); });
    connect(cell, &CellSurface::clicked, this, [this, kind, i] { emit cellClicked(kind, i); });
    connect(cell, &CellSurface::doubleClicked, this,
            [this, kind, i](QMouseEvent* e) { emit cellDoubleClicked(kind, i, e); });
}

// ---- Load, resize, activation ----------------------------------------------------

void Form1::Form_Load() {
    auto& ed = Editor();
    ed.LadderLineColor = kScreenLineColor;
    ed.ConnectionBackColor = kScreenConnectionBack;

    // Fitted to the screen like every window: smaller on a screen up to 768
    // pixels high; on a taller one the editor also grows, so that its grid
    // fills the room the screen gives it. CellScale is the editor's own scale
    // from then on (the symbols and click regions follow the cells): the
    // shrink on a low screen, else the growth, which is 1 where the screen's
    // width leaves no room to grow (the cells keep their designed size).
    QScreen* scr = screen() ? screen() : QGuiApplication::primaryScreen();
    const int screenHeight = scr && scr->geometry().height() > 0 ? scr->geometry().height() : 768;
    const int screenWidth = scr ? scr->geometry().width() : 1024;
    MeasureScreen(this);
    // The cells, symbols and fonts follow the editor's own scale: it shrinks
    // by the screen's whole factor.
    FitControlsToScreen(this, false);
    const double growth = EditorGrowth(screenWidth, screenHeight);
    if (growth > 1) GrowControls(this, growth);
    ed.CellScale = screenHeight <= 768 ? screenHeight / 768.0 : growth;
    MeasureDpi(this);
    FitControlsToDpi(this);
    ShowHeaderTexts();
    ApplyLanguage(this);

    ignoreNextCellClick_ = false;
    firstActivation_ = true;
    screenScale_ = ed.CellScale;
    ShowFontsForScale();
    gridAreaLeft_ = gridArea_->x();

    move(0, 0);
    HideElementMenuItems();
    highlightedRow_ = -1;
    gridHost_->move(0, 0);
    vscroll_->resize(vscroll_->width(), gridHost_->height());

    // The program named on the command line, or a new one.
    LoadStartupProgram(Program());

    vscroll_->setMaximum(kMaxFirstVisibleLine);
    vscroll_->setValue(0);
    ed.SelectedCellKind = kKindNone;
    RefreshLadderView(-1);
    ApplyCommSettings(Comm());

    gridHost_->show();
    loaded_ = true;
    if (Form2* t = Toolbox()) t->show();
    if (QWidget* e = MainErrorWindow()) e->show();
}

// Cells smaller than designed get the smaller label font; so do the column
// headers, which shrink with them.
void Form1::ShowFontsForScale() {
    const bool small = Editor().CellScale < 1;
    for (auto* c : contacts_) c->setLabelFont(LabelFont(small));
    for (auto* c : coils_) c->setLabelFont(LabelFont(small));
    for (auto* h : headers_) {
        QFont f = h->font();
        f.setPointSizeF(small ? 8 : headerPointSize_);
        h->setFont(f);
    }
}

void Form1::FitToClientArea(QSize client) {
    auto& ed = Editor();
    // While the print layout or the print-footer panel has the editor (its
    // grid disabled), its elements stay where that mode put them.
    if (!loaded_ || !gridHost_->isEnabled()) return;
    const double scale = EditorScaleInClientArea(screenScale_, client.width(), client.height());
    if (std::abs(scale - ed.CellScale) < 1e-3) return;
    // Every element at the new scale, from where the load placed it.
    const double factor = scale / screenScale_;
    for (QWidget* w : findChildren<QWidget*>()) ShowTwipsScaled(w, factor);
    gridAreaLeft_ = gridArea_->x();
    gridHost_->move(0, 0);
    if (hscroll_->value() != 0) PlaceGridArea();
    ed.CellScale = scale;
    ShowFontsForScale();
    Form_Resize();
    // The cells drawn at their new size, the selection and a highlighted line
    // with them. (Within the window's resize: no other events are let run.)
    if (refreshDepth_ > 0) RefreshLadderView(0);
    else RefreshOnce(0);
    if (highlightedRow_ >= 0) PaintRungRow(highlightedRow_, 1);
    if (ed.SelectedCellKind == kKindNone) return;
    if (auto cell = VisibleCellOfPos(ed.SelectedCellPos, ed.FirstVisibleLine)) SelectCell(cell->kind, cell->index);
}

void Form1::ShowHeaderTexts() {
    for (auto* h : headers_) h->setText(QString::fromStdString(ResText(h->property("textId").toInt())));
}

void Form1::resizeEvent(QResizeEvent*) { Form_Resize(); }

void Form1::moveEvent(QMoveEvent*) {
    if (isVisible() && !isWindow() && pos() != QPoint(0, 0)) move(0, 0);
}

void Form1::Form_Resize() {
    if (!isVisible()) return;
    // Clamps, in twips of the design (the window may have been fitted to the screen).
    const double scale = SymbolScale(Editor());
    const int designW = RoundHalfEven(width() * 15 / scale), designH = RoundHalfEven(height() * 15 / scale);
    const int clampedW = ClampEditorWidth(designW), clampedH = ClampEditorHeight(designH);
    // The clamp is compared in pixels: on a grown editor the clamped twips
    // round to the pixel size the window already has (1099 px are 15363
    // twips at 1.073, the limit 15360), and that size is the clamped one.
    const int clampedPxW = clampedW != designW ? ScaledTwips(clampedW) : width();
    const int clampedPxH = clampedH != designH ? ScaledTwips(clampedH) : height();
    if (clampedPxW != width() || clampedPxH != height()) {
        // The resize runs this handler again with the clamped size.
        resize(clampedPxW, clampedPxH);
        return;
    }
    QWidget* toolbox = Toolbox();
    QWidget* errors = MainErrorWindow();
    const bool errorsVisible = errors && errors->isVisible();
    if (toolbox && toolbox->isVisible() && width() > toolbox->x()) {
        resize(toolbox->x(), height());
        if (errorsVisible) errors->resize(toolbox->x(), errors->height());
        return;
    }
    if (width() >= gridHost_->width()) {
        hscroll_->setValue(hscroll_->minimum());
        hscroll_->hide();
    } else {
        const int top = height() - hscroll_->height() - (errorsVisible ? 0 : ScaledTwips(180));
        hscroll_->setGeometry(0, top, width(), hscroll_->height());
        hscroll_->setMinimum(0);
        hscroll_->setMaximum(HScrollMaximum(gridHost_->width(), width(), contacts_[0]->width()));
        hscroll_->show();
    }
    vscroll_->setGeometry(width() - vscroll_->width(), vscroll_->y(), vscroll_->width(),
                          hscroll_->isVisible() ? hscroll_->y() : height());
    if (!resizeBusy_) {
        resizeBusy_ = true;
        const bool docked = Shell().DockedLayout;
        if (docked && errorsVisible) {
            const int mainH = MainForm() ? MainForm()->height() : 0;
            const int top = height();
            errors->setGeometry(errors->x(), top, width(), std::max(0, mainH - top - TwipsToPixels(1300)));
        }
        resizeBusy_ = false;
    }
    if (!isWindow() && pos() != QPoint(0, 0)) move(0, 0);
}

namespace {

// Windows that ask the user something for the command under way (message
// boxes, file and print dialogs) and menus: they belong to what the editor
// is doing.
bool IsQuestionOrMenu(const QWidget* window) {
    return qobject_cast<const QMessageBox*>(window) || qobject_cast<const QFileDialog*>(window) ||
           window->inherits("QAbstractPrintDialog") || window->windowType() == Qt::Popup;
}

}  // namespace

// The editor is active while the main window is the active window and no
// other window of the program holds the keyboard: neither the toolbox or the
// error list beside the editor nor a window of its own (a dialog, the Find
// window). The main window's menus, menu bar and toolbar are the editor's
// commands and change nothing; nor do message boxes and file dialogs, nor
// the program losing the focus to another application.
//
// A window of the program that closes gives the keyboard back to the editor.
void Form1::FollowActivation() {
    QWidget* active = QApplication::activeWindow();
    QWidget* main = window();
    if (active && active != lastActiveWindow_ && active != main && !IsQuestionOrMenu(active)) {
        // Its window tells when it is hidden, and when it goes with its widget.
        if (QWindow* handle = active->windowHandle())
            connect(handle, &QWindow::visibleChanged, this, &Form1::WatchedWindowShown, Qt::UniqueConnection);
        // (It may have been closed before its activation came through.)
        if (!active->isVisible()) AnotherWindowClosed();
    }
    lastActiveWindow_ = active;
    if (!active || IsQuestionOrMenu(active)) return;
    // The child windows docked beside the editor share its parent.
    QWidget* focus = QApplication::focusWidget();
    QWidget* frame = parentWidget();
    const bool besideTheEditor = focus && frame && frame->isAncestorOf(focus) && focus != this && !isAncestorOf(focus);
    const bool inside = active == main && !besideTheEditor;
    if (inside == active_) return;
    active_ = inside;
    if (!inside) {
        Form_Deactivate();
        return;
    }
    Form_Activate();
    if (focusComingBack_) FinishTakingFocusBack();
}

void Form1::WatchedWindowShown(bool shown) {
    if (shown) return;
    disconnect(sender(), nullptr, this, nullptr);
    AnotherWindowClosed();
}

void Form1::AnotherWindowClosed() {
    // Once the focus has settled: a window still open (the one this came
    // from, a modal one) keeps it.
    QTimer::singleShot(0, this, [this] {
        QWidget* now = QApplication::activeWindow();
        if ((!now || now == window() || !now->isVisible()) && !QApplication::activeModalWidget()) TakeFocusBack();
    });
}

void Form1::TakeFocusBack() {
    QWidget* main = window();
    if (!isVisible() || !main->isVisible() || main->isMinimized()) return;
    if (PrintFooterChecked()) return;
    // The selected line or cell takes the keyboard, unless a line comment
    // had it (the typing goes on there).
    bool inComment = false;
    for (auto* box : comments_) inComment = inComment || main->focusWidget() == box;
    if (!inComment) {
        const auto& ed = Editor();
        if (QWidget* rung = SelectedRungButton()) rung->setFocus(Qt::OtherFocusReason);
        else if (CellSurface* cell = SurfaceOf(ed.SelectedCellKind, ed.SelectedCellIndex))
            cell->setFocus(Qt::OtherFocusReason);
    }
    focusComingBack_ = true;
    main->activateWindow();
    if (active_) FinishTakingFocusBack();
}

// Once the editor is active again: no click brought it back, so none is to be
// swallowed, and the Edit menu is the one of the selection again.
void Form1::FinishTakingFocusBack() {
    focusComingBack_ = false;
    ignoreNextCellClick_ = false;
    const auto& ed = Editor();
    if (SelectedRungButton()) Command2_GotFocus(highlightedRow_);
    else if (ed.SelectedCellKind == kKindContact) Pict_contact_Click(*this, ed.SelectedCellIndex);
    else if (ed.SelectedCellKind == kKindCoil) Pict_coil_Click(*this, ed.SelectedCellIndex);
    else if (ed.SelectedCellKind == kKindConnection) DisableClipboardCommands();
}

RungButton* Form1::SelectedRungButton() const {
    if (highlightedRow_ < 0 || highlightedRow_ >= kVisibleRows) return nullptr;
    RungButton* b = rungButtons_[static_cast<std::size_t>(highlightedRow_)];
    return b->isChecked() ? b : nullptr;
}

void Form1::Form_Activate() {
    auto& ed = Editor();
    QWidget* toolbox = Toolbox();
    if (toolbox && vscroll_->x() > toolbox->x()) {
        vscroll_->move(toolbox->x(), vscroll_->y());
        resize(vscroll_->x(), height());
        if (gridHost_->width() > width()) hscroll_->show();
    }
    if (frmMain* main = MainForm()) main->SetTitleBar();
    RefreshUndoRedoCommands(true);
    if (firstActivation_) {
        firstActivation_ = false;
        ignoreNextCellClick_ = false;
    } else {
        ignoreNextCellClick_ = ed.SelectedCellKind != kKindNone;
    }
}

void Form1::Form_Deactivate() {
    focusComingBack_ = false;
    EnableClipboardCommands(false);
    RefreshUndoRedoCommands(false);
    ignoreNextCellClick_ = false;
}

int Form1::ScaledTwips(int twips) const { return TwipsToPixels(RoundHalfEven(twips * SymbolScale(Editor()))); }

int Form1::heightForWidth(int w) const {
    // The grid host, and below it the horizontal scroll bar when the editor
    // is narrower than the grid.
    const int grid = gridHost_->geometry().bottom() + 1;
    return w < gridHost_->width() ? grid + hscroll_->height() : grid;
}

// ---- Painting ----------------------------------------------------------------------

void Form1::RefreshLadderView(int runChecks) {
    // Letting pending events run (below) can reach this routine again, from a
    // timer or a posted call. A nested request is remembered and served by one
    // more pass of the outer call instead of painting inside a paint.
    if (refreshDepth_ > 0) {
        pendingRefresh_ = std::max(pendingRefresh_ == -2 ? 0 : pendingRefresh_, runChecks == -1 ? 1 : 0);
        return;
    }
    ++refreshDepth_;
    // Input events stay queued: a click or key must not start a second edit in
    // the middle of the edit that asked for this refresh.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    RefreshOnce(runChecks);
    if (pendingRefresh_ != -2) {
        const int again = pendingRefresh_ == 1 ? -1 : 0;
        pendingRefresh_ = -2;
        RefreshOnce(again);
        pendingRefresh_ = -2;  // requests made by that pass itself are not chased further
    }
    --refreshDepth_;
}

void Form1::RefreshOnce(int runChecks) {
    const float s = SymbolScale(Editor());
    auto guarded = [](const auto& step) {
        try {
            step();
        } catch (const std::exception& e) {
            ShowMessage(e.what(), MsgButtons::OK, MsgIcon::Critical, kAppTitle);
        }
    };
    guarded([this] { ShowLineNumbersAndComments(); });
    guarded([this, s] { PaintAllContacts(s); });
    guarded([this, s] { PaintAllConnections(s); });
    guarded([this, s] { PaintAllCoils(s); });
    guarded([this] { ShowElementComments(); });
    if (runChecks == -1) guarded([] { Hooks().RunProgramChecks(); });
}

void Form1::PaintAllContacts(float s) {
    for (int c = 0; c < kVisibleContacts; ++c) PaintContactCell(c, kContactBackColor, s);
}
void Form1::PaintAllConnections(float s) {
    for (int c = 0; c < kVisibleContacts; ++c) PaintConnectionCell(c, Editor().ConnectionBackColor, s);
}
void Form1::PaintAllCoils(float s) {
    for (int r = 0; r < kVisibleRows; ++r) PaintCoilCell(r, kCoilBackColor, s);
}

void Form1::PaintContactCell(int c, uint32_t back, float s) {
    if (c < 0 || c >= kVisibleContacts) return;
    const auto& ed = Editor();
    CellSurface* cell = contacts_[static_cast<std::size_t>(c)];
    const ContactContent content = ContactCellContent(Program().Ladder.LadderCells, ed.FirstVisibleLine, c, ed.ViewMode);
    const int sw = cell->innerWidth(), sh = cell->innerHeight();
    const uint32_t line = ed.LadderLineColor;
    switch (content.symbol) {
    case CellSymbol::Empty: DrawEmptyCell(*cell, back, 0, false, s); break;
    case CellSymbol::Wire: DrawWireCell(*cell, back, line, s); break;
    case CellSymbol::LabelledWire: {
        const QSizeF ls = cell->labelSize();
        cell->placeLabel({(sw - ls.width()) / 2.0, (sh - ls.height()) / 2.0});
        DrawLabelledWire(*cell, back, line, s, static_cast<float>(ls.width()));
        break;
    }
    case CellSymbol::PlcNO: DrawPlcContactNO(*cell, back, line, s); break;
    case CellSymbol::PlcNC: DrawPlcContactNC(*cell, back, line, s); break;
    case CellSymbol::ElecNO: DrawElecContactNO(*cell, back, line, s); break;
    case CellSymbol::ElecNC: DrawElecContactNC(*cell, back, line, s); break;
    default: cell->drawSymbol(back, SymbolDrawing{}); break;  // a code of no contact: cleared, label only
    }
    if (content.label == LabelPlace::TopLeft) cell->placeLabel({2, 2});
    cell->setLabelVisible(content.label != LabelPlace::Hidden);
    if (content.label != LabelPlace::Hidden) cell->setLabel(QString::fromStdString(content.text));
    cell->refresh();
}

void Form1::PaintConnectionCell(int c, uint32_t back, float /*scale*/) {
    if (c < 0 || c >= kVisibleContacts) return;
    const auto& ed = Editor();
    CellSurface* cell = connects_[static_cast<std::size_t>(c)];
    const int pos = CellAt(ConnectionLinkPos(ed.FirstVisibleLine, c));
    const int link = pos < 0 ? kEmptyCell : Program().Ladder.LadderCells[static_cast<std::size_t>(pos)];
    DrawConnectionCell(*cell, back, ed.LadderLineColor, link, SymbolScale(ed));
    cell->refresh();
}

void Form1::PaintCoilCell(int r, uint32_t back, float s) {
    if (r < 0 || r >= kVisibleRows) return;
    const auto& ed = Editor();
    CellSurface* cell = coils_[static_cast<std::size_t>(r)];
    const CoilContent content = CoilCellContent(Program().Ladder.LadderCells, ed.FirstVisibleLine, r, ed.ViewMode);
    const int sw = cell->innerWidth(), sh = cell->innerHeight();
    if (content.symbol == CellSymbol::Empty) {
        DrawEmptyCell(*cell, back, 0, false, s);
        cell->setCaption(QString());
        cell->setLabelVisible(false);
        cell->setPicture(nullptr);
        cell->refresh();
        return;
    }
    cell->setLabel(QString::fromStdString(content.text));
    const QSizeF ls = cell->labelSize(), ps = cell->pictureSize();
    if (content.label == LabelPlace::CoilBlock) {
        DrawLabelledWire(*cell, back, ed.LadderLineColor, s, static_cast<float>(ls.width()));
        const QPointF pic((sw - (ls.width() + ps.width())) / 2.0, (sh - ps.height()) / 2.0);
        cell->placePicture(pic);
        cell->placeLabel({pic.x() + ps.width(), pic.y() - 1});
    } else {
        DrawCoilSymbol(*cell, back, ed.LadderLineColor, s);
        cell->placePicture({3, 3});
        cell->placeLabel({15, 2});
    }
    cell->setPicture(CoilPicture(content.coilKind));
    cell->setLabelVisible(true);
    cell->refresh();
}

void Form1::ShowLineNumbersAndComments() {
    auto& ed = Editor();
    ed.FillingCommentBoxes = true;
    for (int r = 0; r < kVisibleRows; ++r) ShowLineNumberAndComment(r);
    ed.FillingCommentBoxes = false;
}

void Form1::ShowLineNumberAndComment(int r) {
    if (r < 0 || r >= kVisibleRows) return;
    const int line = Editor().FirstVisibleLine + r;
    const QString caption = QString::fromStdString(LineNumberCaption(line));
    auto* b = rungButtons_[static_cast<std::size_t>(r)];
    if (b->text() != caption) b->setText(caption);
    QString text;
    if (line >= 0 && line < kLadderLines) {
        text = QString::fromStdString(Program().LineComments[static_cast<std::size_t>(line)]);
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    }
    SetIfChanged(comments_[static_cast<std::size_t>(r)], text);
}

void Form1::ShowElementComments() {
    const auto& cells = Program().Ladder.LadderCells;
    const auto& comments = Program().Comments;
    const int first = Editor().FirstVisibleLine;
    // The caption of the slot whose code cell is pos, by the rule of its kind.
    using CaptionRule = std::string (*)(const ElementComments&, int, int);
    auto show = [&](CellSurface* cell, int pos, CaptionRule captionOf) {
        QString caption;
        if (pos >= 0 && pos + 1 < kLadderCellCount)
            caption = QString::fromStdString(captionOf(comments, cells[static_cast<std::size_t>(pos)],
                                                       cells[static_cast<std::size_t>(pos + 1)]));
        if (cell->caption() != caption) { cell->setCaption(caption); cell->refresh(); }
    };
    for (int c = 0; c < kVisibleContacts; ++c)
        show(contacts_[static_cast<std::size_t>(c)], CellAt(ContactCodePos(first, c)), ContactCommentCaption);
    for (int r = 0; r < kVisibleRows; ++r)
        show(coils_[static_cast<std::size_t>(r)], CellAt(CoilCodePos(first, r)), CoilCommentCaption);
}

// ---- Selection ---------------------------------------------------------------------

CellSurface* Form1::SurfaceOf(int kind, int index) const {
    if ((kind == kKindContact || kind == kKindConnection) && index >= 0 && index < kVisibleContacts)
        return kind == kKindContact ? contacts_[static_cast<std::size_t>(index)] : connects_[static_cast<std::size_t>(index)];
    if (kind == kKindCoil && index >= 0 && index < kVisibleRows) return coils_[static_cast<std::size_t>(index)];
    return nullptr;
}

void Form1::SelectCell(int kind, int index) {
    if (!SurfaceOf(kind, index)) return;
    auto& ed = Editor();
    const SelectionPlace place = SelectionPlaceOf(kind, index, ed.FirstVisibleLine);
    const float s = SymbolScale(ed);
    ed.SelectedLineStart = static_cast<int16_t>(place.lineStart);
    ed.SelectedCellPos = static_cast<int16_t>(place.pos);
    if (kind == kKindContact) {
        ed.CoilSelected = 0;
        PaintContactCell(index, kSelectionColor, s);
    } else if (kind == kKindConnection) {
        PaintConnectionCell(index, kSelectionColor, s);
    } else {
        ed.CoilSelected = 1;
        PaintCoilCell(index, kSelectionColor, s);
    }
    SetElementHelpContext();
    ed.SelectedCellIndex = static_cast<int16_t>(index);
    ed.SelectedCellKind = static_cast<int16_t>(kind);
}

void Form1::DeselectPresentCell() {
    const auto& ed = Editor();
    const float s = SymbolScale(ed);
    switch (ed.SelectedCellKind) {
    case kKindContact: PaintContactCell(ed.SelectedCellIndex, kContactBackColor, s); break;
    case kKindConnection: PaintConnectionCell(ed.SelectedCellIndex, ed.ConnectionBackColor, s); break;
    case kKindCoil: PaintCoilCell(ed.SelectedCellIndex, kCoilBackColor, s); break;
    default: break;
    }
}

void Form1::show_new_contact_selection(int index) {
    if (Editor().SelectedCellKind != kKindNone) DeselectPresentCell();
    SelectCell(kKindContact, index);
}
void Form1::show_new_connect_selection(int index) {
    DeselectPresentCell();
    SelectCell(kKindConnection, index);
}
void Form1::show_new_coil_selection(int index) {
    if (Editor().SelectedCellKind != kKindNone) DeselectPresentCell();
    SelectCell(kKindCoil, index);
}

void Form1::SelectRung(int row) {
    if (row == -1) {
        if (highlightedRow_ == -1) return;
        PaintRungRow(highlightedRow_, 0);
        highlightedRow_ = -1;
        DiselectNumberBar();
        return;
    }
    if (row < 0 || row >= kVisibleRows) return;
    if (highlightedRow_ != -1 && highlightedRow_ != row) PaintRungRow(highlightedRow_, 0);
    highlightedRow_ = row;
    PaintRungRow(row, 1);
}

void Form1::PaintRungRow(int row, int mode) {
    if (row < 0 || row >= kVisibleRows || mode < 0 || mode > 2) return;
    const auto& ed = Editor();
    const float s = SymbolScale(ed);
    const bool sel = mode != 0;
    for (int k = 0; k < 3; ++k) {
        PaintContactCell(3 * row + k, sel ? kSelectionColor : kContactBackColor, s);
        PaintConnectionCell(3 * row + k, sel ? kSelectionColor : ed.ConnectionBackColor, s);
    }
    PaintCoilCell(row, sel ? kSelectionColor : kCoilBackColor, s);
}

void Form1::DiselectNumberBar() {
    rungGroup_->setExclusive(false);
    for (auto* b : rungButtons_) b->setChecked(false);
    rungGroup_->setExclusive(true);
}

void Form1::SetElementHelpContext() {
    auto& ed = Editor();
    const int pos = CellAt(ed.SelectedCellPos);
    if (pos < 0) return;
    ed.HelpContextId = HelpContextOfCode(Program().Ladder.LadderCells[static_cast<std::size_t>(pos)]);
}

bool Form1::GoToCell(int pos) {
    auto target = GoToCellTarget(pos, Editor().FirstVisibleLine);
    if (!target) return false;
    vscroll_->setValue(target->firstVisibleLine);  // runs the scroll handler at once
    // The scroll handler computed the new view from the bar's value.
    auto cell = VisibleCellOfPos(pos, Editor().FirstVisibleLine);
    if (!cell) return false;
    DeselectPresentCell();
    SelectCell(cell->kind, cell->index);
    RememberSelectedCell();
    return true;
}

void Form1::ScrollToTop() { vscroll_->setValue(0); }

void Form1::RememberSelectedCell() {
    auto& ed = Editor();
    for (int c = 0; c < kVisibleContacts; ++c)
        if (contacts_[static_cast<std::size_t>(c)]->backColor() == kSelectionColor) {
            ed.SavedSelKind = 1;
            ed.SavedSelIndex = static_cast<int16_t>(c);
            return;
        }
    for (int c = 0; c < kVisibleContacts; ++c)
        if (connects_[static_cast<std::size_t>(c)]->backColor() == kSelectionColor) {
            ed.SavedSelKind = 2;
            ed.SavedSelIndex = static_cast<int16_t>(c);
            return;
        }
    for (int r = 0; r < kVisibleRows; ++r)
        if (coils_[static_cast<std::size_t>(r)]->backColor() == kSelectionColor) {
            ed.SavedSelKind = 3;
            ed.SavedSelIndex = static_cast<int16_t>(r);
            return;
        }
}

void Form1::RestoreSelectedCell() {
    const auto& ed = Editor();
    const int i = ed.SavedSelIndex;
    switch (ed.SavedSelKind) {
    case 1:
        if (!SurfaceOf(kKindContact, i)) return;
        show_new_contact_selection(i);
        contacts_[static_cast<std::size_t>(i)]->setFocus();
        Pict_contact_Click(*this, i);
        break;
    case 2:
        if (!SurfaceOf(kKindConnection, i)) return;
        show_new_connect_selection(i);
        connects_[static_cast<std::size_t>(i)]->setFocus();
        DisableClipboardCommands();
        break;
    case 3:
        if (!SurfaceOf(kKindCoil, i)) return;
        show_new_coil_selection(i);
        coils_[static_cast<std::size_t>(i)]->setFocus();
        Pict_coil_Click(*this, i);
        break;
    default: break;
    }
}

// ---- Keys ------------------------------------------------------------------------------

bool Form1::CommentHasFocus() const {
    QWidget* f = QApplication::focusWidget();
    for (auto* box : comments_)
        if (f == box) return true;
    return false;
}

void Form1::Form_KeyDown(int key, int shift) {
    if (PrintFooterChecked()) return;
    if (CommentHasFocus()) return;
    const auto& ed = Editor();
    const KeyMove move = NavigationKey(key, shift, ed.SelectedCellKind, ed.SelectedCellIndex, vscroll_->value());
    const int kind = ed.SelectedCellKind;
    if (move.scrollTo) vscroll_->setValue(*move.scrollTo);  // re-places the selection
    if (move.select) {
        if (kind == kKindContact) show_new_contact_selection(*move.select);
        else if (kind == kKindConnection) show_new_connect_selection(*move.select);
        else if (kind == kKindCoil) show_new_coil_selection(*move.select);
    }
}

void Form1::Pict_contact_KeyDown(int /*index*/, int key, int shift) {
    switch (ContactOrCoilKeyAction(key, shift)) {
    case SurfaceKeyAction::DeleteLine: DeleteSelectedLine(); break;
    case SurfaceKeyAction::DeleteElement: DeleteSelectedElement(); break;
    case SurfaceKeyAction::InsertLine: InsertLineAtSelection(); break;
    case SurfaceKeyAction::Properties: ShowElementProperties(); break;
    default: break;
    }
}

void Form1::Pict_coil_KeyDown(int index, int key, int shift) { Pict_contact_KeyDown(index, key, shift); }

void Form1::Pict_connect_KeyDown(int /*index*/, int key, int shift) {
    if (ConnectionKeyAction(key, shift) != SurfaceKeyAction::DeleteLink) return;
    if (Simulation().RunMode) return;
    // Only a selected connection is deleted (the focus may rest on a connection
    // while a contact or coil is selected), and a vertical link goes with both
    // of its halves.
    if (Editor().SelectedCellKind != kKindConnection) return;
    RecordUndoStep();
    Program().ProgramModified = true;
    const int pos = CellAt(Editor().SelectedCellPos);
    if (pos >= 0) DeleteConnectionCell(Program(), pos);
    RefreshLadderView(-1);
}

void Form1::Pict_contact_KeyUp(int, int, int) {
    if (Simulation().RunMode) return;
    Editor().CoilSelected = 0;
    ShowElementMenu();
}

void Form1::Pict_coil_KeyUp(int, int, int) {
    if (Simulation().RunMode) return;
    Editor().CoilSelected = 1;
    ShowElementMenu();
}

void Form1::keyPressEvent(QKeyEvent* e) {
    // A key that a child left unused comes up here too; the child's key was
    // already previewed, so only a key of the window itself is handled here.
    QWidget* f = QApplication::focusWidget();
    if (!f || f == this) Form_KeyDown(VirtualKeyOf(e), ShiftStateOf(e->modifiers()));
    QWidget::keyPressEvent(e);
}

bool Form1::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Wheel && (watched == vscroll_ || watched == hscroll_)) {
        // One line per wheel message, as on the grid itself.
        wheelEvent(static_cast<QWheelEvent*>(event));
        return true;
    }
    if (event->type() == QEvent::KeyPress && watched != this) {
        auto* k = static_cast<QKeyEvent*>(event);
        Form_KeyDown(VirtualKeyOf(k), ShiftStateOf(k->modifiers()));  // key preview
    }
    return QWidget::eventFilter(watched, event);
}

// ---- Scrolling ---------------------------------------------------------------------------

void Form1::VScroll1_Change() {
    auto& ed = Editor();
    SelectRung(-1);
    ed.FirstVisibleLine = static_cast<int16_t>(vscroll_->value());
    RefreshLadderView(0);
    ignoreNextCellClick_ = true;
    tmrScroller_->stop();
    tmrScroller_->start();
    if (ed.SelectedCellKind == kKindNone) return;  // nothing selected yet: nothing to follow
    auto cell = VisibleCellOfPos(ed.SelectedCellPos, ed.FirstVisibleLine);
    if (!cell) {
        DeselectPresentCell();
        return;
    }
    DeselectPresentCell();
    if (!ed.PrintingPages) SelectCell(cell->kind, cell->index);
}

void Form1::tmrScroller_Timer() {
    ignoreNextCellClick_ = false;
    tmrScroller_->stop();
}

bool Form1::ConsumeGuardedClick() {
    if (!ignoreNextCellClick_) return false;
    ignoreNextCellClick_ = false;
    return true;
}

// Scrolled across by v cells, the grid's left edge lies v cells left of the
// line numbers' right edge; not scrolled, it is where the load placed it,
// beside the line numbers (not 6 pixels over them).
void Form1::PlaceGridArea() {
    const int v = hscroll_->value();
    const int left = v == 0 ? gridAreaLeft_ : rungStrip_->x() + rungStrip_->width() - contacts_[0]->width() * v;
    gridArea_->move(left, gridArea_->y());
}

void Form1::HScroll1_Change() {
    PlaceGridArea();
    const auto& ed = Editor();
    if (CellSurface* cell = SurfaceOf(ed.SelectedCellKind, ed.SelectedCellIndex)) cell->setFocus();
}

void Form1::BlinkTimer_Timer() {
    if (gridHost_->testAttribute(Qt::WA_TransparentForMouseEvents)) {
        SetGridTakesClicks(true);
        blinkTimer_->stop();
    }
}

// The grid lets clicks through to the window behind it while a file is being
// opened, so that the click that chose the file does not act on a cell; it
// keeps the keyboard focus and its look.
void Form1::SetGridTakesClicks(bool takes) { gridHost_->setAttribute(Qt::WA_TransparentForMouseEvents, !takes); }

void Form1::StartBlinkAfterOpen() {
    SetGridTakesClicks(false);
    blinkTimer_->start();
}

void Form1::SelectFirstContactCell() {
    auto& ed = Editor();
    ed.SavedSelKind = 1;
    ed.SavedSelIndex = 0;
    RestoreSelectedCell();
}

void Form1::MouseWheel(int rotation) {
    vscroll_->setValue(WheelScrollValue(rotation, vscroll_->value(), vscroll_->minimum(), vscroll_->maximum()));
}

void Form1::wheelEvent(QWheelEvent* e) {
    const int dy = e->angleDelta().y();
    if (dy != 0) MouseWheel(dy);  // a sideways wheel is no vertical wheel message
    e->accept();
}

// ---- Line-number buttons -------------------------------------------------------------

void Form1::Command2_MouseUp(int index, Qt::MouseButton button, int /*shift*/, QPoint globalPos) {
    if (index < 0 || index >= kVisibleRows) return;
    if (Simulation().RunMode) return;
    if (button != Qt::RightButton && Editor().SelectedCellKind != kKindNone) DeselectPresentCell();
    HideElementMenuItems();
    ShowLineMenu(LineMenuCaptionsFor(Language().LanguageOffset));
    EnableClipboardCommands(true);
    const bool down = rungButtons_[static_cast<std::size_t>(index)]->isChecked();
    if (down) show_new_contact_selection(3 * index);
    if (button == Qt::RightButton) {
        if (down) {
            SelectRung(index);
            if (frmMain* main = MainForm()) main->EditMenu()->popup(globalPos);
        }
    } else {
        SelectRung(index);
    }
}

void Form1::Command2_GotFocus(int index) {
    if (PrintFooterChecked()) return;
    Command2_MouseUp(index, Qt::LeftButton, 0);
}

}  // namespace taleron
