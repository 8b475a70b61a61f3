/*
 * Checks that sample task lists loaded through the regression hooks stay in memory, and that a
 * snapshot reports what the task store holds. Each test builds a store over a recording
 * persistence and a virtual clock, drives it through the hooks or directly through its list,
 * browser and composer, then reads the state back. What would reach the file is judged from the
 * recorded saves, and what a harness would see from a snapshot filled by the provider. The store
 * has to be made before a snapshot is taken.
 */
#include "../tasks/RecordingTaskPersistence.h"
#include "../tasks/TaskFixtures.h"
#include "features/regression/RegressionSnapshot.h"
#include "features/regression/RegressionTaskHooks.h"
#include "features/regression/RegressionTaskSnapshotProvider.h"
#include "features/tasks/QuickTaskStore.h"
#include "platform/fake/VirtualTime.h"

#include <QSignalSpy>
#include <QtTest>

using F = TaskFixtures;

namespace {
// Owns what one test needs. The callback installed by make() captures this object's address, so a
// Fixture must stay where it was created. The store is declared after the clock and the
// persistence and is therefore destroyed before them.
struct Fixture {
    VirtualTime time{F::at("Europe/Berlin", 2026, 3, 11, 10, 0)};
    std::shared_ptr<RecordingTaskPersistence> persistence = std::make_shared<RecordingTaskPersistence>();
    std::unique_ptr<QuickTaskStore> store;
    int hookCalls = 0;

    // Call this before snapshot(), which dereferences the store. A second call would destroy the
    // first store and leave references to it dangling, while hookCalls would keep its count.
    QuickTaskStore& make(QList<QuickTask> stored = {})
    {
        // The stored list has to be in place before the store is built: the tests expect its
        // tasks, and a selection among them, as soon as make() returns.
        persistence->stored = std::move(stored);
        store = std::make_unique<QuickTaskStore>(persistence, std::nullopt, true, time);
        store->list().setCalendarOverride(QuickTaskCalendar::make("Europe/Berlin", "en_GB"));
        // Installed after construction, so hookCalls leaves out anything that happened while the
        // store was being built.
        store->list().setOnTasksChanged([this] { ++hookCalls; });
        return *store;
    }
    QDateTime now() const { return time.now(); }
    // Fills an empty record on each call, so a field the provider does not set stays empty instead
    // of keeping an earlier value.
    RegressionSnapshot snapshot() const
    {
        RegressionSnapshot s;
        RegressionTaskSnapshotProvider(*store).fill(s, {});
        return s;
    }
};
}

class RegressionTasksTest : public QObject {
    Q_OBJECT
private slots:
    // The sample lists of the task fixtures replace the list in memory and never reach the file.
    void loadedSampleListsAreNeverSaved()
    {
        Fixture f;
        QuickTaskStore& s = f.make({F::task(1, f.now(), f.now().addSecs(60))});
        QCOMPARE(s.browser().selectedTaskID(), std::optional(F::id(1)));
        // Gives the live selection and the scroll request values other than their defaults;
        // otherwise the checks after the load would pass even if it reset nothing.
        s.browser().selectLiveTask(F::task(1, f.now()));
        s.browser().setShouldScrollToSelection(true);
        RegressionTaskHooks::loadTasks(s, {F::task(5, f.now()), F::task(6, f.now())});
        QCOMPARE(F::ids(s.list().tasks()), (QList<QUuid>{F::id(5), F::id(6)}));
        QVERIFY(!s.browser().selectedTaskID());
        QVERIFY(!s.browser().liveSelectedTaskID());
        QVERIFY(!s.browser().shouldScrollToSelection());
        QVERIFY(f.persistence->saves.isEmpty());
        // One call for the whole two-task list, not one per task.
        QCOMPARE(f.hookCalls, 1);
        // Fixture mode: a later change stays in memory too, so the sample list can never be
        // written over the task file.
        s.list().add("real", std::nullopt, std::nullopt, f.now());
        QVERIFY(s.list().isInFixtureMode());
        QVERIFY(f.persistence->saves.isEmpty());
    }

