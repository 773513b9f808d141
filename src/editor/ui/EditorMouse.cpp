/*
 * Turns presses, clicks, releases, double clicks, moves and file drops on the editor's cell
 * surfaces into selection, placement and wiring changes in the ladder program. ConnectEditorMouse
 * installs one event filter on the editor and on each existing cell surface. The filter sets the
 * cursor on mouse moves and sends a dropped local file to the file opener. ConnectEditorMouse also
 * connects Form1's cell signals to the handlers below. Contact and coil presses go to ContactClick
 * or CoilClick, which update the shared EditorState selection, rebuild the element menu and, while
 * a selector row is armed, place its element through PlaceSelectedElement. Connection releases
 * change links according to where in the cell the button came up.
 */
#include "editor/ui/EditorMouse.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QUrl>

#include "document/FileCommands.h"
#include "editor/EditorState.h"
#include "editor/GridEdits.h"
#include "editor/MouseWiring.h"
#include "editor/Selector.h"
#include "editor/UndoRedo.h"
#include "editor/ui/EditCommands.h"
#include "editor/ui/Form1.h"
#include "editor/ui/Toolbox.h"
#include "frame/MainWindow.h"
#include "sim/SimulationState.h"

namespace taleron {
namespace {

constexpr int kBorder = 2;  // the cell surfaces' border, outside their drawing

// The Edit menu at a global point, as the element menu of a right click.
void PopupEditMenu(QPoint at) {
    if (frmMain* main = MainForm()) main->EditMenu()->popup(at);
}

// Element menu item 4 (the joining link) enabled or not.
void EnableJoiningLinkItem(bool on) {
    if (frmMain* main = MainForm()) main->Item("mnuEditProperties4")->setEnabled(on);
}

// A tool is armed while the toolbox has a selector row chosen. PlaceSelectedElement disarms it
// after each placement attempt.
bool ToolArmed() { return Selector().SelectorRow != kNoSelectorRow; }
bool RunMode() { return Simulation().RunMode; }

int ContactCodeCell(int index) { return (Editor().FirstVisibleLine + index / 3) * 12 + (index % 3) * 3; }
int CoilCodeCell(int index) { return (Editor().FirstVisibleLine + index) * 12 + 10; }

// The cell selected so far in its normal colour.
void RepaintPreviousInNormalColour(Form1& editor) {
    const auto& ed = Editor();
    const float s = SymbolScale(ed);
    // Uses the kind and index still stored in EditorState, so it must run before they are
    // overwritten with the new cell.
    switch (ed.SelectedCellKind) {
    case kKindContact: editor.PaintContactCell(ed.SelectedCellIndex, kContactBackColor, s); break;
    case kKindConnection: editor.PaintConnectionCell(ed.SelectedCellIndex, ed.ConnectionBackColor, s); break;
    case kKindCoil: editor.PaintCoilCell(ed.SelectedCellIndex, kCoilBackColor, s); break;
    default: break;
    }
}

Qt::CursorShape ShapeOf(GridCursor c) {
    switch (c) {
    case GridCursor::VerticalLine: return Qt::SplitVCursor;
    case GridCursor::HorizontalLine: return Qt::SplitHCursor;
    case GridCursor::Properties: return Qt::WhatsThisCursor;
    case GridCursor::ArrowCoil: return Qt::PointingHandCursor;
    case GridCursor::ArrowContact: return Qt::CrossCursor;
    case GridCursor::NotAllowed: return Qt::ForbiddenCursor;
    default: return Qt::ArrowCursor;
    }
}

// Maps buttons to the numbers the click handlers test: left is 1, right is 2, and any other button
// is 4.
int ButtonOf(Qt::MouseButton b) { return b == Qt::LeftButton ? 1 : b == Qt::RightButton ? 2 : 4; }

// Mouse moves (cursors) and drops for the whole editor.
class EditorMouseFilter : public QObject {
public:
    explicit EditorMouseFilter(Form1& editor) : QObject(&editor), editor_(editor) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            // While editing is disabled (a simulation, a transfer, the print
            // footer) the editor takes no drop.
            auto* e = static_cast<QDropEvent*>(event);
            // A drag without URLs is passed on unfiltered.
            if (!e->mimeData()->hasUrls()) return false;
            // Consumes the drag event whether it is accepted or ignored, so no child widget
            // decides on a URL drag itself.
            if (editor_.acceptDrops()) e->acceptProposedAction();
            else e->ignore();
            return true;
        }
        case QEvent::Drop: {
            auto* e = static_cast<QDropEvent*>(event);
            if (!editor_.acceptDrops()) {
                e->ignore();
                return true;
            }
            const auto urls = e->mimeData()->urls();
            // Only the first URL is used, and only when it is a local file; otherwise the event
            // goes on to its target.
            if (urls.isEmpty() || !urls.first().isLocalFile()) return false;
            e->acceptProposedAction();
            DropProgramFile(urls.first().toLocalFile());
            return true;
        }
        case QEvent::MouseMove: {
            auto* cell = qobject_cast<CellSurface*>(watched);
            if (!cell) return false;
            auto* e = static_cast<QMouseEvent*>(event);
            // Moves the point inside the border into drawing coordinates, the frame ClassifyPoint
            // measures against the inner size.
            const QPointF p = e->position() - QPointF(kBorder, kBorder);
            const CellRegion r = ClassifyPoint(float(p.x()), float(p.y()), float(cell->innerWidth()),
                                               float(cell->innerHeight()));
            const auto& cells = Program().Ladder.LadderCells;
            GridCursor cursor = GridCursor::Arrow;
            // hitPart subtracts the border itself, so it gets the raw widget position rather than
            // p.
            const bool onLabel = cell->hitPart(e->position().toPoint()) == CellSurface::Part::Label;
            switch (cell->kind()) {
            case CellSurface::Kind::Connection: cursor = ConnectionCursor(r, RunMode(), ToolArmed()); break;
            case CellSurface::Kind::Contact: {
                const int pos = ContactCodeCell(cell->index());
                if (onLabel) {
                    cursor = ContactLabelCursor(cells[pos], ToolArmed());
                } else {
                    // A contact cell counts as holding an element unless it is empty or a plain
                    // wire. The column (index % 3) then tells ContactCursor where in the row the
                    // cell is.
                    const bool element = cells[pos] != kEmptyCell && cells[pos] != kWireCell;
                    cursor = ContactCursor(r, cell->index() % 3, element, RunMode(), ToolArmed());
                }
                break;
            }
            case CellSurface::Kind::Coil: {
                const int pos = CoilCodeCell(cell->index());
                cursor = onLabel ? CoilLabelCursor(cells[pos], ToolArmed())
                                 : (ToolArmed() && !RunMode() ? GridCursor::ArrowCoil : GridCursor::Arrow);
                break;
            }
            }
            cell->setCursor(ShapeOf(cursor));
            // Returns false so the move still reaches the surface after its cursor has been set.
            return false;
        }
        default: return false;
        }
    }

