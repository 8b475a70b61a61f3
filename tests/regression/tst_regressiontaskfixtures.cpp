// The regression channel's task fixtures: the sample lists per phase (pure, pinned time and
// zone), the key probes' decisions, and the scripted steps on a real task store and a real panel
// controller over a fake window on virtual time. Sample lists never reach the task file.
#include "../tasks/TaskStoreFixture.h"
#include "core/PermissionsOnboardingDefaults.h"
#include "core/SettingsStore.h"
#include "features/notch/NotchPanelController.h"
#include "features/notch/NotchPanelModel.h"
#include "features/regression/RegressionTaskFixtureData.h"
#include "features/regression/RegressionTaskFixtures.h"
#include "platform/fake/FakeActiveWindowTracker.h"
#include "platform/fake/FakePanelWindow.h"
#include "platform/fake/FakePointerSource.h"
#include "platform/fake/FakeReduceMotionSetting.h"
#include "platform/fake/FakeScreenSource.h"
#include "platform/fake/InMemoryKeyValueStore.h"

#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

using Data = RegressionTaskFixtureData;

namespace {
// Lets the tests below call titles directly, without naming the task fixture each time.
QStringList titles(const QList<QuickTask>& tasks)
{
    return TaskStoreFixture::titles(tasks);
}

// One island over a real task store (recording persistence) and real settings.
struct Island {
    QTemporaryDir folder;
    InMemoryKeyValueStore defaults;
    PermissionsOnboardingDefaults onboarding{defaults, folder.path()};
    SettingsStore settings{defaults, onboarding};
    TaskStoreFixture tasks;
    FakeScreenSource screens;
    FakePointerSource pointer;
    FakeActiveWindowTracker focus{4242};
    FakeReduceMotionSetting reduceMotion;
    // Declared after the stores and fakes it is given, and so destroyed before them; the fixtures
    // follow the controller for the same reason.
    std::unique_ptr<NotchPanelController> controller;
    std::unique_ptr<RegressionTaskFixtures> fixtures;
    // Collects the tasks that the fixtures hand to the reminder callback, so a test can see a
    // reminder without a real notification.
    QList<QuickTask> reminders;
    int publishes = 0;

    explicit Island(QList<QuickTask> stored = {})
    {
        ScreenDescription screen;
        screen.name = QStringLiteral("screen");
        screen.frame = {0, 0, 1920, 1080};
        screen.visibleFrame = {0, 0, 1920, 1055};
        screens.setScreens({screen});
        // Puts the pointer near the middle of the 1920 x 1080 screen, away from its edges.
        pointer.place({960, 500});
        tasks.make(std::move(stored));
        controller = std::make_unique<NotchPanelController>(
            NotchPanelController::Dependencies{settings, tasks.time, tasks.time, screens, pointer, focus, &reduceMotion, nullptr, false, {}},
            std::make_unique<FakePanelWindow>());
        // A plain pointer that does not follow the store's lifetime. A test that resets the store
        // must also set this to null, as pendingDetailStepOutlivedByStore does.
        controller->neighbours.taskStore = tasks.store.get();
        // Looks the store up at each call instead of holding it, so the controller may still ask
        // after the store has been reset and then gets false.
        controller->neighbours.isTaskCreateOpen = [this] { return tasks.store && store().composer().isTaskCreateOpen(); };
        controller->neighbours.activateTasksListNavigation = [this] {
            if (tasks.store)
                store().browser().activateTasksListNavigation();
        };
        // Dereferences the store, so tasks.make has to run before this. Both clock arguments are
        // the same virtual clock, which lets settle drive every delay.
        fixtures = std::make_unique<RegressionTaskFixtures>(RegressionTaskFixtures::Dependencies{
            *controller, store(), settings, tasks.time, tasks.time, [this](const QuickTask& task) { reminders.append(task); },
            [this] { ++publishes; }});
    }
    // Does not check for null. Code that can run after the store is reset must test tasks.store
    // first, as the neighbour callbacks do.
    QuickTaskStore& store() { return *tasks.store; }
    NotchPanelModel& model() { return *controller->model(); }
    // Moves virtual time forward, which runs the timed steps that fall due without any real
    // waiting.
    void settle(double seconds = 1.0) { tasks.time.advance(seconds); }
    // Goes from the selected ID to the task in the list. The result is empty both when nothing is
    // selected and when the selected ID is no longer in the list.
    std::optional<QString> selectedTitle()
    {
        const auto id = store().browser().selectedTaskID();
        const auto task = id ? store().list().task(*id) : std::nullopt;
        return task ? std::optional(task->title) : std::nullopt;
    }
};
}

