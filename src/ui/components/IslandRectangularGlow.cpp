/*
 * Paints a glow into an image and reuses it through one process-wide cache. Setters store into
 * m_look and invalidate the picture, after which the base class asks pictureFor(), which turns
 * away invisible looks and passes the rest to picture(). That function cleans its inputs, looks up
 * the key and, on a miss, paints and stores the image. Painting and placement both use margin(),
 * so the image and the rectangle it fills grow by the same amount.
 */
#include "IslandRectangularGlow.h"

#include "IslandSoftGlow.h"

#include <QDataStream>
#include <algorithm>
#include <atomic>
#include <cmath>

namespace {
// Beyond this a glow is no longer a glow; bounds the picture for nonsense values.
constexpr double maximumGlowRadius = 200;

// Pictures kept for every window.
IslandPictureCache& cache()
{
    // Costs are counted in KiB, so this holds up to 4 MiB.
    static IslandPictureCache pictures(4 * 1024);
    return pictures;
}

// Atomic because windows may paint on different render threads.
std::atomic<int> paintedCount{0};

double finiteOr(double value, double fallback) { return std::isfinite(value) ? value : fallback; }

QByteArray cacheKey(const IslandRectangularGlow::Look& look, const QSizeF& size, const QSize& pixels, double ratio)
{
    QByteArray key;
    QDataStream out(&key, QIODevice::WriteOnly);
    // Every input that affects the pixels must be written here. A new Look field left out would
    // let different looks share one cached picture.
    out << size << pixels << ratio << look.glowRadius << look.spread << look.cornerRadius << quint64(look.color.rgba64());
    return key;
}
} // namespace

IslandRectangularGlow::IslandRectangularGlow(QQuickItem* parent)
    : IslandPictureItem(parent)
{
}

bool IslandRectangularGlow::setLookValue(double& field, double value)
{
    // The result tells the caller whether to emit its own signal.
    if (field == value)
        return false;
    field = value;
    invalidatePicture();
    return true;
}

void IslandRectangularGlow::setGlowRadius(double radius)
{
    if (setLookValue(m_look.glowRadius, radius))
        emit glowRadiusChanged();
}

void IslandRectangularGlow::setSpread(double spread)
{
    if (setLookValue(m_look.spread, spread))
        emit spreadChanged();
}

void IslandRectangularGlow::setCornerRadius(double radius)
{
    if (setLookValue(m_look.cornerRadius, radius))
        emit cornerRadiusChanged();
}

void IslandRectangularGlow::setColor(const QColor& color)
{
    if (m_look.color == color)
        return;
    m_look.color = color;
    invalidatePicture();
    emit colorChanged();
}

double IslandRectangularGlow::margin(const Look& look) { return std::clamp(finiteOr(look.glowRadius, 0), 0.0, maximumGlowRadius); }

QImage IslandRectangularGlow::picture(const Look& look, const QSizeF& size, double devicePixelRatio)
{
    const double ratio = std::clamp(finiteOr(devicePixelRatio, 1), 0.25, 8.0);
    const double glow = margin(look);
    const double width = std::max(0.0, finiteOr(size.width(), 0));
    const double height = std::max(0.0, finiteOr(size.height(), 0));
    // Width 100 with a glow of 10 at ratio 1.5 gives 120 × 1.5 = 180 pixels; a fraction rounds up
    // so the edge isn't lost.
    const QSize pixels(int(std::ceil((width + 2 * glow) * ratio)), int(std::ceil((height + 2 * glow) * ratio)));
    if (pixels.isEmpty())
        return {};
    const QByteArray key = cacheKey(look, QSizeF(width, height), pixels, ratio);
    if (QImage found = cache().find(key); !found.isNull())
        return found;
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // An outer radius of 12 with a glow of 8 leaves 4 for the rectangle itself; a glow wider than
    // the radius leaves square corners.
    const double radius = std::max(0.0, finiteOr(look.cornerRadius, 0) - glow);
    if (glow > 0)
        IslandSoftGlow::paint(image, QRectF(glow, glow, width, height), radius, glow, look.color, ratio, finiteOr(look.spread, 0));
    ++paintedCount;
    cache().insert(key, image);
    return image;
}

int IslandRectangularGlow::picturesPainted() { return paintedCount.load(); }

QImage IslandRectangularGlow::pictureFor(const QSizeF& size, double devicePixelRatio) const
{
    // A null image makes the base class drop its node, and the cache isn't touched.
    if (!(margin(m_look) > 0) || !(m_look.color.alphaF() > 0))
        return {};
    return picture(m_look, size, devicePixelRatio);
}

double IslandRectangularGlow::pictureMargin() const { return margin(m_look); }
