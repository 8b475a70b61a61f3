#pragma once

#include "QuickTaskDuePreset.h"

#include <array>

// The order of the due-preset pills ("No due date" after "Tomorrow", "Custom" last) and the step
// to a neighbouring pill, wrapping at both ends. The composer and the controller's composer keys
// use it.
struct QuickTaskDuePresetPillPolicy {
    static constexpr std::array<QuickTaskDuePreset, 6> orderedPresets{QuickTaskDuePreset::TwentyMinutes, QuickTaskDuePreset::OneHour,
                                                                      QuickTaskDuePreset::TwoHours, QuickTaskDuePreset::Tomorrow,
                                                                      QuickTaskDuePreset::None, QuickTaskDuePreset::Custom};

    // The preset `delta` pills away; any delta, however large, wraps without overflow.
    static QuickTaskDuePreset neighboringPreset(QuickTaskDuePreset preset, long long delta)
    {
        constexpr long long count = static_cast<long long>(orderedPresets.size());
        long long position = 0;
        for (long long i = 0; i < count; ++i)
            if (orderedPresets[static_cast<size_t>(i)] == preset)
                position = i;
        long long step = delta % count;
        long long q = (position + step) % count;
        if (q < 0)
            q += count;
        return orderedPresets[static_cast<size_t>(q)];
    }
};