class RegressionTaskFixturesTest : public QObject {
    Q_OBJECT
private slots:
    // An empty selection means that the phase is not a detail phase. The archived task stands last
    // in every row, and the test below relies on that when it looks at the last task.
    void completedHistoryPhases_data()
    {
        QTest::addColumn<QString>("phase");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QString>("selection");
        QTest::addColumn<bool>("notesOnArchived");
        // The letters keep the rows short: r is the open review task, a to d are completed ones
        // and e is the archived one.
        const QString r = "Review support inbox", a = "Closed launch checklist", b = "Reply to design feedback",
                      c = "Archive stale mocks", d = "Ship onboarding copy", e = "Archived launch cleanup";
        QTest::newRow("list") << "list" << QStringList{r, d, c, b, a, e} << QString() << false;
        // The archive phases cut the list to three tasks, one of each kind: open, completed and
        // archived.
        QTest::newRow("archive-list") << "archive-list" << QStringList{r, a, e} << QString() << false;
        QTest::newRow("archive-notes-list") << "archive-notes-list" << QStringList{r, a, e} << QString() << true;
        QTest::newRow("detail") << "detail" << QStringList{r, d, c, b, a, e} << a << false;
        QTest::newRow("archived-detail") << "archived-detail" << QStringList{r, d, c, b, a, e} << e << false;
        QTest::newRow("archived-notes-detail") << "archived-notes-detail" << QStringList{r, d, c, b, a, e} << e << true;
        // Phases are matched by exact case. Any name that is not known gives the same full list as
        // "list", with no selection.
        QTest::newRow("differently cased is unknown") << "Detail" << QStringList{r, d, c, b, a, e} << QString() << false;
        QTest::newRow("64 characters") << QString(64, 'x') << QStringList{r, d, c, b, a, e} << QString() << false;
    }
    void completedHistoryPhases()
    {
        QFETCH(QString, phase);
        QFETCH(QStringList, expected);
        QFETCH(QString, selection);
        QFETCH(bool, notesOnArchived);
        const QDateTime now = TaskFixtures::at("Europe/Berlin", 2026, 6, 1, 12, 0);
        const auto set = Data::completedHistory(phase, now, QuickTaskCalendar::make("Europe/Berlin", "en_GB"));
        QCOMPARE(titles(set.tasks), expected);
        QCOMPARE(set.selection ? set.selection->title : QString(), selection);
        // The detail flag has no column of its own: it must be true exactly when the row expects a
        // selection.
        QCOMPARE(set.isDetailPhase, !selection.isEmpty());
        QCOMPARE(set.tasks.last().notes.has_value(), notesOnArchived);
        QVERIFY(set.tasks.last().isArchived());
        // The offsets of the table: A completed 3300 s ago with its notes, E archived 5 days ago.
        const QuickTask& first = set.tasks.first();
        // With now at 12:00 the review task was created at 11:30 and is due at 14:00.
        QCOMPARE(first.createdAt, now.addSecs(-1800));
        QCOMPARE(now.secsTo(*first.dueDate), 7200);
        QCOMPARE(set.tasks.last().archivedAt, std::optional(now.addSecs(-432000)));
        // 3542400 s is 41 days and the 432000 s above is 5 days, so the task was completed first
        // and archived 36 days later.
        QCOMPARE(set.tasks.last().completedAt, std::optional(now.addSecs(-3542400)));
    }

