#pragma once

#include <QColor>
#include <QImage>
#include <QSizeF>

// The playing cover's glow baked into images, so that a frame of its pulse only changes two
// opacities: the glow at the pulse's trough and at its crest are painted once per cover size,
// colours and layout, and a pulse in between shows the trough at 1 - w and the crest at w
// (w the pulse rounded to `blendLevels` steps). No blur, path or offscreen pass runs per frame.
struct ArtworkPlaybackGlowTexture {
    // Steps of the blend between trough and crest. The brightest stroke's light differs between
    // trough and crest by about 18 alpha levels (0.097 against 0.168), so a step changes it by
    // about two levels: below what the eye tells apart on a slow pulse, while a cycle of the pulse
    // (2.24 s) draws 16 frames. A tick that stays on the same step draws no frame, and the glow
    // schedules its next tick for the next step (`msUntilNextStep`).
    static constexpr int blendLevels = 8;

    struct Key {
        QSizeF size; // the cover's outline, in points
        double devicePixelRatio = 1;
        double cornerRadius = 0;
        bool usesCompactLayout = false;
        QRgb accent = 0;
        QRgb glow = 0;
        double pulse = 0; // 0 trough, 1 crest
        bool operator==(const Key&) const = default;
    };

    // How far the glow reaches outside the cover's outline at its crest, in points (whole points,
    // so the baked image lines up with the cover).
    static double outsideExtent(bool usesCompactLayout);
    // The glow's strokes at `key.pulse`, painted around the outline into an image that covers the
    // outline grown by `outsideExtent` on every side, at the device pixel ratio. A null image for an
    // empty, oversized or non-finite outline.
    static QImage bake(const Key& key);
    // The same through a small shared cache (a few entries; any thread), so a card made again, or
    // a second card on the same cover, paints nothing new.
    static QImage cached(const Key& key);
    // The crest's weight for a pulse: clamped to 0...1 and rounded to `blendLevels` steps; a
    // non-finite pulse counts as 0.
    static double crestWeight(double pulse);
    // Milliseconds from a moment of the pulse's clock (seconds since its reference date) until the
    // crest's weight moves to another step: when the glow next needs a frame. At least the glow's
    // tick interval, at most one cycle of the pulse; the tick interval for a non-finite moment.
    static int msUntilNextStep(double secondsSinceReference);
    // When another slow motion due in `dueMs` should take its step: at the glow's own step nearest
    // to it within `toleranceMs` (either way), so that the two changes are drawn in one frame
    // rather than two; otherwise at `dueMs`. Never under 1 ms; `dueMs` itself for a non-finite
    // moment or a due time or tolerance that is not positive.
    static int msUntilSharedStep(double secondsSinceReference, int dueMs, int toleranceMs);
    // How many images were painted so far (tests and benchmarks read it).
    static int bakeCount();
};
