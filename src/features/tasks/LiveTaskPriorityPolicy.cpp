/*
 * Orders tasks by urgency and works out what to say about, and where to go for, those that do not
 * fit in the visible rows. The visible rows are taken to be the first ones of the prioritized
 * order, so the hidden tasks are its tail. Labels and handoff both let urgent hidden tasks take
 * precedence over the rest. Passing Order::Prioritized promises that the list is already sorted by
 * prioritizedTasks(); the functions then skip the sort and rely on urgent tasks standing first.
 */
#include "LiveTaskPriorityPolicy.h"

#include <algorithm>

int LiveTaskPriorityPolicy::rank(QuickTaskUrgency urgency)
{
    switch (urgency) {
    case QuickTaskUrgency::Overdue:
        return 0;
    case QuickTaskUrgency::DueSoon:
        return 1;
    case QuickTaskUrgency::DueToday:
        return 2;
    case QuickTaskUrgency::Upcoming:
        return 3;
    case QuickTaskUrgency::Unscheduled:
        return 4;
    case QuickTaskUrgency::Completed:
        return 5;
    }
    // Reached only by a value outside the enumerators, which then sorts last along with completed
    // tasks.
    return 5;
}

QList<QuickTask> LiveTaskPriorityPolicy::prioritizedTasks(const QList<QuickTask>& tasks, const QDateTime& now, const QuickTaskCalendar& calendar)
{
    // Rank and due date are computed once per task, not at each comparison. The pointer refers
    // into the caller's list, which stays unchanged until the result is copied out.
    struct Keyed {
        int rank;
        std::optional<QDateTime> due;
        const QuickTask* task;
    };
    QList<Keyed> keyed;
    keyed.reserve(tasks.size());
    for (const QuickTask& task : tasks)
        keyed.append({rank(task.urgency(now, calendar, QuickTask::dueSoonThresholdSeconds)), task.effectiveDueDate(), &task});
    // Compares rank, then the earlier due date, then dated before undated, then the newer creation
    // time. Two tasks of equal rank due at 15:00 and 17:00 come out in that order, whichever was
    // created first; full ties keep their input order.
    std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
        if (a.rank != b.rank)
            return a.rank < b.rank;
        if (a.due && b.due && *a.due != *b.due)
            return *a.due < *b.due;
        if (a.due.has_value() != b.due.has_value())
            return a.due.has_value();
        return a.task->createdAt > b.task->createdAt;
    });
    QList<QuickTask> result;
    result.reserve(keyed.size());
    for (const Keyed& k : keyed)
        result.append(*k.task);
    return result;
}

// Urgent means ranks 0 and 1, judged with the same threshold as the sort. This is what makes
// urgent tasks a prefix of a prioritized list, provided now and calendar are the same too.
bool LiveTaskPriorityPolicy::isUrgent(const QuickTask& task, const QDateTime& now, const QuickTaskCalendar& calendar)
{
    const QuickTaskUrgency urgency = task.urgency(now, calendar, QuickTask::dueSoonThresholdSeconds);
    return urgency == QuickTaskUrgency::Overdue || urgency == QuickTaskUrgency::DueSoon;
}

QList<QuickTask> LiveTaskPriorityPolicy::hiddenTasks(const QList<QuickTask>& tasks, int visibleRowCount, const QDateTime& now,
                                                     const QuickTaskCalendar& calendar, Order order)
{
    const QList<QuickTask> prioritized = order == Order::Prioritized ? tasks : prioritizedTasks(tasks, now, calendar);
    // A negative row count is treated as zero. With 5 tasks and 3 rows, the last 2 are returned;
    // with 5 rows or more, the list is empty.
    const qsizetype drop = std::max(visibleRowCount, 0);
    return drop >= prioritized.size() ? QList<QuickTask>() : prioritized.mid(drop);
}

int LiveTaskPriorityPolicy::hiddenTaskCount(const QList<QuickTask>& tasks, int visibleRowCount)
{
    // The number hidden does not depend on order, so nothing is sorted here. The subtraction is
    // done in 64 bits and capped before narrowing to int.
    const qint64 hidden = qint64(tasks.size()) - qint64(visibleRowCount);
    return hidden < 1 ? 0 : int(std::min<qint64>(hidden, INT_MAX));
}

