#include "RecordingTaskPersistence.h"
#include "TaskFixtures.h"
#include "features/tasks/QuickTaskFilePersistence.h"
#include "features/tasks/QuickTaskStore.h"
#include "platform/fake/VirtualTime.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using F = TaskFixtures;

namespace {
// A store over the recording persistence, on virtual time, in a pinned calendar.
struct Fixture {
    VirtualTime time{F::at("Europe/Berlin", 2026, 3, 11, 10, 0)};
    std::shared_ptr<RecordingTaskPersistence> persistence = std::make_shared<RecordingTaskPersistence>();
    std::unique_ptr<QuickTaskStore> store;
    int hookCalls = 0;

    QuickTaskStore& make(QList<QuickTask> stored = {}, std::optional<qint64> days = 30, bool load = true)
    {
        persistence->stored = std::move(stored);
        store = std::make_unique<QuickTaskStore>(persistence, days, load, time);
        store->setCalendarOverride(QuickTaskCalendar::make("Europe/Berlin", "en_GB"));
        store->setOnTasksChanged([this] { ++hookCalls; });
        if (load && !persistence->holdLoad)
            settle();
        return *store;
    }
    void settle() { QTRY_VERIFY(store->isLoaded()); }
    QDateTime now() const { return time.now(); }
};

QStringList titles(const QList<QuickTask>& tasks)
{
    QStringList out;
    for (const QuickTask& t : tasks)
        out.append(t.title);
    return out;
}
}

class QuickTaskStoreTest : public QObject {
    Q_OBJECT
private slots:
    // ---- Construction and loading ----
    void constructionWithoutLoadTouchesNothing()
    {
        Fixture f;
        QuickTaskStore& s = f.make({F::task(1, f.now())}, std::nullopt, false);
        QVERIFY(s.tasks().isEmpty());
        QCOMPARE(s.filter(), QuickTaskFilter::Today);
        QVERIFY(!s.selectedTaskID());
        QCOMPARE(f.persistence->loadCount, 0);
        QVERIFY(f.persistence->saves.isEmpty());
        // Without a load in flight, changes save at once.
        QVERIFY(s.add("x", std::nullopt, std::nullopt, f.now()));
        QCOMPARE(f.persistence->saves.size(), 1);

        Fixture g;
        QuickTaskStore& other = g.make({}, std::nullopt, false);
        QVERIFY(other.createTaskRequestID() != s.createTaskRequestID());
        QVERIFY(other.openDetailRequestID() != s.openDetailRequestID());
    }

    void autoArchiveDaysFromSettings_data()
    {
        QTest::addColumn<double>("setting");
        QTest::addColumn<std::optional<qint64>>("days");
        QTest::newRow("30.9") << 30.9 << std::optional<qint64>(30);
        QTest::newRow("0") << 0.0 << std::optional<qint64>(0);
        QTest::newRow("negative") << -4.0 << std::optional<qint64>(0);
        QTest::newRow("NaN: never") << std::nan("") << std::optional<qint64>();
        QTest::newRow("infinity: never") << HUGE_VAL << std::optional<qint64>();
        QTest::newRow("absurdly large") << 1e300 << std::optional<qint64>(QuickTaskStore::maximumAutoArchiveDays);
    }

    void autoArchiveDaysFromSettings()
    {
        QFETCH(double, setting);
        QFETCH(std::optional<qint64>, days);
        QCOMPARE(QuickTaskStore::autoArchiveDaysFromSetting(setting), days);
    }

    void loadNormalisesAndSavesOnceBeforeArchiving()
    {
        Fixture f;
        QuickTask messy = F::task(1, f.now().addDays(-40));
        messy.title = QStringLiteral("  tidy \t me  ");
        const QuickTask old = F::completed(F::task(2, f.now().addDays(-60)), f.now().addDays(-31));
        QuickTaskStore& s = f.make({messy, old});
        QCOMPARE(f.persistence->saves.size(), 2);
        QCOMPARE(f.persistence->saves.at(0).at(0).title, QStringLiteral("tidy me"));
        QVERIFY(!f.persistence->saves.at(0).at(1).archivedAt); // normalised first, archived after
        QCOMPARE(f.persistence->saves.at(1).at(1).archivedAt, std::optional(f.now()));
        QCOMPARE(s.tasks(), f.persistence->saves.at(1));
        QCOMPARE(f.hookCalls, 0); // loading is not a change
    }

