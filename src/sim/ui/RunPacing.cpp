/*
 * Handles the pending window events, then runs a nested event loop that a precise timer quits
 * after kRunPassPaceMs.
 */
#include "sim/ui/RunPacing.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

namespace taleron {

void ProcessRunEvents() {
    QCoreApplication::processEvents();
    QEventLoop wait;
    QTimer::singleShot(kRunPassPaceMs, Qt::PreciseTimer, &wait, &QEventLoop::quit);
    wait.exec();
}

}  // namespace taleron
