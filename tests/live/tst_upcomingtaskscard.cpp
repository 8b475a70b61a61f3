/*
 * Drives the tasks card and the live view model with fakes for time, persistence, settings
 * storage, calendar, media and link opening. Each test builds its own Fixture, adds tasks relative
 * to the virtual now, and works on a card made directly or on the one inside the view model.
 * Changes enter through the card, the view model, the settings or the task store, and the checks
 * read the result back from the store and the models. Delayed work moves only when a test advances
 * the virtual clock, so many checks come in pairs, one before and one after a delay has run out.
 */
#include "../tasks/RecordingTaskPersistence.h"
#include "../tasks/TaskFixtures.h"
#include "LiveSourceFakes.h"

#include "core/PermissionsOnboardingDefaults.h"
#include "core/SettingsStore.h"
#include "features/live/LiveActivitiesViewModel.h"
#include "features/live/UpcomingTasksCardModel.h"
#include "features/media/LiveActivityStore.h"
#include "features/notch/NotchPanelModel.h"
#include "features/tasks/QuickTaskStore.h"
#include "platform/fake/FakeEnvironment.h"
#include "platform/fake/InMemoryKeyValueStore.h"
#include "platform/fake/RecordingUrlOpener.h"
#include "platform/fake/VirtualTime.h"

#include <QSignalSpy>
#include <QtTest>

using F = TaskFixtures;

namespace {
// Member order matters: settings is built from defaults and onboarding, while store and live are
// built from time, and C++ initialises members in declaration order. Declare cards and view models
// after the Fixture in a test, so that they are destroyed before the members they were given.
struct Fixture {
    VirtualTime time{F::at("Europe/Berlin", 2026, 3, 11, 10, 0)};
    InMemoryKeyValueStore defaults;
    PermissionsOnboardingDefaults onboarding{defaults, QString()};
    SettingsStore settings{defaults, onboarding};
    std::shared_ptr<RecordingTaskPersistence> persistence = std::make_shared<RecordingTaskPersistence>();
    QuickTaskStore store{persistence, std::nullopt, false, time};
    LiveActivityStore live{time};
    NotchPanelModel model;
    RecordingCalendarSource calendar;
    RecordingMediaSource media;
    FakeEnvironment environment;
    RecordingUrlOpener opener;

    // Ties the task list to the same zone as the starting clock, so day arithmetic such as
    // Tomorrow does not depend on the zone of the machine that runs the tests.
    Fixture() { store.list().setCalendarOverride(QuickTaskCalendar::make("Europe/Berlin", "en_GB")); }
    QDateTime now() const { return time.now(); }
    // The due time counts from the virtual now, so -30 at 10:00 gives a task due at 09:30, already
    // overdue. The returned task is a snapshot: later changes in the store do not show in it, and
    // current() has to be used to read them.
    QuickTask add(const QString& title, int dueMinutes)
    {
        return *store.list().add(title, std::nullopt, now().addSecs(dueMinutes * 60), now());
    }
    // Looks the task up again by id, and gives an empty optional once the task has been removed,
    // so check it before dereferencing in a test that removes tasks.
    std::optional<QuickTask> current(const QuickTask& task) const { return store.list().task(task.id); }
    // The card's methods and its TaskIDRole use this brace-free text form, so comparisons with a
    // plain toString() would fail on the braces.
    static QString id(const QuickTask& task) { return task.id.toString(QUuid::WithoutBraces); }