private:
    Form1& editor_;
};

}  // namespace

void PlaceSelectedElement(Form1& editor) {
    auto& ed = Editor();
    auto& s = Selector();
    auto& doc = Program();
    // With no row armed nothing is placed, but the view is still refreshed and the selector state
    // is cleared.
    if (s.SelectorRow != kNoSelectorRow) {
        if (ed.SelectedCellKind == kKindContact) {
            RecordUndoStep();
            // A selector code of 'X' places no contact, though the undo step has already been
            // recorded.
            if (s.SelectedCode != 'X') PlaceContact(doc, ContactCodeCell(ed.SelectedCellIndex), s.SelectedCode, s.SelectedNumber);
        } else if (ed.SelectedCellKind == kKindCoil) {
            RecordUndoStep();
            PlaceResult r = PlaceCoil(doc, CoilCodeCell(ed.SelectedCellIndex), s.SelectedCode, s.SelectedNumber,
                                      s.SelectorCategory);
            QScrollBar* bar = editor.VScroll1();
            // When PlaceCoil reports mayScroll for the bottom screen row (index 9), the scroll bar
            // moves down one line unless it is already at kMaxFirstVisibleLine.
            if (r.mayScroll && ed.SelectedCellIndex == 9 && bar && bar->value() < kMaxFirstVisibleLine)
                bar->setValue(bar->value() + 1);
        }
    }
    editor.RefreshLadderView(-1);
    // Gives the toolbox the row before it is cleared, so the toolbox can un-highlight the row that
    // was armed.
    if (Form2* toolbox = Toolbox()) toolbox->ReleaseRow(s.SelectorRow);
    s.SelectorRow = kNoSelectorRow;
}

