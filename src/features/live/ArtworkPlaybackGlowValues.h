#pragma once

#include <QDateTime>
#include <QList>

// The numbers of the light that rims the cover while a track plays. One pulse value in 0...1,
// taken from the wall clock (so every glow on screen pulses in step and a restarted glow picks up
// the running phase), gives every layer: a soft halo of the glow and accent colours, a wide accent
// band, a middle glow band, a bright rim and a white rim line.
//
// Qt Quick has no blur that also draws under the software renderer, so a blurred stroke is drawn
// as three strokes on the same line: the stroke itself and two wider, fainter ones whose widths
// grow by the blur radius (the way the island draws its other blurred strokes). A halo is a
// blurred stroke of width 0.
struct ArtworkPlaybackGlowValues {
    static constexpr double pulseRate = 2.8;
    // Seconds from 2001-01-01 00:00:00 UTC (the pulse's reference date) to 1970-01-01.
    static constexpr qint64 referenceDateUnixSeconds = 978307200;
    // The glow ticks at most this often (33 ms).
    static constexpr int tickIntervalMs = 33;

    enum class Colour { Accent,
                        Glow,
                        White };

    struct Parameters {
        double intensity = 0;        // a
        double outerGlowRadius = 0;  // b
        double accentGlowRadius = 0; // c
        double widthFactor = 0;      // d
        double wideBandBlur = 0;     // e
        double middleBandBlur = 0;   // f
        double rimBlur = 0;          // g
        double wideBandInset = 0;
        double middleBandInset = 0;
        double rimLineWidth = 0;
        bool operator==(const Parameters&) const = default;
    };

    // One stroke along the cover's outline inset by `inset` points, centred on that line.
    struct Stroke {
        Colour colour = Colour::White;
        double inset = 0;
        double lineWidth = 0;
        double opacity = 0;
        bool operator==(const Stroke&) const = default;
    };

    // Strokes per blurred layer, and the number of strokes the glow always draws.
    static constexpr int strokesPerBlur = 3;
    static constexpr int strokeCount = 5 * strokesPerBlur + 1;

    // 0.5 + 0.5 sin(2.8 t), t in seconds since the reference date. A time that is not finite
    // counts as the trough's mid-point (0.5).
    static double pulse(double secondsSinceReference);
    static double pulse(const QDateTime& wall);
    // A moment as seconds since the pulse's reference date (NaN for an invalid moment).
    static double secondsSinceReference(const QDateTime& wall);
    // The layer parameters for a pulse (clamped to 0...1; a non-finite pulse counts as 0).
    static Parameters parameters(double pulse, bool usesCompactLayout);
    // The strokes, back to front: the two halos, the wide band, the middle band, the bright rim,
    // the rim line. Always `strokeCount` entries, so a view can keep one item per stroke.
    static QList<Stroke> strokes(double pulse, bool usesCompactLayout);
    // The three strokes that stand for one stroke of `lineWidth` and `opacity` blurred by `blur`:
    // widest and faintest first. Without blur, the stroke itself and two empty ones.
    static void appendBlurred(QList<Stroke>& out, Colour colour, double inset, double lineWidth, double opacity, double blur);
};
