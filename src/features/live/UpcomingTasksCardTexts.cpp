/*
 * Words the card's header action, its hand-off help and its accessibility hint. Each function is a
 * pure choice from the ranked tasks, the visible row count and the time; the counting and the kind
 * of hand-off come from LiveTaskPriorityPolicy. All calls pass the Prioritized order, matching the
 * list that the card model has already ranked.
 */
#include "UpcomingTasksCardTexts.h"

#include "features/tasks/LiveTaskPriorityPolicy.h"

QString UpcomingTasksCardTexts::headerActionText(const QList<QuickTask>& prioritizedTasks, int visibleRowCount, LiveTasksLayoutMode mode,
                                                 const QDateTime& now, const QuickTaskCalendar& calendar)
{
    // The expanded header offers adding a task whatever the overflow; the model shows its overflow
    // separately as the footer text.
    if (mode == LiveTasksLayoutMode::Expanded)
        return QStringLiteral("+ Add in Tasks");
    return LiveTaskPriorityPolicy::compactOverflowLabel(prioritizedTasks, visibleRowCount, now, calendar, LiveTaskPriorityPolicy::Order::Prioritized);
}

QString UpcomingTasksCardTexts::handoffHelpText(const QList<QuickTask>& prioritizedTasks, int visibleRowCount, const QDateTime& now,
                                                const QuickTaskCalendar& calendar)
{
    if (LiveTaskPriorityPolicy::hiddenTaskCount(prioritizedTasks, visibleRowCount) < 1)
        return QStringLiteral("Open Tasks");
    const auto presentation = LiveTaskPriorityPolicy::handoffPresentation(prioritizedTasks, visibleRowCount, now, calendar, LiveTaskPriorityPolicy::Order::Prioritized);
    if (!presentation)
        return QStringLiteral("Open Tasks");
    if (presentation->kind == LiveTaskHandoffPresentation::Kind::OpenDetail)
        return QStringLiteral("Open Tasks and show the hidden urgent task");
    // The number is how many ids the hand-off carries: three ids give "highlight 3 hidden tasks".
    return QStringLiteral("Open Tasks and highlight %1 hidden tasks").arg(presentation->taskIDs.size());
}

QString UpcomingTasksCardTexts::handoffAccessibilityHint(const QList<QuickTask>& prioritizedTasks, int visibleRowCount, const QDateTime& now,
                                                         const QuickTaskCalendar& calendar)
{
    const auto presentation = LiveTaskPriorityPolicy::handoffPresentation(prioritizedTasks, visibleRowCount, now, calendar, LiveTaskPriorityPolicy::Order::Prioritized);
    // No hidden count is checked first here; a missing presentation alone selects the plain hint.
    if (!presentation)
        return QStringLiteral("Opens the Tasks tab");
    if (presentation->kind == LiveTaskHandoffPresentation::Kind::OpenDetail)
        return QStringLiteral("Opens the Tasks tab and shows the hidden urgent task");
    return QStringLiteral("Opens the Tasks tab and highlights hidden tasks");
}
