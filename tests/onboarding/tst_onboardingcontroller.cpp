/*
 * Runs the onboarding controller through its whole life: the decision to present, raising the
 * window, stepping back for the system settings, polling for grants, and tearing down.
 * Permissions, window manager and clock are fakes, and the application hooks write their names
 * into one list, so the tests can check their order. The window itself is a real QWindow.
 * Presenting suspends the interactive monitors and starts a poll; closing releases what was held,
 * and resumes the monitors only if the onboarding has been completed.
 */
#include "core/PermissionsOnboardingDefaults.h"
#include "core/SettingsStore.h"
#include "features/onboarding/PermissionAccess.h"
#include "features/onboarding/PermissionsOnboardingController.h"
#include "features/onboarding/PermissionsOnboardingDiagnostics.h"
#include "platform/fake/FakePermissionProbe.h"
#include "platform/fake/FakeWindowControl.h"
#include "platform/fake/InMemoryKeyValueStore.h"
#include "platform/fake/VirtualTime.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QWindow>
#include <QtTest>

namespace {
using Kind = OnboardingPermissionKind;
using Step = PermissionsOnboardingStep;

// The controller over the scripted permissions, a recording window manager and recorded hooks.
struct Fixture {
    explicit Fixture(bool granted = true, bool completed = false, bool testHost = false)
    {
        probe.granted = granted;
        // Stored before the controller is built, as an earlier run of the application would have
        // left it.
        if (completed)
            settings.markPermissionsOnboardingCompleted();
        PermissionsOnboardingController::Dependencies deps{access, defaults, &diagnostics, &settings, time, time};
        deps.windowControl = &windowControl;
        // The window is handed over as a bare pointer, and the controller sees to its deletion
        // after closing. Attempts are counted even when null is returned.
        deps.makeWindow = [this](PermissionsOnboardingSession&) -> QWindow* {
            ++windowsMade;
            return makesWindows ? new QWindow : nullptr;
        };
        // A fixed corner with the size the controller asked for, so the geometry check below also
        // proves the requested size.
        deps.placeWindow = [](QSize size) -> std::optional<QRect> { return QRect(QPoint(740, 355), size); };
        deps.suspendInteractiveMonitors = [this] { calls << "suspend"; };
        deps.resumeInteractiveMonitors = [this] { calls << "resume"; };
        deps.resumeShortcutsAfterPermissionsFlow = [this] { calls << "shortcuts"; };
        // Taking the reason sets a flag without adding to the list, so the expected lists contain
        // "release" but no entry for the acquisition.
        deps.acquireReason = [this] { holdsReason = true; };
        deps.releaseReason = [this] {
            holdsReason = false;
            calls << "release";
        };
        deps.activateApplication = [this] { ++activations; };
        deps.presentIsland = [this] { calls << "presentIsland"; };
        deps.dismissIsland = [this] { calls << "dismissIsland"; };
        deps.isTestHost = testHost;
        deps.dataFolder = folder.path();
        // The hooks capture this fixture by address, so it has to stay where it was constructed.
        controller = std::make_unique<PermissionsOnboardingController>(std::move(deps));
    }
    QTemporaryDir folder;
    InMemoryKeyValueStore standard;
    PermissionsOnboardingDefaults defaults{standard, folder.path()};
    // Settings and onboarding defaults share one store, so a key written there is seen through
    // both.
    SettingsStore settings{standard, defaults};
    VirtualTime time;
    PermissionsOnboardingDiagnostics diagnostics{folder.path(), time};
    FakePermissionProbe probe;
    PermissionAccess access{{probe, standard, defaults, diagnostics, time, time}};
    FakeWindowControl windowControl;
    QStringList calls;
    bool holdsReason = false;
    bool makesWindows = true;
    int windowsMade = 0;
    int activations = 0;
    // Declared last so that it is destroyed first, while the objects its hooks and references use
    // are still alive.
    std::unique_ptr<PermissionsOnboardingController> controller;

    PermissionsOnboardingSession& session() { return controller->session(); }
    QStringList logTexts() const
    {
        QStringList texts;
        for (const QString& line : diagnostics.lines())
            texts << line.section(QStringLiteral("  "), 1);
        return texts;
    }
    // The pending state is kept twice, in the store and as a file; the tests check that the two
    // agree.
    bool flagFileExists() const { return QFileInfo::exists(defaults.flagFilePath()); }
};
} // namespace

