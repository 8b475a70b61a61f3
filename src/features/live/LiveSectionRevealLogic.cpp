/*
 * Answers from its arguments alone and keeps no state. revealStep() builds on isVisible(), and
 * isSectionRevealed() can compare the resulting step with a revealed count.
 */
#include "LiveSectionRevealLogic.h"

bool LiveSectionRevealLogic::isVisible(SectionKind kind, const LiveVisibleSections& sections)
{
    switch (kind) {
    case SectionKind::Calendar:
        return sections.showsCalendar;
    case SectionKind::Media:
        return sections.showsMedia;
    case SectionKind::Tasks:
        return sections.showsTasks;
    }
    return false;
}

int LiveSectionRevealLogic::revealStep(SectionKind kind, const LiveVisibleSections& sections)
{
    if (!isVisible(kind, sections))
        return sections.visibleCount();
    int step = 0;
    // With Media hidden and the other two visible, Tasks counts 1 for Calendar and 0 for Media, so
    // its step is 1.
    for (const SectionKind before : {SectionKind::Calendar, SectionKind::Media, SectionKind::Tasks}) {
        if (before == kind)
            break;
        step += isVisible(before, sections) ? 1 : 0;
    }
    return step;
}

std::optional<int> LiveSectionRevealLogic::instantFullRevealCount(int visibleSectionCount, bool forcesInstantReveal)
{
    if (forcesInstantReveal && visibleSectionCount > 0)
        return visibleSectionCount;
    return std::nullopt;
}
