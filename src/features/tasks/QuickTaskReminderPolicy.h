#pragma once

#include "QuickTask.h"

#include <QHash>
#include <QList>
#include <QUuid>
#include <optional>

// When a task's reminder falls due, which task the reminder pill shows and when to look again.
// Reminders appear as a pill growing out of the notch; there is no system notification.
// `suppressedDueDates` maps a task id to the effective due time whose reminder the user set
// aside; only that exact time is kept from being reminded again.
struct QuickTaskReminderPolicy {
    using SuppressedDueDates = QHash<QUuid, QDateTime>;

    // The fire dates the coordinator planned when it armed its timer. A timer never fires at
    // exactly the planned instant: a moment later a task's due time is already closer than the
    // lead, which on its own would move its reminder to the due time and lose the lead
    // altogether. A plan stays valid while the task's effective due time and the lead are unchanged.
    struct PlannedFireDate {
        QDateTime dueDate;
        qint64 leadMinutes = 0;
        QDateTime fireDate;
        bool operator==(const PlannedFireDate&) const = default;
    };
    using PlannedFireDates = QHash<QUuid, PlannedFireDate>;

    // Nothing for a completed or archived task, or one without a due time. An overdue task (or
    // one due exactly now) fires now; one due within the lead fires at its due time; otherwise
    // at due minus the lead. A negative lead counts as none.
    static std::optional<QDateTime> reminderFireDate(const QuickTask& task, qint64 leadMinutes, const QDateTime& now);
    // The fire date, or the earlier one planned for the same due time and lead.
    static std::optional<QDateTime> reminderFireDate(const QuickTask& task, qint64 leadMinutes, const QDateTime& now,
                                                     const PlannedFireDates& planned);
    static bool shouldRemind(const QuickTask& task, qint64 leadMinutes, const QDateTime& now, const PlannedFireDates& planned = {});
    // The plan to keep after an evaluation at `now`: every open task's future fire date, keeping
    // an earlier plan for an unchanged due time and lead (also once it has passed, until the task
    // is reminded, rescheduled or completed).
    static PlannedFireDates plan(const QList<QuickTask>& tasks, qint64 leadMinutes, const QDateTime& now, const PlannedFireDates& previous);
    static bool isSuppressed(const QuickTask& task, const SuppressedDueDates& suppressedDueDates);
    // The due, not-suppressed task with the earliest effective due time (the newer task first on a tie).
    static std::optional<QuickTask> candidateTask(const QList<QuickTask>& tasks, qint64 leadMinutes,
                                                  const SuppressedDueDates& suppressedDueDates, const QDateTime& now,
                                                  const PlannedFireDates& planned = {});
    // Seconds until the next look: 1 while a reminder is due, else until the nearest future fire
    // date (at least 1 s, no upper bound), else `maxInterval`.
    static double nextEvaluationInterval(const QList<QuickTask>& tasks, qint64 leadMinutes, const SuppressedDueDates& suppressedDueDates,
                                         const QDateTime& now, double maxInterval, const PlannedFireDates& planned = {});
    // "Overdue" when overdue, else the short due label.
    static QString dueLabel(const QuickTask& task, const QDateTime& now, const QuickTaskCalendar& calendar);

    // The lead for a settings value in minutes: the fraction dropped, negatives as 0, bounded so
    // minutes * 60 stays far inside 64 bits; the default lead for a value that is not finite.
    static qint64 leadMinutesFromSetting(double minutes);
    static constexpr qint64 defaultLeadMinutes = 15;
    static constexpr qint64 maximumLeadMinutes = 10'000'000;
};
