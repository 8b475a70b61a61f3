#pragma once

#include "QuickTask.h"
#include "QuickTaskReminderPolicy.h"
#include "platform/Scheduler.h"

#include <QObject>
#include <QPointer>
#include <functional>
#include <optional>

class Clock;
class QuickTaskStore;
class SettingsStore;

// Keeps the reminder pill in step with the task list and the clock. One one-shot timer is armed
// for the next moment to look again: 1 s while a reminder is due (the island may be open and hold
// it back), the time until the next reminder otherwise, 30 s when nothing is pending. Which due
// times the user set aside is remembered in memory only.
//
// It also carries out the pill's Complete, Snooze and set-aside actions for the panel controller,
// so that those never reopen a task or snooze without a date.
class QuickTaskReminderCoordinator final : public QObject {
    Q_OBJECT
public:
    static constexpr double idleInterval = 30.0;

    // `allowsTaskReminders`: whether the permissions onboarding is complete and not pending.
    QuickTaskReminderCoordinator(QuickTaskStore& store, SettingsStore& settings, Clock& clock, Scheduler& scheduler,
                                 std::function<bool()> allowsTaskReminders, QObject* parent = nullptr);
    ~QuickTaskReminderCoordinator() override;

    // Every change of the store's list re-plans the reminders (replaces any earlier hook).
    void bindQuickTaskStore(QuickTaskStore& store);
    // `controller` must implement QuickTaskReminderPresenter; it is held weakly.
    void bindPanelController(QObject* controller);

    void start();
    void stop();
    bool isRunning() const { return m_isRunning; }

    void rescheduleEvaluation(const QDateTime& now);
    void evaluateReminders(const QDateTime& now);
    // Keeps the task's current effective due time from being reminded again.
    void suppress(const QuickTask& task);
    const QuickTaskReminderPolicy::SuppressedDueDates& suppressedDueDates() const { return m_suppressedDueDates; }

    static bool shouldEvaluate(bool isRunning, bool allowsTaskReminders, bool quickTasksEnabled, bool taskRemindersEnabled)
    {
        return isRunning && allowsTaskReminders && quickTasksEnabled && taskRemindersEnabled;
    }

    // The reminder pill's actions. Each returns whether the pill should go (false: the task is
    // gone, or nothing could be done and the pill stays).
    // Complete: completes the task when it is open; an already completed task is left completed.
    bool completeReminder(const QUuid& taskID, const QDateTime& now);
    // Snooze: by the resolved default snooze option of the settings (never Custom).
    bool snoozeReminder(const QUuid& taskID, const QDateTime& now);
    // Set aside when the pill is dismissed from outside: snoozed like Snooze, or, when the option
    // gives no date, its current due time suppressed.
    void deferReminder(const QUuid& taskID, const QDateTime& now);

    // For tests and diagnostics: whether a timer is armed and its interval in seconds.
    bool hasPendingTimer() const { return m_timer.isActive(); }
    double pendingInterval() const { return m_pendingInterval; }
    qint64 leadMinutes() const;

private:
    bool gateIsOpen() const;
    void settingsChanged();
    std::optional<QDateTime> reminderSnoozeDate(const QDateTime& now) const;

    QuickTaskStore& m_store;
    SettingsStore& m_settings;
    Clock& m_clock;
    Scheduler& m_scheduler;
    std::function<bool()> m_allowsTaskReminders;
    QPointer<QObject> m_panelController;
    ScheduledTask m_timer;
    double m_pendingInterval = 0;
    bool m_settingsEvaluationPending = false;
    QuickTaskReminderPolicy::SuppressedDueDates m_suppressedDueDates;
    QuickTaskReminderPolicy::PlannedFireDates m_plannedFireDates;
    bool m_isRunning = false;
};
