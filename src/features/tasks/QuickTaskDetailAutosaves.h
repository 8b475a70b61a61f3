#pragma once

#include <QHash>
#include <QObject>
#include <QUuid>
#include <functional>

class Scheduler;

// The waiting autosaves of task details, at most one per task. A detail's save must outlive the
// detail (text typed just before leaving is still stored), so the job belongs to the store: it
// lives as a child of the task store, runs for as long as the store exists and never after it.
// The next edit of the same task replaces the waiting job; a snooze cancels it; a detail that
// switches to another task runs it at once, and so does the application's quit.
class QuickTaskDetailAutosaves final : public QObject {
    Q_OBJECT
public:
    explicit QuickTaskDetailAutosaves(QObject* store);
    ~QuickTaskDetailAutosaves() override;

    // The autosaves of `store`, made on first use.
    static QuickTaskDetailAutosaves& of(QObject& store);

    // Replaces the waiting save of `taskID` with `save`, run `delaySeconds` from now.
    void schedule(Scheduler& scheduler, const QUuid& taskID, double delaySeconds, std::function<void()> save);
    // Drops the waiting save of `taskID` without running it.
    void cancel(const QUuid& taskID);
    // Runs the waiting save of `taskID` now (nothing when none waits).
    void flush(const QUuid& taskID);
    // Runs every waiting save now, as the application quits: what was typed last is stored.
    void flushAll();
    bool isPending(const QUuid& taskID) const;
    int pendingCount() const;

private:
    struct Job;
    void finish(const QUuid& taskID, quint64 generation);

    QHash<QUuid, std::shared_ptr<Job>> m_jobs;
    quint64 m_nextGeneration = 0;
};
