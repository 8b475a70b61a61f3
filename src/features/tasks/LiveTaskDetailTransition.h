#pragma once

// How the Live card's task detail comes and goes: under Reduce Motion a fade and a 0.12 s
// ease-out; otherwise opacity with a scale from (or to) 0.985 at the top centre and a 3 pt drift
// (down on insertion, up on removal), driven by a 0.18 s spring; and the wait before the card's
// list comes back.
struct LiveTaskDetailTransition {
    struct Values {
        double insertionScale = 1;
        double insertionOffsetY = 0;
        double removalScale = 1;
        double removalOffsetY = 0;
        bool usesSpring = false;
        double springResponse = 0;
        double springDampingFraction = 1;
        double easeOutSeconds = 0;
        bool operator==(const Values&) const = default;
    };

    static Values transition(bool reduceMotion)
    {
        if (reduceMotion)
            return {1, 0, 1, 0, false, 0, 1, 0.12};
        return {0.985, 3, 0.985, -3, true, 0.18, 0.92, 0};
    }
    static int listRevealDeferMilliseconds(bool reduceMotion) { return reduceMotion ? 100 : 180; }
};
