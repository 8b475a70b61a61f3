// The Live tasks card's evaluation with 10 000 open tasks in a real task store, beside the floor
// of any ordering of them: the same keys (urgency rank, due date, creation) computed for the same
// tasks and a plain std::stable_sort, measured in the same run. Target <= 1.5: one sort per
// change, nothing per row.
#include "../support/LoadAverage.h"
#include "core/PermissionsOnboardingDefaults.h"
#include "core/SettingsStore.h"
#include "features/live/UpcomingTasksCardModel.h"
#include "features/tasks/LiveTaskPriorityPolicy.h"
#include "features/tasks/QuickTaskStore.h"
#include "platform/fake/InMemoryKeyValueStore.h"
#include "platform/linux/QtClock.h"
#include "platform/linux/QtScheduler.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPromise>
#include <QRandomGenerator>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include "../support/NoTaskPersistence.h"

namespace {

double medianMs(int runs, const std::function<void(int)>& work)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        work(i);
        times.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    constexpr int taskCount = 10000;
    QtClock& clock = QtClock::shared();
    InMemoryKeyValueStore defaults;
    PermissionsOnboardingDefaults onboarding(defaults, QString());
    SettingsStore settings(defaults, onboarding);
    QuickTaskStore store(std::make_shared<bench::NoTaskPersistence>(), std::nullopt, false, clock);
    const QDateTime now = clock.now();
    QRandomGenerator random(11);
    for (int i = 0; i < taskCount; ++i) {
        // Overdue, due soon, later and undated, spread over three weeks either side of now.
        std::optional<QDateTime> due;
        if (i % 7 != 0)
            due = now.addSecs(qint64(random.bounded(6 * 7 * 86400)) - 3 * 7 * 86400);
        store.list().add(QStringLiteral("Task %1").arg(i), std::nullopt, due, now.addSecs(-qint64(random.bounded(86400 * 30))));
    }
    const QList<QuickTask> tasks = store.list().upcomingTasks();
    const QuickTaskCalendar calendar = store.list().calendar();

    UpcomingTasksCardModel card(store, settings, clock, QtScheduler::shared());
    card.setVisibleRowCount(3);
    card.setHeight(85);
    card.setAvailableHeight(300);

    // One change of the shared "now" (a new second each time) makes one evaluation.
    const quint64 before = card.evaluationCount();
    const double cardMs = medianMs(15, [&](int i) { card.setNow(now.addSecs(i + 1)); });
    const quint64 evaluations = card.evaluationCount() - before;

    volatile qsizetype sink = 0;
    const double floorMs = medianMs(15, [&](int i) {
        const QDateTime at = now.addSecs(i + 1);
        struct Keyed {
            int rank;
            std::optional<QDateTime> due;
            const QuickTask* task;
        };
        std::vector<Keyed> keyed;
        keyed.reserve(tasks.size());
        for (const QuickTask& task : tasks)
            keyed.push_back({LiveTaskPriorityPolicy::rank(task.urgency(at, calendar, QuickTask::dueSoonThresholdSeconds)),
                             task.effectiveDueDate(), &task});
        std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
            if (a.rank != b.rank)
                return a.rank < b.rank;
            if (a.due && b.due && *a.due != *b.due)
                return *a.due < *b.due;
            if (a.due.has_value() != b.due.has_value())
                return a.due.has_value();
            return a.task->createdAt > b.task->createdAt;
        });
        sink = sink + qsizetype(keyed.size());
    });

    std::printf("load average %.2f\n", bench::loadAverageOneMinute());
    std::printf("tasks card, %d open tasks: one evaluation %.2f ms (%llu evaluations for 15 changes)\n", int(tasks.size()), cardMs,
                static_cast<unsigned long long>(evaluations));
    std::printf("floor, the same keys and std::stable_sort: %.2f ms\n", floorMs);
    std::printf("card / floor = %.2f (target <= 1.5)\n", cardMs / floorMs);
    std::printf("load average %.2f\n", bench::loadAverageOneMinute());
    return 0;
}
