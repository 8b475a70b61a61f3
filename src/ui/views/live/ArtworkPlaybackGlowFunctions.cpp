#include "ArtworkPlaybackGlowFunctions.h"

#include "features/live/ArtworkPlaybackGlowValues.h"

#include <QDateTime>
#include <QVariantMap>

int ArtworkPlaybackGlowFunctions::strokeCount()
{
    return ArtworkPlaybackGlowValues::strokeCount;
}

int ArtworkPlaybackGlowFunctions::tickIntervalMs()
{
    return ArtworkPlaybackGlowValues::tickIntervalMs;
}

QVariantList ArtworkPlaybackGlowFunctions::strokes(double pulse, bool usesCompactLayout)
{
    QVariantList out;
    const QList<ArtworkPlaybackGlowValues::Stroke> strokes = ArtworkPlaybackGlowValues::strokes(pulse, usesCompactLayout);
    out.reserve(strokes.size());
    for (const ArtworkPlaybackGlowValues::Stroke& stroke : strokes) {
        out.append(QVariantMap{{QStringLiteral("colour"), int(stroke.colour)},
                               {QStringLiteral("inset"), stroke.inset},
                               {QStringLiteral("lineWidth"), stroke.lineWidth},
                               {QStringLiteral("opacity"), stroke.opacity}});
    }
    return out;
}

double ArtworkPlaybackGlowFunctions::wallClockPulse()
{
    return ArtworkPlaybackGlowValues::pulse(QDateTime::currentDateTimeUtc());
}