void ContactClick(Form1& editor, int index, int button, QPoint globalPos) {
    // Accepts contact surfaces 0 to 29 only: ten screen rows of three contacts.
    if (index < 0 || index > 29) return;
    auto& ed = Editor();
    auto setPositions = [&] {
        ed.SelectedCellPos = static_cast<int16_t>(ContactCodeCell(index));
        ed.SelectedLineStart = static_cast<int16_t>((ed.FirstVisibleLine + index / 3) * 12);
    };
    // Set before ShowElementMenu so the menu is built for this cell's code position.
    setPositions();
    ed.CoilSelected = 0;
    ShowElementMenu();
    const float s = SymbolScale(ed);
    // With the left button, run mode only moves the highlight and no tool just selects the cell.
    // With a tool armed, the old cell is repainted normally, this cell is painted in the selection
    // colour, the element is placed and the cell is reselected.
    if (button == 1) {
        if (RunMode()) {
            editor.show_new_contact_selection(index);
        } else if (!ToolArmed()) {
            editor.DeselectPresentCell();
            ed.SelectedCellKind = kKindContact;
            ed.SelectedCellIndex = static_cast<int16_t>(index);
            editor.SelectCell(kKindContact, index);
        } else {
            RepaintPreviousInNormalColour(editor);
            editor.DeselectPresentCell();
            ed.SelectedCellKind = kKindContact;
            ed.SelectedCellIndex = static_cast<int16_t>(index);
            editor.PaintContactCell(index, kSelectionColor, s);
            PlaceSelectedElement(editor);
            editor.SelectCell(ed.SelectedCellKind, ed.SelectedCellIndex);
        }
    } else if (button == 2) {
        // With the right button, an armed tool only marks the cell without placing. The positions
        // are set again before the Edit menu pops up.
        if (RunMode() || !ToolArmed()) {
            editor.show_new_contact_selection(index);
        } else {
            RepaintPreviousInNormalColour(editor);
            ed.SelectedCellKind = kKindContact;
            ed.SelectedCellIndex = static_cast<int16_t>(index);
            editor.PaintContactCell(index, kSelectionColor, s);
        }
        setPositions();
        // The joining link item is disabled for the first contact column of a row.
        if (index % 3 == 0) EnableJoiningLinkItem(false);
        PopupEditMenu(globalPos);
    }
}

void CoilClick(Form1& editor, int index, int button, QPoint globalPos) {
    // Accepts coil surfaces 0 to 9 only: one coil per screen row.
    if (index < 0 || index > 9) return;
    auto& ed = Editor();
    // Set before ShowElementMenu so the coil flag and position describe this coil when the menu is
    // built.
    ed.SelectedCellPos = static_cast<int16_t>(CoilCodeCell(index));
    ed.CoilSelected = 1;
    ShowElementMenu();
    auto setPositions = [&] {
        ed.SelectedCellPos = static_cast<int16_t>(CoilCodeCell(index));
        ed.SelectedLineStart = static_cast<int16_t>((ed.FirstVisibleLine + index) * 12);
    };
    // Selects the coil; with the placing tool armed, marks it for the
    // element instead (true).
    auto selectOrMark = [&] {
        if (RunMode() || !ToolArmed()) {
            editor.show_new_coil_selection(index);
            return false;
        }
        ed.SelectedCellKind = kKindCoil;
        ed.SelectedCellIndex = static_cast<int16_t>(index);
        editor.PaintCoilCell(index, kSelectionColor, SymbolScale(ed));
        return true;
    };
    if (button == 1) {
        if (selectOrMark()) {
            PlaceSelectedElement(editor);
            editor.SelectCell(ed.SelectedCellKind, ed.SelectedCellIndex);
        }
        // After a placement that scrolled, the selection stays on this screen
        // row, which now shows the next line: highlight and state agree on it.
        setPositions();
        if (ed.SelectedCellIndex != index || ed.SelectedCellKind != kKindCoil) {
            editor.DeselectPresentCell();
            ed.SelectedCellKind = kKindCoil;
            ed.SelectedCellIndex = static_cast<int16_t>(index);
            editor.SelectCell(kKindCoil, index);
            setPositions();
        }
        // Rebuilt after any placement so the items reflect the coil the cell now holds.
        ShowElementMenu();
    } else if (button == 2) {
        selectOrMark();
        setPositions();
        PopupEditMenu(globalPos);
    }
}