    void completedFilterAndDetailOpen()
    {
        Fixture f;
        QuickTaskStore& s = f.make();
        const QuickTask done = F::completed(F::task(5, f.now().addDays(-2)), f.now().addDays(-1));
        RegressionTaskHooks::loadTasks(s, {F::task(4, f.now()), done});
        // A query and search focus are set first so that the hook has something to clear.
        s.browser().setSearchQuery("x");
        s.browser().setSearchFocused(true);
        RegressionTaskHooks::prepareCompletedFilter(s, done);
        QCOMPARE(s.browser().filter(), QuickTaskFilter::Completed);
        QVERIFY(s.browser().searchQuery().isEmpty() && !s.browser().isSearchFocused());
        QCOMPARE(s.browser().selectedTaskID(), std::optional(done.id));
        QVERIFY(s.browser().shouldScrollToSelection() && s.browser().shouldPreserveSelectionOnNextTasksActivation());
        // Without a task the hook must also drop the selection and scroll request left by the call
        // above.
        RegressionTaskHooks::prepareCompletedFilter(s, std::nullopt);
        QVERIFY(!s.browser().selectedTaskID() && !s.browser().shouldScrollToSelection());

        // The spy is created only now, so its count covers prepareDetailOpen() alone.
        QSignalSpy open(&s.browser(), &QuickTaskBrowserState::openDetailRequestIDChanged);
        RegressionTaskHooks::prepareDetailOpen(s, done);
        QCOMPARE(open.count(), 1);
        QCOMPARE(s.browser().selectedTaskID(), std::optional(done.id));
        QCOMPARE(s.browser().consumePendingOpenDetailTaskID(), std::optional(done.id));
    }

    // Every task field of the snapshot comes from the store; the composer's focus and draft only
    // while it is open, the selected title only while the selection names a task.
    void snapshotCarriesTheTaskFields()
    {
        Fixture f;
        QuickTaskStore& s = f.make({F::task(1, f.now(), f.now().addSecs(60)), F::task(2, f.now())});
        RegressionSnapshot snap = f.snapshot();
        QCOMPARE(snap.isTaskCreateOpen, std::optional(false));
        QCOMPARE(snap.isTaskDetailOpen, std::optional(false));
        QVERIFY(!snap.createComposerFocus && !snap.createComposerDraftTitle && !snap.createComposerConfirmationTitle);
        QCOMPARE(snap.tasksCount, std::optional(2));
        QCOMPARE(snap.selectedTaskTitle, std::optional<QString>("Task 1"));
        // An empty query is reported as an empty string, not as a missing value, unlike the closed
        // composer's fields.
        QCOMPARE(snap.tasksSearchQuery, std::optional<QString>(""));
        QCOMPARE(snap.isTasksSearchFocused, std::optional(false));
        QCOMPARE(snap.isPanelDismissing, std::optional(false));
        QVERIFY(!snap.createComposerPassesDeleteKey && !snap.createComposerPassesSnoozeKey);
        QVERIFY(!snap.panelState && !snap.clipboardFilteredCount); // other providers' fields

        s.composer().requestCreateTask(std::nullopt);
        s.composer().syncCreateComposerDraft("Draft", QString());
        s.composer().setCreateComposerFocus(TaskCreateComposerFocus::CustomDate);
        s.composer().setCreateComposerConfirmationTitle(QStringLiteral("Added"));
        s.browser().setSearchQuery("q");
        s.browser().setSearchFocused(true);
        s.browser().setPanelDismissing(true);
        s.browser().setTaskDetailOpen(true);
        // The snapshot is a copy of the state at one moment, so it has to be taken again to show
        // the changes.
        snap = f.snapshot();
        QCOMPARE(snap.isTaskCreateOpen, std::optional(true));
        QCOMPARE(snap.isTaskDetailOpen, std::optional(true));
        QCOMPARE(snap.createComposerFocus, std::optional<QString>("customDate"));
        QCOMPARE(snap.createComposerDraftTitle, std::optional<QString>("Draft"));
        QCOMPARE(snap.createComposerConfirmationTitle, std::optional<QString>("Added"));
        QVERIFY(!snap.selectedTaskTitle); // opening the composer drops the selection
        QCOMPARE(snap.tasksSearchQuery, std::optional<QString>("q"));
        QCOMPARE(snap.isTasksSearchFocused, std::optional(true));
        QCOMPARE(snap.isPanelDismissing, std::optional(true));

        // A selection naming a task that is gone gives no title.
        s.browser().select(F::task(99, f.now()));
        // Task 99 is not among the stored tasks 1 and 2, so there is no title to find.
        QVERIFY(!f.snapshot().selectedTaskTitle);
        // The written record has the keys of the table.
        const QJsonObject json = f.snapshot().toJson();
        // The composer is still open here, so its focus and draft keys are expected;
        // selectedTaskTitle is left out because the selection has no title. Passing the key as the
        // message makes a failure name the missing one.
        for (const char* key : {"isTaskCreateOpen", "isTaskDetailOpen", "tasksCount", "tasksSearchQuery", "isTasksSearchFocused",
                                "isPanelDismissing", "createComposerFocus", "createComposerDraftTitle"})
            QVERIFY2(json.contains(QLatin1String(key)), key);
    }
};

// Runs the tests on a QCoreApplication, so they need no display.
QTEST_GUILESS_MAIN(RegressionTasksTest)
#include "tst_regressiontasks.moc"
