/*
 * Turns a task's due, completion and archive times into short labels. The wording follows a fixed
 * precedence and the distance from the `now` passed in, while day boundaries come from the
 * calendar passed in. detailText() and listAccessoryText() build on displayText(), and absolute
 * dates go through formatDate(), which maps a format to a field skeleton for the localised
 * formatter.
 */
#include "QuickTaskDueFormatter.h"

#include "core/LocalizedDateText.h"

#include <cmath>

namespace {
const char* skeletonFor(QuickTaskDueFormatter::DateFormat format)
{
    switch (format) {
    case QuickTaskDueFormatter::DateFormat::Full:
        return "EEEMMMdjmm";
    case QuickTaskDueFormatter::DateFormat::Short:
        return "MMMdjmm";
    case QuickTaskDueFormatter::DateFormat::TimeOfDay:
        return "jmm";
    case QuickTaskDueFormatter::DateFormat::Weekday:
        return "EEE";
    case QuickTaskDueFormatter::DateFormat::MonthAndDay:
        return "MMMd";
    }
    return "MMMdjmm";
}

qint64 roundedHalfAway(double value)
{
    return qint64(std::round(value));
}
}

QString QuickTaskDueFormatter::formatDate(const QDateTime& instant, DateFormat format, const QuickTaskCalendar& calendar)
{
    return LocalizedDateText::format(instant, skeletonFor(format), calendar);
}

QString QuickTaskDueFormatter::displayText(const QuickTask& task, const QDateTime& now, const QuickTaskCalendar& calendar)
{
    const std::optional<QDateTime> due = task.effectiveDueDate();
    // The date is tested before completion, so a completed task without a due date reads "No due
    // date" here.
    if (!due)
        return QStringLiteral("No due date");
    if (task.isCompleted())
        return QStringLiteral("Completed");
    const double delta = double(now.msecsTo(*due)) / 1000.0;
    const double absolute = std::abs(delta);
    // Under a minute no number is shown: 30 s past gives "Due now", while zero or 30 s ahead gives
    // "now".
    if (absolute < 60)
        return delta < 0 ? QStringLiteral("Due now") : QStringLiteral("now");
    // Both counts are rounded from the seconds, so the unit switches at the half: 3569 s is 59.48
    // minutes and gives "in 59m", 3570 s rounds to 60 minutes and moves on to "in 1h".
    const qint64 minutes = roundedHalfAway(absolute / 60);
    const qint64 hours = roundedHalfAway(absolute / 3600);
    if (minutes <= 59)
        return delta > 0 ? QStringLiteral("in %1m").arg(minutes) : QStringLiteral("%1m late").arg(minutes);
    if (hours <= 23)
        return delta > 0 ? QStringLiteral("in %1h").arg(hours) : QStringLiteral("%1h late").arg(hours);
    if (delta < 0)
        return QStringLiteral("Overdue");
    const QDate dueDay = calendar.day(*due);
    const QDate today = calendar.day(now);
    // Reachable although at least 23.5 hours remain: at 00:10 a task due at 23:50 is 23 h 40 min
    // away, which rounds to 24.
    if (dueDay == today)
        return QStringLiteral("today");
    if (dueDay == today.addDays(1))
        return QStringLiteral("tomorrow");
    return formatDate(*due, DateFormat::Short, calendar);
}

QString QuickTaskDueFormatter::detailText(const QuickTask& task, const QDateTime& now, const QuickTaskCalendar& calendar)
{
    const QString dot = QString::fromUtf8(separator);
    if (task.archivedAt)
        return QStringLiteral("Archived") + dot + formatDate(*task.archivedAt, DateFormat::Full, calendar);
    if (task.completedAt)
        return QStringLiteral("Completed") + dot + formatDate(*task.completedAt, DateFormat::Full, calendar);
    const std::optional<QDateTime> due = task.effectiveDueDate();
    if (!due)
        return QStringLiteral("No due date");
    return displayText(task, now, calendar) + dot + formatDate(*due, DateFormat::Full, calendar);
}

QString QuickTaskDueFormatter::listAccessoryText(const QuickTask& task, QuickTaskFilter filter, const QDateTime& now,
                                                 const QuickTaskCalendar& calendar)
{
    if (filter == QuickTaskFilter::Completed) {
        if (task.archivedAt)
            return historyListTimestamp(*task.archivedAt, now, calendar);
        if (task.completedAt)
            return historyListTimestamp(*task.completedAt, now, calendar);
    }
    return displayText(task, now, calendar);
}

QString QuickTaskDueFormatter::historyListTimestamp(const QDateTime& instant, const QDateTime& now, const QuickTaskCalendar& calendar)
{
    const QDate day = calendar.day(instant);
    const QDate today = calendar.day(now);
    if (day == today)
        return formatDate(instant, DateFormat::TimeOfDay, calendar);
    // Tested before the week, so a Sunday seen on Monday reads "Yesterday" even where weeks start
    // on Monday.
    if (day == today.addDays(-1))
        return QStringLiteral("Yesterday");
    // Compares week starts, not a span of seven days: with weeks starting on Monday, last Friday
    // seen on a Wednesday gets month and day.
    if (calendar.firstDayOfWeekContaining(day) == calendar.firstDayOfWeekContaining(today))
        return formatDate(instant, DateFormat::Weekday, calendar);
    return formatDate(instant, DateFormat::MonthAndDay, calendar);
}
