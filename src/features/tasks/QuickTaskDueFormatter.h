#pragma once

#include "QuickTask.h"
#include "QuickTaskCalendar.h"
#include "QuickTaskFilter.h"

#include <QString>

// The one place that words a task's timing, so a task reads the same in the reminder pill, the
// Live tab, the Tasks list and the detail. Dates are formatted for the calendar's locale and time
// zone from named fields (the locale decides order, punctuation and the 12- or 24-hour clock);
// relative numbers are plain digits.
struct QuickTaskDueFormatter {
    enum class DateFormat {
        Full,        // abbreviated weekday, abbreviated month, day, hour, minute
        Short,       // abbreviated month, day, hour, minute
        TimeOfDay,   // hour, minute
        Weekday,     // abbreviated weekday
        MonthAndDay, // abbreviated month, day
    };

    // "in 5m", "3h late", "now", "Due now", "Overdue", "today", "tomorrow", a short date,
    // "Completed" or "No due date".
    static QString displayText(const QuickTask& task, const QDateTime& now, const QuickTaskCalendar& calendar);
    // "Archived · <full date>", "Completed · <full date>", "No due date" or
    // "<short label> · <full date>".
    static QString detailText(const QuickTask& task, const QDateTime& now, const QuickTaskCalendar& calendar);
    // The row's accessory: under Completed the archive or completion moment, else the short label.
    static QString listAccessoryText(const QuickTask& task, QuickTaskFilter filter, const QDateTime& now, const QuickTaskCalendar& calendar);
    // Time of day today, "Yesterday", the weekday within this week, else month and day.
    static QString historyListTimestamp(const QDateTime& instant, const QDateTime& now, const QuickTaskCalendar& calendar);
    static bool showsDueDate(const QuickTask& task) { return task.effectiveDueDate().has_value(); }

    static QString formatDate(const QDateTime& instant, DateFormat format, const QuickTaskCalendar& calendar);
    static constexpr const char* separator = " \u00B7 ";
};
