// The Comm Port Settings dialog shows its texts whole in every language; set
// TALERON_SHOTS to a folder to get its pictures.
#include <gtest/gtest.h>

#include <QRadioButton>
#include <cstdlib>

#include "base/Language.h"
#include "comm/ui/SerialSettingsDialog.h"
#include "support/FakeMessages.h"
#include "support/FakeSerialLine.h"
#include "support/TextsFit.h"

namespace taleron {
namespace {

TEST(SerialSettingsTexts, RadioTextsFitInEveryLanguage) {
    testing::FakeMessages messages;
    testing::FakeSerialLine port;  // a machine without serial ports
    port.failOpen = true;
    int width = 0;
    for (int offset : {0, 900, 1800}) {
        Language().LanguageOffset = static_cast<int16_t>(offset);
        ser_setting_form dialog(nullptr, port);
        dialog.show();
        if (width == 0) width = dialog.width();
        EXPECT_EQ(dialog.width(), width) << "one size in every language";
        EXPECT_EQ(testing::ClippedTexts(&dialog), std::vector<std::string>{}) << offset;
        for (QRadioButton* option : {dialog.optUSB, dialog.optUART})
            EXPECT_LE(option->geometry().right(), option->parentWidget()->contentsRect().right()) << offset;
        if (const char* dir = std::getenv("TALERON_SHOTS"))
            dialog.grab().save(QString("%1/port-settings-%2.png").arg(dir).arg(offset));
    }
    Language().LanguageOffset = 0;
}

}  // namespace
}  // namespace taleron
