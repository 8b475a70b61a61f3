#pragma once

#include <QObject>
#include <functional>
#include <list>

class Scheduler;
class ScheduledTask;

// Delayed steps that must happen even when the view that started them has gone: a completion
// stored after its animation, the store half of a create sequence. Lives as a child of the task
// store, so the steps run for as long as the store exists and never after it.
class QuickTaskStoreBoundJobs final : public QObject {
    Q_OBJECT
public:
    explicit QuickTaskStoreBoundJobs(QObject* store);
    ~QuickTaskStoreBoundJobs() override;

    // The jobs object of `store`, made on first use.
    static QuickTaskStoreBoundJobs& of(QObject& store);

    void after(Scheduler& scheduler, double delaySeconds, std::function<void()> step);
    int pendingCount() const;
    // Drops every pending step (the list they were meant for was replaced as a whole).
    void cancelAll();

private:
    std::list<ScheduledTask> m_tasks;
};
