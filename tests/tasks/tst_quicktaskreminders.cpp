/*
 * Pins down when a task reminder is due and how the coordinator plans, shows, holds back and
 * silences it. The policy tests call pure functions with fixed UTC instants, so their expected
 * dates are absolute. The coordinator tests build a Fixture in which store, settings, coordinator
 * and fake presenter share one virtual clock. They change a task, a setting or a gate, move time
 * forward, then read the planned interval and the list of presented pills. Moving the clock stands
 * in for waiting, so an interval of hours can be checked to the second.
 */
#include "RecordingTaskPersistence.h"
#include "TaskFixtures.h"
#include "core/PermissionsOnboardingDefaults.h"
#include "core/SettingsStore.h"
#include "features/tasks/QuickTaskReminderCoordinator.h"
#include "features/tasks/QuickTaskReminderPresenter.h"
#include "features/tasks/QuickTaskStore.h"
#include "platform/fake/InMemoryKeyValueStore.h"
#include "platform/fake/VirtualTime.h"

#include <QTemporaryDir>
#include <QtTest>

using F = TaskFixtures;
using Policy = QuickTaskReminderPolicy;

// QTest keeps column values in QVariant, so addColumn and QFETCH need this type registered. The
// declaration has to sit at global scope and ahead of its first use in the data functions.
Q_DECLARE_METATYPE(std::optional<QDateTime>)

namespace {
// Stands in for the panel controller: a pill may appear while "collapsed"; showing one makes
// the panel busy until the test says the pill is gone.
class FakePresenter final : public QObject, public QuickTaskReminderPresenter {
    Q_OBJECT
    Q_INTERFACES(QuickTaskReminderPresenter)
public:
    // Both the gate the coordinator asks and the record of a visible pill. Presenting clears it,
    // so a test that wants a second reminder must set it back to true or go through the
    // permissions dismissal.
    bool collapsed = true;
    // Task id and clock time of each presentation, in order. It is never cleared, so the sizes the
    // tests compare are running totals.
    QList<QPair<QUuid, QDateTime>> presented;
    int collapsedForPermissions = 0;
    // Borrowed, and read without a null check when a pill is presented, so it must be set before
    // the presenter can be asked to show anything.
    Clock* clock = nullptr;

    bool isReminderEvaluationAllowed() const override { return collapsed; }
    void presentTaskReminder(const QuickTask& task) override
    {
        presented.append({task.id, clock->now()});
        collapsed = false;
    }
    void dismissPresentedTaskReminderForPermissionsFlow() override
    {
        ++collapsedForPermissions;
        collapsed = true;
    }
};

// Members are built in the order written, and later ones take references to earlier ones: time
// comes before store and coordinator, defaults before onboarding and settings. Keep that order
// when adding a member.
struct Fixture {
    VirtualTime time{F::at("Europe/Berlin", 2026, 3, 11, 10, 0)};
    QTemporaryDir onboardingFolder;
    InMemoryKeyValueStore defaults;
    PermissionsOnboardingDefaults onboarding{defaults, onboardingFolder.path()};
    SettingsStore settings{defaults, onboarding};
    std::shared_ptr<RecordingTaskPersistence> persistence = std::make_shared<RecordingTaskPersistence>();
    QuickTaskStore store{persistence, std::nullopt, false, time};
    bool allowed = true;
    // The gate is a lambda that reads the flag on each call, so a test can flip allowed after
    // construction. It captures this, which ties the coordinator to a Fixture that stays at its
    // address.
    QuickTaskReminderCoordinator coordinator{store, settings, time, time, [this] { return allowed; }};
    FakePresenter presenter;

    Fixture()
    {
        // Fixes the zone to the one the start time uses, so that day arithmetic such as snoozing
        // until tomorrow does not depend on the machine running the test.
        store.list().setCalendarOverride(QuickTaskCalendar::make("Europe/Berlin", "en_GB"));
        presenter.clock = &time;
        coordinator.bindQuickTaskStore(store);
        coordinator.bindPanelController(&presenter);
    }
    QDateTime now() const { return time.now(); }
    // The result is dereferenced unchecked, so the list must accept the task. The returned copy
    // dates from the moment of adding; tests that need later state look the task up again by id.
    QuickTask add(const QString& title, std::optional<QDateTime> due) { return *store.list().add(title, std::nullopt, due, now()); }
};
}

