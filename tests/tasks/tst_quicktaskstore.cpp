/*
 * Checks how a task store loads, changes, archives, sorts and saves its tasks. Most tests build
 * the store through a fixture with a recording persistence, then compare the recorded saves, the
 * count of hook calls and the list itself. Others use a real file in a temporary directory and
 * read it back after the writes have settled. A change goes in through the list and shows up in
 * the hook, the saves and the browser's selection. While a first load is in flight nothing is
 * saved, so tests wait for the load unless that race is their subject.
 */
#include "TaskStoreFixture.h"
#include "features/tasks/QuickTaskFilePersistence.h"
#include "support/FaultyDataFileSystem.h"
#include "support/LogCapture.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using F = TaskFixtures;
using Fixture = TaskStoreFixture;
namespace {
QStringList titles(const QList<QuickTask>& tasks) { return TaskStoreFixture::titles(tasks); }
}

// Qt Test runs the private slots one by one and feeds a test from the slot of the same name ending
// in `_data`. No state passes between tests: a fixture or temporary directory is created inside
// the body that needs it.
class QuickTaskStoreTest : public QObject {
    Q_OBJECT
private slots:
    // ---- Construction and loading ----
    void constructionWithoutLoadTouchesNothing()
    {
        Fixture f;
        // The last argument switches loading off, so the task handed to the fixture must not show
        // up in the list. The checks below would fail if construction read or wrote anything by
        // itself.
        QuickTaskStore& s = f.make({F::task(1, f.now())}, std::nullopt, false);
        QVERIFY(s.list().tasks().isEmpty());
        QCOMPARE(s.browser().filter(), QuickTaskFilter::Today);
        QVERIFY(!s.browser().selectedTaskID());
        QCOMPARE(f.persistence->loadCount, 0);
        QVERIFY(f.persistence->saves.isEmpty());
        // Without a load in flight, changes save at once.
        QVERIFY(s.list().add("x", std::nullopt, std::nullopt, f.now()));
        QCOMPARE(f.persistence->saves.size(), 1);

        // Both stores are alive at once, so the request ids compared below come from separate
        // instances. Equal ids would mean that they are unique only within one store.
        Fixture g;
        QuickTaskStore& other = g.make({}, std::nullopt, false);
        QVERIFY(other.composer().createTaskRequestID() != s.composer().createTaskRequestID());
        QVERIFY(other.browser().openDetailRequestID() != s.browser().openDetailRequestID());
    }

    // The views reach each part through the store's constant properties.
    void partsAreConstantPropertiesOfTheStore()
    {
        Fixture f;
        QuickTaskStore& s = f.make();
        QCOMPARE(s.property("list").value<QuickTaskList*>(), &s.list());
        QCOMPARE(s.property("browser").value<QuickTaskBrowserState*>(), &s.browser());
        QCOMPARE(s.property("composer").value<QuickTaskComposerState*>(), &s.composer());
        QCOMPARE(s.property("handoff").value<QuickTaskLiveHandoff*>(), &s.handoff());
        QCOMPARE(s.property("listModel").value<QuickTaskListModel*>(), &s.listModel());
        for (const char* name : {"list", "browser", "composer", "handoff", "listModel"}) {
            // A misspelt or missing name gives index -1 and an invalid property, for which
            // `isConstant()` is false, so the loop catches that as well as a property that lost
            // its constant flag.
            const QMetaProperty property = s.metaObject()->property(s.metaObject()->indexOfProperty(name));
            QVERIFY2(property.isConstant(), name);
        }
    }