void ConnectionMouseUp(Form1& editor, int index, float x, float y) {
    if (index < 0 || index > 29) return;
    auto& ed = Editor();
    editor.SelectRung(-1);
    // When ConsumeGuardedClick returns true, the release only selects the connection cell (outside
    // run mode) and changes no link.
    if (editor.ConsumeGuardedClick()) {
        if (!RunMode()) {
            editor.show_new_connect_selection(index);
            DisableClipboardCommands();
        }
        return;
    }
    if (RunMode()) return;
    DisableClipboardCommands();
    editor.show_new_connect_selection(index);
    // The connection code cell is two after its row's contact code cell. For example, contact cell
    // 75 gives 77, and the line starts at 77 - 77 % 12 = 72.
    const int p = ContactCodeCell(index) + 2;
    ed.SelectedCellPos = static_cast<int16_t>(p);
    ed.SelectedLineStart = static_cast<int16_t>(p - p % 12);
    CellSurface* cell = editor.Pict_connect(index);
    const LinkChange change =
        LinkChangeFor(ClassifyPoint(x, y, float(cell->innerWidth()), float(cell->innerHeight())), index,
                      ed.FirstVisibleLine);
    // A refused change leaves the view unrefreshed and the selection as it is.
    if (change == LinkChange::Refused) return;
    if (change != LinkChange::None) {
        RecordUndoStep();
        ApplyLinkChange(Program(), p, change);
    }
    editor.RefreshLadderView(-1);
    editor.SelectCell(ed.SelectedCellKind, ed.SelectedCellIndex);
}

void ContactMouseDown(Form1& editor, int index, int button, float x, float y, QPoint globalPos) {
    if (index < 0 || index > 29) return;
    auto& ed = Editor();
    editor.SelectRung(-1);
    editor.show_new_contact_selection(index);
    // Only a plain left press in edit mode with no tool armed can toggle a wire; every other press
    // goes to ContactClick.
    if (!(button == 1 && !RunMode() && !ToolArmed())) {
        ContactClick(editor, index, button, globalPos);
        return;
    }
    editor.show_new_contact_selection(index);
    // First-column contacts and presses outside the horizontal band of the cell toggle nothing.
    if (index % 3 == 0) return;
    CellSurface* cell = editor.Pict_contact(index);
    if (!ClassifyPoint(x, y, float(cell->innerWidth()), float(cell->innerHeight())).horizontal) return;
    const int p = ed.SelectedCellPos;
    // Checked before the undo step, so a toggle that is not allowed records no undo entry.
    if (!CanToggleWire(Program(), p)) return;
    RecordUndoStep();
    ToggleWire(Program(), p);
    editor.RefreshLadderView(-1);
    editor.DeselectPresentCell();
    editor.SelectCell(ed.SelectedCellKind, ed.SelectedCellIndex);
}

void Pict_contact_Click(Form1& editor, int index) {
    // In run mode a completed click is handled as a left click on the cell.
    if (RunMode()) return ContactClick(editor, index, 1);
    Editor().CoilSelected = 0;
    ShowElementMenu();
}

