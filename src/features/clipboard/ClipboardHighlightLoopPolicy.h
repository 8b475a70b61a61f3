#pragma once

#include <optional>

// When the highlighting thread services the engine's own event sources (its collection,
// sweeping and other timers). They run as they fall due while highlighting work is recent; once
// the work has been quiet for a while the engine collects its garbage once, its sweeping runs a
// short while longer, and then nothing wakes the thread until new work arrives. So an idle
// application never wakes for the engine, and the garbage of the last batch does not stay.
// Times in seconds of the monotonic clock.
struct ClipboardHighlightLoopPolicy {
    // After the last work, the engine's timers run as they fall due.
    static constexpr double activeSeconds = 5.0;
    // After the quiet collection, the timers it armed (sweeping) still run.
    static constexpr double drainSeconds = 2.0;
    // The shortest wait between two services: a source that stays ready cannot spin the thread.
    static constexpr double minimumWaitSeconds = 0.001;

    enum class Step { Wait,
                      // Collect the engine's garbage now, then decide again.
                      Collect,
                      // Nothing more until work arrives or the engine's own wake-up descriptor fires.
                      Sleep };
    struct Decision {
        Step step = Step::Sleep;
        // For Wait: when to service the engine's sources next.
        double waitSeconds = 0;
        bool operator==(const Decision&) const = default;
    };

    // `sinceWork`: time since the last work ran; `sinceCollect`: since the quiet collection that
    // followed it (nothing when none has run since that work); `engineDue`: when the engine's
    // next timer falls due (nothing when none is armed).
    static Decision next(double sinceWork, std::optional<double> sinceCollect, std::optional<double> engineDue);
};
