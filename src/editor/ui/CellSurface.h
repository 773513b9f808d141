// One cell surface of the ladder editor: a bordered drawing surface that
// keeps what the symbol routines drew as a persistent image, with the
// overlays the painters place on it (the element label, the coil picture and
// the comment caption along its bottom). Window repaints only copy the image
// and draw the overlays; nothing is recomputed from the program.
#pragma once

#include <QImage>
#include <algorithm>
#include <QRectF>
#include <QString>
#include <QWidget>
#include <cstdint>

#include "editor/SymbolGeometry.h"

namespace taleron {

class CellSurface : public QWidget {
    Q_OBJECT
public:
    enum class Kind { Contact, Connection, Coil };
    // Which part of the surface a point hits (the mouse handlers of the
    // element label, the coil picture and the caption differ from the cell's).
    enum class Part { Surface, Label, Picture, Caption };

    CellSurface(Kind kind, int index, QWidget* parent);

    Kind kind() const { return kind_; }
    int index() const { return index_; }

    // Inner size in pixels (inside the 2-pixel border): the symbols' SW x SH.
    int innerWidth() const { return std::max(1, width() - 4); }
    int innerHeight() const { return std::max(1, height() - 4); }

    // Clears to the back colour and draws the lines and circle of a symbol.
    void drawSymbol(uint32_t backColor, const SymbolDrawing& drawing);
    uint32_t backColor() const { return back_; }
    const QImage& image() const { return image_; }

    // Element label (inner coordinates, fractional positions allowed).
    // The overlays are given in the cell's design size; when the window is
    // fitted to the screen and the cell grows or shrinks, they scale with it.
    void setDesignSize(QSize outer) { designSize_ = outer; applyScale(); }
    void setLabelBox(QSizeF size, bool centred) { designLabel_ = size; labelCentred_ = centred; applyScale(); }
    QSizeF labelSize() const { return labelRect_.size(); }
    void placeLabel(QPointF topLeft) { labelRect_.moveTopLeft(topLeft); }
    void setLabel(const QString& text) { labelText_ = text; }
    void setLabelVisible(bool on) { labelVisible_ = on; }
    bool labelVisible() const { return labelVisible_; }
    QString labelText() const { return labelText_; }
    QRectF labelRect() const { return labelRect_; }
    void setLabelFont(const QFont& f) { labelFont_ = f; }
    QFont labelFont() const { return labelFont_; }

    // Coil-function picture box.
    void setPictureBox(QSizeF size) { designPicture_ = size; applyScale(); }
    QSizeF pictureSize() const { return pictureRect_.size(); }
    void placePicture(QPointF topLeft) { pictureRect_.moveTopLeft(topLeft); }
    void setPicture(const QImage* picture) { picture_ = picture; }
    const QImage* picture() const { return picture_; }
    QRectF pictureRect() const { return pictureRect_; }

    // Comment caption along the bottom.
    void setCaptionRect(QRectF r) { designCaption_ = r; applyScale(); }
    void setCaption(const QString& text) { caption_ = text; }
    QString caption() const { return caption_; }

    Part hitPart(QPoint widgetPos) const;
    // Whether a point lies on the comment line along the bottom, whether or
    // not it shows a comment.
    bool onCommentLine(QPoint widgetPos) const;

    // Shows the changes made since the last call.
    void refresh() { update(); }

    // The picture and the overlays follow the surface's present size.
    void syncToSize();

signals:
    void keyDown(int vk, int shift);
    void keyUp(int vk, int shift);
    void mousePressed(QMouseEvent* event);
    void mouseReleased(QMouseEvent* event);
    void clicked();
    void doubleClicked(QMouseEvent* event);

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void keyPressEvent(QKeyEvent*) override;
    void keyReleaseEvent(QKeyEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void mouseDoubleClickEvent(QMouseEvent*) override;

private:
    Kind kind_;
    int index_;
    QImage image_;
    uint32_t back_ = 0xFFFFFF;

    QRectF labelRect_;
    bool labelCentred_ = true;
    bool labelVisible_ = false;
    QString labelText_;
    QFont labelFont_;

    QRectF pictureRect_;
    const QImage* picture_ = nullptr;

    QRectF captionRect_;
    QSize designSize_;
    QSizeF designLabel_, designPicture_;
    QRectF designCaption_;
    void applyScale();
    QString caption_;
};

// Colour conversions between COLORREF (0x00BBGGRR) and Qt.
QColor ColorOf(uint32_t colorref);

// Windows virtual-key code and shift bits of a Qt key event (0 when none).
int VirtualKeyOf(const QKeyEvent* event);
int ShiftStateOf(Qt::KeyboardModifiers modifiers);

// Rasterises a symbol without anti-aliasing onto an image.
void RasteriseSymbol(QImage& image, uint32_t backColor, const SymbolDrawing& drawing);

}  // namespace taleron
