#pragma once

#include "features/notch/QuickTaskReminderPresentation.h"
#include "features/notch/QuickTaskSuccessPresentation.h"
#include "features/tasks/QuickTask.h"
#include "features/tasks/QuickTaskCalendar.h"

#include <QDateTime>

// Turns a task into what the island's compact pills show. It lives with the wiring so that the
// task and island libraries know nothing of each other.
struct TaskPillPresentation {
    // The reminder pill for `task` at `now`: its label ("Overdue", else the short due label),
    // overdue flag and urgency all taken at that same moment, in the user's calendar.
    static QuickTaskReminderPresentation reminder(const QuickTask& task, const QDateTime& now,
                                                  const QuickTaskCalendar& calendar);
    // The confirmation pill of a task created by quick add.
    static QuickTaskSuccessPresentation success(const QuickTask& task);
};
