/*
 * Launches the application delegate over fakes and checks that pointer, focus, island and task
 * store are joined up. Each test builds its own App, acts through a fake or the panel controller,
 * advances virtual time and then reads the panel's state, the window or the stored tasks. Delays
 * pass only when a test advances the clock, so a check placed before an advance sees the island in
 * the middle of a change and one placed after it sees the outcome.
 */
#include "app/AppDelegate.h"
#include "app/IslandPlatform.h"
#include "app/TaskPillPresentation.h"
#include "features/notch/MouseProximityMonitor.h"
#include "features/notch/NotchPanelController.h"
#include "features/tasks/QuickTaskCalendar.h"
#include "features/tasks/QuickTaskReminderPolicy.h"
#include "features/tasks/QuickTaskStore.h"
#include "platform/fake/FakeActiveWindowTracker.h"
#include "platform/fake/FakeApplicationActivation.h"
#include "platform/fake/FakeEnvironment.h"
#include "platform/fake/FakePanelWindow.h"
#include "platform/fake/FakePermissionProbe.h"
#include "platform/fake/FakePointerSource.h"
#include "platform/fake/FakeScreenSource.h"
#include "platform/fake/InMemoryKeyValueStore.h"
#include "platform/fake/VirtualTime.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {
// The application as the entry point builds it, over fakes: one 1920 x 1080 screen, the pointer
// in its middle, an editor focused, virtual time.
struct App {
    // A fresh directory for each App keeps the tasks of one test out of the next.
    QTemporaryDir data;
    VirtualTime time;
    InMemoryKeyValueStore defaults;
    FakeEnvironment environment;
    FakeApplicationActivation activation;
    FakePermissionProbe permissions;
    FakeScreenSource screens;
    FakePointerSource pointer;
    FakeActiveWindowTracker focus{4242};
    // Borrowed: the factory below gives the window away and keeps only this pointer, which is null
    // until the factory has run.
    FakePanelWindow* window = nullptr;
    int windowsMade = 0;
    IslandPlatform island{pointer, screens, focus, nullptr, [this] {
                              ++windowsMade;
                              auto made = std::make_unique<FakePanelWindow>();
                              window = made.get();
                              return made;
                          },
                          {},
                          {}};
    // Declared last and so destroyed first, while the clock, the settings and the platform it was
    // given still exist.
    std::unique_ptr<AppDelegate> delegate;

    explicit App(bool permissionsGranted = true)
    {
        // Must be set before the launch below, which decides by it whether the permissions setup
        // is pending.
        permissions.granted = permissionsGranted;
        ScreenDescription screen;
        screen.frame = {0, 0, 1920, 1080};
        screen.visibleFrame = {0, 0, 1920, 1080};
        screens.setScreens({screen});
        pointer.place({960, 500});
        focus.focus(FakeActiveWindowTracker::make(0x400001, 777, QStringLiteral("Editor")));
        // The same VirtualTime fills both time arguments, so one advance moves everything that
        // depends on either.
        AppContainer::Environment container{defaults, time, time, data.path()};
        container.pointer = &pointer;
        container.screens = &screens;
        delegate = std::make_unique<AppDelegate>(container, AppDelegate::Platform{environment, activation, permissions, &island});
        delegate->applicationDidFinishLaunching();
        // Work that is already due runs first. The 2 s after it outlast the 1.5 s delay, so the
        // runtime is up in every test, whether or not permissions were granted.
        time.runPending();
        time.advance(2); // a pending setup starts the runtime 1.5 s late
    }
    NotchPanelController* controller() const { return delegate->panelController(); }
};
} // namespace

class IslandWiringTest : public QObject {
    Q_OBJECT
private slots:
    void restingAtTheTopCentreOpensAndLeavingCloses()
    {
        App app;
        QVERIFY(app.controller());
        // The window is made during the launch, before anything asks for the island.
        QCOMPARE(app.windowsMade, 1);
        QCOMPARE(app.delegate->container().notchPanel(), static_cast<QObject*>(app.controller()));
        // The container hands the controller out as a plain QObject, so its users depend on this
        // cast to reach the panel's interface.
        QVERIFY(qobject_cast<NotchPanelControlling*>(app.delegate->container().notchPanel()));
        QVERIFY(app.delegate->container().mouseProximityMonitor()->isRunning());

        // Y grows upwards: on a screen 1080 high, y = 1080 is the top edge, and x = 960 is half of
        // 1920.
        app.pointer.move({960, 1080});
        // The window is up after 0.3 s; the further second below lets it finish opening.
        app.time.advance(0.3);
        QVERIFY(app.window->isVisible());
        QCOMPARE(app.window->frame().midX(), 960.0);
        app.time.advance(1);
        QCOMPARE(app.controller()->model()->state(), PanelState::Expanded);
        // Opening by hover does not pin the island, so moving the pointer away is enough to close
        // it.
        QVERIFY(!app.controller()->model()->isPinnedOpen());

        // Away from the island: the grace time, then the shrink, then the window goes.
        app.pointer.move({960, 300});
        // 0.1 s is still within the grace time, while the 1.5 s that follow cover the rest of it
        // and the shrink.
        app.time.advance(0.1);
        QVERIFY(app.window->isVisible());
        app.time.advance(1.5);
        QVERIFY(!app.window->isVisible());
        QCOMPARE(app.controller()->model()->state(), PanelState::Collapsed);
        // A hover leaves keyboard focus where it was: nothing to hand back.
        QCOMPARE(app.focus.activations.size(), 0);
    }

