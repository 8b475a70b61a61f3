#include "ArtworkPlaybackGlowFunctions.h"

#include "features/live/ArtworkPlaybackGlowValues.h"

#include <QDateTime>

int ArtworkPlaybackGlowFunctions::tickIntervalMs()
{
    return ArtworkPlaybackGlowValues::tickIntervalMs;
}

double ArtworkPlaybackGlowFunctions::wallClockPulse()
{
    return ArtworkPlaybackGlowValues::pulse(QDateTime::currentDateTimeUtc());
}
