/*
 * Blends a rounded-rectangle glow into an image pixel by pixel: a pixel's centre is converted to
 * points, its distance outside the outline is measured, and that distance decides how strongly the
 * colour covers what is already there.
 */
#include "IslandSoftGlow.h"

#include <algorithm>
#include <cmath>

namespace {
double smoothstep(double edge0, double edge1, double x)
{
    // With a spread of 1 both edges are equal and the division below would be 0 / 0, so a hard
    // step replaces the ramp.
    if (!(edge1 > edge0))
        return x < edge0 ? 0.0 : 1.0;
    const double t = std::clamp((x - edge0) / (edge1 - edge0), 0.0, 1.0);
    return t * t * (3 - 2 * t);
}

int channel(double value) { return int(std::lround(std::clamp(value, 0.0, 1.0) * 255)); }
} // namespace

void IslandSoftGlow::paint(QImage& image, const QRectF& rect, double radius, double glowRadius, const QColor& color, double ratio, double spread)
{
    const double alpha = color.alphaF();
    // The negated comparisons also turn away NaN, which a plain `<= 0` test would let through.
    if (!(alpha > 0) || !(glowRadius > 0) || !(ratio > 0) || image.isNull())
        return;
    if (image.format() != QImage::Format_ARGB32_Premultiplied)
        image.convertTo(QImage::Format_ARGB32_Premultiplied);
    const double fullUntil = std::clamp(std::isfinite(spread) ? spread : 0.0, 0.0, 1.0);
    const QPointF centre = rect.center();
    const double halfW = std::max(0.0, rect.width() / 2);
    const double halfH = std::max(0.0, rect.height() / 2);
    const double r = std::clamp(std::isfinite(radius) ? radius : 0.0, 0.0, std::min(halfW, halfH));
    const double red = color.redF();
    const double green = color.greenF();
    const double blue = color.blueF();
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        const double py = (y + 0.5) / ratio;
        const double qy = std::abs(py - centre.y()) - (halfH - r);
        for (int x = 0; x < image.width(); ++x) {
            const double px = (x + 0.5) / ratio;
            const double qx = std::abs(px - centre.x()) - (halfW - r);
            // Signed distance to the outline, negative inside. With half sizes 50 × 20 and r 10, a
            // point 60 right of the centre has qx 20 and qy -10, so it lies 20 + 0 - 10 = 10
            // points outside.
            const double outside = std::hypot(std::max(qx, 0.0), std::max(qy, 0.0)) + std::min(std::max(qx, qy), 0.0) - r;
            const double t = std::max(0.0, outside) / glowRadius;
            const double strength = alpha * (1 - smoothstep(fullUntil, 1, t));
            if (strength <= 0)
                continue;
            // Source over what the picture already holds.
            const QRgb below = line[x];
            const double keep = 1 - strength;
            // The colour is multiplied by strength because the stored pixels are premultiplied.
            line[x] = qRgba(channel(red * strength + qRed(below) / 255.0 * keep), channel(green * strength + qGreen(below) / 255.0 * keep),
                            channel(blue * strength + qBlue(below) / 255.0 * keep), channel(strength + qAlpha(below) / 255.0 * keep));
        }
    }
}