    // Two hours on the user's clock across the spring change: 01:30 becomes 04:30 local, still
    // two hours of elapsed time.
    void reviewTaskIsDueTwoHoursLaterAcrossDaylightSaving()
    {
        // Clocks in Berlin jump from 02:00 to 03:00 that night. 01:30 is 00:30 UTC, and 7200 s
        // later it is 02:30 UTC, which reads 04:30 in summer time. Adding two to the hour shown
        // would give 03:30, only one hour of elapsed time.
        const QDateTime now = TaskFixtures::at("Europe/Berlin", 2026, 3, 29, 1, 30);
        const auto all = Data::completedHistoryTasks(now, QuickTaskCalendar::make("Europe/Berlin", "en_GB"));
        const QDateTime due = *all.first().dueDate;
        QCOMPARE(now.secsTo(due), 7200);
        QCOMPARE(due.toTimeZone(QTimeZone("Europe/Berlin")).time(), QTime(4, 30));
    }

    // The titles are compared in order, and the due dates as offsets from a pinned 12:00.
    void sampleSetsAndIds()
    {
        const QDateTime now = TaskFixtures::at("Europe/Berlin", 2026, 6, 1, 12, 0);
        const auto handoff = Data::handoffTasks(now);
        QCOMPARE(titles(handoff), (QStringList{"Regression overdue task", "Regression due soon task", "Regression hidden task",
                                               "Regression hidden follow-up"}));
        // Due at 11:15, so already overdue, while the last handoff task is due at 18:00.
        QCOMPARE(now.secsTo(*handoff[0].dueDate), -2700);
        QCOMPARE(now.secsTo(*handoff[3].dueDate), 21600);
        const auto keyboard = Data::keyboardSearchTasks(now);
        QCOMPARE(titles(keyboard), (QStringList{"Regression due soon task", "Regression hidden task", "Regression follow-up review",
                                                "Regression backlog item"}));
        // 518400 s is six days, far beyond the other offsets checked here.
        QCOMPARE(now.secsTo(*keyboard[3].dueDate), 518400);
        // The reminder task is already two minutes past due, the typing task still has 45 minutes
        // to go.
        QCOMPARE(now.secsTo(*Data::reminderTask(now).dueDate), -120);
        QCOMPARE(now.secsTo(*Data::typingTask(now).dueDate), 2700);
        // The same ids at every call (the lists update in place), one per task.
        QCOMPARE(Data::handoffTasks(now.addSecs(60))[0].id, handoff[0].id);
        // Both calls use the same now here; the handoff check above uses one 60 s later, so IDs
        // must not be derived from the time.
        QCOMPARE(Data::keyboardSearchTasks(now)[1].id, keyboard[1].id);
        // A set drops duplicates, so equal sizes mean that no two tasks share an ID.
        QSet<QUuid> ids;
        for (const QuickTask& task : handoff)
            ids.insert(task.id);
        QCOMPARE(ids.size(), handoff.size());
    }

    // The steps go through the table as int, which spares the enum a meta-type registration and
    // prints as a number on failure.
    void keyboardSearchSteps_data()
    {
        QTest::addColumn<QString>("phase");
        QTest::addColumn<int>("step");
        using S = Data::KeyboardSearchStep;
        QTest::newRow("list") << "list" << int(S::None);
        QTest::newRow("search-focused") << "search-focused" << int(S::SearchFocused);
        QTest::newRow("search-query") << "search-query" << int(S::SearchQuery);
        QTest::newRow("search-typing") << "search-typing" << int(S::SearchTyping);
        QTest::newRow("space-complete-mid") << "space-complete-mid" << int(S::SpaceCompleteMid);
        QTest::newRow("selection-down") << "selection-down" << int(S::SelectionDown);
        QTest::newRow("search-dismissed") << "search-dismissed" << int(S::SearchDismissed);
        // Matching is exact here as well. An unknown or empty phase gives None, the same answer as
        // "list", so the step alone cannot tell them apart.
        QTest::newRow("cased") << "Search-Focused" << int(S::None);
        QTest::newRow("empty") << "" << int(S::None);
    }
    void keyboardSearchSteps()
    {
        QFETCH(QString, phase);
        QFETCH(int, step);
        QCOMPARE(int(Data::keyboardSearchStep(phase)), step);
    }

