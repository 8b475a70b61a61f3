/*
 * Runs an action for each watched value that differs from the one last seen, gathered into one
 * scheduler turn. start() takes the baseline, markDirty() posts a single flush, and the flush
 * walks the three groups, where each observer compares its function's result with its stored
 * value. start() has to come first: marking and flushing do nothing while m_started is false.
 */
#include "TasksPanelStoreSyncModifier.h"

#include "platform/Scheduler.h"

TasksPanelSyncObserverGroup::TasksPanelSyncObserverGroup(QObject* parent)
    : QObject(parent)
{ }

TasksPanelSyncObserverGroup::~TasksPanelSyncObserverGroup() = default;

void TasksPanelSyncObserverGroup::watch(ValueFunction value, Action action)
{
    m_observers.append({std::move(value), std::move(action), QVariant()});
}

void TasksPanelSyncObserverGroup::captureInitialValues()
{
    for (Observer& observer : m_observers)
        observer.last = observer.value();
}

void TasksPanelSyncObserverGroup::runChangedObservers()
{
    for (qsizetype i = 0; i < m_observers.size(); ++i) {
        // Read by index: an action may not add observers, but it may run long enough for the
        // next observer's value to change; each reads its value when its turn comes.
        const QVariant now = m_observers[i].value();
        if (now == m_observers[i].last)
            continue;
        // The new value is stored before the action runs, so a flush caused by that action doesn't
        // meet the same change again.
        const QVariant old = std::exchange(m_observers[i].last, now);
        const Action action = m_observers[i].action;
        action(old, now);
    }
}

TasksPanelStoreSyncModifier::TasksPanelStoreSyncModifier(Scheduler& scheduler, QObject* parent)
    : QObject(parent)
    , m_scheduler(scheduler)
    , m_search(this)
    , m_composer(this)
    , m_navigation(this)
{ }

TasksPanelStoreSyncModifier::~TasksPanelStoreSyncModifier() = default;

void TasksPanelStoreSyncModifier::start()
{
    m_search.captureInitialValues();
    m_composer.captureInitialValues();
    m_navigation.captureInitialValues();
    m_started = true;
}

void TasksPanelStoreSyncModifier::markDirty()
{
    if (!m_started || m_flushPosted)
        return;
    m_flushPosted = true;
    m_scheduler.post(this, [this] { flush(); });
}

void TasksPanelStoreSyncModifier::flush()
{
    // Cleared before the observers run, so a change made by one of their actions can post another
    // turn.
    m_flushPosted = false;
    if (!m_started)
        return;
    m_search.runChangedObservers();
    m_composer.runChangedObservers();
    m_navigation.runChangedObservers();
}