int LiveTaskPriorityPolicy::hiddenUrgentTaskCount(const QList<QuickTask>& tasks, int visibleRowCount, const QDateTime& now,
                                                  const QuickTaskCalendar& calendar, Order order)
{
    int count = 0;
    // With ranks 0, 1, 1, 3, 4 and two visible rows, the loop starts at the third task, counts it
    // and stops at rank 3, giving 1. In an unsorted list it could stop too early, hence the
    // separate path below.
    if (order == Order::Prioritized) {
        // The urgent ranks come first: count the hidden part of that prefix.
        for (qsizetype i = std::max(visibleRowCount, 0); i < tasks.size() && isUrgent(tasks[i], now, calendar); ++i)
            ++count;
        return count;
    }
    for (const QuickTask& task : hiddenTasks(tasks, visibleRowCount, now, calendar)) {
        if (isUrgent(task, now, calendar))
            ++count;
    }
    return count;
}

QString LiveTaskPriorityPolicy::compactOverflowLabel(const QList<QuickTask>& tasks, int visibleRowCount, const QDateTime& now,
                                                     const QuickTaskCalendar& calendar, Order order)
{
    const int hidden = hiddenTaskCount(tasks, visibleRowCount);
    if (hidden == 0)
        return QStringLiteral("+ Add in Tasks");
    const int urgent = hiddenUrgentTaskCount(tasks, visibleRowCount, now, calendar, order);
    // The urgent count replaces the total instead of adding to it: 5 hidden tasks, 2 of them
    // urgent, read "+2 urgent".
    if (urgent > 0)
        return QStringLiteral("+%1 urgent").arg(urgent);
    return QStringLiteral("+%1 more").arg(hidden);
}

QString LiveTaskPriorityPolicy::expandedOverflowLabel(const QList<QuickTask>& tasks, int visibleRowCount, const QDateTime& now,
                                                      const QuickTaskCalendar& calendar, Order order)
{
    const int hidden = hiddenTaskCount(tasks, visibleRowCount);
    // Unlike the compact label, which offers adding a task, this one is empty when nothing is
    // hidden.
    if (hidden == 0)
        return QString();
    const int urgent = hiddenUrgentTaskCount(tasks, visibleRowCount, now, calendar, order);
    if (urgent > 0)
        return QStringLiteral("+%1 urgent in Tasks").arg(urgent);
    return QStringLiteral("+%1 more in Tasks").arg(hidden);
}

// Chooses the landing from the hidden tasks: one urgent task opens its detail, several are
// highlighted without the others, and with none urgent every hidden task is highlighted. Hidden
// ranks 1, 3, 4 open the first task; ranks 0, 1, 4 highlight the first two. Nothing hidden gives
// nullopt.
std::optional<LiveTaskHandoffPresentation> LiveTaskPriorityPolicy::handoffPresentation(const QList<QuickTask>& tasks, int visibleRowCount,
                                                                                       const QDateTime& now, const QuickTaskCalendar& calendar,
                                                                                       Order order)
{
    if (order == Order::Prioritized) {
        const qsizetype first = std::max(visibleRowCount, 0);
        if (first >= tasks.size())
            return std::nullopt;
        QList<QUuid> urgent;
        for (qsizetype i = first; i < tasks.size() && isUrgent(tasks[i], now, calendar); ++i)
            urgent.append(tasks[i].id);
        if (urgent.size() == 1)
            return LiveTaskHandoffPresentation::openDetail(urgent.first());
        if (urgent.size() > 1)
            return LiveTaskHandoffPresentation::highlightList(urgent);
        QList<QUuid> all;
        all.reserve(tasks.size() - first);
        for (qsizetype i = first; i < tasks.size(); ++i)
            all.append(tasks[i].id);
        // A single hidden task that is not urgent still lands on the list, not on its detail.
        return LiveTaskHandoffPresentation::highlightList(all);
    }
    // This path gathers both id lists in one pass, keeping the order of hiddenTasks(), so the
    // highlighted ids follow that order.
    const QList<QuickTask> hidden = hiddenTasks(tasks, visibleRowCount, now, calendar);
    if (hidden.isEmpty())
        return std::nullopt;
    QList<QUuid> urgent;
    QList<QUuid> all;
    for (const QuickTask& task : hidden) {
        all.append(task.id);
        if (isUrgent(task, now, calendar))
            urgent.append(task.id);
    }
    if (urgent.size() == 1)
        return LiveTaskHandoffPresentation::openDetail(urgent.first());
    if (urgent.size() > 1)
        return LiveTaskHandoffPresentation::highlightList(urgent);
    return LiveTaskHandoffPresentation::highlightList(all);
}
