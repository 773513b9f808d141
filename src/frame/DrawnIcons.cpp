/*
 * Draws a toolbar icon: a rounded tile of one colour, edged in a darker shade, with a bold white
 * mark centred on it.
 */
#include "frame/DrawnIcons.h"

#include <QPainter>
#include <QPixmap>

namespace taleron {

QIcon TileIcon(const QString& mark, QColor colour, int size) {
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(colour);
    p.setPen(colour.darker(150));
    p.drawRoundedRect(QRectF(1.5, 1.5, size - 3, size - 3), 4, 4);
    p.setPen(Qt::white);
    QFont f("Liberation Sans");
    f.setBold(true);
    // Longer marks get smaller type: at size 24, one character is 13*24/28 = 11 px, and two or
    // three characters are 8 px.
    f.setPixelSize(mark.size() > 2 ? size / 3 : mark.size() > 1 ? size * 10 / 28 : size * 13 / 28);
    p.setFont(f);
    p.drawText(QRect(0, 0, size, size), Qt::AlignCenter, mark);
    return QIcon(pm);
}

}  // namespace taleron
