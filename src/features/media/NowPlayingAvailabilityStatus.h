#pragma once

#include <QString>

// Why there is or is not a track to show.
enum class NowPlayingAvailabilityStatus { Available,
                                          NothingPlaying,
                                          AutomationPermissionNeeded,
                                          ProviderUnreachable };

namespace NowPlayingAvailability {
QString displayText(NowPlayingAvailabilityStatus status);
}
