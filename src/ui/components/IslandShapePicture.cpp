/*
 * Paints a rounded outline, solid or as a ring, into an image at device resolution. Setters
 * invalidate the picture when a value changes, and connected gradients do so when they are edited.
 * pictureFor() then combines outline() with the brushes from brushOf(), returning a null image
 * when there is nothing to paint. outline() also answers contains(), so hit testing follows the
 * painted shape.
 */
#include "IslandShapePicture.h"

#include "ContinuousCornerPath.h"

#include <QPainter>
#include <QRadialGradient>
#include <QtMath>
#include <algorithm>
#include <atomic>
#include <cmath>

namespace {
std::atomic<int> paintedCount{0};

// qFuzzyCompare is relative and hardly matches anything against 0; adding 1 makes 0 and 1e-13
// count as equal.
bool same(double a, double b) { return qFuzzyCompare(a + 1, b + 1); }

// The brush a Shape's fill takes from `gradient`, in the outline's coordinates.
QBrush brushOf(const QQuickShapeGradient* gradient)
{
    // QGradient's subclasses add no data of their own, so assigning one to the base keeps its type
    // and coordinates.
    QGradient painted;
    if (const auto* linear = qobject_cast<const QQuickShapeLinearGradient*>(gradient)) {
        painted = QLinearGradient(linear->x1(), linear->y1(), linear->x2(), linear->y2());
    } else if (const auto* radial = qobject_cast<const QQuickShapeRadialGradient*>(gradient)) {
        painted = QRadialGradient(radial->centerX(), radial->centerY(), radial->centerRadius(), radial->focalX(),
                                  radial->focalY(), radial->focalRadius());
    } else if (const auto* conical = qobject_cast<const QQuickShapeConicalGradient*>(gradient)) {
        painted = QConicalGradient(conical->centerX(), conical->centerY(), conical->angle());
    } else {
        // Reached for a null gradient too, since qobject_cast passes null through.
        return Qt::NoBrush;
    }
    painted.setStops(gradient->gradientStops());
    painted.setSpread(QGradient::Spread(gradient->spread()));
    return QBrush(painted);
}
} // namespace

IslandShapePicture::IslandShapePicture(QQuickItem* parent)
    : IslandPictureItem(parent)
{
}

int IslandShapePicture::picturesPainted() { return paintedCount.load(); }

void IslandShapePicture::setOutlineValue(double& field, double value)
{
    if (same(field, value))
        return;
    field = value;
    invalidatePicture();
    emit outlineChanged();
}

void IslandShapePicture::setTopRadius(double radius) { setOutlineValue(m_topRadius, radius); }

void IslandShapePicture::setBottomRadius(double radius) { setOutlineValue(m_bottomRadius, radius); }

void IslandShapePicture::setInset(double inset) { setOutlineValue(m_inset, inset); }

void IslandShapePicture::setRingWidth(double width) { setOutlineValue(m_ringWidth, width); }

void IslandShapePicture::setFillColor(const QColor& color)
{
    if (m_fillColor == color)
        return;
    m_fillColor = color;
    invalidatePicture();
    emit fillChanged();
}

void IslandShapePicture::setFillGradient(QQuickShapeGradient* gradient) { setGradient(m_fillGradient, gradient); }

void IslandShapePicture::setOverlayGradient(QQuickShapeGradient* gradient) { setGradient(m_overlayGradient, gradient); }

void IslandShapePicture::setGradient(QPointer<QQuickShapeGradient>& slot, QQuickShapeGradient* gradient)
{
    if (slot == gradient)
        return;
    // `slot` refers to one of the two members, so it must be reassigned before the check below can
    // tell whether the previous gradient is still in use.
    QQuickShapeGradient* previous = slot;
    slot = gradient;
    // A gradient held by both slots stays connected while either holds it.
    if (previous && previous != m_fillGradient && previous != m_overlayGradient)
        disconnect(previous, nullptr, this, nullptr);
    // When both slots hold the same gradient, the unique connections keep one edit from
    // invalidating twice.
    if (gradient) {
        // A moved stop, colour, end point or spread is a new picture.
        connect(gradient, &QQuickGradient::updated, this, &IslandShapePicture::invalidatePicture, Qt::UniqueConnection);
        connect(gradient, &QQuickShapeGradient::spreadChanged, this, &IslandShapePicture::invalidatePicture,
                Qt::UniqueConnection);
    }
    invalidatePicture();
    emit fillChanged();
}

