#pragma once

#include <QColor>
#include <QList>

// The five strokes of the teaser glow for one pulse value, widest and softest first.
struct TeaserNotchGlowLayers {
    struct Stroke {
        QColor color; // opacity included
        double lineWidth = 0;
        double blurRadius = 0;
        bool operator==(const Stroke&) const = default;
    };

    static QList<Stroke> make(double intensity, double pulse);
};