    void loadWithNothingToDoSavesNothing()
    {
        Fixture f;
        const QuickTask a = F::task(1, f.now().addDays(-1), f.now().addSecs(60));
        const QuickTask b = F::task(2, f.now().addDays(-2), f.now().addSecs(30));
        QuickTaskStore& s = f.make({a, b});
        QVERIFY(f.persistence->saves.isEmpty());
        QCOMPARE(s.tasks(), (QList<QuickTask>{a, b}));
        // The first visible task under Today (sorted by due time) is selected.
        QCOMPARE(s.selectedTaskID(), std::optional(b.id));
    }

    void archiveThresholdAtLoad_data()
    {
        QTest::addColumn<std::optional<qint64>>("days");
        QTest::addColumn<qint64>("completedSecondsAgo");
        QTest::addColumn<bool>("archived");
        QTest::newRow("exactly 30 days") << std::optional<qint64>(30) << qint64(2'592'000) << true;
        QTest::newRow("one second short") << std::optional<qint64>(30) << qint64(2'591'999) << false;
        QTest::newRow("days absent") << std::optional<qint64>() << qint64(900'000'000) << false;
        QTest::newRow("0 days, completed now") << std::optional<qint64>(0) << qint64(0) << true;
        QTest::newRow("0 days, completion in the future") << std::optional<qint64>(0) << qint64(-5) << false;
    }

    void archiveThresholdAtLoad()
    {
        QFETCH(std::optional<qint64>, days);
        QFETCH(qint64, completedSecondsAgo);
        QFETCH(bool, archived);
        Fixture f;
        QuickTaskStore& s = f.make({F::completed(F::task(1, f.now().addDays(-100)), f.now().addSecs(-completedSecondsAgo))}, days);
        QCOMPARE(s.tasks().first().isArchived(), archived);
        QCOMPARE(f.persistence->saves.size(), archived ? 1 : 0);
    }

    void archivingKeepsTheFirstArchiveTime()
    {
        Fixture f;
        const QDateTime first = f.now().addDays(-5);
        QuickTaskStore& s = f.make({F::archived(F::completed(F::task(1, f.now().addDays(-90)), f.now().addDays(-60)), first)});
        s.updateAutoArchivePolicy(1, f.now());
        QCOMPARE(s.tasks().first().archivedAt, std::optional(first));
        QVERIFY(f.persistence->saves.isEmpty());
    }

    void changingTheArchiveDays()
    {
        Fixture f;
        QuickTaskStore& s = f.make({F::completed(F::task(1, f.now().addDays(-30)), f.now().addDays(-10)),
                                    F::completed(F::task(2, f.now().addDays(-30)), f.now().addDays(-3))});
        QSignalSpy days(&s, &QuickTaskStore::autoArchiveCompletedAfterDaysChanged);
        s.updateAutoArchivePolicy(20, f.now());
        QCOMPARE(s.autoArchiveCompletedAfterDays(), std::optional<qint64>(20));
        QCOMPARE(days.count(), 1);
        QVERIFY(f.persistence->saves.isEmpty());
        QCOMPARE(f.hookCalls, 0);
        s.updateAutoArchivePolicy(5, f.now());
        QCOMPARE(f.persistence->saves.size(), 1);
        QCOMPARE(f.hookCalls, 1);
        QVERIFY(s.tasks().at(0).isArchived());
        QVERIFY(!s.tasks().at(1).isArchived());
    }

    // ---- Start-up race: changes made before the first load has finished ----
    void changesDuringLoadAreReplayedOntoTheLoadedList()
    {
        Fixture f;
        f.persistence->holdLoad = true;
        const QuickTask kept = F::task(1, f.now().addDays(-2), f.now().addSecs(600));
        const QuickTask doomed = F::task(2, f.now().addDays(-3));
        QuickTaskStore& s = f.make({}, 30);
        QVERIFY(!s.isLoaded());
        const QuickTask added = *s.add("Typed during start-up", std::nullopt, std::nullopt, f.now());
        const QuickTask other = *s.add("And completed", std::nullopt, std::nullopt, f.now());
        s.toggleCompleted(other, f.now());
        s.remove(doomed); // named by id (from the Live card, say) before its list was known
        QCOMPARE(f.hookCalls, 4);
        QVERIFY(f.persistence->saves.isEmpty()); // nothing written over a list not yet read

        f.persistence->finishLoad({kept, doomed});
        f.settle();
        QCOMPARE(f.persistence->saves.size(), 1);
        QCOMPARE(titles(f.persistence->saves.first()), (QStringList{"And completed", "Typed during start-up", "Task 1"}));
        QVERIFY(f.persistence->saves.first().first().isCompleted());
        QCOMPARE(s.tasks(), f.persistence->saves.first());
        QCOMPARE(s.task(added.id), std::optional(added));
        // Derived lists see the loaded list, not the one from before the load.
        QCOMPARE(F::ids(s.navigableTasks()), (QList<QUuid>{kept.id}));
    }