    void turningToAnotherWindowClosesTheIsland()
    {
        App app;
        app.controller()->present(PanelPresentationReason::Explicit);
        app.time.advance(1);
        // This window differs from the editor focused at launch in both its id and its process.
        // Time is not advanced afterwards, so the state is caught while the island is still
        // closing; a moment later it would be collapsed.
        app.focus.focus(FakeActiveWindowTracker::make(0x500001, 888, QStringLiteral("Terminal")));
        QCOMPARE(app.controller()->model()->state(), PanelState::Dismissing);
    }

    // The island tells the stores what it does: the task store knows while it shrinks, leaving the
    // Live tab for the Tasks tab opens the Upcoming list.
    void storesFollowTheIsland()
    {
        App app;
        QuickTaskStore* tasks = app.delegate->container().quickTaskStore();
        QVERIFY(tasks);
        app.controller()->present(PanelPresentationReason::Explicit);
        app.time.advance(1);
        app.controller()->dismiss(PanelPresentationReason::Explicit);
        // Checked without advancing time, because the store is told as soon as the dismissal
        // begins and the flag is cleared once the shrink is over.
        QVERIFY(tasks->browser().isPanelDismissing());
        app.time.advance(1);
        QVERIFY(!tasks->browser().isPanelDismissing());

        // Fixes the starting point: the list shows Today, so the Upcoming filter found below must
        // come from openTasksFromLive.
        QCOMPARE(tasks->browser().filter(), QuickTaskFilter::Today);
        app.controller()->present(PanelPresentationReason::Explicit);
        app.controller()->openTasksFromLive(2);
        QCOMPARE(tasks->browser().filter(), QuickTaskFilter::Upcoming);
        QCOMPARE(app.controller()->model()->contentMode(), PanelContentMode::forTab(PanelTab::Tasks));
        // Opened on request, the island is pinned, unlike after a hover.
        QVERIFY(app.controller()->model()->isPinnedOpen());
    }

    // The reminder pill's buttons and the success pill act on the task the pill shows, in the
    // application's task store; a pill dismissed from outside puts its reminder off.
    void pillActionsReachTheTaskStore_data()
    {
        // Four of the rows name a controller method that is invoked by that name, so renaming a
        // method breaks its row only at run time. The last row just selects the branch that
        // dismisses the pill directly.
        QTest::addColumn<QString>("action");
        QTest::newRow("open reminder") << "openTaskReminderDetail";
        QTest::newRow("open success") << "openQuickTaskSuccessTask";
        QTest::newRow("complete") << "completeTaskReminder";
        QTest::newRow("snooze") << "snoozeTaskReminder";
        QTest::newRow("dismissed from outside") << "dismissForOutsideInteraction";
    }
    void pillActionsReachTheTaskStore()
    {
        QFETCH(QString, action);
        App app;
        QuickTaskStore* tasks = app.delegate->container().quickTaskStore();
        // Read once and reused for the task, the pill and the expected snooze time, since the
        // clock moves on below.
        const QDateTime now = app.time.now();
        const std::optional<QuickTask> added = tasks->list().add(QStringLiteral("Water plants"), std::nullopt, now, now);
        QVERIFY(added);
        // Clears any selection left by adding the task, so the one found later can only come from
        // the pill.
        tasks->browser().select(std::nullopt);
        // The id changes with each request to open a detail, so comparing it with the later one
        // shows that a new request was made.
        const QUuid openRequestBefore = tasks->browser().openDetailRequestID();
        NotchPanelController& controller = *app.controller();
        // The success action works on the success pill; the other four need the reminder pill on
        // screen.
        if (action == QStringLiteral("openQuickTaskSuccessTask"))
            controller.showQuickTaskSuccess({added->id, added->title});
        else
            controller.presentTaskReminder(TaskPillPresentation::reminder(*added, now, QuickTaskCalendar::current()));
        // Gives the pill time to appear before it is used, and puts the action 1 s after `now`.
        app.time.advance(1);

        // The dismissal gets a new motion generation and the current motion profile, as the caller
        // has to supply both.
        if (action == QStringLiteral("dismissForOutsideInteraction"))
            controller.dismissCompactTaskPill(PanelState::TaskReminder, true, controller.nextMotionGeneration(),
                                              controller.currentMotionProfile());
        else
            QVERIFY(QMetaObject::invokeMethod(&controller, action.toLatin1().constData()));
        app.time.advance(1);

        // Read from the store again, because `added` is a copy made before the action and would
        // not show its effect.
        const QuickTask task = *tasks->list().task(added->id);
        // Matches both openTaskReminderDetail and openQuickTaskSuccessTask, which must end in the
        // same place.
        if (action.startsWith(QStringLiteral("open"))) {
            // Selected, kept through the tab switch, and waiting as the detail the tab opens.
            QCOMPARE(tasks->browser().selectedTaskID(), std::optional<QUuid>(added->id));
            QCOMPARE(tasks->browser().pendingOpenDetailTaskID(), std::optional<QUuid>(added->id));
            QVERIFY(tasks->browser().openDetailRequestID() != openRequestBefore);
            QCOMPARE(controller.model()->contentMode(), PanelContentMode::forTab(PanelTab::Tasks));
            QCOMPARE(controller.model()->state(), PanelState::Expanded);
        } else if (action == QStringLiteral("completeTaskReminder")) {
            QVERIFY(task.isCompleted());
            QCOMPARE(controller.model()->state(), PanelState::Collapsed);
        } else {
            // The default snooze option: one hour.
            QVERIFY(!task.isCompleted());
            // The hour counts from the moment of the action, 1 s after `now`, hence 3601 s.
            // Changing the first advance changes this number too.
            QCOMPARE(task.snoozedUntil, std::optional<QDateTime>(now.addSecs(3600 + 1)));
            QCOMPARE(controller.model()->state(), PanelState::Collapsed);
        }
    }