class TestOnboardingController : public QObject {
    Q_OBJECT

private slots:
    void presentIfNeededFollowsTheLaunchConditions_data()
    {
        QTest::addColumn<bool>("testHost");
        QTest::addColumn<bool>("completed");
        QTest::addColumn<bool>("pending");
        QTest::addColumn<bool>("presents");
        QTest::newRow("first run") << false << false << false << true;
        QTest::newRow("pending") << false << false << true << true;
        QTest::newRow("completed") << false << true << false << false;
        // Completion wins over a leftover pending mark, so a finished user is not asked again at
        // launch.
        QTest::newRow("completed and pending") << false << true << true << false;
        QTest::newRow("test host") << true << false << true << false;
    }
    void presentIfNeededFollowsTheLaunchConditions()
    {
        QFETCH(bool, testHost);
        QFETCH(bool, completed);
        QFETCH(bool, pending);
        QFETCH(bool, presents);
        Fixture f(true, completed, testHost);
        // Sets the raw key, because marking it pending through the normal path has no effect once
        // the onboarding is completed, and one row needs both.
        if (pending)
            f.standard.setValue(PermissionsOnboardingDefaults::pendingKey, true);
        f.controller->presentIfNeeded();
        QCOMPARE(f.controller->isPresented(), presents);
    }

    void forcedPresentationShowsTheWindow()
    {
        // An onboarding already completed is not presented at launch; the forced call has to show
        // it anyway.
        Fixture f(true, /*completed*/ true);
        f.controller->present(true);
        QVERIFY(f.controller->isPresented());
        QWindow* window = f.controller->window();
        QCOMPARE(window->title(), QStringLiteral("Welcome to Kalvor"));
        QCOMPARE(window->geometry(), QRect(740, 355, 440, 700));
        QVERIFY(window->isVisible());
        QVERIFY(f.holdsReason);
        QCOMPARE(f.calls, QStringList{"suspend"});
        // The order matters: the window is placed and put above the others before it is raised and
        // activated.
        QCOMPARE(f.windowControl.calls, (QStringList{"move", "above", "raise", "activate"}));
        QCOMPARE(f.session().currentStep(), Step::essentials); // both granted
        // Completed stays completed: the guarded pending mark does nothing.
        QVERIFY(f.defaults.hasCompleted());
        QVERIFY(!f.defaults.isPending());
        QVERIFY(f.controller->isPolling());
        // One more raise on the next turn.
        f.windowControl.calls.clear();
        f.time.runPending();
        QCOMPARE(f.windowControl.calls, (QStringList{"move", "above", "raise", "activate"}));
    }

    void secondPresentRefreshesAndRaises()
    {
        Fixture f(false);
        f.controller->present(false);
        // Runs the deferred second raise now. Otherwise it could appear in the cleared list later
        // and be mistaken for the effect of the second present.
        f.time.runPending();
        QWindow* window = f.controller->window();
        f.windowControl.calls.clear();
        f.probe.granted = true;
        f.controller->present(true);
        QCOMPARE(f.controller->window(), window);
        QCOMPARE(f.windowsMade, 1);
        // No time has passed since the grant, so it was the second present that refreshed the
        // permissions and not the poll.
        QVERIFY(f.session().inputMonitoringGranted());
        QVERIFY(f.windowControl.calls.contains("raise"));
        // Not while yielded for the settings.
        f.session().enable(Kind::accessibility);
        QVERIFY(f.controller->isYieldedForSystemSettings());
        f.windowControl.calls.clear();
        f.controller->present(true);
        // While the user is working in the settings, a raised window would cover the very switch
        // they were sent to.
        QVERIFY(!f.windowControl.calls.contains("raise"));
    }

    void settingsVisitDwell_data()
    {
        QTest::addColumn<double>("visit");
        QTest::addColumn<bool>("comesBack");
        // The visit counts from the first poll that sees the settings in front (every 0.75 s).
        QTest::newRow("a glance") << 1.5 << false;
        // The polls at 0.75, 1.5 and 2.25 s see the settings, and the count starts at the first of
        // them: 2.25 − 0.75 = 1.5 s, too short.
        QTest::newRow("seen in front for 1.5 s") << 2.25 << false;
        // One poll more, at 3.0 s, makes it 3.0 − 0.75 = 2.25 s, which is enough.
        QTest::newRow("seen in front for 2.25 s") << 3.0 << true;
        QTest::newRow("a long visit") << 6.0 << true;
    }
    void settingsVisitDwell()
    {
        QFETCH(double, visit);
        QFETCH(bool, comesBack);
        Fixture f(false);
        f.controller->present(false);
        f.time.runPending();
        f.session().enable(Kind::inputMonitoring);
        QVERIFY(f.controller->isYieldedForSystemSettings());
        // Yielding ends by taking the window out of the layer above the others, so that the
        // settings can cover it.
        QCOMPARE(f.windowControl.calls.last(), QStringLiteral("normal"));
        QVERIFY(f.logTexts().contains("onboarding yielded front for Settings"));
        f.probe.settingsFrontmost = true;
        f.time.advance(visit);
        f.probe.settingsFrontmost = false;
        f.windowControl.calls.clear();
        // One more poll is needed to notice that the settings are no longer in front.
        f.time.advance(PermissionsOnboardingController::pollInterval);
        QCOMPARE(f.controller->isYieldedForSystemSettings(), !comesBack);
        // The permission stays denied throughout, so a return to the front can come only from the
        // length of the visit.
        QCOMPARE(f.windowControl.calls.contains("above"), comesBack);
    }