class QuickTaskRemindersTest : public QObject {
    Q_OBJECT
private slots:
    // ---- Policy ----
    void fireDates_data()
    {
        QTest::addColumn<QuickTask>("task");
        QTest::addColumn<qint64>("lead");
        QTest::addColumn<std::optional<QDateTime>>("fire");
        QTest::addColumn<bool>("remind");
        const QDateTime now = F::utc(2026, 3, 1, 12, 0);
        auto due = [&](qint64 minutes) { return F::task(1, now.addDays(-1), now.addSecs(minutes * 60)); };
        // 20 minutes to go minus a lead of 15 leaves 5 minutes, or 300 seconds.
        QTest::newRow("due in 20 min, lead 15") << due(20) << qint64(15) << std::optional(now.addSecs(300)) << false;
        // The lead moment would be 5 minutes in the past, so the reminder falls back to the due
        // time, 600 seconds ahead, instead of firing at once.
        QTest::newRow("due in 10 min, lead 15: at the due time") << due(10) << qint64(15) << std::optional(now.addSecs(600)) << false;
        QTest::newRow("due in exactly the lead") << due(15) << qint64(15) << std::optional(now) << true;
        QTest::newRow("due now") << due(0) << qint64(15) << std::optional(now) << true;
        // The fire date is now, not the moment 90 minutes ago, so an overdue task never yields a
        // date in the past.
        QTest::newRow("overdue") << due(-90) << qint64(15) << std::optional(now) << true;
        QTest::newRow("lead 0") << due(20) << qint64(0) << std::optional(now.addSecs(1200)) << false;
        // Taken as a lead of 0. Subtracting -30 literally would push the reminder to 50 minutes
        // from now, after the due time.
        QTest::newRow("negative lead is none") << due(20) << qint64(-30) << std::optional(now.addSecs(1200)) << false;
        QTest::newRow("completed never fires") << F::completed(due(-90), now) << qint64(15) << std::optional<QDateTime>() << false;
        QTest::newRow("archived never fires") << F::archived(due(-90), now) << qint64(15) << std::optional<QDateTime>() << false;
        QTest::newRow("undated") << F::task(1, now) << qint64(15) << std::optional<QDateTime>() << false;
        // The snooze replaces the passed due date and the lead still applies to it: 60 minutes
        // minus 15 gives 2700 seconds.
        QTest::newRow("snooze decides") << F::snoozed(due(-90), now.addSecs(3600)) << qint64(15) << std::optional(now.addSecs(2700)) << false;
    }

    void fireDates()
    {
        QFETCH(QuickTask, task);
        QFETCH(qint64, lead);
        QFETCH(std::optional<QDateTime>, fire);
        QFETCH(bool, remind);
        // Must be the same instant as in fireDates_data, since the expected fire dates there are
        // computed from it.
        const QDateTime now = F::utc(2026, 3, 1, 12, 0);
        QCOMPARE(Policy::reminderFireDate(task, lead, now), fire);
        QCOMPARE(Policy::shouldRemind(task, lead, now), remind);
    }

