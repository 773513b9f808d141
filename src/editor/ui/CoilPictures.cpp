#include "editor/ui/CoilPictures.h"

#include <QFont>
#include <QPainter>
#include <map>

#include "document/ProgramModel.h"

namespace taleron {
namespace {

QImage Blank(int w, int h) {
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    return img;
}

// The coil mark: an upright stroke with its upper arm to the left and its
// lower arm to the right; the pulse coil turns the lower arm to the left.
QImage Bracket(bool pulse) {
    QImage img = Blank(13, 15);
    QPainter p(&img);
    p.setPen(QPen(Qt::black, 2, Qt::SolidLine, Qt::FlatCap));
    // Kept within the 11 pixels of the picture box.
    p.drawLine(5, 1, 5, 13);
    p.drawLine(1, 2, 5, 2);
    if (pulse) p.drawLine(1, 12, 5, 12);
    else p.drawLine(5, 12, 10, 12);
    return img;
}

QImage Letter(char c) {
    QImage img = Blank(10, 12);
    QPainter p(&img);
    QFont f("Arial");
    f.setPixelSize(11);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::black);
    p.drawText(QRect(0, 0, 10, 12), Qt::AlignCenter, QString(QChar(c)));
    return img;
}

}  // namespace

const QImage* CoilPicture(int kind) {
    static const std::map<int, QImage> pictures = {
        {kCoilNormal, Bracket(false)}, {kCoilPulse, Bracket(true)}, {kCoilSet, Letter('S')},
        {kCoilReset, Letter('R')},     {kCoilTrigger, Letter('T')}, {kCoilCount, Letter('C')},
        {kCoilDirection, Letter('D')},
    };
    auto it = pictures.find(kind);
    return it == pictures.end() ? nullptr : &it->second;
}

}  // namespace taleron