    // Builds a card without a view model. The in-card detail tests pass one row and the expanded
    // layout. The two heights differ on purpose: an open detail must report the available 300, not
    // the card's own 85.
    std::unique_ptr<UpcomingTasksCardModel> card(int rows = 3, bool expanded = false)
    {
        // One VirtualTime fills both time parameters, so a single advance() moves the current time
        // and the pending delays together.
        auto made = std::make_unique<UpcomingTasksCardModel>(store, settings, time, time);
        made->setVisibleRowCount(rows);
        made->setExpandedLayout(expanded);
        made->setHeight(85);
        made->setAvailableHeight(300);
        return made;
    }
    // Everything is set before appear(), so the view model starts with its services, stores and
    // height in place. It is left off screen; tests that need the running clock or a shown tab
    // call setOnScreen(true) themselves.
    std::unique_ptr<LiveActivitiesViewModel> viewModel(double height = 300)
    {
        auto vm = std::make_unique<LiveActivitiesViewModel>();
        vm->setServices({&time, &time, &environment, &opener, &calendar, &media});
        vm->setStore(&live);
        vm->setTaskStore(&store);
        vm->setSettings(&settings);
        vm->setPanelModel(&model);
        vm->setAvailableHeight(height);
        vm->setLiveSectionRevealEligible(true);
        vm->appear();
        return vm;
    }
};

// The id doubles as the title. An empty url leaves meetingURL unset, which is different from
// setting an empty QUrl.
CalendarLiveEvent liveEvent(const QString& id, const QDateTime& start, const QDateTime& end, const QString& url)
{
    CalendarLiveEvent e;
    e.id = id;
    e.title = id;
    e.startDate = start;
    e.endDate = end;
    e.calendarName = QStringLiteral("Work");
    if (!url.isEmpty())
        e.meetingURL = QUrl(url);
    return e;
}
} // namespace

// The tasks card's and the tab's own state on virtual time over a real task store: the rows,
// completion, snooze, and the task detail over the tab and inside the card.
class UpcomingTasksCardTest : public QObject {
    Q_OBJECT
private slots:
    // Four tasks compete for three rows, and they are added out of order so that insertion order
    // cannot pass for priority order. The overdue task comes first, then the one due in 30
    // minutes, and one task is left over for the "+1 more" text.
    void rowsFollowThePriorityOrder()
    {
        Fixture f;
        f.add(QStringLiteral("later"), 600);
        const QuickTask overdue = f.add(QStringLiteral("overdue"), -30);
        const QuickTask soon = f.add(QStringLiteral("soon"), 30);
        f.add(QStringLiteral("hidden"), 2000);
        auto card = f.card(3);
        QCOMPARE(card->rowCount(), 3);
        QCOMPARE(card->data(card->index(0), UpcomingTasksCardModel::TaskIDRole).toString(), Fixture::id(overdue));
        QCOMPARE(card->data(card->index(1), UpcomingTasksCardModel::TaskIDRole).toString(), Fixture::id(soon));
        QCOMPARE(card->data(card->index(0), UpcomingTasksCardModel::UrgencyRole).toString(), QStringLiteral("overdue"));
        QCOMPARE(card->hiddenTaskCount(), 1);
        QCOMPARE(card->handoffRowCount(), 3);
        QCOMPARE(card->headerActionText(), QStringLiteral("+1 more"));
        // With four rows nothing is hidden: the handoff count becomes -1, meaning no handoff, and
        // the header offers adding a task instead of a count.
        card->setVisibleRowCount(4);
        QCOMPARE(card->handoffRowCount(), -1);
        QCOMPARE(card->headerActionText(), QStringLiteral("+ Add in Tasks"));
    }

    // Held while the tab is off screen (the island's view asks for it), the card evaluates
    // nothing for a task added meanwhile and says nothing; it catches up once when it shows.
    // Without the view's request an off-screen card stays live.
    void theCardCatchesUpWhenItShows()
    {
        Fixture f;
        f.add(QStringLiteral("later"), 600);
        auto vm = f.viewModel();
        UpcomingTasksCardModel* card = vm->tasksCard();
        QVERIFY(card);
        QCOMPARE(card->rowCount(), 1);
        f.add(QStringLiteral("live while not asked"), 60);
        QCOMPARE(card->rowCount(), 2);

        vm->setHoldsTasksCardWhileHidden(true);
        QVERIFY(card->isHeldWhileHidden());
        // The spy starts after the hold is switched on, so the earlier live update is not counted.
        QSignalSpy changed(card, &UpcomingTasksCardModel::cardChanged);
        const QuickTask soon = f.add(QStringLiteral("soon"), 30);
        f.add(QStringLiteral("also soon"), 40);
        QCOMPARE(changed.count(), 0);
        QCOMPARE(card->rowCount(), 2);
        vm->setOnScreen(true);
        QVERIFY(!card->isHeldWhileHidden());
        // Two tasks were added during the hold, yet showing the tab gives one signal, not two. The
        // new first row proves that this single evaluation saw the held changes.
        QCOMPARE(changed.count(), 1);
        QCOMPARE(card->data(card->index(0), UpcomingTasksCardModel::TaskIDRole).toString(), Fixture::id(soon));
        // On screen every change shows at once; hidden again, nothing pending makes no evaluation.
        f.add(QStringLiteral("while shown"), 50);
        // One added task may emit more than one signal, so the count is recorded here as a
        // baseline instead of being compared with a fixed number.
        const int shown = int(changed.count());
        QVERIFY(shown > 1);
        vm->setOnScreen(false);
        vm->setOnScreen(true);
        QCOMPARE(changed.count(), shown);
    }