QPainterPath IslandShapePicture::outline(const QSizeF& size) const
{
    // A 100 × 40 item with inset 2 gives 96 × 36, and a corner radius of 12 shrinks to 10. A ring
    // of 3 then cuts out 90 × 30 with radius 7.
    const double w = size.width() - 2 * m_inset;
    const double h = size.height() - 2 * m_inset;
    if (!(w > 0) || !(h > 0))
        return {};
    const double top = std::max(0.0, m_topRadius - m_inset);
    const double bottom = std::max(0.0, m_bottomRadius - m_inset);
    QPainterPath path = ContinuousCornerPath::path(QRectF(0, 0, w, h), top, bottom);
    const double band = m_ringWidth;
    // A band too wide to leave a hole is skipped and the whole outline is filled: with h = 36,
    // that starts at a ring width of 18.
    if (band > 0 && w > 2 * band && h > 2 * band) {
        // The band inside the edge: the outline and the outline shrunk by the band, odd-even.
        path.addPath(ContinuousCornerPath::path(QRectF(band, band, w - 2 * band, h - 2 * band), std::max(0.0, top - band),
                                                std::max(0.0, bottom - band)));
    }
    path.setFillRule(Qt::OddEvenFill);
    return path.translated(m_inset, m_inset);
}

QRectF IslandShapePicture::pictureRect(const QSize& pixels, double devicePixelRatio) const
{
    // A width of 100.4 at ratio 1.5 is painted on 151 pixels and shown about 100.67 points wide,
    // slightly past the item.
    return QRectF(0, 0, pixels.width() / devicePixelRatio, pixels.height() / devicePixelRatio);
}

// The hole of a ring counts as outside.
bool IslandShapePicture::contains(const QPointF& point) const { return outline(size()).contains(point); }

QImage IslandShapePicture::pictureFor(const QSizeF& size, double devicePixelRatio) const
{
    QBrush fill;
    // A gradient wins over the colour. If the gradient is destroyed, its QPointer reads null and
    // the next painting uses the colour.
    if (m_fillGradient)
        fill = brushOf(m_fillGradient);
    else if (m_fillColor.alpha() > 0)
        fill = QBrush(m_fillColor);
    const QBrush overlay = m_overlayGradient ? brushOf(m_overlayGradient) : QBrush();
    const QPainterPath path = outline(size);
    // Infinite or NaN sizes must stop here, before the conversion to int, which is undefined for
    // them.
    if (path.isEmpty() || (fill.style() == Qt::NoBrush && overlay.style() == Qt::NoBrush)
        || !std::isfinite(size.width() * devicePixelRatio) || !std::isfinite(size.height() * devicePixelRatio))
        return {};
    // The small subtraction absorbs rounding noise: 100.0000001 stays 100 pixels instead of
    // becoming 101.
    const QSize pixels(int(std::ceil(size.width() * devicePixelRatio - 1e-6)), int(std::ceil(size.height() * devicePixelRatio - 1e-6)));
    if (pixels.isEmpty())
        return {};
    QImage picture(pixels, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(devicePixelRatio, devicePixelRatio);
    painter.setPen(Qt::NoPen);
    // A gradient's coordinates are the outline's own, which starts at the inset (as a Shape
    // moved by the inset would place it).
    painter.translate(m_inset, m_inset);
    // This shift cancels the painter's, so the shape lands where outline() put it and only the
    // brush origin moves.
    const QPainterPath local = path.translated(-m_inset, -m_inset);
    // The order matters: the overlay goes on top of the fill.
    for (const QBrush& brush : {fill, overlay}) {
        if (brush.style() == Qt::NoBrush)
            continue;
        painter.setBrush(brush);
        painter.drawPath(local);
    }
    painter.end();
    ++paintedCount;
    return picture;
}
