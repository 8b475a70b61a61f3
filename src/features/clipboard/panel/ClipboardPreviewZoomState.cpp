/*
 * Holds the zoom and pan of a previewed image and turns pinch, drag, double tap and wheel input
 * into new values. Scale and offset are each kept twice: the current value, and a base from which
 * a running gesture is measured. Gesture handlers compute a full new state, limit it through the
 * zoom policy and hand it to set(), which stores it and emits zoomChanged. A forced scale, when
 * set, is written through the same path and turns wheel panning off.
 */
#include "ClipboardPreviewZoomState.h"

#include "features/clipboard/store/ClipboardPreviewZoomPolicy.h"

#include "utilities/PropertyAssign.h"
#include <cmath>

using Z = ClipboardPreviewZoomPolicy;

ClipboardPreviewZoomState::ClipboardPreviewZoomState(QObject* parent)
    : QObject(parent)
{
}

void ClipboardPreviewZoomState::setAllowsZoom(bool value)
{
    if (m_allowsZoom == value)
        return;
    m_allowsZoom = value;
    emit allowsZoomChanged();
    // takesWheel() and toolTipText() read this flag, so the zoom notification goes out although
    // scale and offset are unchanged.
    emit zoomChanged();
}

void ClipboardPreviewZoomState::setForcedZoomScale(double value)
{
    // Zero means no forced scale. This must come before the comparison, since NaN never equals
    // itself and would count as a change on every call.
    if (!std::isfinite(value) || value < 0)
        value = 0;
    if (m_forcedZoomScale == value)
        return;
    m_forcedZoomScale = value;
    emit forcedZoomScaleChanged();
    // A cleared forced scale leaves what the last one wrote.
    if (hasForcedZoomScale())
        applyForcedZoom(value);
    else
        emit zoomChanged();
}

void ClipboardPreviewZoomState::setReduceMotion(bool value)
{
    assignProperty(this, m_reduceMotion, value, &ClipboardPreviewZoomState::reduceMotionChanged);
}

void ClipboardPreviewZoomState::setImageSize(const QSizeF& size)
{
    if (m_imageSize == size)
        return;
    m_imageSize = size;
    emit imageSizeChanged();
    clampCurrentOffset();
    // The fitted size depends on the image size, and set() stays silent when the offset needed no
    // correction, so the signal is sent here as well.
    emit zoomChanged();
}

void ClipboardPreviewZoomState::setViewportSize(const QSizeF& size)
{
    if (m_viewportSize == size)
        return;
    m_viewportSize = size;
    emit viewportSizeChanged();
    clampCurrentOffset();
    emit zoomChanged();
}

void ClipboardPreviewZoomState::setItemKey(const QString& key)
{
    if (m_itemKey == key)
        return;
    m_itemKey = key;
    emit itemKeyChanged();
    // A new item starts unzoomed and without animation, so the previous item's pan doesn't carry
    // over. A forced scale outlives the change of item and is written again afterwards.
    resetZoom(false);
    if (hasForcedZoomScale())
        applyForcedZoom(m_forcedZoomScale);
}

double ClipboardPreviewZoomState::displayScale() const { return Z::clampedScale(effectiveScale()); }

QSizeF ClipboardPreviewZoomState::fittedSize() const { return Z::fittedImageSize(m_imageSize, m_viewportSize); }

bool ClipboardPreviewZoomState::isZoomed() const { return Z::isZoomed(effectiveScale()); }

bool ClipboardPreviewZoomState::takesWheel() const
{
    return m_allowsZoom && !hasForcedZoomScale() && !m_imageSize.isEmpty() && Z::isZoomed(m_zoomScale);
}

QString ClipboardPreviewZoomState::toolTipText() const
{
    return m_allowsZoom ? QStringLiteral("Pinch to zoom \u00B7 scroll to pan") : QString();
}

QPointF ClipboardPreviewZoomState::clamped(const QPointF& offset) const
{
    return Z::clampedOffset(offset, displayScale(), m_imageSize, m_viewportSize);
}

// Stores the whole zoom state at once, so listeners never see a new scale with an old offset. The
// animation name is part of the state: the same zoom with a different name still notifies.
void ClipboardPreviewZoomState::set(double scale, double baseScale, const QPointF& offset, const QPointF& baseOffset, const QString& animation)
{
    // Replaced before the comparison, because the stored name is the one after reduced motion was
    // applied.
    const QString motion = m_reduceMotion ? QStringLiteral("none") : animation;
    if (m_zoomScale == scale && m_zoomBaseScale == baseScale && m_offset == offset && m_baseOffset == baseOffset && m_animation == motion)
        return;
    m_zoomScale = scale;
    m_zoomBaseScale = baseScale;
    m_offset = offset;
    m_baseOffset = baseOffset;
    m_animation = motion;
    emit zoomChanged();
}