    void changeBeforeLoadIsNotLostWithTheRealFile()
    {
        QTemporaryDir base;
        VirtualTime time;
        auto file = std::make_shared<QuickTaskFilePersistence>(base.path());
        const QuickTask existing = F::task(1, F::utc(2026, 2, 1, 9, 0));
        file->save({existing}).waitForFinished();

        QuickTaskStore store(file, 30, true, time);
        // The quick-add shortcut fires before the event loop has delivered the loaded list.
        QVERIFY(store.add("Captured at launch", std::nullopt, std::nullopt, time.now()));
        QTRY_VERIFY(store.isLoaded());
        QVERIFY(file->waitForIdle(5000));

        QuickTaskFilePersistence reread(base.path());
        auto loaded = reread.load({});
        loaded.waitForFinished();
        QCOMPARE(titles(loaded.result()), (QStringList{"Captured at launch", "Task 1"}));
    }

    // ---- Operations, announcements and saves ----
    void threeChangesThreeSavesLatestWins()
    {
        QTemporaryDir base;
        VirtualTime time;
        auto file = std::make_shared<QuickTaskFilePersistence>(base.path());
        QuickTaskStore store(file, 30, true, time);
        QTRY_VERIFY(store.isLoaded());
        int hook = 0;
        store.setOnTasksChanged([&] { ++hook; });
        const quint64 revision = store.taskListRevision();
        const QuickTask a = *store.add("one", std::nullopt, std::nullopt, time.now());
        store.add("two", std::nullopt, std::nullopt, time.now());
        store.toggleCompleted(a, time.now());
        QCOMPARE(hook, 3);
        QCOMPARE(store.taskListRevision(), revision + 3);
        QVERIFY(file->waitForIdle(5000));
        auto loaded = file->load({});
        loaded.waitForFinished();
        QCOMPARE(loaded.result(), store.tasks());
    }

    void addNormalisesAndSelects()
    {
        Fixture f;
        QuickTaskStore& s = f.make();
        s.selectLiveTask(F::task(9, f.now()));
        QVERIFY(!s.add(" \n\t ", QStringLiteral("notes"), std::nullopt, f.now()));
        QVERIFY(f.persistence->saves.isEmpty());
        QCOMPARE(f.hookCalls, 0);

        const QDateTime past = f.now().addDays(-1);
        const QuickTask first = *s.add(QString(60, 'x'), QString(200, 'n'), past, f.now());
        QCOMPARE(first.title, QString(48, 'x'));
        QCOMPARE(first.notes, std::optional(QString(110, 'n')));
        QCOMPARE(first.dueDate, std::optional(past));
        QCOMPARE(first.createdAt, f.now());
        const QuickTask second = *s.add("second", QStringLiteral("   "), std::nullopt, f.now());
        QCOMPARE(second.notes, std::optional<QString>());
        QCOMPARE(s.tasks().first().id, second.id);
        QCOMPARE(s.selectedTaskID(), std::optional(second.id));
        QVERIFY(!s.liveSelectedTaskID());
        QCOMPARE(f.persistence->saves.size(), 2);
    }

    void updateRules()
    {
        Fixture f;
        const QDateTime due = f.now().addDays(1);
        QuickTask t = F::snoozed(F::task(1, f.now(), due), f.now().addDays(2));
        t.notes = QStringLiteral("n");
        QuickTaskStore& s = f.make({t});
        s.update(t, "  Task 1 ", QStringLiteral(" n "), due);
        QVERIFY(f.persistence->saves.isEmpty());
        s.update(t, "   ", std::nullopt, std::nullopt);
        QVERIFY(f.persistence->saves.isEmpty());

        s.update(t, "Task 1", QStringLiteral("n"), std::nullopt); // removing the date keeps the snooze
        QCOMPARE(s.tasks().first().snoozedUntil, t.snoozedUntil);
        s.update(t, "Task 1", QStringLiteral("n"), due.addDays(3)); // a new date lifts it
        QVERIFY(!s.tasks().first().snoozedUntil);
        QCOMPARE(f.persistence->saves.size(), 2);
        s.update(F::task(99, f.now()), "ghost", std::nullopt, std::nullopt);
        QCOMPARE(f.persistence->saves.size(), 2);
    }

