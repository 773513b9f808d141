#include "frame/WindowFrames.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>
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

}  // namespace

void SetFixedDialogFrame(QWidget* dialog) {
    dialog->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
}

void CentreOnMainWindow(QWidget* window) {
    const frmMain* main = MainForm();
    QScreen* screen = main ? main->screen() : window->screen();
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    const QPoint middle = main && main->isVisible() ? main->frameGeometry().center() : area.center();
    // A window not shown yet has no frame: it will get one like the main
    // window's.
    const QSize mainFrame = main && main->isVisible() ? main->frameGeometry().size() - main->size() : QSize();
    const QSize frame = window->isVisible() ? window->frameGeometry().size() : window->size() + mainFrame;
    QPoint at = middle - QPoint(frame.width() / 2, frame.height() / 2);
    at.setX(std::clamp(at.x(), area.left(), std::max(area.left(), area.right() + 1 - frame.width())));
    at.setY(std::clamp(at.y(), area.top(), std::max(area.top(), area.bottom() + 1 - frame.height())));
    window->move(at);
}

void KeepFixedWindowsShown() {
    static QPointer<MinimiseGuard> guard;
    if (guard || !QCoreApplication::instance()) return;
    guard = new MinimiseGuard(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(guard);
}

}  // namespace taleron
