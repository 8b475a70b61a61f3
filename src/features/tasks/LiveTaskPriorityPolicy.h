#pragma once

#include "LiveTaskHandoffPresentation.h"
#include "QuickTask.h"

#include <QList>
#include <optional>

// Orders the open tasks for the Live tab's task card (most pressing first), counts what the card
// leaves out and words its overflow link, and decides how the Tasks tab lands when the user
// follows that link. `visibleRowCount` is the number of rows the card shows.
struct LiveTaskPriorityPolicy {
    // How the `tasks` given to the counting and wording functions below are ordered: in any order
    // (they are prioritized first), or already as `prioritizedTasks` returned them for the same
    // `now` and calendar (the Live card's own list: nothing is sorted again, and the urgent tasks
    // are read as the prefix they form).
    enum class Order { Any,
                       Prioritized };
    // Stable: overdue, due soon, due today, upcoming, unscheduled, completed; within a rank the
    // earlier due instant first, dated before undated, then the newer task first.
    static QList<QuickTask> prioritizedTasks(const QList<QuickTask>& tasks, const QDateTime& now, const QuickTaskCalendar& calendar);
    // Overdue or due within two hours.
    static bool isUrgent(const QuickTask& task, const QDateTime& now, const QuickTaskCalendar& calendar);
    static QList<QuickTask> hiddenTasks(const QList<QuickTask>& tasks, int visibleRowCount, const QDateTime& now,
                                        const QuickTaskCalendar& calendar, Order order = Order::Any);
    static int hiddenTaskCount(const QList<QuickTask>& tasks, int visibleRowCount);
    static int hiddenUrgentTaskCount(const QList<QuickTask>& tasks, int visibleRowCount, const QDateTime& now,
                                     const QuickTaskCalendar& calendar, Order order = Order::Any);
    // "+ Add in Tasks", "+2 urgent", "+3 more".
    static QString compactOverflowLabel(const QList<QuickTask>& tasks, int visibleRowCount, const QDateTime& now,
                                        const QuickTaskCalendar& calendar, Order order = Order::Any);
    // "", "+2 urgent in Tasks", "+3 more in Tasks".
    static QString expandedOverflowLabel(const QList<QuickTask>& tasks, int visibleRowCount, const QDateTime& now,
                                         const QuickTaskCalendar& calendar, Order order = Order::Any);
    static std::optional<LiveTaskHandoffPresentation> handoffPresentation(const QList<QuickTask>& tasks, int visibleRowCount,
                                                                          const QDateTime& now, const QuickTaskCalendar& calendar, Order order = Order::Any);
    static int rank(QuickTaskUrgency urgency);
};