    void completionSnoozeAndRestore()
    {
        Fixture f;
        const QDateTime t0 = f.now();
        QuickTaskStore& s = f.make({F::snoozed(F::task(1, t0, t0.addDays(-1)), t0.addDays(1)),
                                    F::archived(F::completed(F::task(2, t0), t0.addDays(-3)), t0.addDays(-1)),
                                    F::completed(F::task(3, t0), t0.addDays(-1))},
                                   std::nullopt);
        const QuickTask one = s.tasks().at(0);
        s.toggleCompleted(one, t0);
        QCOMPARE(s.task(one.id)->completedAt, std::optional(t0));
        QVERIFY(!s.task(one.id)->snoozedUntil);
        s.toggleCompleted(one, t0);
        QVERIFY(!s.task(one.id)->isCompleted());

        // Reopening an archived task clears both dates.
        s.toggleCompleted(s.tasks().at(1), t0);
        QVERIFY(!s.tasks().at(1).isCompleted() && !s.tasks().at(1).isArchived());

        // Snoozing a completed task reopens it.
        s.snooze(s.tasks().at(2), t0.addSecs(3600));
        QVERIFY(!s.tasks().at(2).isCompleted());
        QCOMPARE(s.tasks().at(2).snoozedUntil, std::optional(t0.addSecs(3600)));

        // Restoring something that is not archived does nothing.
        const int saves = int(f.persistence->saves.size());
        s.restoreArchived(s.tasks().at(2));
        QCOMPARE(f.persistence->saves.size(), saves);
    }

    // A snoozed task must land in a list; an archived one would otherwise vanish from all three.
    void snoozingAnArchivedTaskBringsItBack()
    {
        Fixture f;
        const QDateTime t0 = f.now();
        const QuickTask archived = F::archived(F::completed(F::task(1, t0.addDays(-40)), t0.addDays(-35)), t0.addDays(-5));
        QuickTaskStore& s = f.make({archived}, std::nullopt);
        s.snooze(archived, t0.addSecs(1200));
        const QuickTask after = *s.task(archived.id);
        QVERIFY(!after.isArchived());
        QVERIFY(!after.isCompleted());
        QCOMPARE(F::ids(s.activeTasks()), (QList<QUuid>{archived.id}));
        QVERIFY(s.archivedTasks().isEmpty());
    }

    void completeIfOpenNeverReopens()
    {
        Fixture f;
        const QDateTime done = f.now().addSecs(-60);
        QuickTaskStore& s = f.make({F::completed(F::task(1, f.now()), done), F::task(2, f.now())});
        QVERIFY(s.completeIfOpen(s.tasks().at(0), f.now()));
        QCOMPARE(s.tasks().at(0).completedAt, std::optional(done));
        QVERIFY(f.persistence->saves.isEmpty());
        QVERIFY(s.completeIfOpen(s.tasks().at(1), f.now()));
        QVERIFY(s.tasks().at(1).isCompleted());
        QVERIFY(!s.completeIfOpen(F::task(7, f.now()), f.now()));
    }

    void deleteMovesTheSelection()
    {
        Fixture f;
        const QDateTime t0 = f.now();
        QuickTaskStore& s = f.make({F::task(1, t0, t0.addSecs(60)), F::task(2, t0, t0.addSecs(120))});
        QCOMPARE(s.selectedTaskID(), std::optional(F::id(1)));
        s.selectLiveTask(s.tasks().at(0));
        s.remove(s.tasks().at(0));
        QCOMPARE(s.selectedTaskID(), std::optional(F::id(2)));
        QVERIFY(!s.liveSelectedTaskID());
        s.remove(s.tasks().at(0));
        QVERIFY(!s.selectedTaskID());

        // An unknown id still counts as a change: announced and saved.
        const quint64 revision = s.taskListRevision();
        const int hooks = f.hookCalls;
        QSignalSpy changed(&s, &QuickTaskStore::tasksChanged);
        s.remove(F::task(42, t0));
        QCOMPARE(s.taskListRevision(), revision + 1);
        QCOMPARE(f.hookCalls, hooks + 1);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(f.persistence->saves.size(), 3);
    }

