/*
 * Hands function-local statics to the message, settings and help registries, so the pointers stay
 * valid until exit; a repeated call passes the same objects again.
 */
#include "platform/PlatformServices.h"

#include "base/Help.h"
#include "base/Messages.h"
#include "base/UserSettings.h"
#include "platform/DesktopHelp.h"
#include "platform/QtMessages.h"
#include "platform/QtSerialPort.h"
#include "platform/QtUserSettings.h"

namespace taleron {

void InstallPlatformServices() {
    static QtMessageService messages;
    static IniUserSettings settings;
    static DesktopHelp help;
    SetMessageService(&messages);
    SetUserSettingsStore(&settings);
    SetHelpService(&help);
    InstallQtDeviceLink();
}

}  // namespace taleron
