/*
 * Pure date rules for reminders: state comes in as arguments and goes out as results, nothing is
 * kept here. reminderFireDate is the base; its second form lets an earlier plan win, and
 * shouldRemind, candidateTask, plan and nextEvaluationInterval build on that form. Callers should
 * pass the same tasks, lead, plan and `now` to the calls of one pass, so that the task shown and
 * the next interval agree.
 */
#include "QuickTaskReminderPolicy.h"

#include "QuickTaskDueFormatter.h"
#include "core/SettingsValuePolicy.h"

#include <algorithm>
#include <limits>

std::optional<QDateTime> QuickTaskReminderPolicy::reminderFireDate(const QuickTask& task, qint64 leadMinutes, const QDateTime& now)
{
    const std::optional<QDateTime> due = task.effectiveDueDate();
    if (task.isCompleted() || task.isArchived() || !due)
        return std::nullopt;
    if (task.isOverdue(now))
        return now;
    // The clamp keeps the product in range: the maximum lead gives 600,000,000,000 ms, far below
    // the 64-bit limit.
    const qint64 leadMs = std::clamp<qint64>(leadMinutes, 0, maximumLeadMinutes) * 60 * 1000;
    const qint64 remainingMs = now.msecsTo(*due);
    if (remainingMs <= 0)
        return now;
    // With a lead of 15 minutes, a task due in 10 fires at its due time, one due in 20 fires in 5,
    // and one due in exactly 15 fires now.
    if (remainingMs < leadMs)
        return *due;
    return due->addMSecs(-leadMs);
}

std::optional<QDateTime> QuickTaskReminderPolicy::reminderFireDate(const QuickTask& task, qint64 leadMinutes, const QDateTime& now,
                                                                   const PlannedFireDates& planned)
{
    const std::optional<QDateTime> fire = reminderFireDate(task, leadMinutes, now);
    if (!fire)
        return fire;
    const auto found = planned.constFind(task.id);
    // Example: due 10:00, lead 15, planned for 9:45. At 9:45:01 the fresh result is 10:00, but the
    // plan matches and is earlier, so 9:45 is returned and the task is due. A changed due time or
    // lead makes the plan void. The due date can be dereferenced because a fire date exists only
    // for a task that has one.
    if (found != planned.constEnd() && found->dueDate == *task.effectiveDueDate() && found->leadMinutes == leadMinutes
        && found->fireDate < *fire)
        return found->fireDate;
    return fire;
}

bool QuickTaskReminderPolicy::shouldRemind(const QuickTask& task, qint64 leadMinutes, const QDateTime& now, const PlannedFireDates& planned)
{
    const std::optional<QDateTime> fire = reminderFireDate(task, leadMinutes, now, planned);
    // Inclusive, so a task whose fire date equals `now` is reminded.
    return fire && now >= *fire;
}

QuickTaskReminderPolicy::PlannedFireDates QuickTaskReminderPolicy::plan(const QList<QuickTask>& tasks, qint64 leadMinutes, const QDateTime& now,
                                                                        const PlannedFireDates& previous)
{
    // Built from empty, so entries of completed, archived, undated or removed tasks drop out.
    PlannedFireDates next;
    for (const QuickTask& task : tasks) {
        const std::optional<QDateTime> fire = reminderFireDate(task, leadMinutes, now, previous);
        if (!fire)
            continue;
        const auto found = previous.constFind(task.id);
        const bool keepsPlan = found != previous.constEnd() && found->fireDate == *fire;
        // A passed fire date is kept only if it was planned before. A task that is already due
        // when first seen needs no entry, as its fresh fire date is `now` on later passes too.
        if (keepsPlan || *fire > now)
            next.insert(task.id, PlannedFireDate{*task.effectiveDueDate(), leadMinutes, *fire});
    }
    return next;
}

bool QuickTaskReminderPolicy::isSuppressed(const QuickTask& task, const SuppressedDueDates& suppressedDueDates)
{
    const auto found = suppressedDueDates.constFind(task.id);
    if (found == suppressedDueDates.constEnd())
        return false;
    const std::optional<QDateTime> due = task.effectiveDueDate();
    // A task moved to another due time no longer matches its entry and can be reminded again.
    return due && *due == *found;
}

std::optional<QuickTask> QuickTaskReminderPolicy::candidateTask(const QList<QuickTask>& tasks, qint64 leadMinutes,
                                                                const SuppressedDueDates& suppressedDueDates, const QDateTime& now,
                                                                const PlannedFireDates& planned)
{
    QList<QuickTask> due;
    for (const QuickTask& task : tasks) {
        if (!isSuppressed(task, suppressedDueDates) && shouldRemind(task, leadMinutes, now, planned))
            due.append(task);
    }
    if (due.isEmpty())
        return std::nullopt;
    std::stable_sort(due.begin(), due.end(), [](const QuickTask& a, const QuickTask& b) {
        // Both dates exist, because shouldRemind let through only tasks with an effective due
        // time.
        const QDateTime dueA = *a.effectiveDueDate();
        const QDateTime dueB = *b.effectiveDueDate();
        if (dueA != dueB)
            return dueA < dueB;
        return a.createdAt > b.createdAt;
    });
    return due.first();
}

double QuickTaskReminderPolicy::nextEvaluationInterval(const QList<QuickTask>& tasks, qint64 leadMinutes,
                                                       const SuppressedDueDates& suppressedDueDates, const QDateTime& now, double maxInterval,
                                                       const PlannedFireDates& planned)
{
    std::optional<qint64> nearestMs;
    for (const QuickTask& task : tasks) {
        // Skipping suppressed tasks keeps a reminder that was set aside from holding the loop at
        // one look per second.
        if (task.isCompleted() || task.isArchived() || isSuppressed(task, suppressedDueDates))
            continue;
        const std::optional<QDateTime> fire = reminderFireDate(task, leadMinutes, now, planned);
        if (!fire)
            continue;
        const qint64 distance = now.msecsTo(*fire);
        if (distance > 0) {
            nearestMs = nearestMs ? std::min(*nearestMs, distance) : distance;
        } else if (shouldRemind(task, leadMinutes, now, planned)) {
            // Returns at once, since one second is also the shortest interval the code below can
            // give.
            return 1;
        }
    }
    if (!nearestMs)
        return maxInterval;
    // A fire date 90,500 ms away gives 90.5 seconds; one 250 ms away is raised to 1, so the timer
    // then wakes after it and relies on the plan.
    return std::max(1.0, double(*nearestMs) / 1000.0);
}

QString QuickTaskReminderPolicy::dueLabel(const QuickTask& task, const QDateTime& now, const QuickTaskCalendar& calendar)
{
    if (task.isOverdue(now))
        return QStringLiteral("Overdue");
    return QuickTaskDueFormatter::displayText(task, now, calendar);
}

qint64 QuickTaskReminderPolicy::leadMinutesFromSetting(double minutes)
{
    // Uses the same upper bound as the clamp in reminderFireDate, so a lead read from the settings
    // passes that clamp unchanged.
    return SettingsValuePolicy::wholeNumber(minutes, defaultLeadMinutes, 0, maximumLeadMinutes);
}