    void candidatesAndIntervals()
    {
        const QDateTime now = F::utc(2026, 3, 1, 12, 0);
        const QuickTask older = F::task(1, now.addDays(-2), now.addSecs(-60));
        const QuickTask newer = F::task(2, now.addDays(-1), now.addSecs(-60));
        const QuickTask later = F::task(3, now.addDays(-3), now.addSecs(1200));
        // Two tasks are due at the same moment, so this settles the tie: the one with the later
        // first date wins. The third is still 5 minutes short of its lead moment.
        QCOMPARE(Policy::candidateTask({older, newer, later}, 15, {}, now)->id, newer.id);
        // A task that is already remindable gives one second, not zero, which makes a held-back
        // reminder a steady retry and not a busy loop.
        QCOMPARE(Policy::nextEvaluationInterval({older, later}, 15, {}, now, 30), 1.0);
        QCOMPARE(Policy::nextEvaluationInterval({later}, 15, {}, now, 30), 300.0);
        // The 30 passed last is the wait when nothing is planned, not an upper limit: a task two
        // hours away gives the full 7200.
        QCOMPARE(Policy::nextEvaluationInterval({F::task(4, now, now.addSecs(7200))}, 0, {}, now, 30), 7200.0);
        // 0.4 seconds is raised to the one-second floor.
        QCOMPARE(Policy::nextEvaluationInterval({F::task(5, now, now.addMSecs(400))}, 0, {}, now, 30), 1.0);
        QCOMPARE(Policy::nextEvaluationInterval({F::task(6, now)}, 15, {}, now, 30), 30.0);
        // Suppression is keyed by task id together with the due date, so it covers one occurrence
        // and lapses when the date changes. The same overdue task that gave 1.0 above gives the
        // idle 30.0 here.
        const Policy::SuppressedDueDates suppressed{{older.id, *older.dueDate}};
        QVERIFY(Policy::isSuppressed(older, suppressed));
        QCOMPARE(Policy::nextEvaluationInterval({older}, 15, suppressed, now, 30), 30.0);
        QVERIFY(!Policy::candidateTask({older}, 15, suppressed, now));
        // Rescheduling makes it remindable again.
        QVERIFY(!Policy::isSuppressed(F::snoozed(older, now.addSecs(5)), suppressed));
    }

    void dueLabels()
    {
        const QDateTime now = F::utc(2026, 3, 1, 12, 0);
        const QuickTaskCalendar cal = QuickTaskCalendar::make("UTC", "en_GB");
        QCOMPARE(Policy::dueLabel(F::task(1, now, now.addSecs(-60)), now, cal), QStringLiteral("Overdue"));
        QCOMPARE(Policy::dueLabel(F::task(2, now, now.addSecs(600)), now, cal), QStringLiteral("in 10m"));
    }

    void leadFromSettings_data()
    {
        QTest::addColumn<double>("setting");
        QTest::addColumn<qint64>("lead");
        // The fraction is cut off, not rounded; rounding would give 16.
        QTest::newRow("15.9") << 15.9 << qint64(15);
        QTest::newRow("negative") << -3.0 << qint64(0);
        QTest::newRow("NaN: the default") << std::nan("") << qint64(15);
        // Negative infinity gives the default and not 0, so the test for finite values has to come
        // before the clamp of negatives.
        QTest::newRow("infinity: the default") << -HUGE_VAL << qint64(15);
        // The bound must be applied while the value is still a double, because converting an
        // out-of-range double to an integer is undefined in C++.
        QTest::newRow("absurd") << 1e30 << Policy::maximumLeadMinutes;
    }

    void leadFromSettings()
    {
        QFETCH(double, setting);
        QFETCH(qint64, lead);
        QCOMPARE(Policy::leadMinutesFromSetting(setting), lead);
        // Whatever the setting, the fire date stays computable.
        const QDateTime now = F::utc(2026, 3, 1, 12, 0);
        QVERIFY(Policy::reminderFireDate(F::task(1, now, now.addDays(400)), lead, now).has_value());
    }

    // ---- Coordinator on virtual time ----
    void idleTimerEveryThirtySeconds()
    {
        Fixture f;
        f.add("undated", std::nullopt);
        f.coordinator.start();
        QVERIFY(f.coordinator.hasPendingTimer());
        QCOMPARE(f.coordinator.pendingInterval(), 30.0);
        f.time.advance(30);
        QVERIFY(f.coordinator.hasPendingTimer());
        QCOMPARE(f.coordinator.pendingInterval(), 30.0);
        QCOMPARE(f.time.pendingCount(), 1); // one timer only, re-armed
    }

