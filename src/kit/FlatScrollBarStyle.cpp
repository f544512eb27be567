/*
 * A proxy style that takes over scroll-bar geometry, hit testing, painting, metrics and two hints,
 * and passes other controls to the base style. subControlRect is the one source of geometry: hit
 * testing and painting both ask it for the handle and page areas, so a change there moves what is
 * drawn and what the pointer hits together. Painting fills the track and draws the handle from a
 * kept rounded image. Because one shared instance serves every bar, that image holds one handle at
 * a time and is redrawn when bars differ.
 */
#include "kit/FlatScrollBarStyle.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScrollBar>
#include <QStyleOptionSlider>

namespace {

// Blends each channel linearly and drops alpha, so the result is opaque: amount 0 gives from, 1
// gives to, 0.3 lies 30 % of the way.
QColor mixed(const QColor &from, const QColor &to, double amount)
{
    return QColor::fromRgbF(float(from.redF() + (to.redF() - from.redF()) * amount),
        float(from.greenF() + (to.greenF() - from.greenF()) * amount),
        float(from.blueF() + (to.blueF() - from.blueF()) * amount));
}

} // namespace

FlatScrollBarStyle *FlatScrollBarStyle::shared()
{
    // QPointer clears itself if the instance is destroyed, so a later call builds a new one
    // instead of returning a dangling pointer.
    static QPointer<FlatScrollBarStyle> instance;
    if (!instance) {
        // A null base makes QProxyStyle follow the application's style; parenting to qApp ends its
        // life with the application.
        instance = new FlatScrollBarStyle(static_cast<QStyle *>(nullptr));
        instance->setParent(qApp);
    }
    return instance;
}

void FlatScrollBarStyle::polish(QWidget *widget)
{
    QProxyStyle::polish(widget);
    if (qobject_cast<QScrollBar *>(widget))
        widget->setAttribute(Qt::WA_Hover); // the handle darkens under the pointer
}

QRect FlatScrollBarStyle::subControlRect(ComplexControl control, const QStyleOptionComplex *option,
    SubControl subControl, const QWidget *widget) const
{
    const auto *bar = qstyleoption_cast<const QStyleOptionSlider *>(option);
    if (control != CC_ScrollBar || !bar)
        return QProxyStyle::subControlRect(control, option, subControl, widget);
    const bool vertical = bar->orientation == Qt::Vertical;
    const QRect groove = bar->rect;
    const int length = vertical ? groove.height() : groove.width();
    // Computed in 64 bits so maximum minus minimum cannot overflow int on bars spanning the whole
    // int range.
    const qint64 range = qint64(bar->maximum) - bar->minimum;
    int handle = length;
    // The handle's share of the groove is the page's share of the content: length 200, range 800,
    // pageStep 200 gives 200*200/1000 = 40. With nothing to scroll it fills the groove.
    if (range > 0)
        handle = int(std::clamp<qint64>(
            qint64(length) * bar->pageStep / (range + bar->pageStep), minimumHandle, length));
    handle = std::min(handle, length);
    // Maps the value onto the 0 to length-handle pixels the handle's leading edge can travel:
    // range 0-800 at 400 with 160 free pixels gives 80.
    const int start = sliderPositionFromValue(
        bar->minimum, bar->maximum, bar->sliderPosition, length - handle, bar->upsideDown);
    auto along = [&](int from, int size) {
        return vertical ? QRect(groove.left(), groove.top() + from, groove.width(), size)
                        : QRect(groove.left() + from, groove.top(), size, groove.height());
    };
    switch (subControl) {
    case SC_ScrollBarSlider:
        return along(start, handle);
    case SC_ScrollBarSubPage:
        // The page areas are the stretches of groove before and after the handle, so the three
        // parts never overlap.
        return along(0, start);
    case SC_ScrollBarAddPage:
        return along(start + handle, length - start - handle);
    case SC_ScrollBarGroove:
        return groove;
    default:
        // Arrows and any other part get an empty rect, so nothing is drawn or hit there.
        return {}; // no arrow buttons
    }
}

