#include "frame/WindowFrames.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>

#include "frame/MainWindow.h"

namespace taleron {
namespace {

bool FixedSize(const QWidget* w) { return w->minimumSize() == w->maximumSize(); }

// Restores a fixed-size window that became minimised while its owner is
// shown; the check runs once the window manager has also told the owner's
// state (a main window minimised with its dialogs keeps them with it).
class MinimiseGuard : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::WindowStateChange) return false;
        auto* w = qobject_cast<QWidget*>(watched);
        if (!w || !w->isWindow() || !FixedSize(w) || !w->isMinimized()) return false;
        QTimer::singleShot(0, w, [window = QPointer<QWidget>(w)] {
            if (!window || !window->isMinimized()) return;
            const QWidget* owner = window->parentWidget() ? window->parentWidget()->window() : nullptr;
            if (owner && owner->isMinimized()) return;
            window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
            window->show();
            window->raise();
        });
        return false;
    }
};

// The room of the screen the main window is on (the window's own screen when
// there is no main window), or an empty rectangle.
QRect ScreenArea(const QWidget* window) {
    const frmMain* main = MainForm();
    QScreen* screen = main ? main->screen() : window->screen();
    if (!screen) screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

}  // namespace

void SetFixedDialogFrame(QWidget* dialog) {
    dialog->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
}

QSize FrameSize(const QWidget* window) {
    if (window->isVisible() && window->frameGeometry() != window->geometry()) return window->frameGeometry().size();
    const frmMain* main = MainForm();
    const QSize mainFrame = main && main->isVisible() ? main->frameGeometry().size() - main->size() : QSize();
    return window->size() + mainFrame;
}

void PlaceOnScreen(QWidget* window, QPoint at) {
    const QRect area = ScreenArea(window);
    if (area.isEmpty()) {
        window->move(at);
        return;
    }
    const QSize frame = FrameSize(window);
    at.setX(std::clamp(at.x(), area.left(), std::max(area.left(), area.right() + 1 - frame.width())));
    at.setY(std::clamp(at.y(), area.top(), std::max(area.top(), area.bottom() + 1 - frame.height())));
    // A window just shown may not have its frame yet: the window manager is
    // told that the point is the frame's, not the inside's.
    if (window->isVisible() && window->windowHandle()) window->windowHandle()->setFramePosition(at);
    else window->move(at);
}

void CentreOnMainWindow(QWidget* window) {
    const frmMain* main = MainForm();
    const QRect area = ScreenArea(window);
    if (area.isEmpty()) return;
    const QPoint middle = main && main->isVisible() ? main->frameGeometry().center() : area.center();
    const QSize frame = FrameSize(window);
    PlaceOnScreen(window, middle - QPoint(frame.width() / 2, frame.height() / 2));
}

void KeepFixedWindowsShown() {
    static QPointer<MinimiseGuard> guard;
    if (guard || !QCoreApplication::instance()) return;
    guard = new MinimiseGuard(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(guard);
}

}  // namespace taleron
