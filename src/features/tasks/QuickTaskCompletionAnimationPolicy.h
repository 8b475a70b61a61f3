#pragma once

// How a task row completes or reopens: the checkbox's scale and spring, the row's exit, and the
// waits before the change is stored. The Tasks list and the Live card both use it.
struct QuickTaskCompletionAnimationPolicy {
    struct Spring {
        double response = 0;
        double dampingFraction = 1;
        bool operator==(const Spring&) const = default;
    };
    // A spring, or an ease-out of `easeOutSeconds` when `isSpring` is false; no animation at all
    // when both are zero.
    struct Animation {
        bool isSpring = false;
        Spring spring;
        double easeOutSeconds = 0;
        bool isNone() const { return !isSpring && easeOutSeconds <= 0; }
        bool operator==(const Animation&) const = default;
    };

    static double checkboxScale(bool isCompleting, bool isReopening, bool reduceMotion)
    {
        if (reduceMotion)
            return 1.0;
        if (isCompleting)
            return 1.12;
        if (isReopening)
            return 0.92;
        return 1.0;
    }
    static Animation checkboxAnimation(bool reduceMotion)
    {
        if (reduceMotion)
            return {};
        return {true, {0.28, 0.62}, 0};
    }
    static Animation rowAnimation(bool reduceMotion)
    {
        if (reduceMotion)
            return {false, {}, 0.1};
        return {true, {0.34, 0.86}, 0};
    }
    // The completing row fades out while it slides this far right (nothing under Reduce Motion).
    static double rowExitOffset(bool isCompleting, bool reduceMotion) { return isCompleting && !reduceMotion ? 18 : 0; }
    static double rowExitOpacity(bool isCompleting, bool reduceMotion) { return isCompleting && !reduceMotion ? 0 : 1; }
    static int exitDelayMilliseconds(bool reduceMotion) { return reduceMotion ? 100 : 320; }
    static int reopenDelayMilliseconds(bool reduceMotion) { return reduceMotion ? 48 : 180; }
};