    // ---- Derived lists ----
    void listOrders()
    {
        Fixture f;
        const QDateTime t0 = f.now();
        const QDateTime due = t0.addSecs(3600);
        const QDateTime batch = t0.addDays(-1);
        QuickTaskStore& s = f.make({
            F::task(1, t0.addDays(-3), due),
            F::task(2, t0.addDays(-1), due),                      // same due, newer: first
            F::task(3, t0.addDays(-9)),                           // undated: after dated
            F::snoozed(F::task(4, t0.addDays(-9), t0.addDays(9)), t0.addSecs(60)), // by its snooze
            F::completed(F::task(5, t0.addDays(-5)), t0.addSecs(-100)),
            F::completed(F::task(6, t0.addDays(-4)), t0.addSecs(-100)), // same completion, newer created
            F::archived(F::completed(F::task(7, t0.addDays(-90)), t0.addDays(-40)), batch),
            F::archived(F::completed(F::task(8, t0.addDays(-90)), t0.addDays(-35)), batch),
        }, std::nullopt);
        QCOMPARE(F::ids(s.activeTasks()), (QList<QUuid>{F::id(4), F::id(2), F::id(1), F::id(3)}));
        QCOMPARE(s.upcomingTasks(), s.activeTasks());
        QCOMPARE(F::ids(s.completedHistoryTasks()), (QList<QUuid>{F::id(6), F::id(5), F::id(8), F::id(7)}));
    }

    void visibleTasksPerFilter()
    {
        Fixture f;
        const QDateTime t0 = f.now();
        QuickTaskStore& s = f.make({
            F::task(1, t0),                                                              // undated: never Today
            F::task(2, t0, F::at("Europe/Berlin", 2026, 3, 11, 22, 0)),                  // later today
            F::task(3, t0, F::at("Europe/Berlin", 2026, 3, 10, 9, 0)),                   // overdue since yesterday
            F::snoozed(F::task(4, t0, t0.addDays(-1)), F::at("Europe/Berlin", 2026, 3, 12, 9, 0)), // snoozed to tomorrow
        }, std::nullopt);
        QCOMPARE(F::ids(s.visibleTasks()), (QList<QUuid>{F::id(3), F::id(2)}));
        s.selectFilter(QuickTaskFilter::Upcoming);
        QCOMPARE(F::ids(s.visibleTasks()), (QList<QUuid>{F::id(3), F::id(2), F::id(4), F::id(1)}));
        s.setSearchQuery("TASK 4");
        QCOMPARE(F::ids(s.visibleTasks()), (QList<QUuid>{F::id(4)}));
    }

    void sectionsCacheFollowsRevisionFilterAndQuery()
    {
        Fixture f;
        f.persistence->holdLoad = true;
        QuickTaskStore& s = f.make();
        QVERIFY(s.listSections().isEmpty()); // read before the load
        f.persistence->finishLoad({F::task(1, f.now(), f.now().addSecs(60))});
        f.settle();
        QCOMPARE(s.listSections().size(), 1); // not the stale empty result

        const QList<QuickTaskListSection>* first = &s.listSections();
        QCOMPARE(&s.listSections(), first);
        const auto before = s.listSections();
        s.setSearchQuery("Task 1");
        QCOMPARE(s.listSections(), before);
        s.setSearchQuery("Task 1 "); // a trailing blank is another query
        QVERIFY(s.listSections().isEmpty());
        s.setSearchQuery(QString());
        s.add("New", std::nullopt, f.now().addSecs(30), f.now());
        QCOMPARE(s.navigableTasks().size(), 2);
        QCOMPARE(s.listItems().size(), 2); // Today's section has no header row
    }

    // ---- Create composer ----
    void composerRequests()
    {
        Fixture f;
        QuickTaskStore& s = f.make();
        s.setSearchQuery("x");
        s.select(F::task(1, f.now()));
        QSignalSpy token(&s, &QuickTaskStore::createTaskRequestIDChanged);
        s.requestCreateTask(QuickTaskSelectionCaptureNotice::NoSelection);
        s.requestCreateTask(QuickTaskSelectionCaptureNotice::NoSelection);
        QCOMPARE(token.count(), 2);
        QVERIFY(s.searchQuery().isEmpty());
        QVERIFY(!s.selectedTaskID());
        QVERIFY(s.isTaskCreateOpen() && s.isDetailVisible());
        QCOMPARE(s.activeCreateTaskCaptureNotice(), std::optional(QuickTaskSelectionCaptureNotice::NoSelection));
        QVERIFY(s.consumePendingCreateTaskRequest()); // the first token change presents
        QVERIFY(!s.consumePendingCreateTaskRequest()); // the second finds nothing pending
        QCOMPARE(s.consumePendingCreateTaskCaptureNotice(), std::optional(QuickTaskSelectionCaptureNotice::NoSelection));
        QVERIFY(!s.consumePendingCreateTaskCaptureNotice());

        QSignalSpy noticeToken(&s, &QuickTaskStore::createTaskNoticeUpdateIDChanged);
        s.updateCreateTaskCaptureNotice(QuickTaskSelectionCaptureNotice::NoSelection);
        QCOMPARE(noticeToken.count(), 1); // renewed even though the notice did not change
        s.requestCreateTask(std::nullopt);
        QVERIFY(!s.activeCreateTaskCaptureNotice() && !s.pendingCreateTaskCaptureNotice());
    }