    void autoArchiveDaysFromSettings_data()
    {
        QTest::addColumn<double>("setting");
        QTest::addColumn<std::optional<qint64>>("days");
        // The fraction is dropped, not rounded: 30.9 gives 30, where rounding would give 31.
        QTest::newRow("30.9") << 30.9 << std::optional<qint64>(30);
        QTest::newRow("0") << 0.0 << std::optional<qint64>(0);
        // Negative settings are clamped to 0, which is a real threshold and not "never": a task
        // completed at this very moment is already old enough, as the archive rows further down
        // show.
        QTest::newRow("negative") << -4.0 << std::optional<qint64>(0);
        QTest::newRow("NaN: never") << std::nan("") << std::optional<qint64>();
        QTest::newRow("infinity: never") << HUGE_VAL << std::optional<qint64>();
        // 1e300 is finite, so it must give a number and not "never". It is far outside the range
        // of `qint64`, where a plain conversion is undefined in C++, so the cap has to be applied
        // to the double first.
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
        // Completed 31 days ago, which is past the threshold the fixture uses when no days are
        // passed. The other task is still open, so it only needs its title tidied.
        const QuickTask old = F::completed(F::task(2, f.now().addDays(-60)), f.now().addDays(-31));
        QuickTaskStore& s = f.make({messy, old});
        // One save for the tidied title and a second for the archiving. Merging the two steps
        // would leave one save and break the indexes used below.
        QCOMPARE(f.persistence->saves.size(), 2);
        QCOMPARE(f.persistence->saves.at(0).at(0).title, QStringLiteral("tidy me"));
        QVERIFY(!f.persistence->saves.at(0).at(1).archivedAt); // normalised first, archived after
        QCOMPARE(f.persistence->saves.at(1).at(1).archivedAt, std::optional(f.now()));
        QCOMPARE(s.list().tasks(), f.persistence->saves.at(1));
        QCOMPARE(f.hookCalls, 0); // loading is not a change
    }

    void loadWithNothingToDoSavesNothing()
    {
        Fixture f;
        // Both tasks are already in normal form and open, so neither loading step has a reason to
        // save. The first is due in 60 seconds and the second in 30: the list keeps its stored
        // order, while the sorted view puts the second first.
        const QuickTask a = F::task(1, f.now().addDays(-1), f.now().addSecs(60));
        const QuickTask b = F::task(2, f.now().addDays(-2), f.now().addSecs(30));
        QuickTaskStore& s = f.make({a, b});
        QVERIFY(f.persistence->saves.isEmpty());
        QCOMPARE(s.list().tasks(), (QList<QuickTask>{a, b}));
        // The first visible task under Today (sorted by due time) is selected.
        QCOMPARE(s.browser().selectedTaskID(), std::optional(b.id));
    }

    void archiveThresholdAtLoad_data()
    {
        QTest::addColumn<std::optional<qint64>>("days");
        QTest::addColumn<qint64>("completedSecondsAgo");
        QTest::addColumn<bool>("archived");
        // The limit is inclusive: 30 days of 86,400 seconds are 2,592,000 seconds, and a task of
        // exactly that age is archived. The next row is one second younger and stays.
        QTest::newRow("exactly 30 days") << std::optional<qint64>(30) << qint64(2'592'000) << true;
        QTest::newRow("one second short") << std::optional<qint64>(30) << qint64(2'591'999) << false;
        // 900,000,000 seconds are more than 28 years. Without a number of days no age is enough,
        // which sets an absent value apart from 0.
        QTest::newRow("days absent") << std::optional<qint64>() << qint64(900'000'000) << false;
        QTest::newRow("0 days, completed now") << std::optional<qint64>(0) << qint64(0) << true;
        // The minus sign in the test turns -5 into a completion five seconds from now. Its age is
        // then below zero, so even a threshold of 0 days does not reach it.
        QTest::newRow("0 days, completion in the future") << std::optional<qint64>(0) << qint64(-5) << false;
    }

    void archiveThresholdAtLoad()
    {
        QFETCH(std::optional<qint64>, days);
        QFETCH(qint64, completedSecondsAgo);
        QFETCH(bool, archived);
        Fixture f;
        // The task was created 100 days ago in all rows, including those that expect no archiving,
        // so age is counted from completion and not from creation.
        QuickTaskStore& s = f.make({F::completed(F::task(1, f.now().addDays(-100)), f.now().addSecs(-completedSecondsAgo))}, days);
        QCOMPARE(s.list().tasks().first().isArchived(), archived);
        // The task needs no tidying, so archiving is the one possible reason for a save.
        QCOMPARE(f.persistence->saves.size(), archived ? 1 : 0);
    }

