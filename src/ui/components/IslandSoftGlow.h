#pragma once

#include <QColor>
#include <QImage>
#include <QRectF>

// A soft glow around a rounded rectangle, painted once into a picture: full strength inside the
// rectangle, fading to nothing `glowRadius` outside it. The first `spread` of the way (0 to 1)
// stays at full strength; the rest falls off smoothly. Painted straight into premultiplied pixels,
// so it looks the same under every scene graph backend and costs one textured quad to draw.
namespace IslandSoftGlow {
// Paints the glow of `rect` (points, in the picture's coordinates; corners of `radius`) into
// `image`, whose pixels are `ratio` to a point, over what it already holds.
void paint(QImage& image, const QRectF& rect, double radius, double glowRadius, const QColor& color, double ratio, double spread);
} // namespace IslandSoftGlow
