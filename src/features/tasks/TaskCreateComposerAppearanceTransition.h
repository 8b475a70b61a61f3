#pragma once

// How the composer enters: a fade, with a small scale from the top edge and a rise into place
// unless Reduce Motion is on. It leaves without a transition of its own.
struct TaskCreateComposerAppearanceTransition {
    struct Insertion {
        bool fades = true;
        double initialScale = 1.0;   // anchored at the top edge
        double initialOffsetY = 0.0; // points below the resting place
        bool operator==(const Insertion&) const = default;
    };
    static Insertion insertion(bool reduceMotion) { return reduceMotion ? Insertion{true, 1.0, 0.0} : Insertion{true, 0.986, 10.0}; }
};