    void archivingKeepsTheFirstArchiveTime()
    {
        Fixture f;
        const QDateTime first = f.now().addDays(-5);
        QuickTaskStore& s = f.make({F::archived(F::completed(F::task(1, f.now().addDays(-90)), f.now().addDays(-60)), first)});
        // Completed 60 days ago, the task is well past a threshold of one day. The pass must skip
        // tasks that already have an archive time, or the date would jump from five days ago to
        // now and cause a needless save.
        s.list().updateAutoArchivePolicy(1, f.now());
        QCOMPARE(s.list().tasks().first().archivedAt, std::optional(first));
        QVERIFY(f.persistence->saves.isEmpty());
    }

    void changingTheArchiveDays()
    {
        Fixture f;
        // The completions lie 10 and 3 days back. A threshold of 20 days reaches neither, and one
        // of 5 days reaches only the first.
        QuickTaskStore& s = f.make({F::completed(F::task(1, f.now().addDays(-30)), f.now().addDays(-10)),
                                    F::completed(F::task(2, f.now().addDays(-30)), f.now().addDays(-3))});
        QSignalSpy days(&s.list(), &QuickTaskList::autoArchiveCompletedAfterDaysChanged);
        s.list().updateAutoArchivePolicy(20, f.now());
        QCOMPARE(s.list().autoArchiveCompletedAfterDays(), std::optional<qint64>(20));
        // A new setting is signalled even when it archives nothing. The hook and the save belong
        // to changes of the tasks, so both stay at zero until the threshold drops to 5.
        QCOMPARE(days.count(), 1);
        QVERIFY(f.persistence->saves.isEmpty());
        QCOMPARE(f.hookCalls, 0);
        s.list().updateAutoArchivePolicy(5, f.now());
        QCOMPARE(f.persistence->saves.size(), 1);
        QCOMPARE(f.hookCalls, 1);
        QVERIFY(s.list().tasks().at(0).isArchived());
        QVERIFY(!s.list().tasks().at(1).isArchived());
    }

    // ---- Start-up race: changes made before the first load has finished ----
    void changesDuringLoadAreReplayedOntoTheLoadedList()
    {
        Fixture f;
        // Keeps the load pending until `finishLoad` is called, so the four changes below happen
        // while the stored list is still unknown.
        f.persistence->holdLoad = true;
        const QuickTask kept = F::task(1, f.now().addDays(-2), f.now().addSecs(600));
        const QuickTask doomed = F::task(2, f.now().addDays(-3));
        QuickTaskStore& s = f.make({}, 30);
        QVERIFY(!s.list().isLoaded());
        const QuickTask added = *s.list().add("Typed during start-up", std::nullopt, std::nullopt, f.now());
        const QuickTask other = *s.list().add("And completed", std::nullopt, std::nullopt, f.now());
        s.list().toggleCompleted(other, f.now());
        s.list().remove(doomed); // named by id (from the Live card, say) before its list was known
        // Two additions, one completion and one removal. Each is announced at once although saving
        // has to wait, and the removal counts even though its task is not in the list yet.
        QCOMPARE(f.hookCalls, 4);
        QVERIFY(f.persistence->saves.isEmpty()); // nothing written over a list not yet read

        f.persistence->finishLoad({kept, doomed});
        f.settle();
        QCOMPARE(f.persistence->saves.size(), 1);
        // Replaying in the original order gives this result: the removal drops the second loaded
        // task, and the two additions go in front of "Task 1", the later one first. All four
        // changes share a single save.
        QCOMPARE(titles(f.persistence->saves.first()), (QStringList{"And completed", "Typed during start-up", "Task 1"}));
        QVERIFY(f.persistence->saves.first().first().isCompleted());
        QCOMPARE(s.list().tasks(), f.persistence->saves.first());
        // The replay must reuse the task made by the first call. Creating it again under a new id
        // would break callers that kept the returned value.
        QCOMPARE(s.list().task(added.id), std::optional(added));
        // Derived lists see the loaded list, not the one from before the load.
        QCOMPARE(F::ids(s.browser().navigableTasks()), (QList<QUuid>{kept.id}));
    }

