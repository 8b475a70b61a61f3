/*
 * Builds the small values behind the island's reminder and confirmation pills from a task, working
 * out the due label, overdue flag and urgency on the way.
 */
#include "TaskPillPresentation.h"

#include "features/tasks/QuickTaskCalendar.h"
#include "features/tasks/QuickTaskReminderPolicy.h"

QuickTaskReminderPresentation TaskPillPresentation::reminder(const QuickTask& task, const QDateTime& now,
                                                             const QuickTaskCalendar& calendar)
{
    QuickTaskReminderPresentation result;
    result.taskID = task.id;
    result.title = task.title;
    result.dueLabel = QuickTaskReminderPolicy::dueLabel(task, now, calendar);
    result.isOverdue = task.isOverdue(now);
    result.urgency = task.urgency(now, calendar, QuickTask::dueSoonThresholdSeconds);
    return result;
}

QuickTaskSuccessPresentation TaskPillPresentation::success(const QuickTask& task)
{
    // Filled by position: the id first, then the title.
    return {task.id, task.title};
}
