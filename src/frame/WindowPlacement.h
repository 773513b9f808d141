// Where the main window opens: its position and size as the per-user settings
// keep them (in twips, written when the program closes), checked before use so
// that a damaged or hand-edited settings file cannot place the window off any
// screen or give it an unusable size. Needs only Qt's core classes.
#pragma once

#include <QRect>

namespace taleron {

class UserSettings;

// The stored geometry in pixels. A size that is no usable window gives the
// default size, a position far off any screen the default position; a value
// that is missing or no number gives its default.
QRect StoredMainWindowGeometry(UserSettings& store);

}  // namespace taleron
