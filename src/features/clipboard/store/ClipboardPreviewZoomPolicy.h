#pragma once

#include "features/clipboard/ClipboardItem.h"

#include <QPointF>
#include <QSizeF>
#include <optional>

// The preview overlay's zoom and pan arithmetic: the scale range, the aspect fit of the image in
// its viewport, the pan range of a zoomed image, which clips offer zoom, and how a wheel event
// becomes a pan. Offsets are in viewport pixels, applied after scaling about the centre.
struct ClipboardPreviewZoomPolicy {
    static constexpr double minimumScale = 1.0;
    static constexpr double maximumScale = 4.0;
    // Above this a scale counts as zoomed (pan, wheel, reset chip).
    static constexpr double zoomedThreshold = 1.01;
    // A double click above this resets; at or below it zooms in to doubleClickZoomScale.
    static constexpr double doubleClickToggleThreshold = 1.05;
    static constexpr double doubleClickZoomScale = 2.2;
    // Wheel movement of this much or less on both axes is no pan.
    static constexpr double minimumWheelDelta = 0.01;
    // Pixels panned per notch of a wheel that reports only angles (120 eighths of a degree).
    static constexpr double pixelsPerWheelNotch = 40;

    // Into 1...4; a value that is not a number counts as 1.
    static double clampedScale(double scale);
    static bool isZoomed(double scale) { return clampedScale(scale) > zoomedThreshold; }
    // Images and files that are not playable media zoom; text, links and unknown clips do not.
    static bool supportsZoom(ClipboardItem::Kind kind, bool isPlayableMedia);
    // The same, deciding playable media from the file's name (audio and video types).
    static bool supportsZoom(const ClipboardItem& item);
    // The aspect fit of the image in the viewport (small images are scaled up); empty when
    // either size is empty.
    static QSizeF fittedImageSize(const QSizeF& imageSize, const QSizeF& viewportSize);
    // Half the overflow of the scaled image beyond the viewport, per axis, never negative.
    static QSizeF maxPanOffset(double scale, const QSizeF& fittedImageSize, const QSizeF& viewportSize);
    // Each axis of the offset limited to the pan range; the scale is taken as given.
    static QPointF clampedOffset(const QPointF& offset, double scale, const QSizeF& imageSize, const QSizeF& viewportSize);
    // The pan a wheel event asks for: its pixel delta when it has one (touchpads), otherwise its
    // angle delta at pixelsPerWheelNotch a notch. The deltas already carry the desktop's
    // natural-scrolling choice (`inverted` only reports it), so they are used as they come. None
    // when both axes move minimumWheelDelta or less.
    static std::optional<QPointF> wheelPan(const QPointF& pixelDelta, const QPointF& angleDelta);
    // A wheel event as the scroll monitor reports it: (dx, dy) with dy growing as the content
    // moves up, so that the pan is (dx, -dy). The angle delta counts pixelsPerWheelNotch points a
    // notch (120 eighths of a degree); the pixel delta is used instead only where the platform
    // reports it reliably (not on X11, where Qt documents it as unreliable). The deltas already
    // follow the desktop's natural-scrolling choice (QWheelEvent::inverted() reports it), so they
    // are taken as they come. None when both axes move minimumWheelDelta or less, or a delta is
    // not a number.
    static std::optional<QSizeF> scrollDelta(const QPointF& pixelDelta, const QPointF& angleDelta, bool pixelDeltaIsReliable);
};