    void reminderAppearsOneLeadBeforeTheDueTime()
    {
        Fixture f;
        const QuickTask task = f.add("report", f.now().addSecs(2 * 3600));
        f.coordinator.start();
        // 120 minutes minus the default lead of 15. The two advances below stop one second short
        // and then land on the moment, so both an early and a late pill would fail.
        QCOMPARE(f.coordinator.pendingInterval(), 105.0 * 60);
        f.time.advance(105 * 60 - 1);
        QVERIFY(f.presenter.presented.isEmpty());
        f.time.advance(1);
        QCOMPARE(f.presenter.presented.size(), 1);
        QCOMPARE(f.presenter.presented.first().first, task.id);
    }

    // Real timers fire a little late. The planned fire date still counts; without it the task
    // would now be "inside the lead" and wait for its due time.
    void aLateTimerStillRemindsAtTheLead()
    {
        Fixture f;
        const QuickTask task = f.add("report", f.now().addSecs(2 * 3600));
        f.coordinator.start();
        // 7200 - 6300.04 leaves 899.96 seconds, just under the 900 of the lead. The policy alone
        // would now choose the due time.
        const QDateTime late = f.now().addSecs(105 * 60).addMSecs(40);
        f.time.setWallTime(late);
        f.coordinator.rescheduleEvaluation(late);
        QCOMPARE(f.presenter.presented.size(), 1);
        QCOMPARE(f.presenter.presented.first().first, task.id);
    }

    void taskAddedInsideTheLeadWaitsForItsDueTime()
    {
        Fixture f;
        f.coordinator.start();
        f.add("soon", f.now().addSecs(600));
        // Nothing here asks for a new plan; adding the task to the bound store's list replaces the
        // idle wait by itself.
        QCOMPARE(f.coordinator.pendingInterval(), 600.0);
        f.time.advance(599);
        QVERIFY(f.presenter.presented.isEmpty());
        f.time.advance(1);
        QCOMPARE(f.presenter.presented.size(), 1);
    }

    void heldBackWhileTheIslandIsOpen()
    {
        Fixture f;
        f.presenter.collapsed = false; // island expanded
        f.add("late", f.now().addSecs(-10));
        f.coordinator.start();
        QCOMPARE(f.coordinator.pendingInterval(), 1.0);
        f.time.advance(5);
        QVERIFY(f.presenter.presented.isEmpty());
        // Only a flag changes and the coordinator is not told, so the pill has to wait for the
        // one-second tick.
        f.presenter.collapsed = true; // the island closed; the next tick shows it
        f.time.advance(1);
        QCOMPARE(f.presenter.presented.size(), 1);
        // While the pill is up nothing else is presented and the timer keeps ticking each second.
        f.time.advance(10);
        QCOMPARE(f.presenter.presented.size(), 1);
        QCOMPARE(f.coordinator.pendingInterval(), 1.0);
    }

    void suppressedReminderGoesQuietUntilRescheduled()
    {
        Fixture f;
        const QuickTask task = f.add("late", f.now().addSecs(-10));
        f.coordinator.start();
        QCOMPARE(f.presenter.presented.size(), 1);
        f.coordinator.suppress(*f.store.list().task(task.id));
        // The pill is closed first so that the panel gate is open and only the suppression can
        // keep the count at one.
        f.presenter.collapsed = true;
        f.coordinator.rescheduleEvaluation(f.now());
        QCOMPARE(f.coordinator.pendingInterval(), 30.0);
        f.time.advance(60);
        QCOMPARE(f.presenter.presented.size(), 1);
        // The snooze moves the due date, so the suppressed entry no longer matches. 20 seconds
        // lies inside the 15-minute lead, hence the wait for the whole 20.
        f.store.list().snooze(*f.store.list().task(task.id), f.now().addSecs(20)); // the store's hook re-plans
        QCOMPARE(f.coordinator.pendingInterval(), 20.0);
        f.time.advance(20);
        QCOMPARE(f.presenter.presented.size(), 2);
    }

