#pragma once

#include "NowPlayingAvailabilityStatus.h"
#include "NowPlayingState.h"

#include <optional>

// The outcome of one poll of the players.
struct NowPlayingRefreshResult {
    std::optional<NowPlayingState> state;
    NowPlayingAvailabilityStatus status = NowPlayingAvailabilityStatus::NothingPlaying;
    // Keep the snapshot already shown instead of clearing it when `state` is absent.
    bool preservesExistingState = false;

    static NowPlayingRefreshResult nothingPlaying() { return {}; }

    bool operator==(const NowPlayingRefreshResult&) const = default;
};
