/*
 * Forwards the reminder calls to the panel controller, which is held weakly. Once the panel is
 * gone, evaluation counts as not allowed and the other calls do nothing. The clock is a plain
 * reference and must outlive the presenter.
 */
#include "ReminderPillPresenter.h"

#include "TaskPillPresentation.h"

#include "features/notch/NotchPanelController.h"
#include "features/tasks/QuickTaskCalendar.h"
#include "platform/Clock.h"

ReminderPillPresenter::ReminderPillPresenter(NotchPanelController& controller, Clock& clock, QObject* parent)
    : QObject(parent)
    , m_controller(&controller)
    , m_clock(clock)
{
}

bool ReminderPillPresenter::isReminderEvaluationAllowed() const
{
    return m_controller && m_controller->isReminderEvaluationAllowed();
}

void ReminderPillPresenter::presentTaskReminder(const QuickTask& task)
{
    // Time and calendar are read afresh for each reminder.
    if (m_controller)
        m_controller->presentTaskReminder(TaskPillPresentation::reminder(task, m_clock.now(), QuickTaskCalendar::current()));
}

void ReminderPillPresenter::dismissPresentedTaskReminderForPermissionsFlow()
{
    if (m_controller)
        m_controller->dismissPresentedTaskReminderForPermissionsFlow();
}