    void composerKeyboardActions()
    {
        Fixture f;
        QuickTaskStore& s = f.make();
        QList<TaskCreateComposerKeyboardAction> delivered;
        connect(&s, &QuickTaskStore::createComposerKeyboardActionRequested, &s,
                [&](TaskCreateComposerKeyboardAction a) { delivered.append(a); });
        QSignalSpy focus(&s, &QuickTaskStore::createComposerTitleFocusRequested);

        s.requestCreateComposerKeyboardAction(TaskCreateComposerKeyboardAction::Submit); // closed: dropped
        s.requestCreateComposerTitleFocus();
        QVERIFY(delivered.isEmpty() && focus.isEmpty() && !s.pendingCreateComposerKeyboardAction());

        s.requestCreateTask(std::nullopt);
        s.requestCreateComposerKeyboardAction(TaskCreateComposerKeyboardAction::FocusNotes);
        s.requestCreateComposerKeyboardAction(TaskCreateComposerKeyboardAction::FocusDue);
        QCOMPARE(delivered.size(), 2);
        // A composer mounted only now carries out the later one.
        QCOMPARE(s.consumePendingCreateComposerKeyboardAction(), std::optional(TaskCreateComposerKeyboardAction::FocusDue));
        s.requestCreateComposerTitleFocus();
        QCOMPARE(focus.count(), 1);

        s.setCreateComposerConfirmationTitle(QStringLiteral("Added"));
        s.requestCreateComposerKeyboardAction(TaskCreateComposerKeyboardAction::Close);
        s.requestCreateComposerTitleFocus();
        QCOMPARE(delivered.size(), 2);
        QCOMPARE(focus.count(), 1);
        QVERIFY(!s.pendingCreateComposerKeyboardAction());
    }

    void composerDraftsAndDismiss()
    {
        Fixture f;
        QuickTaskStore& s = f.make();
        s.syncCreateComposerDraft(" \n ", "n");
        QVERIFY(!s.hasValidCreateComposerTitle());
        s.syncCreateComposerDraft(" a ", "n");
        QVERIFY(s.hasValidCreateComposerTitle());

        s.updateCreateTaskDraftTitle("captured");
        QCOMPARE(s.consumePendingCreateTaskDraftTitle(), std::optional<QString>("captured"));
        QVERIFY(!s.consumePendingCreateTaskDraftTitle());

        s.requestCreateTask(std::nullopt);
        s.setTaskDetailOpen(true);
        s.syncCreateComposerDraft("draft", "notes");
        s.setCreateComposerDuePreset(QuickTaskDuePreset::Tomorrow);
        s.closeCreateComposerForPanelDismiss();
        QVERIFY(!s.isTaskCreateOpen());
        QVERIFY(s.isDetailVisible()); // a detail is still open under it
        QVERIFY(s.createComposerDraftTitle().isEmpty());
        QCOMPARE(s.createComposerDuePreset(), QuickTaskDuePreset::None);

        s.requestCreateTask(std::nullopt);
        s.setTaskDetailOpen(false);
        s.closeCreateComposerForPanelDismiss();
        QVERIFY(!s.isDetailVisible());
    }

    // ---- Filters, selection and list keys ----
    void filterMovesClampWithoutWrapping()
    {
        Fixture f;
        QuickTaskStore& s = f.make();
        QSignalSpy focus(&s, &QuickTaskStore::tasksListFocusRequestIDChanged);
        s.moveFilter(-1);
        QCOMPARE(s.filter(), QuickTaskFilter::Today);
        s.selectFilter(QuickTaskFilter::Today);
        QCOMPARE(focus.count(), 0);
        s.moveFilter(5);
        QCOMPARE(s.filter(), QuickTaskFilter::Completed);
        QVERIFY(s.shouldScrollToSelection());
        s.moveFilter(1);
        QCOMPARE(s.filter(), QuickTaskFilter::Completed);
        QCOMPARE(focus.count(), 1);
    }

