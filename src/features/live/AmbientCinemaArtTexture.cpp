/*
 * Turns a cover into a small, blurred, faded picture and keeps the latest few. `cached` looks for
 * a match under a mutex and on a miss calls `bake`, which draws the cover enlarged and shifted,
 * softens it with `blur`, then multiplies its alpha by a gradient and the rounded outline. Both
 * round the size through `roundedPoints`, so a cache key and the pixels baked for it agree.
 */
#include "AmbientCinemaArtTexture.h"

#include <QLinearGradient>
#include <QList>
#include <QMutex>
#include <QPainter>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <vector>

namespace AmbientCinemaArtTexture {

namespace {

constexpr int maximumEdge = 512;
constexpr int cacheEntries = 6;
std::atomic<int> bakes{0};

struct CacheEntry {
    qint64 coverKey = 0;
    QSize roundedPoints;
    double devicePixelRatio = 1;
    Surface surface = Surface::Strip;
    double cornerRadius = 0;
    QImage image;
};

// A width of 121 points becomes ceil(121 / 8) * 8 = 128, while 128 stays 128.
QSize roundedPoints(QSizeF size)
{
    const auto up = [](double v) { return int(std::ceil(v / sizeStepPoints) * sizeStepPoints); };
    return QSize(up(size.width()), up(size.height()));
}

// The upper limits keep the later conversions to int in range: 1e5 points at a ratio of 16 would
// come to 400,000 pixels at `bakeScale`, before the clamp in `bake`.
bool usable(QSizeF size, double dpr)
{
    return std::isfinite(size.width()) && std::isfinite(size.height()) && size.width() > 0 && size.height() > 0
           && std::isfinite(dpr) && dpr > 0 && size.width() < 1e5 && size.height() < 1e5 && dpr < 16;
}

// One horizontal box pass of `radius` over every row (premultiplied ARGB, 4 channels).
void boxRows(QImage& image, int radius)
{
    const int w = image.width();
    const int h = image.height();
    const int window = 2 * radius + 1;
    // The pass writes its results into the row it reads, so it needs this untouched copy: the
    // window still has to subtract original pixels that were already overwritten.
    std::vector<quint32> row(size_t(w), 0);
    for (int y = 0; y < h; ++y) {
        auto* line = reinterpret_cast<quint32*>(image.scanLine(y));
        std::copy(line, line + w, row.begin());
        int sum[4] = {0, 0, 0, 0};
        // Positions past either end repeat the edge pixel, so the borders don't darken and the
        // divisor is the same everywhere.
        const auto at = [&](int x) { return row[size_t(std::clamp(x, 0, w - 1))]; };
        for (int x = -radius; x <= radius; ++x) {
            const quint32 p = at(x);
            for (int c = 0; c < 4; ++c)
                sum[c] += int((p >> (8 * c)) & 0xff);
        }
        for (int x = 0; x < w; ++x) {
            quint32 out = 0;
            // All four channels are divided by the same window and rounded down, so no colour
            // exceeds its alpha and the pixel stays validly premultiplied.
            for (int c = 0; c < 4; ++c)
                out |= quint32(sum[c] / window) << (8 * c);
            line[x] = out;
            // Slides the window instead of summing it again, so the cost doesn't grow with the
            // radius. With radius 2 at x = 5 the window holds pixels 3 to 7: pixel 3 leaves and
            // pixel 8 enters.
            const quint32 leaving = at(x - radius);
            const quint32 entering = at(x + radius + 1);
            for (int c = 0; c < 4; ++c)
                sum[c] += int((entering >> (8 * c)) & 0xff) - int((leaving >> (8 * c)) & 0xff);
        }
    }
}

// Swaps x and y, so `boxRows` can blur columns as rows; a second call restores the orientation.
QImage transposed(const QImage& image)
{
    return image.transformed(QTransform(0, 1, 1, 0, 0, 0));
}

}

Look look(Surface surface)
{
    // The zoom has to overhang the surface by more than the shift, or the bottom edge would be
    // bared. Strip's 1.35 leaves at least 0.175 of the height below and moves up 0.10.
    switch (surface) {
    case Surface::Strip:
        return Look{1.35, 0.10, 22, 0.85, 0.35};
    case Surface::Duo:
        return Look{1.25, 0.06, 26, 0.9, 0.3};
    case Surface::Hero:
        return Look{1.15, 0.04, 30, 1.0, 0.25};
    }
    return {};
}

void blur(QImage& image, int radius)
{
    if (radius <= 0 || image.isNull())
        return;
    if (image.format() != QImage::Format_ARGB32_Premultiplied)
        image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // Repeated box passes come close to a Gaussian; a single one would leave visible blocky edges.
    for (int pass = 0; pass < 3; ++pass)
        boxRows(image, radius);
    QImage columns = transposed(image);
    for (int pass = 0; pass < 3; ++pass)
        boxRows(columns, radius);
    const double dpr = image.devicePixelRatio();
    image = transposed(columns);
    image.setDevicePixelRatio(dpr);
}

QImage bake(const QImage& cover, QSizeF size, double devicePixelRatio, Surface surface, double cornerRadius)
{
    if (cover.isNull() || !usable(size, devicePixelRatio))
        return {};
    const QSize points = roundedPoints(size);
    // 121 points at ratio 2 are rounded to 128 and give 128 * 2 * 0.25 = 64 pixels. Each side is
    // clamped on its own.
    const int w = std::clamp(int(std::lround(points.width() * devicePixelRatio * bakeScale)), 1, maximumEdge);
    const int h = std::clamp(int(std::lround(points.height() * devicePixelRatio * bakeScale)), 1, maximumEdge);
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return {};
    image.fill(Qt::transparent);
    ++bakes;
    const Look l = look(surface);
    {
        // This painter's scope ends before `blur`, which rewrites and replaces the image.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // Aspect-fill, then the zoom about the centre, then the shift up.
        const double fill = std::max(double(w) / cover.width(), double(h) / cover.height()) * l.zoom;
        const QSizeF drawn(cover.width() * fill, cover.height() * fill);
        const QRectF target((w - drawn.width()) / 2, (h - drawn.height()) / 2 - l.shiftY * h, drawn.width(), drawn.height());
        painter.drawImage(target, cover);
    }
    blur(image, std::max(1, int(std::lround(l.blurPoints * devicePixelRatio * bakeScale / 2))));
    {
        QPainter painter(&image);
        // Keeps what is painted, multiplied by the new alpha, so the black of the mask never
        // shows. It comes after the blur, which would otherwise smear the cut corners.
        painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        QLinearGradient mask(0, 0, 0, h);
        mask.setColorAt(0, QColor::fromRgbF(0, 0, 0, float(l.maskTop)));
        mask.setColorAt(1, QColor::fromRgbF(0, 0, 0, float(l.maskBottom)));
        painter.fillRect(image.rect(), mask);
        if (std::isfinite(cornerRadius) && cornerRadius > 0) {
            // The card's rounded outline, scaled like the texture.
            QImage outline(image.size(), QImage::Format_ARGB32_Premultiplied);
            outline.fill(Qt::transparent);
            QPainter shape(&outline);
            shape.setRenderHint(QPainter::Antialiasing);
            shape.setPen(Qt::NoPen);
            shape.setBrush(Qt::black);
            // One radius per axis, because the clamp can scale the sides differently. A radius of
            // 12 on 128 points baked to 64 pixels gives 6.
            const double rx = cornerRadius * w / points.width();
            const double ry = cornerRadius * h / points.height();
            shape.drawRoundedRect(QRectF(0, 0, w, h), rx, ry);
            shape.end();
            // Still multiplies alpha. Drawing a full-size image reaches the pixels outside the
            // outline as well and clears them.
            painter.drawImage(0, 0, outline);
        }
    }
    return image;
}

QImage cached(const QImage& cover, QSizeF size, double devicePixelRatio, Surface surface, double cornerRadius)
{
    static QMutex mutex;
    static QList<CacheEntry> entries; // most recent last
    if (cover.isNull() || !usable(size, devicePixelRatio))
        return {};
    const QSize points = roundedPoints(size);
    // Held through the bake too, so threads asking for the same texture at once paint it a single
    // time and the later ones wait.
    QMutexLocker lock(&mutex);
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const CacheEntry& e = entries.at(i);
        if (e.coverKey == cover.cacheKey() && e.roundedPoints == points && e.devicePixelRatio == devicePixelRatio && e.surface == surface
            && e.cornerRadius == cornerRadius) {
            entries.move(i, entries.size() - 1);
            return entries.last().image;
        }
    }
    CacheEntry entry{cover.cacheKey(), points, devicePixelRatio, surface, cornerRadius, bake(cover, size, devicePixelRatio, surface, cornerRadius)};
    entries.append(entry);
    while (entries.size() > cacheEntries)
        entries.removeFirst();
    return entry.image;
}

int bakeCount()
{
    return bakes.load();
}

} // namespace AmbientCinemaArtTexture