    void changeBeforeLoadIsNotLostWithTheRealFile()
    {
        QTemporaryDir base;
        VirtualTime time;
        auto file = std::make_shared<QuickTaskFilePersistence>(base.path());
        const QuickTask existing = F::task(1, F::utc(2026, 2, 1, 9, 0));
        // The wait puts the existing task on disk before the store starts to load. Otherwise the
        // test could pass without a stored list that might be overwritten.
        file->save({existing}).waitForFinished();

        QuickTaskStore store(file, 30, true, time);
        // The quick-add shortcut fires before the event loop has delivered the loaded list.
        QVERIFY(store.list().add("Captured at launch", std::nullopt, std::nullopt, time.now()));
        QTRY_VERIFY(store.list().isLoaded());
        // Being loaded does not mean being saved: the merged list is written afterwards, so the
        // file may be read only once the persistence is idle.
        QVERIFY(file->waitForIdle(5000));

        // A second persistence object has to get the list from disk, so the check cannot be met by
        // anything the first one still holds in memory.
        QuickTaskFilePersistence reread(base.path());
        auto loaded = reread.load({});
        loaded.waitForFinished();
        QCOMPARE(titles(loaded.result()), (QStringList{"Captured at launch", "Task 1"}));
    }

    // Tasks added while the disk is full stay in the list, and reach the file once space
    // returns, without another change to carry them.
    void tasksAddedWhileTheDiskIsFullReachTheFileOnceSpaceReturns()
    {
        QTemporaryDir base;
        VirtualTime time;
        auto files = std::make_shared<FaultyDataFileSystem>();
        auto file = std::make_shared<QuickTaskFilePersistence>(base.path(), files, JSONFileSaveRetryPolicy{20, 40});
        QuickTaskStore store(file, 30, true, time);
        QTRY_VERIFY(store.list().isLoaded());
        store.list().add("before", std::nullopt, std::nullopt, time.now());
        // Makes sure "before" is on disk while there is still space. The log capture starts after
        // this, so it sees only what the full disk causes.
        QVERIFY(file->waitForIdle(5000));
        LogCapture log;
        files->diskFull = true;
        store.list().add("while full", std::nullopt, std::nullopt, time.now());
        store.list().add("still full", std::nullopt, std::nullopt, time.now());
        // Waiting for several failed writes gives the single log message its meaning: repeated
        // failures of the same save are not logged again.
        QTRY_VERIFY(files->failedWrites >= 3);
        QCOMPARE(store.list().taskCount(), 3);
        QCOMPARE(log.messagesContaining("Failed to save quick-tasks.json").size(), 1);
        files->diskFull = false;
        // No task is changed after space returns, so the retry alone has to bring the file up to
        // date. Reading the file before the retry ends could find the old list.
        QTRY_VERIFY(!file->isRetryingSave());
        QuickTaskFilePersistence reread(base.path());
        auto loaded = reread.load({});
        loaded.waitForFinished();
        QCOMPARE(titles(loaded.result()), (QStringList{"still full", "while full", "before"}));
    }

