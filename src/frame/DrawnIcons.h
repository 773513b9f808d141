// Toolbar pictures drawn by the program: a coloured tile with a short mark.
#pragma once

#include <QColor>
#include <QIcon>
#include <QString>

namespace taleron {

QIcon TileIcon(const QString& mark, QColor colour, int size = 24);

}  // namespace taleron