    void emptyTexts()
    {
        Fixture f;
        auto card = f.card(2);
        QCOMPARE(card->emptyTitle(), QStringLiteral("No tasks yet"));
        QVERIFY(card->emptySubtitle().contains(QStringLiteral("Alt+Super+T")));
        card->setQuickAddShortcutText(QStringLiteral("Ctrl+Alt+Q"));
        QVERIFY(card->emptySubtitle().contains(QStringLiteral("Ctrl+Alt+Q")));
        // The density follows the card's height: at 60.5 the empty state switches to its tight
        // form.
        card->setHeight(60.5);
        QVERIFY(card->usesTightEmptyDensity());

        // In the Live tab the card names the quick-add key chosen in Settings, and follows it.
        f.settings.setQuickAddTaskShortcutKey(QStringLiteral("C"));
        // This card gets its shortcut text from the settings, while the one above was given it
        // through the setter. The second key change is made after the card exists, so it must
        // update without being rebuilt.
        auto vm = f.viewModel();
        QVERIFY(vm->tasksCard()->emptySubtitle().contains(QStringLiteral("Alt+Super+C")));
        f.settings.setQuickAddTaskShortcutKey(QStringLiteral("L"));
        QVERIFY(vm->tasksCard()->emptySubtitle().contains(QStringLiteral("Alt+Super+L")));
    }

    // A completion is stored after the delay, from the store's current copy, and only while the
    // task is still open.
    void completion_data()
    {
        QTest::addColumn<QString>("meanwhile");
        QTest::newRow("two quick taps complete once") << "second tap";
        QTest::newRow("completed elsewhere stays completed") << "completed elsewhere";
        QTest::newRow("card destroyed during the delay") << "card destroyed";
        QTest::newRow("task removed during the delay") << "removed";
    }
    // The tap comes at 0 s, the interfering action at 0.1 s and the final checks at 0.32 s. The
    // completion delay must therefore end after 0.1 s and no later than 0.32 s; changing it means
    // changing these steps too. In the destroyed row the completion must still be stored although
    // its card is gone.
    void completion()
    {
        QFETCH(QString, meanwhile);
        Fixture f;
        const QuickTask task = f.add(QStringLiteral("write report"), 30);
        auto card = f.card();
        card->complete(Fixture::id(task));
        QVERIFY(card->completingTaskIDs().contains(task.id));
        f.time.advance(0.1);
        if (meanwhile == QLatin1String("second tap"))
            card->complete(Fixture::id(task));
        else if (meanwhile == QLatin1String("completed elsewhere"))
            f.store.list().setCompleted(*f.current(task), true, f.now());
        else if (meanwhile == QLatin1String("card destroyed"))
            card.reset();
        else
            f.store.list().remove(task);
        // Counted after the interfering action, so a save made by that action is not mistaken for
        // the delayed completion. Two taps must then add exactly one save.
        const int savesBefore = int(f.persistence->saves.size());
        // Has an effect only in the second-tap row, where the task must still be open at 0.1 s;
        // the other rows pass through one of the first two conditions.
        QVERIFY(!f.current(task) || meanwhile != QLatin1String("second tap") || !f.current(task)->isCompleted());
        f.time.advance(0.22);
        if (meanwhile == QLatin1String("removed")) {
            // The pending completion must not bring a removed task back into the list.
            QVERIFY(!f.current(task));
        } else {
            QVERIFY(f.current(task)->isCompleted());
            if (meanwhile != QLatin1String("completed elsewhere"))
                QCOMPARE(int(f.persistence->saves.size()), savesBefore + 1);
            QVERIFY(f.persistence->saves.last().first().isCompleted() || f.persistence->saves.last().last().isCompleted());
        }
        // The card is null in the row that destroyed it. In the others the id must leave the
        // completing set even when there was nothing left to store.
        if (card)
            QVERIFY(card->completingTaskIDs().isEmpty());
    }

