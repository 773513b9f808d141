/*
 * Turns the program-wide wait cursor on or off, pushing at most one override however often it is
 * called.
 */
#include "platform/BusyPointer.h"

#include <QApplication>

namespace taleron {

void SetApplicationBusy(bool busy) {
    static bool shown = false;
    if (busy == shown) return;
    shown = busy;
    if (busy) QApplication::setOverrideCursor(Qt::WaitCursor);
    else QApplication::restoreOverrideCursor();
}

}  // namespace taleron
