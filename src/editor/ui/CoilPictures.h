// The small pictures of the coil functions shown beside a coil's label: the
// bracket mark of a coil, the turned bracket of a pulse coil and the letters
// S, R, T, C and D. Drawn once on first use and shared by every coil cell.
#pragma once

#include <QImage>

namespace taleron {

// The picture of a coil kind, or nullptr for a kind that has none.
const QImage* CoilPicture(int coilKind);

}  // namespace taleron
