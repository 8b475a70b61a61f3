#pragma once

#include "NowPlayingRefreshResult.h"

#include <functional>

// Whether a refresh result should clear the track on screen.
struct NowPlayingPresentationPolicy {
    // Whether the provider's player runs. Answers from the player names the bus tracking keeps:
    // never blocks, callable from any thread. Set by the application (false until then).
    static std::function<bool(NowPlayingProvider)>& isProviderRunning();

    static bool shouldClearNowPlaying(const NowPlayingRefreshResult& result, const std::optional<NowPlayingState>& existing);
};
