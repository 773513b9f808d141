// The one hourglass: repeated "on" requests do not stack, one "off" ends it.
#include <gtest/gtest.h>

#include <QApplication>

#include "platform/BusyPointer.h"

namespace taleron {
namespace {

TEST(BusyPointer, RepeatedRequestsNeverStack) {
    ASSERT_EQ(QApplication::overrideCursor(), nullptr);
    SetApplicationBusy(true);
    SetApplicationBusy(true);
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    SetApplicationBusy(false);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    SetApplicationBusy(false);  // an extra "off" leaves other overrides alone
    QApplication::setOverrideCursor(Qt::CrossCursor);
    SetApplicationBusy(false);
    EXPECT_NE(QApplication::overrideCursor(), nullptr);
    QApplication::restoreOverrideCursor();
}

}  // namespace
}  // namespace taleron
