/*
 * Gives views the glow's timing: each call reads the current UTC time and hands it to the glow's
 * shared value and step functions. Nothing is kept between calls, so two calls in a row may see
 * different instants.
 */
#include "ArtworkPlaybackGlowFunctions.h"

#include "features/live/ArtworkPlaybackGlowTexture.h"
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

int ArtworkPlaybackGlowFunctions::wallClockNextTickMs()
{
    return ArtworkPlaybackGlowTexture::msUntilNextStep(ArtworkPlaybackGlowValues::secondsSinceReference(QDateTime::currentDateTimeUtc()));
}

int ArtworkPlaybackGlowFunctions::wallClockSharedStepMs(int dueMs, int toleranceMs)
{
    return ArtworkPlaybackGlowTexture::msUntilSharedStep(ArtworkPlaybackGlowValues::secondsSinceReference(QDateTime::currentDateTimeUtc()),
                                                         dueMs, toleranceMs);
}
