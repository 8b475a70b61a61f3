#pragma once

#include "features/media/LiveLayoutBudget.h"
#include "features/tasks/QuickTask.h"

#include <QList>
#include <QString>

// The tasks card's hand-off texts: the header chip's title, its tooltip and its accessibility
// hint, over the Live priority order. `prioritizedTasks` are already in that order.
struct UpcomingTasksCardTexts {
    static QString headerActionText(const QList<QuickTask>& prioritizedTasks, int visibleRowCount, LiveTasksLayoutMode mode,
                                    const QDateTime& now, const QuickTaskCalendar& calendar);
    static QString handoffHelpText(const QList<QuickTask>& prioritizedTasks, int visibleRowCount, const QDateTime& now,
                                   const QuickTaskCalendar& calendar);
    static QString handoffAccessibilityHint(const QList<QuickTask>& prioritizedTasks, int visibleRowCount, const QDateTime& now,
                                            const QuickTaskCalendar& calendar);
};