    // Passing means that the key is left to the text field and not taken by the task list. The
    // first three rows each have one condition that is enough for both keys to pass, whatever the
    // shortcuts are. The other rows have none of them, so there Delete is always taken and only
    // the shortcuts decide about the letter S.
    void keyProbes_data()
    {
        QTest::addColumn<bool>("editing");
        QTest::addColumn<bool>("searchFocused");
        QTest::addColumn<bool>("actionable");
        QTest::addColumn<QString>("complete");
        QTest::addColumn<QString>("snooze");
        QTest::addColumn<bool>("deletePasses");
        QTest::addColumn<bool>("letterPasses");
        QTest::newRow("editing: both pass") << true << false << true << "↩"
                                            << "S" << true << true;
        QTest::newRow("search focused: both pass") << false << true << true << "↩"
                                                   << "S" << true << true;
        QTest::newRow("nothing actionable: both pass") << false << false << false << "↩"
                                                       << "S" << true << true;
        QTest::newRow("snooze key S taken") << false << false << true << "↩"
                                            << "S" << false << false;
        // The modifier does not matter: a complete key of "⌘ S" takes the letter S although snooze
        // is on Z.
        QTest::newRow("complete key ⌘ S taken") << false << false << true << "⌘ S"
                                                << "Z" << false << false;
        // Blank shortcuts claim no letter, so S passes, but Delete is still taken because it does
        // not depend on either shortcut.
        QTest::newRow("blank keys: S passes") << false << false << true << "  "
                                              << "" << false << true;
        QTest::newRow("Return is not S") << false << false << true << "Return"
                                         << "X" << false << true;
    }
    void keyProbes()
    {
        QFETCH(bool, editing);
        QFETCH(bool, searchFocused);
        QFETCH(bool, actionable);
        QFETCH(QString, complete);
        QFETCH(QString, snooze);
        QFETCH(bool, deletePasses);
        QFETCH(bool, letterPasses);
        // Filled by position. The first three are bools and the last two strings, so a swap within
        // either group would still compile.
        const RegressionComposerKeyProbe::Inputs inputs{editing, searchFocused, actionable, complete, snooze};
        QCOMPARE(RegressionComposerKeyProbe::deletePasses(inputs), deletePasses);
        QCOMPARE(RegressionComposerKeyProbe::snoozeLetterPasses(inputs), letterPasses);
    }

    // The list phase: six tasks on the Completed filter, the island open on Tasks, one snapshot;
    // the detail phase publishes only when its second step has run, later commands or not.
    void completedHistoryOnTheIsland()
    {
        Island island;
        island.fixtures->prepareRegressionCompletedHistory("list");
        QCOMPARE(island.publishes, 1);
        QCOMPARE(island.store().list().taskCount(), 6);
        QCOMPARE(island.store().browser().filter(), QuickTaskFilter::Completed);
        QVERIFY(island.settings.quickTasksEnabled());
        QVERIFY(island.model().contentMode() == PanelContentMode::forTab(PanelTab::Tasks));
        // Opening runs on virtual time, so the expanded state is checked only after the clock has
        // moved.
        island.settle();
        QVERIFY(island.model().state() == PanelState::Expanded);

        // Starts the count again, so that the numbers below belong to the detail phase and the
        // command after it.
        island.publishes = 0;
        island.fixtures->prepareRegressionCompletedHistory("detail");
        QCOMPARE(island.publishes, 0);
        island.fixtures->openRegressionTasksTab(); // a later command does not cancel the step
        // This one publish is from openRegressionTasksTab itself; the detail phase is still
        // waiting.
        QCOMPARE(island.publishes, 1);
        // Together with the 0.1 s below this brackets the second step: it must not have run at 0.6
        // s and must have run by 0.7 s.
        island.settle(0.6);
        QCOMPARE(island.publishes, 1);
        // Attached just before the step is due, so it counts the open request of that step and no
        // earlier one.
        QSignalSpy open(&island.store().browser(), &QuickTaskBrowserState::openDetailRequestIDChanged);
        island.settle(0.1);
        QCOMPARE(island.publishes, 2);
        QCOMPARE(open.count(), 1);
        QCOMPARE(island.selectedTitle(), std::optional<QString>("Closed launch checklist"));
    }

