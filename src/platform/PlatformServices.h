// Installs the window layer's services (message boxes, per-user settings,
// help, the serial port and clock of the device link, the locale's date
// formats) in place of the fallbacks the logic starts with. Called once at
// start-up, after the QApplication exists.
#pragma once

namespace taleron {

void InstallPlatformServices();

}  // namespace taleron
