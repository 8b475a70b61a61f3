/*
 * Maps an availability status to the fixed sentence that explains it to the user.
 */
#include "NowPlayingAvailabilityStatus.h"

namespace NowPlayingAvailability {

QString displayText(NowPlayingAvailabilityStatus status)
{
    switch (status) {
    case NowPlayingAvailabilityStatus::Available:
        return QStringLiteral("Playing now");
    case NowPlayingAvailabilityStatus::NothingPlaying:
        return QStringLiteral("Play music or audio in Music or Spotify to see it here");
    case NowPlayingAvailabilityStatus::AutomationPermissionNeeded:
        return QStringLiteral("Allow media automation");
    // Leaves for the fallback text after the switch. Without a default label, compilers can warn
    // when a new status has no case.
    case NowPlayingAvailabilityStatus::ProviderUnreachable:
        break;
    }
    return QStringLiteral("No media playing right now");
}

} // namespace NowPlayingAvailability