    void stopAndGates()
    {
        Fixture f;
        f.add("late", f.now().addSecs(-10));
        f.coordinator.start();
        QCOMPARE(f.presenter.presented.size(), 1);
        // Stopping also has the presenter dismiss its pill, which sets collapsed again. That is
        // why the next start can present at once.
        f.coordinator.stop();
        QCOMPARE(f.presenter.collapsedForPermissions, 1);
        QVERIFY(!f.coordinator.hasPendingTimer());
        f.add("another", f.now().addSecs(-5)); // changes while stopped arm nothing
        QVERIFY(!f.coordinator.hasPendingTimer());
        QCOMPARE(f.presenter.presented.size(), 1);

        f.coordinator.start();
        QCOMPARE(f.presenter.presented.size(), 2);
        // From here the panel is free, and each of the three gates is closed on its own with the
        // previous one reopened, so a missing timer can be put down to that gate.
        f.presenter.collapsed = true;
        f.settings.setTaskRemindersEnabled(false);
        f.coordinator.rescheduleEvaluation(f.now());
        QVERIFY(!f.coordinator.hasPendingTimer());
        QCOMPARE(f.presenter.presented.size(), 2);
        f.settings.setTaskRemindersEnabled(true);
        f.allowed = false; // onboarding pending
        f.coordinator.rescheduleEvaluation(f.now());
        QVERIFY(!f.coordinator.hasPendingTimer());
        f.allowed = true;
        f.settings.setQuickTasksEnabled(false);
        f.coordinator.rescheduleEvaluation(f.now());
        QVERIFY(!f.coordinator.hasPendingTimer());
        QCOMPARE(f.presenter.presented.size(), 2);
    }

    // A change of the lead re-plans at once (the look planned with the old lead was hours away),
    // and switching reminders on shows an overdue task without waiting for a change of the list.
    void settingChangesActAtOnce()
    {
        Fixture f;
        f.add("in three hours", f.now().addSecs(3 * 3600));
        f.coordinator.start();
        QCOMPARE(f.coordinator.pendingInterval(), 165.0 * 60);
        f.settings.setTaskReminderLeadMinutes(30);
        // Both changes land before pending work runs, and the plan must follow the last: 180 - 60
        // = 120 minutes, where the first would have given 150.
        f.settings.setTaskReminderLeadMinutes(60);
        f.time.runPending();
        QCOMPARE(f.coordinator.pendingInterval(), 120.0 * 60);

        f.settings.setTaskRemindersEnabled(false);
        f.time.runPending();
        QVERIFY(!f.coordinator.hasPendingTimer());
        // Added while reminders are off, so the pill that follows can only come from switching
        // them on.
        f.add("late", f.now().addSecs(-10));
        QVERIFY(f.presenter.presented.isEmpty());
        f.settings.setTaskRemindersEnabled(true);
        f.time.runPending();
        QCOMPARE(f.presenter.presented.size(), 1);
        QVERIFY(f.coordinator.hasPendingTimer());

        f.coordinator.stop(); // stopped: a change arms nothing
        f.settings.setTaskReminderLeadMinutes(5);
        f.time.runPending();
        QVERIFY(!f.coordinator.hasPendingTimer());
    }

    void noControllerNoPill()
    {
        Fixture f;
        f.coordinator.bindPanelController(nullptr);
        f.add("late", f.now().addSecs(-10));
        f.coordinator.start();
        QCOMPARE(f.coordinator.pendingInterval(), 1.0);
        {
            // Destroyed at the end of the block without being unbound, so the ticks that follow
            // must cope with a presenter that no longer exists.
            FakePresenter shortLived;
            shortLived.clock = &f.time;
            f.coordinator.bindPanelController(&shortLived);
        }
        f.time.advance(3); // the controller is gone: held weakly, nothing happens
        QVERIFY(f.presenter.presented.isEmpty());
    }

