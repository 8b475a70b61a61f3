#include "QuickTaskDetailAutosaves.h"

#include "platform/Scheduler.h"

struct QuickTaskDetailAutosaves::Job {
    Scheduler* scheduler = nullptr;
    ScheduledTask task;
    std::function<void()> save;
    quint64 generation = 0;
};

QuickTaskDetailAutosaves::QuickTaskDetailAutosaves(QObject* store)
    : QObject(store)
{
    setObjectName(QStringLiteral("quickTaskDetailAutosaves"));
}

QuickTaskDetailAutosaves::~QuickTaskDetailAutosaves() = default;

QuickTaskDetailAutosaves& QuickTaskDetailAutosaves::of(QObject& store)
{
    if (auto* saves = store.findChild<QuickTaskDetailAutosaves*>(QString(), Qt::FindDirectChildrenOnly))
        return *saves;
    return *new QuickTaskDetailAutosaves(&store);
}

void QuickTaskDetailAutosaves::schedule(Scheduler& scheduler, const QUuid& taskID, double delaySeconds, std::function<void()> save)
{
    // Typing replaces the waiting save at every keystroke: the waiting job takes the new save and
    // its timer is started again, rather than a new job made and the old one cancelled.
    if (const auto waiting = m_jobs.constFind(taskID); waiting != m_jobs.constEnd()) {
        Job& job = **waiting;
        if (job.scheduler == &scheduler && job.task.restart(delaySeconds)) {
            job.save = std::move(save);
            return;
        }
    }
    auto job = std::make_shared<Job>();
    job->scheduler = &scheduler;
    job->save = std::move(save);
    job->generation = ++m_nextGeneration;
    const quint64 generation = job->generation;
    // The old job (if any) is cancelled when its ScheduledTask is released here.
    m_jobs.insert(taskID, job);
    job->task = scheduler.after(delaySeconds, this, [this, taskID, generation] { finish(taskID, generation); });
}

void QuickTaskDetailAutosaves::finish(const QUuid& taskID, quint64 generation)
{
    const auto found = m_jobs.constFind(taskID);
    if (found == m_jobs.constEnd() || (*found)->generation != generation)
        return;
    // Taken out before it runs: the save may schedule again.
    std::function<void()> save = std::move((*found)->save);
    m_jobs.remove(taskID);
    if (save)
        save();
}

void QuickTaskDetailAutosaves::cancel(const QUuid& taskID)
{
    m_jobs.remove(taskID);
}

void QuickTaskDetailAutosaves::flush(const QUuid& taskID)
{
    const auto found = m_jobs.constFind(taskID);
    if (found == m_jobs.constEnd())
        return;
    finish(taskID, (*found)->generation);
}

void QuickTaskDetailAutosaves::flushAll()
{
    // A save may schedule again; each task waiting now runs once.
    const QList<QUuid> waiting = m_jobs.keys();
    for (const QUuid& taskID : waiting)
        flush(taskID);
}

bool QuickTaskDetailAutosaves::isPending(const QUuid& taskID) const
{
    return m_jobs.contains(taskID);
}

int QuickTaskDetailAutosaves::pendingCount() const
{
    return int(m_jobs.size());
}