void Pict_coil_Click(Form1& editor, int index) {
    if (RunMode()) return CoilClick(editor, index, 1);
    Editor().CoilSelected = 1;
    ShowElementMenu();
}

// Encodes the path into the local 8-bit file name form before handing it to the file opener.
void DropProgramFile(const QString& path) { OpenDroppedFile(QFile::encodeName(path).toStdString()); }

void ConnectEditorMouse(Form1& editor) {
    auto* filter = new EditorMouseFilter(editor);
    editor.setAcceptDrops(true);
    editor.installEventFilter(filter);
    // Only surfaces that exist when this runs get the filter. Mouse tracking delivers moves with
    // no button pressed, so the cursor updates on hover.
    for (QWidget* w : editor.findChildren<QWidget*>()) {
        if (auto* cell = qobject_cast<CellSurface*>(w)) {
            cell->setMouseTracking(true);
            cell->installEventFilter(filter);
        }
        // Text boxes would take the drop as text: the editor takes it instead.
        if (qobject_cast<QPlainTextEdit*>(w)) w->setAcceptDrops(false);
    }
    QObject::connect(&editor, &Form1::cellMousePressed, &editor, [&editor](int kind, int index, QMouseEvent* e) {
        const int button = ButtonOf(e->button());
        const QPoint global = e->globalPosition().toPoint();
        CellSurface* cell = nullptr;
        if (kind == kKindContact) cell = editor.Pict_contact(index);
        if (kind == kKindCoil) cell = editor.Pict_coil(index);
        if (!cell) return;
        // Any overlay, whether label, picture or caption, counts as the label here, unlike the
        // cursor code, which treats only the label that way.
        const bool onLabel = cell->hitPart(e->position().toPoint()) != CellSurface::Part::Surface;
        if (kind == kKindCoil) {
            editor.SelectRung(-1);
            // On a coil, only a press on an overlay can be swallowed by the guarded click.
            if (onLabel && editor.ConsumeGuardedClick()) return;
            CoilClick(editor, index, button, global);
            return;
        }
        if (onLabel) {
            editor.SelectRung(-1);
            if (editor.ConsumeGuardedClick()) return;
            ContactClick(editor, index, button, global);
            return;
        }
        const QPointF p = e->position() - QPointF(kBorder, kBorder);
        // A press on the bare contact surface goes to ContactMouseDown, which can toggle a wire.
        ContactMouseDown(editor, index, button, float(p.x()), float(p.y()), global);
    });
    // A double click on the name of a contact or coil, or on the comment line
    // along its bottom, opens the element's Properties (the press before it
    // has selected the cell).
    QObject::connect(&editor, &Form1::cellDoubleClicked, &editor, [&editor](int kind, int index, QMouseEvent* e) {
        CellSurface* cell = nullptr;
        if (kind == kKindContact) cell = editor.Pict_contact(index);
        if (kind == kKindCoil) cell = editor.Pict_coil(index);
        if (!cell || e->button() != Qt::LeftButton) return;
        const QPoint at = e->position().toPoint();
        // Properties open on the label, or anywhere on the comment line whether it shows a comment
        // or not.
        if (cell->hitPart(at) == CellSurface::Part::Label || cell->onCommentLine(at)) ShowElementProperties();
    });
    QObject::connect(&editor, &Form1::cellClicked, &editor, [&editor](int kind, int index) {
        if (kind == kKindContact) Pict_contact_Click(editor, index);
        else if (kind == kKindCoil) Pict_coil_Click(editor, index);
    });
    // A restored selection runs the click handling of its surface.
    QObject::connect(&editor, &Form1::cellMouseReleased, &editor, [&editor](int kind, int index, QMouseEvent* e) {
        // Only connection releases are handled here; contacts and coils act on the press.
        if (kind != kKindConnection) return;
        const QPointF p = e->position() - QPointF(kBorder, kBorder);
        ConnectionMouseUp(editor, index, float(p.x()), float(p.y()));
    });
}

}  // namespace taleron
