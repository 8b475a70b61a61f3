#pragma once

#include "utilities/MonotonicTrace.h"

#include <cstdlib>

// Marks along the Live media refreshes, written to stderr as "media-trace <monotonic ms> <step>"
// when KALVOR_MEDIA_TRACE is set: a player's announcement heard, a refresh started and merged, a
// new track in the store. A harness stamps the player's own signal with the same clock and takes
// a track change apart (the wait, the reads, the merge). Costs one branch per mark otherwise.
class MediaTrace {
public:
    static bool enabled()
    {
        static const bool on = std::getenv("KALVOR_MEDIA_TRACE") != nullptr;
        return on;
    }
    static void mark(const char* step)
    {
        if (enabled())
            MonotonicTrace::write("media-trace", step);
    }
};