    // The selection is kept in the store's browser, not in the card, so completing the task has to
    // clear it there. After one advance of 0.32 s the selection is gone, the list is back and the
    // dismissal has ended.
    void completingTheLiveSelectedTaskClearsTheSelection()
    {
        Fixture f;
        const QuickTask task = f.add(QStringLiteral("hero"), 30);
        auto card = f.card(1, true);
        card->openTaskDetail(Fixture::id(task));
        QVERIFY(!card->revealsLiveTaskList());
        card->complete(Fixture::id(task));
        f.time.advance(0.32);
        QVERIFY(!f.store.browser().liveSelectedTaskID());
        QVERIFY(card->revealsLiveTaskList());
        QVERIFY(!card->isLiveTaskDetailDismissing());
    }

    // Toggling a opens its strip, toggling b moves the strip to b, and toggling b again closes it.
    // The clock stands still throughout, so the one-hour snooze can be compared exactly with now
    // plus 3600 seconds.
    void snoozeStrip()
    {
        Fixture f;
        const QuickTask a = f.add(QStringLiteral("a"), 30);
        const QuickTask b = f.add(QStringLiteral("b"), 40);
        auto card = f.card();
        card->toggleSnooze(Fixture::id(a));
        card->toggleSnooze(Fixture::id(b));
        QCOMPARE(card->snoozingTaskID(), std::optional<QUuid>(b.id)); // one strip at a time
        card->toggleSnooze(Fixture::id(b));
        QVERIFY(!card->snoozingTaskID());
        // Snoozing works with the strip closed too.
        card->snooze(Fixture::id(a), QStringLiteral("1h"));
        QCOMPARE(f.current(a)->snoozedUntil, std::optional<QDateTime>(f.now().addSecs(3600)));
        card->snooze(Fixture::id(a), QStringLiteral("Custom")); // no date: nothing
        // The earlier one-hour snooze must survive: a choice without a date neither clears nor
        // replaces it.
        QCOMPARE(f.current(a)->snoozedUntil, std::optional<QDateTime>(f.now().addSecs(3600)));
        QCOMPARE(card->snoozeOptions(), (QStringList{"20m", "1h", "2h", "Tomorrow"}));
        // The card already exists when the four switches go off, so the options must follow the
        // settings, down to an empty list.
        f.settings.setTaskSnoozeTwentyMinutesEnabled(false);
        f.settings.setTaskSnoozeOneHourEnabled(false);
        f.settings.setTaskSnoozeTwoHoursEnabled(false);
        f.settings.setTaskSnoozeTomorrowEnabled(false);
        QVERIFY(card->snoozeOptions().isEmpty());
    }

    // Tomorrow is the same clock time on the next calendar day, also across a daylight-saving change.
    void snoozeTomorrow_data()
    {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QDateTime>("expected");
        QTest::newRow("late evening") << F::at("Europe/Berlin", 2026, 3, 11, 23, 50) << F::at("Europe/Berlin", 2026, 3, 12, 23, 50);
        // The clocks go forward during this night, so adding 86400 seconds would land on 23:30.
        // Only calendar arithmetic gives 22:30 again.
        QTest::newRow("into summer time") << F::at("Europe/Berlin", 2026, 3, 28, 22, 30) << F::at("Europe/Berlin", 2026, 3, 29, 22, 30);
    }
    void snoozeTomorrow()
    {
        QFETCH(QDateTime, now);
        QFETCH(QDateTime, expected);
        Fixture f;
        // The wall time is set before the task is added, because both the due time and the snooze
        // are worked out from now.
        f.time.setWallTime(now);
        const QuickTask task = f.add(QStringLiteral("t"), 5);
        auto card = f.card();
        card->snooze(Fixture::id(task), QStringLiteral("Tomorrow"));
        QCOMPARE(f.current(task)->snoozedUntil, std::optional<QDateTime>(expected));
    }

