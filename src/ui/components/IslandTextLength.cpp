/*
 * Exposes the task text policy's limits and overflow calculation to QML, so fields there measure
 * text by the policy's own rules.
 */
#include "IslandTextLength.h"

#include "features/tasks/QuickTaskTextPolicy.h"

int IslandTextLength::taskTitle()
{
    return QuickTaskTextPolicy::titleLimit;
}

int IslandTextLength::taskNotes()
{
    return QuickTaskTextPolicy::notesLimit;
}

IslandTextOverflow IslandTextLength::overflowOfEdit(const QString& before, const QString& after, int length)
{
    const QuickTaskTextPolicy::Overflow overflow = QuickTaskTextPolicy::overflowOfEdit(before, after, length);
    // Narrows the policy's positions to the value type's int properties.
    return {int(overflow.start), int(overflow.end)};
}