    void selectionMoves()
    {
        Fixture f;
        const QDateTime t0 = f.now();
        QuickTaskStore& s = f.make({F::task(1, t0, t0.addSecs(60)), F::task(2, t0, t0.addSecs(120)), F::task(3, t0, t0.addSecs(180))});
        s.select(std::nullopt);
        s.moveSelection(1);
        QCOMPARE(s.selectedTaskID(), std::optional(F::id(2))); // from index 0 plus one
        s.moveSelection(5);
        QCOMPARE(s.selectedTaskID(), std::optional(F::id(3)));
        s.setShouldScrollToSelection(false);
        s.setShouldAnimateSelectionScroll(false);
        s.moveSelection(1); // stays on the last row, hints set again
        QCOMPARE(s.selectedTaskID(), std::optional(F::id(3)));
        QVERIFY(s.shouldScrollToSelection() && s.shouldAnimateSelectionScroll());
        s.moveSelection(-9);
        QCOMPARE(s.selectedTaskID(), std::optional(F::id(1)));

        // The keyboard target survives a search that hides it.
        s.select(s.task(F::id(3)));
        s.setSearchQuery("Task 1");
        QCOMPARE(s.taskForKeyboardShortcuts()->id, F::id(3));
        s.ensureSelectionIsVisible();
        QCOMPARE(s.selectedTaskID(), std::optional(F::id(1)));
        s.setSearchQuery("nothing");
        s.ensureSelectionIsVisible();
        QVERIFY(!s.selectedTaskID());
    }

    void pendingRequests()
    {
        Fixture f;
        const QDateTime t0 = f.now();
        QuickTaskStore& s = f.make({F::task(1, t0, t0.addSecs(60)), F::completed(F::task(2, t0, t0.addSecs(90)), t0)});
        s.setTasksListSurfaceActive(true);
        QVERIFY(s.applyListKeyboardNavigation(49)); // Space completes the selected open task
        QCOMPARE(s.consumePendingAnimatedCompletionTask()->id, F::id(1));
        s.select(s.task(F::id(2)));
        QVERIFY(!s.applyListKeyboardNavigation(49)); // a completed task: not handled
        QVERIFY(!s.pendingAnimatedCompletionTaskID());

        s.select(s.task(F::id(1)));
        s.requestDeleteSelectedTask();
        QCOMPARE(s.pendingDeleteTaskID(), std::optional(F::id(1)));
        s.remove(s.tasks().at(0)); // deleted elsewhere meanwhile
        QVERIFY(!s.consumePendingDeleteTask());
        QVERIFY(!s.pendingDeleteTaskID());
    }

    void listKeys()
    {
        Fixture f;
        const QDateTime t0 = f.now();
        QuickTaskStore& s = f.make({F::task(1, t0, t0.addSecs(60)), F::task(2, t0, t0.addSecs(120))});
        QVERIFY(!s.applyListKeyboardNavigation(125)); // the list surface is not active
        s.setTasksListSurfaceActive(true);
        s.setSearchFocused(true);
        QVERIFY(!s.applyListKeyboardNavigation(125)); // typing in search
        s.setSearchFocused(false);
        QVERIFY(s.applyListKeyboardNavigation(125));
        QCOMPARE(s.selectedTaskID(), std::optional(F::id(2)));
        QSignalSpy open(&s, &QuickTaskStore::openDetailRequestIDChanged);
        QVERIFY(s.applyListKeyboardNavigation(36));
        QCOMPARE(open.count(), 1);
        QCOMPARE(s.consumePendingOpenDetailTaskID(), std::optional(F::id(2)));
        QVERIFY(s.applyListKeyboardNavigation(20));
        QCOMPARE(s.filter(), QuickTaskFilter::Completed);
        QVERIFY(s.applyListKeyboardNavigation(123));
        QCOMPARE(s.filter(), QuickTaskFilter::Upcoming);
        QVERIFY(!s.applyListKeyboardNavigation(21));
        QVERIFY(!s.applyListKeyboardNavigation(0));
    }

