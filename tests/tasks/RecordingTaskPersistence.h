#pragma once

#include "features/tasks/QuickTaskPersistence.h"

#include <QFuture>
#include <QPromise>
#include <memory>

// A task persistence that keeps the list in memory, records every save in order, and can hold
// the first load open until the test finishes it (to stage changes made during start-up).
class RecordingTaskPersistence final : public QuickTaskPersistence {
public:
    QList<QuickTask> stored;
    QList<QList<QuickTask>> saves;
    int loadCount = 0;
    bool holdLoad = false;

    QFuture<QList<QuickTask>> load(QList<QuickTask> defaultValue) override
    {
        ++loadCount;
        m_load = std::make_unique<QPromise<QList<QuickTask>>>();
        m_load->start();
        QFuture<QList<QuickTask>> future = m_load->future();
        if (!holdLoad)
            finishLoad(stored.isEmpty() ? defaultValue : stored);
        return future;
    }

    // Finishes a held load with `tasks`.
    void finishLoad(const QList<QuickTask>& tasks)
    {
        if (!m_load)
            return;
        m_load->addResult(tasks);
        m_load->finish();
        m_load.reset();
    }

    QFuture<void> save(QList<QuickTask> tasks) override
    {
        saves.append(tasks);
        stored = tasks;
        QPromise<void> done;
        done.start();
        done.finish();
        return done.future();
    }

private:
    std::unique_ptr<QPromise<QList<QuickTask>>> m_load;
};
