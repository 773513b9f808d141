// The Edit menu's commands on the ladder grid: the element menu built for the
// selected cell and its items, the properties of an element and the enabling
// of the clipboard commands. Cut, Copy and Paste themselves, Find and the
// print-footer mode have their own files beside this one.
#pragma once

#include <functional>

#include "base/Hook.h"

class QWidget;

namespace taleron {

class frmMain;
class Form1;
struct LineMenuCaptions;

// Connects the Edit menu of the main window with the editor (the clipboard
// commands, Find and the print footer included).
void ConnectEditCommands(frmMain& main, Form1& editor);

void ShowElementMenu();
// The ten element items and their separator hidden (no contact or coil selected).
void HideElementMenuItems();
// The line-number button's menu: only items 6 and 7, which then delete and
// insert the line, and the line captions of Cut, Copy and Paste.
void ShowLineMenu(const LineMenuCaptions& captions);
// True while the Edit menu shows the line menu (until the element menu is
// shown again): Cut, Copy and Paste then act on the highlighted line.
bool LineMenuShown();
void EnableClipboardCommands(bool enabled);
void DisableClipboardCommands();
void mnuEditProperties_Click(int index);
void ShowElementProperties();

// The block dialogs and the soft text window, as their windows register
// themselves: modal true in edit mode (the call returns when the dialog has
// closed), false in run mode (shown modeless, owned by the main window).
struct PropertyWindows {
    Hook<void(bool modal)> Timer{"PropertyDialogs.Timer"};
    Hook<void(bool modal)> Counter{"PropertyDialogs.Counter"};
    Hook<void(bool modal)> Analog{"PropertyDialogs.Analog"};
    Hook<void(bool modal)> Compare{"PropertyDialogs.Compare"};
    Hook<void(bool modal)> Clock{"PropertyDialogs.Clock"};
    Hook<void(bool modal)> SoftText{"PropertyDialogs.SoftText"};
    Hook<void()> CloseTimer{"PropertyDialogs.CloseTimer"};
    Hook<void()> CloseCounter{"PropertyDialogs.CloseCounter"};
    Hook<void()> CloseAnalog{"PropertyDialogs.CloseAnalog"};
    Hook<void()> CloseCompare{"PropertyDialogs.CloseCompare"};
    Hook<void()> CloseClock{"PropertyDialogs.CloseClock"};
};
PropertyWindows& PropertyDialogs();

}  // namespace taleron