QStyle::SubControl FlatScrollBarStyle::hitTestComplexControl(ComplexControl control,
    const QStyleOptionComplex *option, const QPoint &point, const QWidget *widget) const
{
    if (control != CC_ScrollBar)
        return QProxyStyle::hitTestComplexControl(control, option, point, widget);
    // A point in none of these, such as one outside the groove, gives SC_None.
    for (SubControl part : { SC_ScrollBarSlider, SC_ScrollBarSubPage, SC_ScrollBarAddPage }) {
        if (subControlRect(control, option, part, widget).contains(point))
            return part;
    }
    return SC_None;
}

void FlatScrollBarStyle::drawComplexControl(
    ComplexControl control, const QStyleOptionComplex *option, QPainter *painter, const QWidget *widget) const
{
    const auto *bar = qstyleoption_cast<const QStyleOptionSlider *>(option);
    if (control != CC_ScrollBar || !bar) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    // The track takes the colour of what the bar sits on, so the bar reads as part of the view.
    const QColor track = bar->palette.color(widget ? widget->backgroundRole() : QPalette::Window);
    painter->fillRect(bar->rect, track);
    // With nothing to scroll only the track is drawn.
    if (bar->maximum <= bar->minimum)
        return;
    const bool onHandle = bar->activeSubControls & SC_ScrollBarSlider;
    // The handle moves toward the text colour by 30 % at rest, 45 % under the pointer and 55 %
    // while pressed.
    const double strength = (onHandle && (bar->state & State_Sunken)) ? 0.55
        : (onHandle && (bar->state & State_MouseOver))                ? 0.45
                                                                      : 0.3;
    const QColor color = mixed(track, bar->palette.color(QPalette::WindowText), strength);
    // The inset leaves a gap on every side: with extent 12 and inset 3 the drawn handle is 6 px
    // thick.
    const QRect handle
        = subControlRect(control, option, SC_ScrollBarSlider, widget).adjusted(inset, inset, -inset, -inset);
    if (handle.width() > 0 && handle.height() > 0)
        painter->drawImage(
            handle.topLeft(), handleImage(handle.size(), color, painter->device()->devicePixelRatio()));
}

const QImage &FlatScrollBarStyle::handleImage(const QSize &size, const QColor &color, qreal pixelRatio) const
{
    // The kept image is reused only for the same logical size, colour and pixel ratio; the ratio
    // is compared fuzzily.
    if (m_handle.deviceIndependentSize().toSize() == size && m_handleColor == color
        && qFuzzyCompare(m_handle.devicePixelRatio(), pixelRatio))
        return m_handle;
    // The buffer is in device pixels: a 6×40 handle at ratio 2 is 12×80 pixels, tagged with the
    // ratio so it draws at 6×40.
    m_handle = QImage(size * pixelRatio, QImage::Format_ARGB32_Premultiplied);
    m_handle.setDevicePixelRatio(pixelRatio);
    m_handle.fill(Qt::transparent);
    QPainter painter(&m_handle);
    painter.setRenderHint(QPainter::Antialiasing);
    // Half the shorter side as radius gives fully round ends.
    const qreal radius = std::min(size.width(), size.height()) / 2.0;
    QPainterPath path;
    path.addRoundedRect(QRectF(QPointF(0, 0), size), radius, radius);
    painter.fillPath(path, color);
    painter.end();
    // The returned reference stays valid until a call with a different key redraws the image.
    m_handleColor = color;
    return m_handle;
}

int FlatScrollBarStyle::pixelMetric(
    PixelMetric metric, const QStyleOption *option, const QWidget *widget) const
{
    switch (metric) {
    case PM_ScrollBarExtent:
        // The thickness scroll areas reserve for the bar.
        return extent;
    case PM_ScrollBarSliderMin:
        // Matches the floor used in subControlRect, so Qt's own handle arithmetic agrees with the
        // drawn handle.
        return minimumHandle;
    default:
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
}

int FlatScrollBarStyle::styleHint(
    StyleHint hint, const QStyleOption *option, const QWidget *widget, QStyleHintReturn *returnData) const
{
    // A click on the track jumps there, as in image browsers; a handle that is dragged keeps its
    // place wherever the pointer wanders.
    if (hint == SH_ScrollBar_LeftClickAbsolutePosition)
        return true;
    if (hint == SH_ScrollBar_ScrollWhenPointerLeavesControl)
        return true;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}
