#pragma once

#include <QImage>
#include <QSizeF>

// The blurred cover behind a playing card, baked once on the CPU: the cover aspect-filled into
// the surface, zoomed and shifted for the surface's kind, blurred, and faded towards the bottom by
// a gradient mask. It is baked at a quarter of the drawn size (the blur hides the difference) and
// shown scaled, so a frame never blurs anything. Corners outside `cornerRadius` are cut out.
namespace AmbientCinemaArtTexture {

enum class Surface { Strip,
                     Duo,
                     Hero };

struct Look {
    double zoom = 1;       // the cover's scale beyond aspect-fill
    double shiftY = 0;     // fraction of the surface's height the cover moves up
    double blurPoints = 0; // the blur's radius, in points
    double maskTop = 1;    // the mask's opacity at the top and at the bottom
    double maskBottom = 0;
    bool operator==(const Look&) const = default;
};

Look look(Surface surface);
// Sizes are rounded up to this many points, so a card that grows by a point keeps its texture.
inline constexpr double sizeStepPoints = 8;
// The texture is baked at this fraction of the drawn pixel size.
inline constexpr double bakeScale = 0.25;

// The baked texture of `cover` for a surface of `size` points at `devicePixelRatio`; a null image
// for a null cover or an empty or non-finite size. The image's size is the rounded size times the
// ratio times `bakeScale` (at least 1 × 1, at most 512 on a side).
QImage bake(const QImage& cover, QSizeF size, double devicePixelRatio, Surface surface, double cornerRadius = 0);
// The same through a small cache keyed by the cover (its cache key), the rounded size, the ratio
// and the surface, so a rebuild, a tick or a crossfade never bakes again. Any thread (the
// scene graph's render thread asks it).
QImage cached(const QImage& cover, QSizeF size, double devicePixelRatio, Surface surface, double cornerRadius = 0);
int bakeCount();
// A blur of `radius` pixels on a premultiplied image: three box passes each way.
void blur(QImage& image, int radius);

} // namespace AmbientCinemaArtTexture
