#include "app/WindowPlacement.h"

#include <QString>
#include <cmath>

#include "app/Twips.h"
#include "base/UserSettings.h"

namespace taleron {

QRect StoredMainWindowGeometry(UserSettings& store) {
    auto number = [&](const char* key, double fallback) {
        bool ok = false;
        const double v = QString::fromStdString(store.GetSetting("Ladrix II", "Settings", key, "")).toDouble(&ok);
        return ok ? v : fallback;
    };
    double left = number("MainLeft", 1000), top = number("MainTop", 1000);
    double w = number("MainWidth", 6500), h = number("MainHeight", 6500);
    // A stored size that is not a usable window falls back to the defaults;
    // so does a position far off any screen. "nan" reads as a number, but
    // fails every comparison: only values inside the ranges are taken.
    if (!(w >= 1500 && h >= 1500 && w <= 1e6 && h <= 1e6)) {
        w = 6500;
        h = 6500;
    }
    if (!(std::abs(left) <= 1e6 && std::abs(top) <= 1e6)) left = top = 1000;
    return QRect(int(left / kTwipsPerPixel), int(top / kTwipsPerPixel), int(w / kTwipsPerPixel),
                 int(h / kTwipsPerPixel));
}

}  // namespace taleron
