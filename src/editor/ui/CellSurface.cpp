#include "editor/ui/CellSurface.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "editor/GridView.h"

namespace taleron {
namespace {
constexpr int kBorder = 2;  // sunken 3-D border of the cell surfaces
}

QColor ColorOf(uint32_t c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

int ShiftStateOf(Qt::KeyboardModifiers m) {
    int s = 0;
    if (m & Qt::ShiftModifier) s |= kShiftBit;
    if (m & Qt::ControlModifier) s |= kCtrlBit;
    if (m & Qt::AltModifier) s |= kAltBit;
    return s;
}

int VirtualKeyOf(const QKeyEvent* e) {
    switch (e->key()) {
    case Qt::Key_PageUp: return kVkPageUp;
    case Qt::Key_PageDown: return kVkPageDown;
    case Qt::Key_End: return kVkEnd;
    case Qt::Key_Home: return kVkHome;
    case Qt::Key_Left: return kVkLeft;
    case Qt::Key_Up: return kVkUp;
    case Qt::Key_Right: return kVkRight;
    case Qt::Key_Down: return kVkDown;
    case Qt::Key_Insert: return kVkInsert;
    case Qt::Key_Delete: return kVkDelete;
    case Qt::Key_F4: return kVkF4;
    default: return 0;
    }
}

void RasteriseSymbol(QImage& image, uint32_t backColor, const SymbolDrawing& d) {
    image.fill(ColorOf(backColor));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, false);
    for (int i = 0; i < d.lineCount; ++i) {
        const SymbolLine& l = d.lines[static_cast<std::size_t>(i)];
        QPen pen(ColorOf(l.color));
        pen.setWidth(l.width);
        pen.setCapStyle(Qt::FlatCap);
        if (l.dotted) pen.setDashPattern({1.0, 1.0});
        p.setPen(pen);
        p.drawLine(l.x1, l.y1, l.x2, l.y2);
    }
    if (d.hasCircle) {
        QPen pen(ColorOf(d.circle.color));
        pen.setWidth(d.circle.width);
        p.setPen(pen);
        p.setBrush(ColorOf(backColor));
        p.drawEllipse(QPointF(d.circle.cx, d.circle.cy), d.circle.radius, d.circle.radius);
    }
}

CellSurface::CellSurface(Kind kind, int index, QWidget* parent)
    : QWidget(parent), kind_(kind), index_(index) {
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    image_ = QImage(1, 1, QImage::Format_RGB32);
    image_.fill(Qt::white);
}

void CellSurface::drawSymbol(uint32_t backColor, const SymbolDrawing& drawing) {
    back_ = backColor;
    // A surface may be painted before its first resize event arrives (while it
    // is hidden): the picture then already takes the surface's present size.
    syncToSize();
    RasteriseSymbol(image_, backColor, drawing);
}

void CellSurface::syncToSize() {
    const int w = std::max(1, width() - 2 * kBorder), h = std::max(1, height() - 2 * kBorder);
    if (image_.width() != w || image_.height() != h) {
        image_ = QImage(w, h, QImage::Format_RGB32);
        image_.fill(ColorOf(back_));
    }
    applyScale();
}

void CellSurface::applyScale() {
    const double fx = designSize_.width() > 0 ? double(width()) / designSize_.width() : 1.0;
    const double fy = designSize_.height() > 0 ? double(height()) / designSize_.height() : 1.0;
    labelRect_.setSize({designLabel_.width() * fx, designLabel_.height() * fy});
    pictureRect_.setSize({designPicture_.width() * fx, designPicture_.height() * fy});
    captionRect_ = QRectF(designCaption_.x() * fx, designCaption_.y() * fy, designCaption_.width() * fx,
                          designCaption_.height() * fy);
}

void CellSurface::resizeEvent(QResizeEvent*) { syncToSize(); }

void CellSurface::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // Sunken border: dark grey and black above and left, white and light grey below and right.
    const int w = width(), h = height();
    p.setPen(QColor(128, 128, 128));
    p.drawLine(0, 0, w - 2, 0);
    p.drawLine(0, 0, 0, h - 2);
    p.setPen(Qt::black);
    p.drawLine(1, 1, w - 3, 1);
    p.drawLine(1, 1, 1, h - 3);
    p.setPen(Qt::white);
    p.drawLine(0, h - 1, w - 1, h - 1);
    p.drawLine(w - 1, 0, w - 1, h - 1);
    p.setPen(QColor(212, 208, 200));
    p.drawLine(1, h - 2, w - 2, h - 2);
    p.drawLine(w - 2, 1, w - 2, h - 2);

    p.translate(kBorder, kBorder);
    p.setClipRect(0, 0, image_.width(), image_.height());
    p.drawImage(0, 0, image_);
    if (picture_ && !picture_->isNull()) {
        p.save();
        p.setClipRect(pictureRect_, Qt::IntersectClip);
        p.fillRect(pictureRect_, ColorOf(back_));  // the picture box covers the wire
        p.drawImage(pictureRect_.topLeft(), *picture_);
        p.restore();
    }
    if (labelVisible_ && !labelText_.isEmpty()) {
        p.setFont(labelFont_);
        p.setPen(Qt::black);
        p.drawText(labelRect_, (labelCentred_ ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignTop, labelText_);
    }
    if (!caption_.isEmpty()) {
        // The PLC and electrical symbols reach down into the caption's line:
        // the comment's letters stand on the cell's back colour (with a pixel
        // to spare around them), so no symbol line runs through them, and the
        // symbol stays whole wherever there is no text.
        const QFontMetricsF fm(font());
        QRectF letters = fm.tightBoundingRect(caption_);
        letters.translate(captionRect_.left(), captionRect_.top() + fm.ascent());
        p.fillRect(letters.adjusted(-1, -1, 1, 1).intersected(captionRect_).toAlignedRect(), ColorOf(back_));
        p.setFont(font());
        p.setPen(Qt::black);
        p.drawText(captionRect_, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, caption_);
    }
}

CellSurface::Part CellSurface::hitPart(QPoint pos) const {
    QPointF inner = QPointF(pos) - QPointF(kBorder, kBorder);
    if (labelVisible_ && labelRect_.contains(inner)) return Part::Label;
    if (picture_ && pictureRect_.contains(inner)) return Part::Picture;
    if (!caption_.isEmpty() && captionRect_.contains(inner)) return Part::Caption;
    return Part::Surface;
}

bool CellSurface::onCommentLine(QPoint pos) const {
    return captionRect_.contains(QPointF(pos) - QPointF(kBorder, kBorder));
}

void CellSurface::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Tab || e->key() == Qt::Key_Backtab) {
        QWidget::keyPressEvent(e);
        return;
    }
    emit keyDown(VirtualKeyOf(e), ShiftStateOf(e->modifiers()));
    e->accept();  // arrows select cells here, they never move the focus
}

void CellSurface::keyReleaseEvent(QKeyEvent* e) {
    if (e->isAutoRepeat()) return;
    emit keyUp(VirtualKeyOf(e), ShiftStateOf(e->modifiers()));
    e->accept();
}

void CellSurface::mousePressEvent(QMouseEvent* e) { emit mousePressed(e); }

void CellSurface::mouseReleaseEvent(QMouseEvent* e) {
    emit mouseReleased(e);
    if (rect().contains(e->position().toPoint())) emit clicked();
}

// The second press of a double click is a press as every other, and then the
// double click.
void CellSurface::mouseDoubleClickEvent(QMouseEvent* e) {
    QWidget::mouseDoubleClickEvent(e);
    emit doubleClicked(e);
}

}  // namespace taleron
