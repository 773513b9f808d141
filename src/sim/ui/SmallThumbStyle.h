// The style of the analog sliders (the I/O panel's and the Device
// Simulator's voltage bars): their thumbs keep a small fixed size. A page of
// such a slider is about 1 to 10 % of its range of 1024 counts, and the
// style's smallest thumb would otherwise fill most of the track, or all of a
// short one, leaving it nothing to be dragged along.
#pragma once

#include <QProxyStyle>

namespace taleron {

class SmallThumbStyle : public QProxyStyle {
public:
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override {
        if (metric == PM_ScrollBarSliderMin) return 8;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
};

}  // namespace taleron
