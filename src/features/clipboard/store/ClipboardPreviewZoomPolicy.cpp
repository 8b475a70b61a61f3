/*
 * Keeps zoom and pan within their limits by arithmetic that holds no state. For a pan, the image
 * is fitted to the viewport, the fit is scaled, and half of what overflows on each axis becomes
 * the limit. Wheel input takes its own path, from pixel or angle deltas to a movement, or to none
 * when it is too small or not finite.
 */
#include "ClipboardPreviewZoomPolicy.h"

#include "features/clipboard/ClipboardItemContentType.h"
#include <algorithm>
#include <cmath>

double ClipboardPreviewZoomPolicy::clampedScale(double scale)
{
    // NaN compares false with everything, so without its own test it would pass both range checks
    // and be returned.
    if (std::isnan(scale) || scale <= minimumScale)
        return minimumScale;
    if (scale > maximumScale)
        return maximumScale;
    return scale;
}

bool ClipboardPreviewZoomPolicy::supportsZoom(ClipboardItem::Kind kind, bool isPlayableMedia)
{
    switch (kind) {
    case ClipboardItem::Kind::Image:
        return true;
    case ClipboardItem::Kind::File:
        return !isPlayableMedia;
    default:
        return false;
    }
}

bool ClipboardPreviewZoomPolicy::supportsZoom(const ClipboardItem& item)
{
    // By the name only: this runs on the GUI thread and never opens the file.
    return supportsZoom(item.kind, item.kind == ClipboardItem::Kind::File && ClipboardItemContentType::isPlayableMedia(item));
}

QSizeF ClipboardPreviewZoomPolicy::fittedImageSize(const QSizeF& imageSize, const QSizeF& viewportSize)
{
    // The negated comparisons catch NaN as well as zero and negative sizes, and keep the divisions
    // below from dividing by zero.
    if (!(imageSize.width() > 0) || !(imageSize.height() > 0) || !(viewportSize.width() > 0) || !(viewportSize.height() > 0))
        return QSizeF(0, 0);
    // The smaller ratio wins so that both sides fit: a 200 x 100 image in a 400 x 400 viewport has
    // ratios 2 and 4, and becomes 400 x 200.
    const double factor = std::min(viewportSize.width() / imageSize.width(), viewportSize.height() / imageSize.height());
    return imageSize * factor;
}

QSizeF ClipboardPreviewZoomPolicy::maxPanOffset(double scale, const QSizeF& fittedImageSize, const QSizeF& viewportSize)
{
    const auto axis = [scale](double fitted, double viewport) {
        // That 400 x 200 fit at scale 3 gives (1200 - 400) / 2 = 400 across and (600 - 400) / 2 =
        // 100 down. At scale 1 the height gives -100, which becomes 0: no pan.
        const double value = (fitted * scale - viewport) * 0.5;
        return std::isfinite(value) ? std::max(0.0, value) : 0.0;
    };
    return QSizeF(axis(fittedImageSize.width(), viewportSize.width()), axis(fittedImageSize.height(), viewportSize.height()));
}

QPointF ClipboardPreviewZoomPolicy::clampedOffset(const QPointF& offset, double scale, const QSizeF& imageSize, const QSizeF& viewportSize)
{
    const QSizeF range = maxPanOffset(scale, fittedImageSize(imageSize, viewportSize), viewportSize);
    // std::clamp needs its low bound not to exceed the high one, which holds because maxPanOffset
    // never returns a negative limit.
    const auto axis = [](double value, double limit) { return std::isnan(value) ? 0.0 : std::clamp(value, -limit, limit); };
    return QPointF(axis(offset.x(), range.width()), axis(offset.y(), range.height()));
}

std::optional<QPointF> ClipboardPreviewZoomPolicy::wheelPan(const QPointF& pixelDelta, const QPointF& angleDelta)
{
    QPointF delta = pixelDelta;
    // One notch reports an angle of 120 and pans 40 pixels; half a notch, 60, pans 20.
    if (delta.isNull())
        delta = angleDelta / 120.0 * pixelsPerWheelNotch;
    if (!std::isfinite(delta.x()) || !std::isfinite(delta.y()))
        return std::nullopt;
    if (std::abs(delta.x()) <= minimumWheelDelta && std::abs(delta.y()) <= minimumWheelDelta)
        return std::nullopt;
    return delta;
}

std::optional<QSizeF> ClipboardPreviewZoomPolicy::scrollDelta(const QPointF& pixelDelta, const QPointF& angleDelta, bool pixelDeltaIsReliable)
{
    const QPointF delta = pixelDeltaIsReliable && !pixelDelta.isNull() ? pixelDelta : angleDelta / 120.0 * pixelsPerWheelNotch;
    if (!std::isfinite(delta.x()) || !std::isfinite(delta.y()))
        return std::nullopt;
    if (std::abs(delta.x()) <= minimumWheelDelta && std::abs(delta.y()) <= minimumWheelDelta)
        return std::nullopt;
    // Qt's y grows as the wheel turns away from the user (the content moves down).
    return QSizeF(delta.x(), -delta.y());
}
