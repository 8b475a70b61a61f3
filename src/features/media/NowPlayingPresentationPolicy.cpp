/*
 * Decides whether a refresh without a track removes the one on screen. NothingPlaying keeps it
 * while its provider still runs; the other statuses clear it.
 */
#include "NowPlayingPresentationPolicy.h"

std::function<bool(NowPlayingProvider)>& NowPlayingPresentationPolicy::isProviderRunning()
{
    static std::function<bool(NowPlayingProvider)> running = [](NowPlayingProvider) { return false; };
    return running;
}

bool NowPlayingPresentationPolicy::shouldClearNowPlaying(const NowPlayingRefreshResult& result,
                                                         const std::optional<NowPlayingState>& existing)
{
    if (result.state)
        return false;
    if (result.status == NowPlayingAvailabilityStatus::NothingPlaying && existing) {
        // An emptied function counts as not running, so the track is cleared.
        const auto& running = isProviderRunning();
        return !(running && running(existing->provider));
    }
    return true;
}