void ClipboardPreviewZoomState::resetZoom(bool animated)
{
    set(1, 1, QPointF(), QPointF(), animated ? QStringLiteral("reset") : QStringLiteral("none"));
}

void ClipboardPreviewZoomState::toggleDoubleTapZoom()
{
    if (!isInteractive())
        return;
    if (Z::clampedScale(effectiveScale()) > Z::doubleClickToggleThreshold) {
        resetZoom(true);
        return;
    }
    // Centred on the image's centre, not on the click.
    set(Z::doubleClickZoomScale, Z::doubleClickZoomScale, QPointF(), QPointF(), QStringLiteral("zoomIn"));
}

void ClipboardPreviewZoomState::pinchChanged(double magnification)
{
    if (!isInteractive())
        return;
    // The magnification counts from the start of the pinch, so it multiplies the base, which stays
    // fixed until pinchEnded(). With a base of 2, events of 1.5 and then 1.6 give 3 and then 3.2
    // before clamping, not 4.8.
    const double scale = Z::clampedScale(magnification * m_zoomBaseScale);
    // The new scale is passed in directly because it is not stored until set() runs. The result
    // also becomes the base offset, so a later drag starts from where the pinch left the image.
    const QPointF offset = Z::clampedOffset(m_offset, scale, m_imageSize, m_viewportSize);
    set(scale, m_zoomBaseScale, offset, offset, QStringLiteral("none"));
}

void ClipboardPreviewZoomState::pinchEnded()
{
    if (!isInteractive())
        return;
    const double scale = Z::clampedScale(m_zoomScale);
    // A pinch that ends at or below the threshold snaps back to exactly 1, centred, instead of
    // leaving a barely visible zoom.
    if (scale <= Z::zoomedThreshold) {
        resetZoom(true);
        return;
    }
    // Here the scale reached becomes the base, so the next pinch multiplies from it.
    const QPointF offset = Z::clampedOffset(m_offset, scale, m_imageSize, m_viewportSize);
    set(m_zoomScale, scale, offset, offset, QStringLiteral("none"));
}

void ClipboardPreviewZoomState::dragChanged(const QPointF& translation)
{
    // The translation is the total since the drag began, so it is added to the base offset, which
    // stays put meanwhile. From a base of 10, translations of 5 and then 8 give 15 and then 18
    // before clamping.
    if (!isInteractive() || !Z::isZoomed(m_zoomScale))
        return;
    set(m_zoomScale, m_zoomBaseScale, clamped(m_baseOffset + translation), m_baseOffset, QStringLiteral("none"));
}

// Makes the offset reached the base for the next drag; without this the next drag would jump back
// to where this one started.
void ClipboardPreviewZoomState::dragEnded()
{
    if (!isInteractive())
        return;
    set(m_zoomScale, m_zoomBaseScale, m_offset, m_offset, QStringLiteral("none"));
}

bool ClipboardPreviewZoomState::applyScrollPan(const QPointF& delta)
{
    if (!takesWheel())
        return false;
    // Unlike a drag's translation, the delta is a single step, so it is added to the current
    // offset and the base follows.
    const QPointF offset = clamped(m_offset + delta);
    set(m_zoomScale, m_zoomBaseScale, offset, offset, QStringLiteral("none"));
    // Also true when the image is already at its edge and the clamp left it in place.
    return true;
}

bool ClipboardPreviewZoomState::applyWheel(const QPointF& pixelDelta, const QPointF& angleDelta)
{
    if (!takesWheel())
        return false;
    const std::optional<QPointF> pan = Z::wheelPan(pixelDelta, angleDelta);
    // When the policy finds no pan in the deltas, the result is false, as for an event that was
    // not taken.
    return pan && applyScrollPan(*pan);
}

void ClipboardPreviewZoomState::applyForcedZoom(double scale)
{
    const double s = Z::clampedScale(scale);
    // At or below the threshold the image is centred but keeps the forced scale itself, where a
    // finished pinch would go back to 1.
    if (s <= Z::zoomedThreshold) {
        set(s, s, QPointF(), QPointF(), QStringLiteral("none"));
        return;
    }
    const QPointF offset = Z::clampedOffset(m_offset, s, m_imageSize, m_viewportSize);
    set(s, s, offset, offset, QStringLiteral("none"));
}

// Called after the image or viewport size changed, when the old offset may lie outside the new
// limits. The base offset is corrected too, so the next drag doesn't start from an outdated
// position.
void ClipboardPreviewZoomState::clampCurrentOffset()
{
    const QPointF offset = clamped(m_offset);
    set(m_zoomScale, m_zoomBaseScale, offset, offset, QStringLiteral("none"));
}
