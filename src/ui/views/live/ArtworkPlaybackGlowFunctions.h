#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

// The playing cover's glow for views: its tick interval and the wall clock's pulse (the glow
// itself is baked by ArtworkPlaybackGlowLayer).
class ArtworkPlaybackGlowFunctions : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(int tickIntervalMs READ tickIntervalMs CONSTANT)

public:
    using QObject::QObject;

    static int tickIntervalMs();
    // The pulse from the wall clock, for a glow shown without the Live tab's clock.
    Q_INVOKABLE static double wallClockPulse();
    // Milliseconds until the wall clock's pulse reaches the glow's next step.
    Q_INVOKABLE static int wallClockNextTickMs();
    // Milliseconds until another slow motion due in `dueMs` should step so that it shares the
    // glow's frame (ArtworkPlaybackGlowTexture::msUntilSharedStep on the wall clock).
    Q_INVOKABLE static int wallClockSharedStepMs(int dueMs, int toleranceMs);
};