    // A quit while the second step waits: the step never runs against the store that is gone.
    void pendingDetailStepOutlivedByStore()
    {
        Island island;
        island.fixtures->prepareRegressionCompletedHistory("archived-detail");
        // Destroys the store while the step is still queued on the clock, which itself lives on in
        // the task fixture.
        island.tasks.store.reset();
        island.controller->neighbours.taskStore = nullptr;
        // Well past the 0.7 s by which the step has run in the test above, so a count of 0 means
        // it did nothing rather than that it is still waiting.
        island.settle(1.0);
        QCOMPARE(island.publishes, 0);
    }

    // The composer: draft, focus probes while editing, Delete drops a character, a view-less
    // submit adds the task and shows its confirmation for its time.
    void composerDraftProbesAndSubmit()
    {
        Island island;
        // 18 characters with a line break plus 4096 more make 4114, so the text has to be
        // shortened to fit the limit of 4096.
        island.fixtures->prepareRegressionTaskCreateComposer(QString("Line one\nline two ") + QString(4096, 'x'));
        QuickTaskComposerState& composer = island.store().composer();
        QVERIFY(composer.isTaskCreateOpen());
        QVERIFY(composer.createComposerDraftTitle().size() <= 4096);
        QCOMPARE(island.publishes, 1);

        // Typing replaces the whole draft: nothing of the long text above is left.
        island.fixtures->regressionTypeCreateComposerText("Buy milk");
        QCOMPARE(composer.createComposerDraftTitle(), QString("Buy milk"));
        island.fixtures->regressionPressDeleteInCreateComposer();
        QCOMPARE(composer.createComposerDraftTitle(), QString("Buy mil"));
        QCOMPARE(island.fixtures->createComposerPassesDeleteKey(), std::optional(true));
        // Still empty, not false. Pressing Delete records only the answer for Delete, and the
        // snooze key has not been probed yet.
        QVERIFY(!island.fixtures->createComposerPassesSnoozeKey());

        // Probes both keys and leaves one sample task in the list. That task must still be there
        // afterwards, and the draft "Buy mil" must survive for the submit below.
        island.fixtures->regressionProbeCreateComposerTypingPassthrough();
        QCOMPARE(island.fixtures->createComposerPassesDeleteKey(), std::optional(true));
        QCOMPARE(island.fixtures->createComposerPassesSnoozeKey(), std::optional(true));
        QCOMPARE(titles(island.store().list().tasks()), QStringList{"Keep while typing"});

        island.fixtures->regressionSubmitTaskCreateComposer();
        QVERIFY(!composer.isTaskCreateOpen());
        QCOMPARE(composer.createComposerConfirmationTitle(), std::optional<QString>("Buy mil"));
        // The submit also selects the new task, which gives the next probe something actionable.
        QCOMPARE(island.selectedTitle(), std::optional<QString>("Buy mil"));
        // With the confirmation showing and a task actionable, Delete would be the list's.
        composer.setTaskCreateOpen(true);
        // The composer is open again, but the confirmation is showing, so this does not count as
        // editing. That is the case from the key table where Delete belongs to the list.
        island.fixtures->regressionPressDeleteInCreateComposer();
        QCOMPARE(island.fixtures->createComposerPassesDeleteKey(), std::optional(false));
        composer.setTaskCreateOpen(false);
        // Enough virtual time for the confirmation to run out.
        island.settle(0.7);
        QVERIFY(!composer.createComposerConfirmationTitle());

        // Closed composer: typing changes nothing but still publishes.
        const int before = island.publishes;
        // The submitted title is still held as the draft, so the check below would notice if a
        // closed composer took the new text.
        island.fixtures->regressionTypeCreateComposerText("ignored");
        QCOMPARE(composer.createComposerDraftTitle(), QString("Buy mil"));
        QCOMPARE(island.publishes, before + 1);
    }

