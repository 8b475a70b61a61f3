#pragma once

#include <algorithm>
#include <cmath>

// Settings are stored as the user (or a hand-edited file) gave them. Everything that feeds a
// timer or a geometry passes them through here first, so NaN, infinities, negative or absurd
// values can never reach a QTimer or a window frame.
struct SettingsValuePolicy {
    // A duration in seconds: `fallback` when not finite, else clamped to [min, max].
    static double duration(double value, double fallback, double min, double max)
    {
        return finiteClamped(value, fallback, min, max);
    }
    // A length in points: the same rule.
    static double length(double value, double fallback, double min, double max)
    {
        return finiteClamped(value, fallback, min, max);
    }
    // A size in points (a width, a height): `fallback` unless finite and within [min, max]. An
    // absurd size is a broken value, not a wish for the largest one, so it gets the default.
    static double size(double value, double fallback, double min, double max)
    {
        if (!std::isfinite(value) || value < min || value > max)
            return fallback;
        return value;
    }
    // A whole count (days, minutes): `fallback` when not finite, else truncated toward zero and
    // clamped to [min, max].
    static long long wholeNumber(double value, long long fallback, long long min, long long max)
    {
        if (!std::isfinite(value))
            return fallback;
        const double truncated = std::trunc(value);
        if (truncated <= double(min))
            return min;
        if (truncated >= double(max))
            return max;
        return static_cast<long long>(truncated);
    }

private:
    static double finiteClamped(double value, double fallback, double min, double max)
    {
        if (!std::isfinite(value))
            return fallback;
        return std::clamp(value, min, max);
    }
};