    void dismissSearchInteraction_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<bool>("focused");
        QTest::addColumn<QString>("queryAfter");
        QTest::addColumn<int>("searchFocusRequests");
        QTest::addColumn<int>("listFocusRequests");
        QTest::newRow("text, focused") << "a" << true << "" << 1 << 0;
        QTest::newRow("text, not focused") << "a" << false << "" << 0 << 1;
        QTest::newRow("empty, focused") << "" << true << "" << 0 << 1;
        QTest::newRow("empty, not focused") << "" << false << "" << 0 << 0;
        QTest::newRow("a blank is text") << " " << false << "" << 0 << 1;
    }

    void dismissSearchInteraction()
    {
        QFETCH(QString, query);
        QFETCH(bool, focused);
        QFETCH(QString, queryAfter);
        QFETCH(int, searchFocusRequests);
        QFETCH(int, listFocusRequests);
        Fixture f;
        QuickTaskStore& s = f.make();
        s.setSearchQuery(query);
        s.setSearchFocused(focused);
        QSignalSpy searchFocus(&s, &QuickTaskStore::searchFocusRequestIDChanged);
        QSignalSpy listFocus(&s, &QuickTaskStore::tasksListFocusRequestIDChanged);
        s.dismissSearchInteraction();
        QCOMPARE(s.searchQuery(), queryAfter);
        QCOMPARE(searchFocus.count(), searchFocusRequests);
        QCOMPARE(listFocus.count(), listFocusRequests);
    }

    // ---- Live hand-off ----
    void handoffs()
    {
        Fixture f;
        const QDateTime t0 = f.now();
        QuickTaskStore& s = f.make({F::task(1, t0, t0.addSecs(60)), F::task(2, t0, t0.addDays(3))});
        s.selectFilter(QuickTaskFilter::Upcoming);

        // openDetail for a task hidden by the search still selects it.
        s.setSearchQuery("Task 1");
        QSignalSpy landing(&s, &QuickTaskStore::liveHandoffLandingRequestIDChanged);
        s.prepareLiveTasksHandoff(LiveTaskHandoffPresentation::openDetail(F::id(2)));
        QCOMPARE(s.selectedTaskID(), std::optional(F::id(2)));
        QVERIFY(s.shouldScrollToSelection() && s.shouldPreserveSelectionOnNextTasksActivation());
        QCOMPARE(landing.count(), 1);
        QCOMPARE(s.consumePendingLiveHandoffDetailTaskID(), std::optional(F::id(2)));
        // The next activation keeps the handed-off selection once.
        s.activateTasksListNavigation();
        QCOMPARE(s.selectedTaskID(), std::optional(F::id(2)));
        s.activateTasksListNavigation();
        QCOMPARE(s.selectedTaskID(), std::optional(F::id(1)));

        s.setSearchQuery(QString());
        s.prepareLiveTasksHandoff(LiveTaskHandoffPresentation::highlightList({F::id(2), F::id(1), F::id(2)}));
        QCOMPARE(s.pendingLiveHandoffHighlightTaskIDs()->size(), 2);
        QVERIFY(!s.pendingLiveHandoffDetailTaskID());
        QCOMPARE(s.consumePendingLiveHandoffHighlightTaskIDs(), (QSet<QUuid>{F::id(1), F::id(2)}));
        QCOMPARE(s.consumePendingLiveHandoffHighlightTaskIDs(), QSet<QUuid>());

        s.prepareLiveTasksHandoff(LiveTaskHandoffPresentation::highlightList({}));
        QCOMPARE(s.selectedTaskID(), std::optional(F::id(1)));
        QVERIFY(s.pendingLiveHandoffHighlightTaskIDs().has_value());
        QVERIFY(s.pendingLiveHandoffHighlightTaskIDs()->isEmpty());
    }

    void handoffSelectionWithAnEmptyList()
    {
        Fixture f;
        QuickTaskStore& s = f.make();
        QSignalSpy blur(&s, &QuickTaskStore::searchBlurRequestIDChanged);
        s.prepareSelectionForTasksHandoff(std::nullopt);
        QVERIFY(!s.selectedTaskID());
        QVERIFY(!s.shouldScrollToSelection());
        QVERIFY(s.shouldPreserveSelectionOnNextTasksActivation());
        QCOMPARE(blur.count(), 1);
    }

    void regressionHooksReplaceWithoutSaving()
    {
        Fixture f;
        QuickTaskStore& s = f.make({F::task(1, f.now())});
        s.loadRegressionTasks({F::task(5, f.now()), F::task(6, f.now())});
        QCOMPARE(s.tasks().size(), 2);
        QVERIFY(f.persistence->saves.isEmpty());
        QCOMPARE(f.hookCalls, 1);
        s.prepareRegressionCompletedFilter(s.tasks().at(0));
        QCOMPARE(s.filter(), QuickTaskFilter::Completed);
        QCOMPARE(s.selectedTaskID(), std::optional(F::id(5)));
    }
};

QTEST_GUILESS_MAIN(QuickTaskStoreTest)
#include "tst_quicktaskstore.moc"