    void grantSeenWhileSettingsIsFrontmostWaits()
    {
        Fixture f(false);
        f.controller->present(false);
        f.session().enable(Kind::inputMonitoring);
        f.probe.settingsFrontmost = true;
        f.probe.granted = true;
        // This poll sees the grant and the settings in front at once. It records the grant but
        // must not pull the window over the settings.
        f.time.advance(PermissionsOnboardingController::pollInterval);
        QVERIFY(f.controller->isYieldedForSystemSettings());
        // Leaving after only a short visit: the grant is no longer new, so the window waits.
        f.probe.settingsFrontmost = false;
        f.time.advance(PermissionsOnboardingController::pollInterval);
        QVERIFY(f.controller->isYieldedForSystemSettings());
        QVERIFY(!f.controller->isSettingsVisitDwellMet());
        // The session knows about the grant although the window stays back; the two are tracked
        // separately.
        QVERIFY(f.session().inputMonitoringGranted());
    }

    void completionAgainstTearDown_data()
    {
        QTest::addColumn<bool>("completedBefore");
        QTest::addColumn<bool>("finished");
        QTest::addColumn<bool>("completedAfter");
        QTest::addColumn<bool>("pendingAfter");
        QTest::addColumn<QStringList>("hooks");
        // The shortcuts come back before the reason is released, and the monitors are resumed
        // last.
        QTest::newRow("finished") << false << true << true << false << QStringList{"suspend", "shortcuts", "release", "resume"};
        // Without completion there is no "resume": the monitors stay suspended and the onboarding
        // stays pending for the next launch.
        QTest::newRow("first run closed unfinished") << false << false << false << true << QStringList{"suspend", "release"};
        // Closing a guide opened again after completion leaves the application whole.
        QTest::newRow("completed, closed unfinished") << true << false << true << false
                                                      << QStringList{"suspend", "release", "resume"};
    }
    void completionAgainstTearDown()
    {
        QFETCH(bool, completedBefore);
        QFETCH(bool, finished);
        QFETCH(bool, completedAfter);
        QFETCH(bool, pendingAfter);
        QFETCH(QStringList, hooks);
        Fixture f(true, completedBefore);
        f.controller->present(true);
        // A QPointer turns null when its object is deleted, which lets the test tell a closed
        // window from a deleted one.
        QPointer<QWindow> window = f.controller->window();
        // The comma operator puts all three calls under the one condition.
        if (finished)
            f.session().continuePrimary(), f.session().continuePrimary(), f.session().continuePrimary();
        window->close(); // the window manager's close button
        QVERIFY(!f.controller->isPresented());
        QCOMPARE(f.defaults.hasCompleted(), completedAfter);
        QCOMPARE(f.defaults.isPending(), pendingAfter);
        // The flag file, the stored key and the settings must tell the same story after closing.
        QCOMPARE(f.flagFileExists(), pendingAfter);
        QCOMPARE(f.settings.permissionsOnboardingPending(), pendingAfter);
        QCOMPARE(f.calls, hooks);
        QVERIFY(!f.holdsReason);
        QVERIFY(!f.controller->isPolling());
        // The session goes back to its first step and loses its callback, so nothing from this
        // presentation carries over into another.
        QCOMPARE(f.session().currentStep(), Step::welcome);
        QVERIFY(!f.session().hasYieldCallback());
        // Deleted later, never inside its own close event.
        QVERIFY(window);
        // No event loop is running here, so the deferred deletion has to be delivered by hand.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!window);
        // Closing twice does nothing more.
        f.calls.clear();
        // Calls the handler directly, as a second close event would; the empty list shows that no
        // hook runs twice.
        f.controller->handleWindowClose();
        QVERIFY(f.calls.isEmpty());
    }

