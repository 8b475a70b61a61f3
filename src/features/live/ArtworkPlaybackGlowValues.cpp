#include "ArtworkPlaybackGlowValues.h"

#include <algorithm>
#include <cmath>
#include <limits>

double ArtworkPlaybackGlowValues::pulse(double secondsSinceReference)
{
    if (!std::isfinite(secondsSinceReference))
        return 0.5;
    // sin() of a large argument loses little here: t is about 8e8 s, well inside double's range.
    return 0.5 + 0.5 * std::sin(pulseRate * secondsSinceReference);
}

double ArtworkPlaybackGlowValues::pulse(const QDateTime& wall)
{
    return pulse(secondsSinceReference(wall));
}

double ArtworkPlaybackGlowValues::secondsSinceReference(const QDateTime& wall)
{
    if (!wall.isValid())
        return std::numeric_limits<double>::quiet_NaN();
    return double(wall.toMSecsSinceEpoch()) / 1000.0 - double(referenceDateUnixSeconds);
}

ArtworkPlaybackGlowValues::Parameters ArtworkPlaybackGlowValues::parameters(double pulse, bool usesCompactLayout)
{
    const double p = std::isfinite(pulse) ? std::clamp(pulse, 0.0, 1.0) : 0.0;
    const double k = 1 + 0.18 * p;
    Parameters v;
    v.intensity = 0.46 + 0.34 * p;
    v.widthFactor = 1 + 0.22 * p;
    v.rimLineWidth = 0.85 + 0.35 * p;
    if (usesCompactLayout) {
        v.outerGlowRadius = 5 + 2 * p;
        v.accentGlowRadius = 3 + 1.2 * p;
        v.wideBandBlur = 3.6 * k;
        v.middleBandBlur = 2.0 * k;
        v.rimBlur = 0.75 * k;
        v.wideBandInset = 0.45;
        v.middleBandInset = 0.25;
    } else {
        v.outerGlowRadius = 6.5 + 2 * p;
        v.accentGlowRadius = 4 + 1.2 * p;
        v.wideBandBlur = 4.8 * k;
        v.middleBandBlur = 2.8 * k;
        v.rimBlur = k;
        v.wideBandInset = 0.65;
        v.middleBandInset = 0.35;
    }
    return v;
}

void ArtworkPlaybackGlowValues::appendBlurred(QList<Stroke>& out, Colour colour, double inset, double lineWidth, double opacity, double blur)
{
    if (blur <= 0) {
        out.append({colour, inset, 0, 0});
        out.append({colour, inset, 0, 0});
        out.append({colour, inset, lineWidth, opacity});
        return;
    }
    // The blurred stroke's light spread over the core and a band of the blur's radius on each
    // side: a third at full width, a third halfway out, the rest on the stroke itself.
    out.append({colour, inset, lineWidth + 2 * blur, opacity * 0.3});
    out.append({colour, inset, lineWidth + blur, opacity * 0.35});
    out.append({colour, inset, lineWidth, opacity * (lineWidth > 0 ? 0.5 : 0)});
}

QList<ArtworkPlaybackGlowValues::Stroke> ArtworkPlaybackGlowValues::strokes(double pulse, bool usesCompactLayout)
{
    const Parameters v = parameters(pulse, usesCompactLayout);
    const double a = v.intensity;
    const double d = v.widthFactor;
    QList<Stroke> out;
    out.reserve(strokeCount);
    // The halo: shadows of the glow and the accent colour around the outline, no offset.
    appendBlurred(out, Colour::Glow, 0, 0, 0.16 * a, v.outerGlowRadius);
    appendBlurred(out, Colour::Accent, 0, 0, 0.12 * a, v.accentGlowRadius);
    appendBlurred(out, Colour::Accent, v.wideBandInset, 10 * d, 0.14 * a, v.wideBandBlur);
    appendBlurred(out, Colour::Glow, v.middleBandInset, 6 * d, 0.24 * a, v.middleBandBlur);
    appendBlurred(out, Colour::Glow, 0, 2.8 * d, 0.42 * a, v.rimBlur);
    out.append({Colour::White, 0, v.rimLineWidth, 0.16 * a});
    return out;
}