    // Complete leaves an already completed task completed (it never reopens it), and a pill whose
    // task is gone stays.
    void completingTwiceKeepsTheTaskCompleted()
    {
        App app;
        QuickTaskStore* tasks = app.delegate->container().quickTaskStore();
        const QDateTime now = app.time.now();
        const std::optional<QuickTask> added = tasks->list().add(QStringLiteral("Renew lease"), std::nullopt, now, now);
        QVERIFY(added);
        // Completed in the store only. The pill below is built from the older copy, which still
        // says open, so completing has to go by the store's task; a plain toggle would reopen it.
        tasks->list().toggleCompleted(*added, now);
        NotchPanelController& controller = *app.controller();
        controller.presentTaskReminder(TaskPillPresentation::reminder(*added, now, QuickTaskCalendar::current()));
        app.time.advance(1);
        controller.completeTaskReminder();
        app.time.advance(1);
        QVERIFY(tasks->list().task(added->id)->isCompleted());

        QuickTaskReminderPresentation gone = TaskPillPresentation::reminder(*added, now, QuickTaskCalendar::current());
        // A new random id that belongs to no task in the store.
        gone.taskID = QUuid::createUuid();
        controller.presentTaskReminder(gone);
        app.time.advance(1);
        // Each of the three actions looks for the task, finds none and must leave the pill alone.
        // Had one of them collapsed it or opened the Tasks tab, the state below would differ.
        controller.completeTaskReminder();
        controller.snoozeTaskReminder();
        controller.openTaskReminderDetail();
        app.time.advance(1);
        QCOMPARE(controller.model()->state(), PanelState::TaskReminder);
    }

    // Until the permissions setup is done the island exists but nothing opens it by itself.
    void pendingSetupLeavesTheHoverMonitorStopped()
    {
        // Built without permissions, so the setup is still pending after the launch.
        App app(false);
        // The runtime does start despite the pending setup, only later; the island is held back by
        // the stopped monitor.
        QVERIFY(app.delegate->fullRuntimeStarted());
        QVERIFY(app.delegate->lastNeedsPermissionsSetup());
        QVERIFY(app.controller());
        QVERIFY(!app.delegate->container().mouseProximityMonitor()->isRunning());
        // The same move opens the island in the hover test, but here nobody is watching the
        // pointer.
        app.pointer.move({960, 1080});
        app.time.advance(1);
        QVERIFY(!app.window->isVisible());
        // Turning to another window has nothing to close, so the state stays Collapsed and does
        // not pass through Dismissing.
        app.focus.focus(FakeActiveWindowTracker::make(0x500001, 888, QStringLiteral("Terminal")));
        QCOMPARE(app.controller()->model()->state(), PanelState::Collapsed);
    }
};

QTEST_MAIN(IslandWiringTest)
#include "tst_islandwiring.moc"
