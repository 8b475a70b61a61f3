/*
 * Keeps the handles of delayed steps in an object parented to the store, found again by type among
 * its children.
 */
#include "QuickTaskStoreBoundJobs.h"

#include "platform/Scheduler.h"

QuickTaskStoreBoundJobs::QuickTaskStoreBoundJobs(QObject* store)
    : QObject(store)
{
    setObjectName(QStringLiteral("quickTaskStoreBoundJobs"));
}

QuickTaskStoreBoundJobs::~QuickTaskStoreBoundJobs() = default;

QuickTaskStoreBoundJobs& QuickTaskStoreBoundJobs::of(QObject& store)
{
    // Direct children only, so a jobs object deeper in the tree is not mistaken for this store's
    // own.
    if (auto* jobs = store.findChild<QuickTaskStoreBoundJobs*>(QString(), Qt::FindDirectChildrenOnly))
        return *jobs;
    return *new QuickTaskStoreBoundJobs(&store);
}

void QuickTaskStoreBoundJobs::after(Scheduler& scheduler, double delaySeconds, std::function<void()> step)
{
    // Finished handles are dropped only here, so the list may hold some between calls;
    // pendingCount therefore checks each one.
    m_tasks.remove_if([](const ScheduledTask& task) { return !task.isActive(); });
    m_tasks.push_back(scheduler.after(delaySeconds, this, std::move(step)));
}

void QuickTaskStoreBoundJobs::cancelAll()
{
    m_tasks.clear();
}

int QuickTaskStoreBoundJobs::pendingCount() const
{
    int count = 0;
    for (const ScheduledTask& task : m_tasks)
        count += task.isActive() ? 1 : 0;
    return count;
}