    // A link put at the task file is never followed: the file it leads to (outside the data
    // folder) is neither read nor rewritten; the store starts empty and writes a file of its own.
    void aLinkAtTheTaskFileIsNotFollowed()
    {
        QTemporaryDir base;
        QTemporaryDir elsewhere;
        VirtualTime time;
        const QString outside = elsewhere.filePath("someone-elses.json");
        {
            QuickTaskFilePersistence other(elsewhere.path());
            // The link's target is a well-formed file with one task. Following the link would
            // therefore load that task and break the count of 0 below, instead of passing
            // unnoticed as an unreadable file.
            other.save({F::task(1, F::utc(2026, 2, 1, 9, 0))}).waitForFinished();
            QVERIFY(QFile::rename(other.filePath(), outside));
        }
        QFile original(outside);
        QVERIFY(original.open(QIODevice::ReadOnly));
        const QByteArray before = original.readAll();
        original.close();
        auto file = std::make_shared<QuickTaskFilePersistence>(base.path());
        // `QFile::link` does not create missing folders, so the folder of the task file has to
        // exist first.
        QVERIFY(QDir().mkpath(QFileInfo(file->filePath()).absolutePath()));
        QVERIFY(QFile::link(outside, file->filePath()));

        LogCapture log;
        QuickTaskStore store(file, 30, true, time);
        QTRY_VERIFY(store.list().isLoaded());
        QCOMPARE(store.list().taskCount(), 0);
        QCOMPARE(log.messagesContaining("quick-tasks.json was a symbolic link").size(), 1);
        store.list().add("mine", std::nullopt, std::nullopt, time.now());
        QVERIFY(file->waitForIdle(5000));
        // The save has to replace the link itself with a regular file. Writing through it would
        // change the outside file, which the byte comparison below would catch.
        QVERIFY(!QFileInfo(file->filePath()).isSymLink());
        QVERIFY(original.open(QIODevice::ReadOnly));
        QCOMPARE(original.readAll(), before);
    }

    // ---- Operations, announcements and saves ----
    void threeChangesThreeSavesLatestWins()
    {
        QTemporaryDir base;
        VirtualTime time;
        auto file = std::make_shared<QuickTaskFilePersistence>(base.path());
        QuickTaskStore store(file, 30, true, time);
        // Once loading is over, the three changes are saved as they happen and not replayed. The
        // revision is read after this point and compared relatively, so its starting value does
        // not matter.
        QTRY_VERIFY(store.list().isLoaded());
        int hook = 0;
        store.list().setOnTasksChanged([&] { ++hook; });
        const quint64 revision = store.list().taskListRevision();
        const QuickTask a = *store.list().add("one", std::nullopt, std::nullopt, time.now());
        store.list().add("two", std::nullopt, std::nullopt, time.now());
        store.list().toggleCompleted(a, time.now());
        QCOMPARE(hook, 3);
        QCOMPARE(store.list().taskListRevision(), revision + 3);
        QVERIFY(file->waitForIdle(5000));
        auto loaded = file->load({});
        loaded.waitForFinished();
        // The order of the saves matters: if an earlier one landed last, the file would lack the
        // second task or the completion.
        QCOMPARE(loaded.result(), store.list().tasks());
    }

    void addNormalisesAndSelects()
    {
        Fixture f;
        QuickTaskStore& s = f.make();
        // Sets a live selection beforehand, so that the check further down can show that a
        // successful addition clears it.
        s.browser().selectLiveTask(F::task(9, f.now()));
        // The title is empty once trimmed, so no task is returned, and the notes do not rescue it.
        // Callers must test the result before they dereference it.
        QVERIFY(!s.list().add(" \n\t ", QStringLiteral("notes"), std::nullopt, f.now()));
        QVERIFY(f.persistence->saves.isEmpty());
        QCOMPARE(f.hookCalls, 0);

        const QDateTime past = f.now().addDays(-1);
        // Over-long text is cut and not refused: 60 characters of title become 48, and 200 of
        // notes become 110. A due date in the past is accepted as it is.
        const QuickTask first = *s.list().add(QString(60, 'x'), QString(200, 'n'), past, f.now());
        QCOMPARE(first.title, QString(48, 'x'));
        QCOMPARE(first.notes, std::optional(QString(110, 'n')));
        QCOMPARE(first.dueDate, std::optional(past));
        QCOMPARE(first.createdAt, f.now());
        const QuickTask second = *s.list().add("second", QStringLiteral("   "), std::nullopt, f.now());
        // Notes of blanks only are stored as absent, not as an empty string, so there is one form
        // for "no notes".
        QCOMPARE(second.notes, std::optional<QString>());
        QCOMPARE(s.list().tasks().first().id, second.id);
        QCOMPARE(s.browser().selectedTaskID(), std::optional(second.id));
        QVERIFY(!s.browser().liveSelectedTaskID());
        QCOMPARE(f.persistence->saves.size(), 2);
    }