    void getStartedCompletesThroughThePage()
    {
        Fixture f(true);
        f.controller->present(false);
        f.session().continuePrimary(); // essentials → ready
        // From here the test plays the part of the page, sending the session what the page would
        // report. Nothing closes the window by hand, so the session's reports alone must lead to
        // completion and teardown.
        emit f.session().readyAppeared();
        f.session().finish();
        f.session().notifyViewFinished();
        QVERIFY(!f.controller->isPresented());
        QVERIFY(f.defaults.hasCompleted());
        QVERIFY(!f.flagFileExists());
    }

    void readyDemo_data()
    {
        QTest::addColumn<bool>("finishFirst");
        QTest::addColumn<QStringList>("island");
        QTest::newRow("dismissed after the delay") << false << QStringList{"presentIsland", "dismissIsland"};
        QTest::newRow("finished within the delay") << true << QStringList{"presentIsland"};
    }
    void readyDemo()
    {
        QFETCH(bool, finishFirst);
        QFETCH(QStringList, island);
        Fixture f(true);
        f.controller->present(false);
        f.calls.clear();
        f.session().notifyReadyAppeared();
        // Stops 0.1 s short of the delay, so that finishing falls inside it and the last advance
        // reaches its end.
        f.time.advance(PermissionsOnboardingController::readyDemoDuration - 0.1);
        // Finishing early cancels the timed dismissal, so the island that was presented is left
        // alone.
        if (finishFirst)
            f.session().finish();
        f.time.advance(0.1);
        // Keeps the two island hooks and leaves out the teardown hooks that finishing adds to the
        // same list.
        QStringList islandCalls = f.calls.filter("Island");
        QCOMPARE(islandCalls, island);
    }

    void pollRunsOnlyWhileShown()
    {
        Fixture f(false);
        f.controller->present(false);
        f.time.runPending();
        f.controller->window()->hide();
        f.probe.granted = true;
        f.time.advance(PermissionsOnboardingController::pollInterval);
        QVERIFY(!f.session().inputMonitoringGranted()); // hidden: the poll does nothing
        // Hiding pauses the work of the poll without ending it: once the window is shown again,
        // the next interval picks up the grant.
        f.controller->window()->show();
        f.time.advance(PermissionsOnboardingController::pollInterval);
        QVERIFY(f.session().inputMonitoringGranted());
        f.controller->window()->close();
        f.time.runPending();
        // Nothing may remain scheduled after closing, or a late poll would work on a torn-down
        // presentation.
        QCOMPARE(f.time.pendingCount(), 0);
    }

    void callbacksAfterTheControllerIsGone()
    {
        Fixture f(false);
        f.controller->present(false);
        f.session().openSystemSettings(Kind::inputMonitoring);
        // Destroys the controller while its window is shown and polling is under way. Work that
        // outlived it would run during the next ten seconds and reach a deleted object.
        f.controller.reset();
        f.time.advance(10);
        QCOMPARE(f.time.pendingCount(), 0);
    }

    void windowThatCannotBeMadeLeavesNothingHeld()
    {
        Fixture f(true);
        f.makesWindows = false;
        f.controller->present(true);
        QVERIFY(!f.controller->isPresented());
        QVERIFY(!f.holdsReason);
        // The list would also show a "release", so the reason was not taken and given back; it was
        // not acquired in the first place. The window has to exist before anything is suspended.
        QVERIFY(f.calls.isEmpty()); // nothing paused, nothing to bring back
    }

    void testTriggerOnlyInTestRuns_data()
    {
        QTest::addColumn<bool>("testHost");
        QTest::newRow("test run") << true;
        QTest::newRow("a user's profile") << false;
    }
    void testTriggerOnlyInTestRuns()
    {
        QFETCH(bool, testHost);
        Fixture f(false, false, testHost);
        const QString trigger = QDir(f.folder.path()).filePath("qa-request-im");
        // Opening for writing is enough to create the file; it stays empty, since its presence
        // alone is the trigger.
        QFile file(trigger);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        f.controller->present(true);
        // With nothing granted the guide starts at its first step, so the later move to the
        // essentials must come from the trigger.
        QCOMPARE(f.session().currentStep(), Step::welcome);
        f.time.advance(PermissionsOnboardingController::qaTriggerDelay);
        QCOMPARE(f.session().currentStep(), testHost ? Step::essentials : Step::welcome);
        // A test run uses the trigger up by deleting the file. In a user's profile the file is
        // left untouched and has no effect.
        QCOMPARE(QFileInfo::exists(trigger), !testHost);
        const bool logged = !f.logTexts().filter("QA essentials ready axTouched=").isEmpty();
        QCOMPARE(logged, testHost);
    }
};

// Real QWindow objects need a GUI application, so the variant without one that other tests use
// would not do here.
QTEST_MAIN(TestOnboardingController)
#include "tst_onboardingcontroller.moc"
