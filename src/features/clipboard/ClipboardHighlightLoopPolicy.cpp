/*
 * Picks the engine thread's next step by testing the quiet phases in order: recent work,
 * collection, draining, then sleep.
 */
#include "ClipboardHighlightLoopPolicy.h"

#include <algorithm>

ClipboardHighlightLoopPolicy::Decision ClipboardHighlightLoopPolicy::next(
    double sinceWork, std::optional<double> sinceCollect, std::optional<double> engineDue)
{
    const auto waitFor = [&](double until) {
        const double wait = engineDue ? std::min(*engineDue, until) : until;
        return Decision{Step::Wait, std::max(wait, minimumWaitSeconds)};
    };
    if (sinceWork < activeSeconds)
        return waitFor(activeSeconds - sinceWork);
    if (!sinceCollect)
        return {Step::Collect, 0};
    // Collected 0.5 s ago leaves 1.5 s: a timer due in 1 s is waited for, one due in 1.6 s is not.
    if (engineDue && *sinceCollect < drainSeconds && *engineDue <= drainSeconds - *sinceCollect)
        return waitFor(drainSeconds - *sinceCollect);
    return {Step::Sleep, 0};
}