    void updateRules()
    {
        Fixture f;
        const QDateTime due = f.now().addDays(1);
        QuickTask t = F::snoozed(F::task(1, f.now(), due), f.now().addDays(2));
        t.notes = QStringLiteral("n");
        QuickTaskStore& s = f.make({t});
        // The input is tidied before it is compared: "  Task 1 " becomes "Task 1" and " n "
        // becomes "n". With the same due date nothing differs, so nothing is saved.
        s.list().update(t, "  Task 1 ", QStringLiteral(" n "), due);
        QVERIFY(f.persistence->saves.isEmpty());
        // A blank title rejects the whole update. The notes and the due date, which this call
        // would also remove, stay as they were.
        s.list().update(t, "   ", std::nullopt, std::nullopt);
        QVERIFY(f.persistence->saves.isEmpty());

        s.list().update(t, "Task 1", QStringLiteral("n"), std::nullopt); // removing the date keeps the snooze
        QCOMPARE(s.list().tasks().first().snoozedUntil, t.snoozedUntil);
        s.list().update(t, "Task 1", QStringLiteral("n"), due.addDays(3)); // a new date lifts it
        QVERIFY(!s.list().tasks().first().snoozedUntil);
        QCOMPARE(f.persistence->saves.size(), 2);
        // An id that is not in the list is ignored without a save, unlike removal, which counts as
        // a change even for an unknown id.
        s.list().update(F::task(99, f.now()), "ghost", std::nullopt, std::nullopt);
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
        const QuickTask one = s.list().tasks().at(0);
        s.list().toggleCompleted(one, t0);
        QCOMPARE(s.list().task(one.id)->completedAt, std::optional(t0));
        QVERIFY(!s.list().task(one.id)->snoozedUntil);
        // `one` is a copy from before the first toggle and still says "open", yet this call
        // reopens the task. The current state is looked up by id and not taken from the argument.
        s.list().toggleCompleted(one, t0);
        QVERIFY(!s.list().task(one.id)->isCompleted());

        // Reopening an archived task clears both dates.
        s.list().toggleCompleted(s.list().tasks().at(1), t0);
        QVERIFY(!s.list().tasks().at(1).isCompleted() && !s.list().tasks().at(1).isArchived());

        // Snoozing a completed task reopens it.
        s.list().snooze(s.list().tasks().at(2), t0.addSecs(3600));
        QVERIFY(!s.list().tasks().at(2).isCompleted());
        QCOMPARE(s.list().tasks().at(2).snoozedUntil, std::optional(t0.addSecs(3600)));

        // Restoring something that is not archived does nothing.
        const int saves = int(f.persistence->saves.size());
        s.list().restoreArchived(s.list().tasks().at(2));
        QCOMPARE(f.persistence->saves.size(), saves);
    }

    // A snoozed task must land in a list; an archived one would otherwise vanish from all three.
    void snoozingAnArchivedTaskBringsItBack()
    {
        Fixture f;
        const QDateTime t0 = f.now();
        const QuickTask archived = F::archived(F::completed(F::task(1, t0.addDays(-40)), t0.addDays(-35)), t0.addDays(-5));
        QuickTaskStore& s = f.make({archived}, std::nullopt);
        s.list().snooze(archived, t0.addSecs(1200));
        const QuickTask after = *s.list().task(archived.id);
        QVERIFY(!after.isArchived());
        QVERIFY(!after.isCompleted());
        // The task is active only because snoozing cleared both its completion and its archive
        // time.
        QCOMPARE(F::ids(s.list().activeTasks()), (QList<QUuid>{archived.id}));
        QVERIFY(s.list().archivedTasks().isEmpty());
    }

