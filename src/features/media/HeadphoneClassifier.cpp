/*
 * Derives the card's headphone state from an audio output state. The output's own report and a
 * keyword search in its name are joined by "or", so either is enough, and neither can veto the
 * other. No state is kept.
 */
#include "HeadphoneClassifier.h"

#include <array>

namespace {
// Entries must be lower case, because only the device name is lowered before the search. They
// match anywhere in the name, so a longer word containing one counts too.
const std::array<QLatin1String, 17> keywords = {
    QLatin1String("airpods"), QLatin1String("airpod"), QLatin1String("beats"), QLatin1String("headphone"),
    QLatin1String("headset"), QLatin1String("earbuds"), QLatin1String("earpods"), QLatin1String("buds"),
    QLatin1String("wh-1000"), QLatin1String("wf-1000"), QLatin1String("bose"), QLatin1String("quietcomfort"),
    QLatin1String("momentum"), QLatin1String("jabra"), QLatin1String("galaxy buds"), QLatin1String("xm4"),
    QLatin1String("xm5")};
}

bool HeadphoneClassifier::isLikelyHeadphones(const QString& name)
{
    const QString lowered = name.toLower();
    for (const QLatin1String& keyword : keywords) {
        if (lowered.contains(keyword))
            return true;
    }
    return false;
}

HeadphonesState HeadphoneClassifier::state(const AudioOutputState& output)
{
    HeadphonesState s;
    // Device id 0 is decided before the name is looked at, so the placeholder name of an
    // unavailable output is never classified. Volume stays absent and not settable.
    if (output.deviceID == 0) {
        s.kind = HeadphonesState::Kind::Unavailable;
        s.deviceName = QStringLiteral("No audio output");
        s.statusText = QStringLiteral("Connect headphones to see them here");
        return s;
    }
    const QString trimmed = output.deviceName.trimmed();
    const bool headphones = output.reportsHeadphones || isLikelyHeadphones(trimmed);
    s.kind = headphones ? HeadphonesState::Kind::Headphones : HeadphonesState::Kind::Speakers;
    s.statusText = headphones ? QStringLiteral("Connected") : QStringLiteral("Current output");
    s.deviceName = trimmed.isEmpty() ? QStringLiteral("Unknown output") : trimmed;
    s.volume = output.volume;
    s.canSetVolume = output.canSetVolume;
    return s;
}
