#pragma once

#include "core/LiveVisibleSections.h"

#include <optional>

// The Live tab's staged reveal in numbers: each visible section has a step (its place among the
// visible sections, calendar first), and the panel model's reveal count says how many steps show.
struct LiveSectionRevealLogic {
    // The three sections in display order.
    enum class SectionKind { Calendar,
                             Media,
                             Tasks };

    // The number of visible sections before `kind`; for a hidden kind, the number of visible ones.
    static int revealStep(SectionKind kind, const LiveVisibleSections& sections);
    static bool isSectionRevealed(int step, int revealedCount, bool reduceMotion) { return reduceMotion || step < revealedCount; }
    // The visible count when the island forces an instant reveal of at least one section.
    static std::optional<int> instantFullRevealCount(int visibleSectionCount, bool forcesInstantReveal);
    // A reveal that started but shows fewer sections than are visible now.
    static bool shouldCatchUpReveal(int revealedCount, int visibleSectionCount)
    {
        return revealedCount > 0 && revealedCount < visibleSectionCount;
    }
    static int caughtUpRevealCount(int revealedCount, int visibleSectionCount)
    {
        return revealedCount > visibleSectionCount ? revealedCount : visibleSectionCount;
    }
    static bool isVisible(SectionKind kind, const LiveVisibleSections& sections);
};
