#pragma once

#include "QuickTask.h"

#include <QObject>

// What the reminder coordinator needs of the island's panel controller. The controller (a
// QObject) implements it and declares Q_INTERFACES(QuickTaskReminderPresenter), so the
// coordinator can hold it weakly.
class QuickTaskReminderPresenter {
public:
    virtual ~QuickTaskReminderPresenter() = default;
    // Whether a reminder pill may appear now (over the collapsed island or its approach teaser only).
    virtual bool isReminderEvaluationAllowed() const = 0;
    // Shows `task` as the reminder pill.
    virtual void presentTaskReminder(const QuickTask& task) = 0;
    // Collapses a shown reminder pill at once, without animation, keeping the reminder for later.
    virtual void dismissPresentedTaskReminderForPermissionsFlow() = 0;
};

#define QuickTaskReminderPresenter_iid "kalvor.QuickTaskReminderPresenter"
Q_DECLARE_INTERFACE(QuickTaskReminderPresenter, QuickTaskReminderPresenter_iid)
