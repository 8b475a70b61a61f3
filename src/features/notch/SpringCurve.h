#pragma once

#include <QMetaType>
#include <QObject>

// A damped harmonic oscillator released at rest from 0 and pulled towards 1, described the way
// designers tune springs: `response` is the period (seconds) of the undamped oscillation, so the
// natural frequency is 2π / response; `dampingFraction` is the damping ratio (1 = critically
// damped, below 1 it overshoots, 0 never settles).
//
// Every spring animation of the island, in C++ or in QML, takes its shape from here so the two
// never disagree. All members are pure, allocation-free and safe for every input: a response
// that is not a positive finite number makes the spring jump to 1 at once, a negative or
// non-finite damping fraction is read as 0 or 1 respectively.
struct SpringCurve {
    Q_GADGET
    Q_PROPERTY(double response MEMBER response)
    Q_PROPERTY(double dampingFraction MEMBER dampingFraction)

public:
    double response = 0.55;
    double dampingFraction = 0.825;

    // Position at `seconds` after release (0 at 0, tends to 1; may overshoot when underdamped).
    Q_INVOKABLE double value(double seconds) const;
    // Velocity (units per second) at `seconds`.
    Q_INVOKABLE double velocity(double seconds) const;
    // First time from which the position stays within `tolerance` of 1, bounded by
    // maximumSettlingDuration (an undamped spring would otherwise never finish).
    Q_INVOKABLE double settlingDuration(double tolerance = 0.001) const;

    // True when response is positive and finite, i.e. the spring moves at all.
    bool isAnimated() const;

    static constexpr double maximumSettlingDuration = 10.0;

    bool operator==(const SpringCurve&) const = default;

private:
    double safeDamping() const;
    double envelope(double seconds) const;
};

Q_DECLARE_METATYPE(SpringCurve)