    void keyboardSearchAndHandoff()
    {
        Island island;
        // This phase has to end with no query and no focus, the same as if search had never been
        // used.
        island.fixtures->prepareRegressionTasksKeyboardSearch("search-dismissed");
        QuickTaskBrowserState& browser = island.store().browser();
        QCOMPARE(browser.filter(), QuickTaskFilter::Upcoming);
        QVERIFY(browser.searchQuery().isEmpty());
        QVERIFY(!browser.isSearchFocused());
        // Attached after the first phase, so that only the request from "search-query" is counted.
        QSignalSpy focusRequests(&browser, &QuickTaskBrowserState::searchFocusRequestIDChanged);
        island.fixtures->prepareRegressionTasksKeyboardSearch("search-query");
        QCOMPARE(browser.searchQuery(), QString("due"));
        QCOMPARE(focusRequests.count(), 1); // the search field takes focus when it sees the request
        island.fixtures->prepareRegressionTasksKeyboardSearch("list");
        const auto first = island.selectedTitle();
        // A move far larger than the list of four. The test asks only that the selection changes,
        // not where it lands.
        island.fixtures->regressionMoveTasksSelection(10000);
        QVERIFY(island.selectedTitle() != first);

        island.fixtures->prepareRegressionTaskHandoffList();
        // The handoff list replaces the keyboard search list instead of adding to it; both hold
        // four tasks, so the count alone would not show a mix of old and new.
        QCOMPARE(island.store().list().taskCount(), 4);
        QVERIFY(island.settings.showUpcomingTasksInLive());
        QVERIFY(island.model().contentMode() == PanelContentMode::forTab(PanelTab::Live));
        // The reminder goes out through the callback, which appends it to island.reminders.
        island.fixtures->presentRegressionTaskReminder();
        QCOMPARE(island.reminders.size(), 1);
        QCOMPARE(island.reminders.first().title, QString("Regression reminder"));
        QCOMPARE(island.store().list().taskCount(), 4); // never stored
    }

    // Fixture mode: after a fixture, completing, editing, snoozing and archiving change memory
    // only; a store that loaded none still saves.
    void fixtureModeKeepsTheFileUntouched()
    {
        Island island({TaskFixtures::task(1, TaskFixtures::at("Europe/Berlin", 2026, 3, 11, 9, 0))});
        // Added before any fixture runs, so it is saved. This one save is the baseline for the
        // last check.
        island.store().list().add("real", std::nullopt, std::nullopt, island.tasks.now());
        QCOMPARE(island.tasks.persistence->saves.size(), 1);
        island.fixtures->prepareRegressionCompletedHistory("list");
        QVERIFY(island.store().list().isInFixtureMode());
        // A copy, because the calls below change the list while the task is still needed to name
        // which one to change.
        const QuickTask review = island.store().list().tasks().first();
        island.store().list().toggleCompleted(review, island.tasks.now());
        island.store().list().update(review, "edited", std::nullopt, std::nullopt);
        island.store().list().archiveCompleted(0, island.tasks.now());
        island.store().list().add("after", std::nullopt, std::nullopt, island.tasks.now());
        // Gives a delayed save time to run, so that the unchanged count is not merely a save still
        // waiting.
        island.settle(5);
        QCOMPARE(island.tasks.persistence->saves.size(), 1);
    }
};

QTEST_MAIN(RegressionTaskFixturesTest)
#include "tst_regressiontaskfixtures.moc"
