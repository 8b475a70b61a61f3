#include "CalendarEventMotionBorderValues.h"

#include <cmath>

double CalendarEventMotionBorderValues::elapsed(const QDateTime& wall)
{
    return double(wall.toMSecsSinceEpoch()) / 1000.0 - double(referenceDateUnixSeconds);
}

double CalendarEventMotionBorderValues::phase(double elapsed)
{
    double remainder = std::fmod(elapsed, lapSeconds);
    if (remainder < 0)
        remainder += lapSeconds;
    return remainder / lapSeconds;
}

QList<QPair<double, double>> CalendarEventMotionBorderValues::segmentPieces(double phase)
{
    const double end = phase + segmentLength;
    // A tolerance keeps an end that only rounding pushed past 1 in one piece.
    constexpr double tolerance = 1e-9;
    if (end <= 1 + tolerance)
        return {{phase, std::min(end, 1.0)}};
    return {{phase, 1.0}, {0.0, end - 1}};
}

double CalendarEventMotionBorderValues::pulse(double elapsed)
{
    return std::sin(elapsed * pulseRate) * 0.5 + 0.5;
}

QList<CalendarEventMotionBorderValues::Stroke> CalendarEventMotionBorderValues::startingSoonLayers(double p)
{
    return {{0.42 + 0.22 * p, 1.7, 0}, {0.16 + 0.18 * p, 6.7, 4 + 3 * p}, {0.12 + 0.08 * p, 0.7, 0}};
}
