#include "frame/WindowPlacement.h"

#include <QString>
#include <cmath>

#include "base/UserSettings.h"
#include "frame/Twips.h"

namespace taleron {

QRect StoredMainWindowGeometry(UserSettings& store) {
    auto number = [&](const char* key, double fallback) {
        bool ok = false;
        const double v = QString::fromStdString(store.GetSetting("Ladrix II", "Settings", key, "")).toDouble(&ok);
        return ok ? v : fallback;
    };
    double left = number("MainLeft", 1000), top = number("MainTop", 1000);
    double w = number("MainWidth", 6500), h = number("MainHeight", 6500);
    // A stored size that is not a usable window, or a position or size that
    // is no finite number in range ("nan", "inf"), falls back to the defaults.
    auto inRange = [](double v, double lowest, double highest) {
        return std::isfinite(v) && v >= lowest && v <= highest;
    };
    if (!inRange(w, 1500, 1e6) || !inRange(h, 1500, 1e6)) {
        w = 6500;
        h = 6500;
    }
    if (!inRange(left, -1e6, 1e6) || !inRange(top, -1e6, 1e6)) left = top = 1000;
    return QRect(int(left / kTwipsPerPixel), int(top / kTwipsPerPixel), int(w / kTwipsPerPixel),
                 int(h / kTwipsPerPixel));
}

}  // namespace taleron