    void nonsenseLeadSettingIsBounded()
    {
        Fixture f;
        f.settings.setTaskReminderLeadMinutes(std::nan(""));
        f.add("in an hour", f.now().addSecs(3600));
        f.coordinator.start();
        QCOMPARE(f.coordinator.pendingInterval(), 45.0 * 60); // the default 15-minute lead
        f.settings.setTaskReminderLeadMinutes(1e300);
        f.coordinator.rescheduleEvaluation(f.now());
        QCOMPARE(f.coordinator.pendingInterval(), 3600.0); // inside any lead: at the due time
    }

    // ---- The reminder pill's actions ----
    void pillCompleteNeverReopens()
    {
        Fixture f;
        const QuickTask task = f.add("late", f.now().addSecs(-10));
        QVERIFY(f.coordinator.completeReminder(task.id, f.now()));
        const QDateTime completedAt = *f.store.list().task(task.id)->completedAt;
        // Time moves on so that a second completion which stamped a new date would show up in the
        // comparison.
        f.time.advance(5);
        // A second Complete (a double click, or the task completed meanwhile) leaves it completed.
        QVERIFY(f.coordinator.completeReminder(task.id, f.now()));
        QCOMPARE(f.store.list().task(task.id)->completedAt, std::optional(completedAt));
        QVERIFY(!f.coordinator.completeReminder(F::id(77), f.now()));
    }

    void pillSnoozeUsesTheResolvedDefault_data()
    {
        QTest::addColumn<QString>("storedDefault");
        QTest::addColumn<QStringList>("enabled");
        QTest::addColumn<qint64>("expectedSeconds");
        QTest::newRow("default 2h") << "2h" << QStringList{"20m", "1h", "2h", "Tomorrow"} << qint64(7200);
        QTest::newRow("Custom resolves to the first enabled") << "Custom" << QStringList{"20m", "1h"} << qint64(1200);
        QTest::newRow("disabled default") << "1h" << QStringList{"2h"} << qint64(7200);
        // Nine o'clock to nine o'clock in Berlin from 28 to 29 March 2026 is 23 hours, because the
        // clocks go forward in that night. Adding 24 hours would land on ten.
        QTest::newRow("tomorrow across spring-forward: 23 h") << "Tomorrow" << QStringList{"Tomorrow"} << qint64(23 * 3600);
    }

    void pillSnoozeUsesTheResolvedDefault()
    {
        QFETCH(QString, storedDefault);
        QFETCH(QStringList, enabled);
        QFETCH(qint64, expectedSeconds);
        Fixture f;
        f.time.setWallTime(F::at("Europe/Berlin", 2026, 3, 28, 9, 0));
        // All four options are set in each row, so the outcome does not lean on which ones are
        // enabled by default.
        f.settings.setTaskSnoozeTwentyMinutesEnabled(enabled.contains("20m"));
        f.settings.setTaskSnoozeOneHourEnabled(enabled.contains("1h"));
        f.settings.setTaskSnoozeTwoHoursEnabled(enabled.contains("2h"));
        f.settings.setTaskSnoozeTomorrowEnabled(enabled.contains("Tomorrow"));
        f.settings.setDefaultTaskSnoozeOptionRawValue(storedDefault);
        const QuickTask task = f.add("late", f.now().addSecs(-10));
        QVERIFY(f.coordinator.snoozeReminder(task.id, f.now()));
        // Measured from now and not from the due date, which is already 10 seconds past.
        QCOMPARE(f.now().secsTo(*f.store.list().task(task.id)->snoozedUntil), expectedSeconds);

        // Set aside from outside: snoozed the same way, never merely forgotten.
        const QuickTask other = f.add("other", f.now().addSecs(-10));
        f.coordinator.deferReminder(other.id, f.now());
        QCOMPARE(f.now().secsTo(*f.store.list().task(other.id)->snoozedUntil), expectedSeconds);
        QVERIFY(f.coordinator.suppressedDueDates().isEmpty());
    }
};

// Runs on a QCoreApplication, so no display is needed. The moc include below is required because
// the Q_OBJECT classes are defined in this source file.
QTEST_GUILESS_MAIN(QuickTaskRemindersTest)
#include "tst_quicktaskreminders.moc"