    void completeIfOpenNeverReopens()
    {
        Fixture f;
        const QDateTime done = f.now().addSecs(-60);
        QuickTaskStore& s = f.make({F::completed(F::task(1, f.now()), done), F::task(2, f.now())});
        // The result tells whether the task is in the list and completed afterwards, not whether
        // this call changed it. Here it is true with no save and with the old completion time
        // kept; only the unknown id below gives false.
        QVERIFY(s.list().completeIfOpen(s.list().tasks().at(0), f.now()));
        QCOMPARE(s.list().tasks().at(0).completedAt, std::optional(done));
        QVERIFY(f.persistence->saves.isEmpty());
        QVERIFY(s.list().completeIfOpen(s.list().tasks().at(1), f.now()));
        QVERIFY(s.list().tasks().at(1).isCompleted());
        QVERIFY(!s.list().completeIfOpen(F::task(7, f.now()), f.now()));
    }

    void deleteMovesTheSelection()
    {
        Fixture f;
        const QDateTime t0 = f.now();
        QuickTaskStore& s = f.make({F::task(1, t0, t0.addSecs(60)), F::task(2, t0, t0.addSecs(120))});
        QCOMPARE(s.browser().selectedTaskID(), std::optional(F::id(1)));
        // The first task is now selected in both ways, so its removal has to move the normal
        // selection to the second task and clear the live one.
        s.browser().selectLiveTask(s.list().tasks().at(0));
        s.list().remove(s.list().tasks().at(0));
        QCOMPARE(s.browser().selectedTaskID(), std::optional(F::id(2)));
        QVERIFY(!s.browser().liveSelectedTaskID());
        s.list().remove(s.list().tasks().at(0));
        QVERIFY(!s.browser().selectedTaskID());

        // An unknown id still counts as a change: announced and saved.
        const quint64 revision = s.list().taskListRevision();
        const int hooks = f.hookCalls;
        QSignalSpy changed(&s.list(), &QuickTaskList::tasksChanged);
        s.list().remove(F::task(42, t0));
        QCOMPARE(s.list().taskListRevision(), revision + 1);
        QCOMPARE(f.hookCalls, hooks + 1);
        QCOMPARE(changed.count(), 1);
        // Three removals, three saves: the one for the unknown id is included.
        QCOMPARE(f.persistence->saves.size(), 3);
    }

    // ---- Derived lists ----
    void listOrders()
    {
        Fixture f;
        const QDateTime t0 = f.now();
        const QDateTime due = t0.addSecs(3600);
        const QDateTime batch = t0.addDays(-1);
        // Active tasks sort by snooze time if they have one, otherwise by due date. Task 4 comes
        // first at 60 seconds although it is due in nine days; 2 and 1 tie at 3,600 seconds and
        // the newer goes first; 3 has no date and comes last.
        QuickTaskStore& s = f.make({
                                       F::task(1, t0.addDays(-3), due),
                                       F::task(2, t0.addDays(-1), due),                                       // same due, newer: first
                                       F::task(3, t0.addDays(-9)),                                            // undated: after dated
                                       F::snoozed(F::task(4, t0.addDays(-9), t0.addDays(9)), t0.addSecs(60)), // by its snooze
                                       F::completed(F::task(5, t0.addDays(-5)), t0.addSecs(-100)),
                                       F::completed(F::task(6, t0.addDays(-4)), t0.addSecs(-100)), // same completion, newer created
                                       F::archived(F::completed(F::task(7, t0.addDays(-90)), t0.addDays(-40)), batch),
                                       F::archived(F::completed(F::task(8, t0.addDays(-90)), t0.addDays(-35)), batch),
                                   },
                                   std::nullopt);
        QCOMPARE(F::ids(s.list().activeTasks()), (QList<QUuid>{F::id(4), F::id(2), F::id(1), F::id(3)}));
        QCOMPARE(s.list().upcomingTasks(), s.list().activeTasks());
        // The latest completion comes first, and 6 precedes 5 on a tie because it was created
        // later. Tasks 7 and 8 share creation and archive times, so only their completions, 40 and
        // 35 days ago, put 8 ahead.
        QCOMPARE(F::ids(s.list().completedHistoryTasks()), (QList<QUuid>{F::id(6), F::id(5), F::id(8), F::id(7)}));
    }
};

// Runs the tests with a `QCoreApplication`: there is an event loop to deliver finished loads, but
// no display is needed.
QTEST_GUILESS_MAIN(QuickTaskStoreTest)
#include "tst_quicktaskstore.moc"
