// The frames and the places of the program's windows on the desktop: a dialog
// of fixed size has a title bar with a close box and nothing to minimise or
// maximise it; a window that the window manager would place anywhere opens
// over the middle of the main window.
#pragma once

#include <QPoint>
#include <QSize>

class QWidget;

namespace taleron {

// Asks the window manager for a title bar with a close box and no box to
// minimise or maximise the dialog.
void SetFixedDialogFrame(QWidget* dialog);

// Moves a window so that its middle lies on the main window's middle (the
// screen's when there is no main window), kept wholly on that screen.
void CentreOnMainWindow(QWidget* window);

// The size of a window with its frame. A window whose frame is not known yet
// (not shown, or just shown) will get one like the main window's.
QSize FrameSize(const QWidget* window);

// Moves a window's frame to a point of the desktop, or as near to it as keeps
// the window wholly on the main window's screen.
void PlaceOnScreen(QWidget* window, QPoint at);

// From now on a window of fixed size (a dialog, the I/O panel) that a window
// manager minimises anyway, although it offers no box for it, comes back at
// once while the window that owns it is shown: none can vanish from the
// screen while the program waits for it.
void KeepFixedWindowsShown();

}  // namespace taleron
