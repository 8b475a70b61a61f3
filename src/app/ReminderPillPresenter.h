#pragma once

#include "features/tasks/QuickTaskReminderPresenter.h"

#include <QObject>
#include <QPointer>

class Clock;
class NotchPanelController;

// Shows the reminder coordinator's due tasks as the island's reminder pill: turns a task into the
// pill's presentation (in the user's calendar) and hands it to the panel controller.
class ReminderPillPresenter final : public QObject, public QuickTaskReminderPresenter {
    Q_OBJECT
    Q_INTERFACES(QuickTaskReminderPresenter)
public:
    ReminderPillPresenter(NotchPanelController& controller, Clock& clock, QObject* parent = nullptr);

    bool isReminderEvaluationAllowed() const override;
    void presentTaskReminder(const QuickTask& task) override;
    void dismissPresentedTaskReminderForPermissionsFlow() override;

private:
    QPointer<NotchPanelController> m_controller;
    Clock& m_clock;
};
