/*
 * Runs a loop of evaluating, planning and arming a one-shot timer, which calls back into
 * rescheduleEvaluation. Starting, a change of the task list and a change of the watched settings
 * enter the same loop, so the old timer is replaced rather than joined by a second one. Decisions
 * about dates come from QuickTaskReminderPolicy, fed with the suppressed due times and the fire
 * dates planned on the previous pass. The pill's actions look the task up by id again and write
 * through the store's list.
 */
#include "QuickTaskReminderCoordinator.h"

#include "QuickTaskReminderPresenter.h"
#include "QuickTaskSnoozeConfiguration.h"
#include "QuickTaskStore.h"
#include "core/SettingsStore.h"
#include "platform/Clock.h"

QuickTaskReminderCoordinator::QuickTaskReminderCoordinator(QuickTaskStore& store, SettingsStore& settings, Clock& clock, Scheduler& scheduler,
                                                           std::function<bool()> allowsTaskReminders, QObject* parent)
    : QObject(parent)
    , m_store(store)
    , m_settings(settings)
    , m_clock(clock)
    , m_scheduler(scheduler)
    , m_allowsTaskReminders(std::move(allowsTaskReminders))
{
    // The gate's switches and the lead act at once, not at the next planned look (which may be
    // hours away, planned with the old lead).
    for (auto changed : {&SettingsStore::quickTasksEnabledChanged, &SettingsStore::taskRemindersEnabledChanged,
                         &SettingsStore::taskReminderLeadMinutesChanged})
        connect(&settings, changed, this, &QuickTaskReminderCoordinator::settingsChanged);
}

void QuickTaskReminderCoordinator::settingsChanged()
{
    // Several changes in one turn (a slider's drag) make one evaluation.
    if (!m_isRunning || m_settingsEvaluationPending)
        return;
    m_settingsEvaluationPending = true;
    m_scheduler.post(this, [this] {
        // Cleared before evaluating, so a setting changed during the evaluation can post another
        // one. The running flag is checked again because stop() may have been called since the
        // post.
        m_settingsEvaluationPending = false;
        if (m_isRunning)
            rescheduleEvaluation(m_clock.now());
    });
}

QuickTaskReminderCoordinator::~QuickTaskReminderCoordinator() = default;

void QuickTaskReminderCoordinator::bindQuickTaskStore(QuickTaskStore& store)
{
    // The hook is a plain function stored in the list, with no context object to disconnect it, so
    // the weak pointer turns it into a no-op once the coordinator is gone.
    QPointer<QuickTaskReminderCoordinator> self(this);
    store.list().setOnTasksChanged([self] {
        if (self)
            self->rescheduleEvaluation(self->m_clock.now());
    });
}

void QuickTaskReminderCoordinator::bindPanelController(QObject* controller)
{
    m_panelController = controller;
}

void QuickTaskReminderCoordinator::start()
{
    // Must be set before the call below, because the gate reads it and would otherwise leave no
    // timer armed.
    m_isRunning = true;
    rescheduleEvaluation(m_clock.now());
}

void QuickTaskReminderCoordinator::stop()
{
    m_isRunning = false;
    m_timer.cancel();
    if (auto* presenter = qobject_cast<QuickTaskReminderPresenter*>(m_panelController.data()))
        presenter->dismissPresentedTaskReminderForPermissionsFlow();
}

qint64 QuickTaskReminderCoordinator::leadMinutes() const
{
    return QuickTaskReminderPolicy::leadMinutesFromSetting(m_settings.taskReminderLeadMinutes());
}

bool QuickTaskReminderCoordinator::gateIsOpen() const
{
    // Without a callback the permission part counts as granted; calling an empty std::function
    // would throw.
    return shouldEvaluate(m_isRunning, m_allowsTaskReminders ? m_allowsTaskReminders() : true, m_settings.quickTasksEnabled(),
                          m_settings.taskRemindersEnabled());
}

void QuickTaskReminderCoordinator::rescheduleEvaluation(const QDateTime& now)
{
    // Cancelled before the gate check, so a closed gate leaves no timer behind and the loop rests
    // until start(), a list change or a settings change enters it again.
    m_timer.cancel();
    if (!gateIsOpen())
        return;
    evaluateReminders(now);
    const qint64 lead = leadMinutes();
    // For one open task due in 60 minutes with a lead of 15, the fire date is 45 minutes away and
    // the interval is 2700 seconds.
    m_pendingInterval =
        QuickTaskReminderPolicy::nextEvaluationInterval(m_store.list().tasks(), lead, m_suppressedDueDates, now, idleInterval, m_plannedFireDates);
    // Stored for the next pass: when the timer wakes slightly after a fire date, the plan is what
    // still tells that the lead has been reached.
    m_plannedFireDates = QuickTaskReminderPolicy::plan(m_store.list().tasks(), lead, now, m_plannedFireDates);
    m_timer = m_scheduler.after(m_pendingInterval, this, [this] { rescheduleEvaluation(m_clock.now()); });
}

void QuickTaskReminderCoordinator::evaluateReminders(const QDateTime& now)
{
    if (!gateIsOpen())
        return;
    auto* presenter = qobject_cast<QuickTaskReminderPresenter*>(m_panelController.data());
    // Giving up here loses no reminder: the task stays due, so the next look is planned one second
    // later and tries again.
    if (!presenter || !presenter->isReminderEvaluationAllowed())
        return;
    if (const std::optional<QuickTask> candidate =
            QuickTaskReminderPolicy::candidateTask(m_store.list().tasks(), leadMinutes(), m_suppressedDueDates, now, m_plannedFireDates))
        presenter->presentTaskReminder(*candidate);
}

void QuickTaskReminderCoordinator::suppress(const QuickTask& task)
{
    // Records the due time without starting an evaluation. A second call for the same task
    // replaces the earlier entry, and a task without a due time is left out.
    if (const std::optional<QDateTime> due = task.effectiveDueDate())
        m_suppressedDueDates.insert(task.id, *due);
}

std::optional<QDateTime> QuickTaskReminderCoordinator::reminderSnoozeDate(const QDateTime& now) const
{
    const QuickTaskSnoozeOption option = QuickTaskSnoozeConfiguration::resolvedDefaultSnoozeOption(m_settings);
    return QuickTaskSnoozeOptions::date(option, now, m_store.list().calendar());
}

bool QuickTaskReminderCoordinator::completeReminder(const QUuid& taskID, const QDateTime& now)
{
    const std::optional<QuickTask> task = m_store.list().task(taskID);
    if (!task)
        return false;
    m_store.list().completeIfOpen(*task, now);
    // True also for a task that was already completed, since the pill has nothing left to ask.
    return true;
}

bool QuickTaskReminderCoordinator::snoozeReminder(const QUuid& taskID, const QDateTime& now)
{
    const std::optional<QuickTask> task = m_store.list().task(taskID);
    if (!task)
        return false;
    // Resolved before the list is touched, so an option without a date changes nothing and the
    // pill stays.
    const std::optional<QDateTime> until = reminderSnoozeDate(now);
    if (!until)
        return false;
    m_store.list().snooze(*task, *until);
    return true;
}

void QuickTaskReminderCoordinator::deferReminder(const QUuid& taskID, const QDateTime& now)
{
    const std::optional<QuickTask> task = m_store.list().task(taskID);
    if (!task)
        return;
    if (const std::optional<QDateTime> until = reminderSnoozeDate(now))
        m_store.list().snooze(*task, *until);
    else
        suppress(*task);
}
