#include "QuickTask.h"

bool QuickTask::isOverdue(const QDateTime& now) const
{
    if (isCompleted())
        return false;
    const std::optional<QDateTime> due = effectiveDueDate();
    return due && *due < now;
}

QuickTaskUrgency QuickTask::urgency(const QDateTime& now, const QuickTaskCalendar& calendar, double dueSoonThreshold) const
{
    if (isCompleted())
        return QuickTaskUrgency::Completed;
    const std::optional<QDateTime> due = effectiveDueDate();
    if (!due)
        return QuickTaskUrgency::Unscheduled;
    if (*due < now)
        return QuickTaskUrgency::Overdue;
    const double remaining = double(now.msecsTo(*due)) / 1000.0;
    if (remaining <= dueSoonThreshold)
        return QuickTaskUrgency::DueSoon;
    // "Today" is the day that contains `now` in the given calendar, never the wall clock, so a
    // decision taken for a given moment is the same whenever it is evaluated.
    if (calendar.isSameDay(*due, now))
        return QuickTaskUrgency::DueToday;
    return QuickTaskUrgency::Upcoming;
}

namespace {
size_t hashOptional(const std::optional<QDateTime>& value, size_t seed)
{
    seed = qHashMulti(seed, value.has_value());
    return value ? qHashMulti(seed, value->toMSecsSinceEpoch()) : seed;
}
}

size_t qHash(const QuickTask& task, size_t seed)
{
    seed = qHashMulti(seed, task.id, task.title, task.notes.has_value());
    if (task.notes)
        seed = qHashMulti(seed, *task.notes);
    seed = hashOptional(task.dueDate, seed);
    seed = qHashMulti(seed, task.createdAt.toMSecsSinceEpoch());
    seed = hashOptional(task.completedAt, seed);
    seed = hashOptional(task.snoozedUntil, seed);
    return hashOptional(task.archivedAt, seed);
}
