#pragma once

#include "utilities/MonotonicTrace.h"

// Marks along the Live media refreshes, written to stderr as "media-trace <monotonic ms> <step>"
// when KALVOR_MEDIA_TRACE is set: a player's announcement heard, a refresh started, answered and
// merged, a new track in the store. A harness stamps the player's own signal with the same clock
// and takes a track change apart (the wait, the reads, the merge).
struct MediaTraceNames {
    static constexpr const char* variable = "KALVOR_MEDIA_TRACE";
    static constexpr const char* prefix = "media-trace";
};
using MediaTrace = SwitchedTrace<MediaTraceNames>;
