// Connects the Device Clock and Device Utilities dialogs to the main window
// (Transfer > Device Clock..., its toolbar button, Configuration > Device
// Utilities...) and the link-setting registers to the port settings dialog.
#pragma once

class QWidget;

namespace taleron {

class frmMain;
struct MaintenanceDevice;

// The device operations the two dialogs run, over the program-wide link.
MaintenanceDevice& MaintenanceDeviceOps();

// Registers the menu commands; called once at start-up.
void ConnectDeviceClock(frmMain& main);

// Shows the dialogs modally.
void ShowDeviceClock(QWidget* parent);
void ShowDeviceUtilities(QWidget* parent);

}  // namespace taleron
