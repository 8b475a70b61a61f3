/*
 * Paints the light around a playing cover into images and works out when it must next be redrawn.
 * `cached` answers from a small list or calls `bake`, which takes its layers from
 * `ArtworkPlaybackGlowValues::strokes`. The margin is measured at pulse 1 whatever pulse is
 * painted, so the trough and crest images have the same size and can be laid over each other. The
 * two timing methods look ahead along the pulse for the moment when `crestWeight` changes.
 */
#include "ArtworkPlaybackGlowTexture.h"

#include "ArtworkPlaybackGlowValues.h"

#include <QList>
#include <QMutex>
#include <QPainter>
#include <QPen>
#include <algorithm>
#include <atomic>
#include <cmath>

namespace {

// The largest cover a glow is painted for, in device pixels per edge (the hero's cover at a high
// pixel ratio stays far below it).
constexpr double maximumEdgePixels = 2048;
constexpr int cacheEntries = 8;

std::atomic<int> bakes{0};

QColor strokeColour(ArtworkPlaybackGlowValues::Colour colour, const ArtworkPlaybackGlowTexture::Key& key)
{
    switch (colour) {
    case ArtworkPlaybackGlowValues::Colour::Accent:
        return QColor::fromRgba(key.accent);
    case ArtworkPlaybackGlowValues::Colour::Glow:
        return QColor::fromRgba(key.glow);
    case ArtworkPlaybackGlowValues::Colour::White:
        break;
    }
    return QColor(Qt::white);
}

}

// A stroke reaches half its width beyond its line, less its inset. In the compact layout the wide
// band reaches furthest: 20.696 / 2 - 0.45 = 9.898, so 10 points.
double ArtworkPlaybackGlowTexture::outsideExtent(bool usesCompactLayout)
{
    double extent = 0;
    for (const ArtworkPlaybackGlowValues::Stroke& stroke : ArtworkPlaybackGlowValues::strokes(1, usesCompactLayout))
        extent = std::max(extent, stroke.lineWidth / 2 - stroke.inset);
    return std::ceil(extent);
}

QImage ArtworkPlaybackGlowTexture::bake(const Key& key)
{
    const double dpr = key.devicePixelRatio;
    const double w = key.size.width();
    const double h = key.size.height();
    if (!std::isfinite(dpr) || dpr <= 0 || !std::isfinite(w) || !std::isfinite(h) || w <= 0 || h <= 0)
        return {};
    const double extent = outsideExtent(key.usesCompactLayout);
    // A compact cover 48 points wide at ratio 2 needs (48 + 2 * 10) * 2 = 136 pixels. The sizes
    // stay doubles until checked against the maximum, so a huge one can't overflow an int.
    const double pixelsW = std::ceil((w + 2 * extent) * dpr);
    const double pixelsH = std::ceil((h + 2 * extent) * dpr);
    if (pixelsW > maximumEdgePixels || pixelsH > maximumEdgePixels)
        return {};
    QImage image(int(pixelsW), int(pixelsH), QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return {};
    image.fill(Qt::transparent);
    // Set before the painter opens, so that everything below is drawn in points.
    image.setDevicePixelRatio(dpr);
    bakes.fetch_add(1, std::memory_order_relaxed);

    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const double radius = std::isfinite(key.cornerRadius) ? std::max(0.0, key.cornerRadius) : 0.0;
    for (const ArtworkPlaybackGlowValues::Stroke& stroke : ArtworkPlaybackGlowValues::strokes(key.pulse, key.usesCompactLayout)) {
        // The core of each halo has width 0, which a QPen would draw as a one-pixel line.
        if (stroke.lineWidth <= 0 || stroke.opacity <= 0)
            continue;
        QColor colour = strokeColour(stroke.colour, key);
        colour.setAlphaF(float(std::clamp(colour.alphaF() * stroke.opacity, 0.0, 1.0)));
        // Each stroke is centred on the outline inset by its own inset, like a border drawn on it.
        const QRectF outline(extent + stroke.inset, extent + stroke.inset, w - 2 * stroke.inset, h - 2 * stroke.inset);
        if (outline.width() <= 0 || outline.height() <= 0)
            continue;
        // The radius shrinks with the inset, which keeps the corners of all strokes concentric.
        const double r = std::max(0.0, radius - stroke.inset);
        painter.setPen(QPen(colour, stroke.lineWidth));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(outline, r, r);
    }
    return image;
}

QImage ArtworkPlaybackGlowTexture::cached(const Key& key)
{
    static QMutex mutex;
    static QList<std::pair<Key, QImage>> entries; // most recent last
    {
        QMutexLocker lock(&mutex);
        for (qsizetype i = 0; i < entries.size(); ++i) {
            if (entries[i].first == key) {
                entries.move(i, entries.size() - 1);
                return entries.last().second;
            }
        }
    }
    // Painted with the lock released, so other lookups needn't wait for it; two threads that miss
    // the same key together each paint it.
    QImage image = bake(key);
    QMutexLocker lock(&mutex);
    entries.append({key, image});
    while (entries.size() > cacheEntries)
        entries.removeFirst();
    return image;
}

double ArtworkPlaybackGlowTexture::crestWeight(double pulse)
{
    if (!std::isfinite(pulse))
        return 0;
    // A pulse of 0.3 gives round(2.4) / 8 = 0.25.
    return std::round(std::clamp(pulse, 0.0, 1.0) * blendLevels) / blendLevels;
}

int ArtworkPlaybackGlowTexture::msUntilNextStep(double secondsSinceReference)
{
    using Values = ArtworkPlaybackGlowValues;
    if (!std::isfinite(secondsSinceReference))
        return Values::tickIntervalMs;
    // Walk the pulse forward in small steps; the first that lands on another weight is the next
    // tick (a few milliseconds after the step's edge at most).
    constexpr int resolutionMs = 4;
    const int cycleMs = int(std::ceil(2 * M_PI / Values::pulseRate * 1000));
    // Weights are whole eighths from the same rounding, so they can be compared exactly.
    const double shown = crestWeight(Values::pulse(secondsSinceReference));
    // Starts at the tick interval, so a change that comes sooner is shown at that tick. A full
    // cycle is 2244 ms.
    for (int ms = Values::tickIntervalMs; ms < cycleMs; ms += resolutionMs) {
        if (crestWeight(Values::pulse(secondsSinceReference + ms / 1000.0)) != shown)
            return ms;
    }
    return cycleMs;
}

int ArtworkPlaybackGlowTexture::msUntilSharedStep(double secondsSinceReference, int dueMs, int toleranceMs)
{
    if (!std::isfinite(secondsSinceReference) || dueMs <= 0 || toleranceMs <= 0)
        return std::max(1, dueMs);
    // The glow's steps from now on, up to the first at or past the window's start.
    int step = msUntilNextStep(secondsSinceReference);
    // Each round adds at least the tick interval, so the loop ends.
    while (step < dueMs - toleranceMs)
        step += msUntilNextStep(secondsSinceReference + step / 1000.0);
    // Due in 500 ms with a tolerance of 50, a step at 470 is taken, while one at 560 is too late
    // and 500 stands.
    return step <= dueMs + toleranceMs ? std::max(1, step) : dueMs;
}

int ArtworkPlaybackGlowTexture::bakeCount()
{
    return bakes.load(std::memory_order_relaxed);
}
