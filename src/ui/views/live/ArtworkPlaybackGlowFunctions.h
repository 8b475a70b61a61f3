#pragma once

#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// The playing cover's glow for views (`ArtworkPlaybackGlowFunctions.strokes(pulse, compact)`):
// every stroke as { colour: 0 accent, 1 glow, 2 white; inset; lineWidth; opacity }, back to front,
// always `strokeCount` of them.
class ArtworkPlaybackGlowFunctions : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(int strokeCount READ strokeCount CONSTANT)
    Q_PROPERTY(int tickIntervalMs READ tickIntervalMs CONSTANT)

public:
    using QObject::QObject;

    static int strokeCount();
    static int tickIntervalMs();
    Q_INVOKABLE static QVariantList strokes(double pulse, bool usesCompactLayout);
    // The pulse from the wall clock, for a glow shown without the Live tab's clock.
    Q_INVOKABLE static double wallClockPulse();
};