    // The in-card detail (tasks alone): the list comes back after the defer whenever the detail
    // goes, and a detail reopened within the defer keeps it hidden.
    void inCardDetail_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("revealedAfterDefer");
        QTest::newRow("back") << "back" << true;
        QTest::newRow("completed inside the detail") << "completed" << true;
        QTest::newRow("archived elsewhere") << "archived" << true;
        QTest::newRow("removed elsewhere") << "removed" << true;
        QTest::newRow("reopened within the defer") << "reopen" << false;
        QTest::newRow("closed twice") << "twice" << true;
    }
    // The steps put the defer between 0.1 s and 0.2 s: the list is still hidden at the first check
    // and back at the second. The rows that change the task through the store never call close, so
    // the card has to notice by itself that its detail has gone.
    void inCardDetail()
    {
        QFETCH(QString, how);
        Fixture f;
        const QuickTask task = f.add(QStringLiteral("detail"), 30);
        auto card = f.card(1, true);
        card->openTaskDetail(Fixture::id(task));
        QVERIFY(!card->revealsLiveTaskList());
        QCOMPARE(card->effectiveHeight(), 300.0);
        if (how == QLatin1String("back") || how == QLatin1String("reopen") || how == QLatin1String("twice"))
            card->closeLiveTaskDetail();
        // The second close comes while the first is still being dismissed. It must not leave the
        // card stuck in that state or stop the list from returning.
        if (how == QLatin1String("twice"))
            card->closeLiveTaskDetail();
        if (how == QLatin1String("completed"))
            f.store.list().setCompleted(*f.current(task), true, f.now());
        if (how == QLatin1String("archived")) {
            QuickTask archived = *f.current(task);
            archived.completedAt = f.now();
            archived.archivedAt = f.now();
            // Replaces the whole task list with one archived copy, so the detail's task still
            // exists in the store but no longer counts as open.
            f.store.list().replaceWithoutSaving({archived});
        }
        if (how == QLatin1String("removed"))
            f.store.list().remove(task);
        f.time.advance(0.1);
        QVERIFY(!card->revealsLiveTaskList());
        // Reopens halfway through the defer. At 0.2 s the first close's defer would have run out,
        // and if it still took effect the list would appear behind the open detail.
        if (how == QLatin1String("reopen"))
            card->openTaskDetail(Fixture::id(task));
        f.time.advance(0.1);
        QTEST(card->revealsLiveTaskList(), "revealedAfterDefer");
        if (how != QLatin1String("reopen"))
            QVERIFY(!card->isLiveTaskDetailDismissing());
    }

    // The detail over the tab beside other sections, with the same cases.
    void detailOverTheTab_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("revealedAfterDefer");
        QTest::newRow("back") << "back" << true;
        QTest::newRow("completed inside the detail") << "completed" << true;
        QTest::newRow("removed elsewhere") << "removed" << true;
        QTest::newRow("tasks switched off") << "tasks off" << true;
        QTest::newRow("reopened within the defer") << "reopen" << false;
    }
    void detailOverTheTab()
    {
        QFETCH(QString, how);
        Fixture f;
        const QuickTask task = f.add(QStringLiteral("detail"), 30);
        auto vm = f.viewModel();
        QVERIFY(vm->revealsLivePanelContent());
        // Selects through the store's browser, not the view model, which must pick up the change
        // and hide the tab's content.
        f.store.browser().selectLiveTask(task);
        QCOMPARE(vm->livePanelSelectedTaskID(), Fixture::id(task));
        QVERIFY(!vm->revealsLivePanelContent());
        if (how == QLatin1String("back") || how == QLatin1String("reopen"))
            vm->closeLivePanelTaskDetail();
        if (how == QLatin1String("completed"))
            f.store.list().setCompleted(*f.current(task), true, f.now());
        if (how == QLatin1String("removed"))
            f.store.list().remove(task);
        if (how == QLatin1String("tasks off"))
            f.settings.setShowUpcomingTasksInLive(false);
        // Checked before the clock moves: the selected id is cleared at once, and only the return
        // of the tab's content waits for the defer.
        QVERIFY(vm->livePanelSelectedTaskID().isEmpty());
        f.time.advance(0.1);
        QVERIFY(!vm->revealsLivePanelContent());
        if (how == QLatin1String("reopen"))
            f.store.browser().selectLiveTask(task);
        f.time.advance(0.1);
        QTEST(vm->revealsLivePanelContent(), "revealedAfterDefer");
    }

    // The tile opens only allowed links, through the URL opener.
    void eventLinks()
    {
        Fixture f;
        auto vm = f.viewModel();
        // One event began a minute ago and is still running; the other starts in 200 seconds,
        // which is near enough for the starts-soon tint.
        f.live.updateCalendar(CalendarPermissionStatus::authorized,
                              {liveEvent(QStringLiteral("now"), f.now().addSecs(-60), f.now().addSecs(1800), QStringLiteral("https://meet.example.org/a")),
                               liveEvent(QStringLiteral("next"), f.now().addSecs(200), f.now().addSecs(3600), QStringLiteral("file:///etc/passwd"))},
                              f.now());
        // True asks for the current event's link and false for the next one's. The file link must
        // return false and never reach the opener, and its column must not act as a button either.
        QVERIFY(vm->openEventURL(true));
        QVERIFY(!vm->openEventURL(false));
        QCOMPARE(f.opener.opened, QList<QUrl>{QUrl(QStringLiteral("https://meet.example.org/a"))});
        QVERIFY(!vm->nextColumn()->hasMeetingURL());
        QVERIFY(!vm->nextColumn()->isButton());
        QVERIFY(vm->nowColumn()->isCurrentHighlight());
        QVERIFY(vm->nextColumn()->startsSoonHighlight());
    }

    // The shared "now" moves the phrase and the tint with nothing else changed.
    void clockTickUpdatesPhrasesAndTints()
    {
        Fixture f;
        auto vm = f.viewModel();
        // The shared clock runs only while the tab is on screen, so without this the advance below
        // would change nothing.
        vm->setOnScreen(true);
        f.live.updateCalendar(CalendarPermissionStatus::authorized,
                              {liveEvent(QStringLiteral("next"), f.now().addSecs(400), f.now().addSecs(4000), QString())}, f.now());
        const QString before = vm->nextColumn()->subtitle();
        QVERIFY(!vm->nextColumn()->startsSoonHighlight());
        // The event starts in 400 seconds, so 100 seconds later 300 remain. The tint is off at 400
        // and on at exactly 300, so the edge itself counts as soon.
        f.time.advance(100); // the starts-soon edge
        QVERIFY(vm->nextColumn()->startsSoonHighlight());
        QVERIFY(vm->nextColumn()->subtitle() != before);
        // Off screen the clock stops: nothing is scheduled for it.
        vm->setOnScreen(false);
        const QString frozen = vm->nextColumn()->subtitle();
        // A running clock would now leave 180 seconds to the start and could change the phrase;
        // the unchanged text shows that the hidden tab did not refresh it.
        f.time.advance(120);
        QCOMPARE(vm->nextColumn()->subtitle(), frozen);
    }

    void connectAsksForAccess()
    {
        Fixture f;
        auto vm = f.viewModel();
        // Drops whatever the set-up recorded, so the comparison sees only the call made by
        // connecting.
        f.calendar.calls.clear();
        vm->connectCalendar();
        QCOMPARE(f.calendar.calls, QStringList{QStringLiteral("refresh(true)")});
    }
};

QTEST_GUILESS_MAIN(UpcomingTasksCardTest)
#include "tst_upcomingtaskscard.moc"
