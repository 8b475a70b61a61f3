/*
 * Builds the store under test in a fixed order: the persistence gets its tasks first, then the
 * store is constructed over it, its calendar pinned and the load awaited.
 */
#pragma once

#include "RecordingTaskPersistence.h"
#include "TaskFixtures.h"
#include "features/tasks/QuickTaskStore.h"
#include "platform/fake/VirtualTime.h"

#include <QStringList>
#include <QtTest>
#include <memory>

// A task store over the recording persistence, on virtual time, in a pinned calendar; shared by
// the tests of the store's parts.
struct TaskStoreFixture {
    VirtualTime time{TaskFixtures::at("Europe/Berlin", 2026, 3, 11, 10, 0)};
    std::shared_ptr<RecordingTaskPersistence> persistence = std::make_shared<RecordingTaskPersistence>();
    std::unique_ptr<QuickTaskStore> store;
    int hookCalls = 0;

    QuickTaskStore& make(QList<QuickTask> stored = {}, std::optional<qint64> days = 30, bool load = true)
    {
        persistence->stored = std::move(stored);
        store = std::make_unique<QuickTaskStore>(persistence, days, load, time);
        store->list().setCalendarOverride(QuickTaskCalendar::make("Europe/Berlin", "en_GB"));
        store->list().setOnTasksChanged([this] { ++hookCalls; });
        // With holdLoad set the load cannot finish yet, so waiting here would run into the
        // timeout; such a test calls finishLoad and then settle itself.
        if (load && !persistence->holdLoad)
            settle();
        return *store;
    }
    // Runs the event loop until the load is done; on a timeout the macro returns from settle
    // alone.
    void settle() { QTRY_VERIFY(store->list().isLoaded()); }
    QDateTime now() const { return time.now(); }

    static QStringList titles(const QList<QuickTask>& tasks)
    {
        QStringList out;
        for (const QuickTask& t : tasks)
            out.append(t.title);
        return out;
    }
};
