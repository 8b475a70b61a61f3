/*
 * Tests the app shell by running an AppDelegate over fakes: how it starts, what its tray menu
 * does, when outside presses close the island, how it pauses for the permissions setup and how it
 * quits. Most tests build a Shell, which wires the fakes into the container and platform structs,
 * creates the delegate and by default launches it. A test then drives a fake (a click, a menu
 * entry, a focus change), moves virtual time by hand, and reads the result from the delegate's
 * trace, the fakes' counters or the panel state. Flags and settings that matter at launch have to
 * be set first, so such tests pass launch = false and launch themselves.
 */
#include "app/AboutPane.h"
#include "app/AppDelegate.h"
#include "app/IslandPlatform.h"
#include "app/LaunchPolicy.h"
#include "core/SettingsStore.h"
#include "features/clipboard/capture/ClipboardService.h"
#include "features/clipboard/store/ClipboardStore.h"
#include "features/notch/MouseProximityMonitor.h"
#include "features/notch/NotchPanelController.h"
#include "features/onboarding/PermissionsOnboardingController.h"
#include "features/settings/SettingsWindowController.h"
#include "features/tasks/QuickTaskDetailAutosaves.h"
#include "features/tasks/QuickTaskFilePersistence.h"
#include "features/tasks/QuickTaskReminderCoordinator.h"
#include "features/tasks/QuickTaskStore.h"
#include "features/updates/AppUpdateController.h"
#include "features/updates/StatusMenuTrackingPolicy.h"
#include "features/updates/UpdateAvailabilityStore.h"
#include "platform/PasteboardTypes.h"
#include "platform/fake/FakeActiveWindowTracker.h"
#include "platform/fake/FakeApplicationActivation.h"
#include "platform/fake/FakeApplicationTracker.h"
#include "platform/fake/FakeEnvironment.h"
#include "platform/fake/FakeLoginItem.h"
#include "platform/fake/FakeMouseDownSource.h"
#include "platform/fake/FakePanelWindow.h"
#include "platform/fake/FakePasteboard.h"
#include "platform/fake/FakePermissionProbe.h"
#include "platform/fake/FakePointerSource.h"
#include "platform/fake/FakeScreenSource.h"
#include "platform/fake/FakeStatusItem.h"
#include "platform/fake/InMemoryKeyValueStore.h"
#include "platform/fake/VirtualTime.h"
#include "platform/linux/XdgDefaultApplications.h"
#include "support/LogCapture.h"

#include <QDirIterator>
#include <QPointer>
#include <QTemporaryDir>
#include <QWindow>
#include <QtTest>

namespace {
// An updater a test answers for.
class ScriptedUpdater final : public Updater {
public:
    // Starting succeeds without touching the error string, so the delegate sees a working updater.
    bool start(QString*) override { return true; }
    bool canCheckForUpdates() const override { return canCheck; }
    bool automaticallyChecksForUpdates() const override { return true; }
    bool sessionInProgress() const override { return false; }
    // Counts only checks asked for by the user; background checks go to the empty method below and
    // leave the counter alone.
    void checkForUpdates() override { ++userChecks; }
    void checkForUpdatesInBackground() override { }
    // Read through canCheckForUpdates() at each call, so a test can change the answer after launch
    // and before it opens the menu.
    bool canCheck = true;
    int userChecks = 0;
};

// The application over fakes, as the entry point builds it: one 1920 x 1080 screen, an editor
// focused, a tray item, a click source, virtual time.
struct Shell {
    // Declared first, so it is destroyed last: the folder still exists while the delegate and its
    // stores are torn down.
    QTemporaryDir data;
    VirtualTime time;
    InMemoryKeyValueStore defaults;
    FakeEnvironment environment;
    FakeApplicationActivation activation;
    FakePermissionProbe permissions;
    FakeScreenSource screens;
    FakePointerSource pointer;
    FakeActiveWindowTracker focus{4242};
    FakeMouseDownSource clicks;
    FakePasteboard pasteboard;
    FakeApplicationTracker applications;
    FakeLoginItem loginItem;
    // Not owned. The delegate holds the item, so this pointer is null until makeStatusItem has run
    // and dangles once the delegate is gone.
    FakeStatusItem* tray = nullptr;
    // Not owned, like tray. It stays null when no updater was made, so tests check it before use.
    ScriptedUpdater* updater = nullptr;
    // Read when the delegate calls makeUpdater, not when Shell is built, so it has an effect only
    // if set before launch.
    bool updaterAvailable = true;
    int quitRequests = 0;
    // Names of the replaced runtime steps in the order they ran. Launch fills it too, so tests
    // that look at later calls clear it first.
    QStringList stepCalls;
    // Takes references to pointer, screens and focus, and so has to stay below them: members are
    // built in the order they are declared.
    IslandPlatform island{pointer, screens, focus, nullptr, [] { return std::make_unique<FakePanelWindow>(); }, {}, {}};
    // Declared last and so destroyed first, while the fakes it was given are still alive. Keep new
    // fakes above it.
    std::unique_ptr<AppDelegate> delegate;

    // With launch = false the delegate exists but has not started, which leaves room to change the
    // environment, the stored defaults or updaterAvailable. The test then calls
    // applicationDidFinishLaunching() and runPending() itself.
    explicit Shell(bool regression = false, bool granted = true, bool launch = true)
    {
        // Decides whether the launch counts as set up: without the grant the delegate presents the
        // onboarding and suspends its monitors.
        permissions.granted = granted;
        if (regression)
            environment.set(LaunchPolicy::regressionVariable, "1");
        ScreenDescription screen;
        screen.frame = {0, 0, 1920, 1080};
        screen.visibleFrame = {0, 0, 1920, 1080};
        screens.setScreens({screen});
        // Mid-width but far below the top edge (y counts upwards, the screen is 1080 high), so the
        // pointer starts away from the island.
        pointer.place({960, 500});
        // Gives the tracker a focused window before launch, so that a later focus() on another
        // window is a real switch.
        focus.focus(FakeActiveWindowTracker::make(0x400001, 777, QStringLiteral("Editor")));
        // Virtual time is passed for both time arguments, so nothing scheduled through them runs
        // until a test advances it.
        AppContainer::Environment container{defaults, time, time, data.path()};
        container.pointer = &pointer;
        container.screens = &screens;
        container.pasteboard = &pasteboard;
        container.applications = &applications;
        container.loginItem = &loginItem;
        container.currentShortVersion = QStringLiteral("1.4");
        AppDelegate::Platform platform{environment, activation, permissions, &island};
        // Keeps a raw pointer before ownership moves to the delegate. These lambdas capture this,
        // so a Shell must stay at one address; tests that need it on the heap hold it in a
        // unique_ptr.
        platform.makeStatusItem = [this] {
            auto item = std::make_unique<FakeStatusItem>();
            tray = item.get();
            return item;
        };
        platform.mouseDowns = &clicks;
        // The return type is spelled out because the branches return different types, nullptr and
        // a unique_ptr to the derived class, which a lambda cannot deduce by itself.
        platform.makeUpdater = [this]() -> std::unique_ptr<Updater> {
            if (!updaterAvailable)
                return nullptr;
            auto made = std::make_unique<ScriptedUpdater>();
            updater = made.get();
            return made;
        };
        // Only counted. A real quit would end the test process.
        platform.requestQuit = [this] { ++quitRequests; };
        delegate = std::make_unique<AppDelegate>(container, platform);
        // A plain window stands in for the onboarding view; the tests need only its visibility.
        delegate->makeOnboardingWindow = [](PermissionsOnboardingSession&) { return new QWindow; };
        // The replacements go in before launch, because the runtime start already calls several of
        // them. Each one records its name and does nothing else, so no real shortcut, calendar or
        // camera is touched.
        AppDelegate::RuntimeSteps& steps = delegate->runtimeSteps;
        steps.wireShortcuts = [this](NotchPanelController&) { stepCalls << "wireShortcuts"; };
        steps.registerDefaultShortcut = [this] { stepCalls << "registerDefaultShortcut"; };
        steps.suspendShortcutsForPermissionsFlow = [this] { stepCalls << "suspendShortcuts"; };
        steps.resumeShortcutsAfterPermissionsFlow = [this] { stepCalls << "resumeShortcuts"; };
        steps.unregisterShortcuts = [this] { stepCalls << "unregisterShortcuts"; };
        steps.startCalendar = [this] { stepCalls << "startCalendar"; };
        steps.stopCalendar = [this] { stepCalls << "stopCalendar"; };
        steps.stopCameraMirror = [this] { stepCalls << "stopCameraMirror"; };
        if (launch) {
            delegate->applicationDidFinishLaunching();
            // Runs the work that launching posted without moving the clock on, so steps with a
            // delay are still waiting afterwards.
            time.runPending();
        }
    }
    // Null until the runtime has started and created the panel controller;
    // toggleBeforeTheRuntimeDoesNothing relies on that.
    NotchPanelController* controller() const { return delegate->panelController(); }
    // Opens the island and lets one virtual second pass so that the opening finishes. Tests that
    // click afterwards start from a settled Expanded state, not from a transition.
    void openIsland()
    {
        controller()->present(PanelPresentationReason::Explicit);
        time.advance(1);
        QCOMPARE(controller()->model()->state(), PanelState::Expanded);
    }
    // The open island's frame in screen coordinates (y up): minX, minY, maxX, maxY.
    ScreenRect islandFrame() const { return *controller()->activePanelFrame(); }
};
} // namespace

// QtTest runs each private slot as a test and, where a slot with the same name plus _data exists,
// once per row of that table. Each test builds its own Shell, so no state passes from one to the
// next.
class ShellRuntimeTest : public QObject {
    Q_OBJECT
private slots:
    // --- The runtime start ------------------------------------------------------------------------

    void runtimeStartRunsItsStepsInOrder_data()
    {
        QTest::addColumn<bool>("granted");
        QTest::addColumn<bool>("regression");
        QTest::addColumn<QStringList>("steps");
        // The steps common to all three rows, in the same order each time. The rows differ only in
        // what comes before and after them.
        const QStringList head{"warmUpHighlighting", "applyOpenAtLogin", "createPanelController", "bindReminders",
                               "wireHover", "wireShortcuts", "startClipboardCapture", "startCalendar"};
        // The full start: hover, reminders and the dismissal monitors come up only here, after the
        // common steps.
        QTest::newRow("setup done") << true << false
                                    << head + QStringList{"startHover", "registerDefaultShortcut", "startReminders", "configureStatusItem", "installDismissalMonitors"};
        // The tray item comes first, so there is a menu while the setup is pending. The start then
        // ends by stopping reminders and suspending, with no hover or dismissal monitors.
        QTest::newRow("setup needed") << false << false
                                      << QStringList{"configureStatusItem"} + head + QStringList{"stopReminders", "suspend"};
        // Permission is granted, yet hover and the dismissal monitors are left out and reminders
        // are stopped. The default shortcut is still registered.
        QTest::newRow("regression channel") << true << true
                                            << head + QStringList{"registerDefaultShortcut", "stopReminders", "configureStatusItem"};
    }
    void runtimeStartRunsItsStepsInOrder()
    {
        QFETCH(bool, granted);
        QFETCH(bool, regression);
        QFETCH(QStringList, steps);
        Shell shell(regression, granted);
        QCOMPARE(shell.delegate->runtimeTrace(), steps);
        // Both conditions are needed: the "setup needed" row fails the first and the "regression
        // channel" row the second, and neither may listen for clicks.
        QCOMPARE(shell.delegate->dismissalMonitorsInstalled(), granted && !regression);
        QCOMPARE(shell.clicks.isRunning(), granted && !regression);
        // The last step wires updates, unless the regression channel is on.
        QCOMPARE(shell.delegate->container().hasCheckForUpdates(), !regression);
        QCOMPARE(shell.delegate->appUpdates().didStart(), !regression);
        // Open at login followed the stored preference (on by default).
        QCOMPARE(shell.loginItem.calls, QStringList{"register"});

        // A second start changes nothing.
        const QStringList before = shell.delegate->runtimeTrace();
        shell.delegate->resumeInteractiveMonitors(); // would start a runtime that had not started
        QCOMPARE(shell.delegate->runtimeTrace().mid(0, before.size()), before);
        QCOMPARE(shell.delegate->runtimeTrace().count("createPanelController"), 1);
    }

    void onboardingRetriesComeAtTheirTimes()
    {
        Shell shell(false, /*granted*/ false);
        PermissionsOnboardingController* onboarding = shell.delegate->permissionsOnboarding();
        QVERIFY(onboarding);
        QVERIFY(onboarding->isPresented());
        QVERIFY(shell.delegate->container().hasSuspendInteractiveMonitors());
        QVERIFY(shell.delegate->container().hasOpenPermissionsOnboarding());
        // Closed by the user; the five retries bring it back.
        onboarding->window()->hide();
        // Brackets the first retry: at 0.24 s the window is still hidden, and at 0.24 + 0.01 =
        // 0.25 s it is back.
        shell.time.advance(0.24);
        QVERIFY(!onboarding->window()->isVisible());
        shell.time.advance(0.01);
        QVERIFY(onboarding->window()->isVisible());
    }

    void archivePreviewIsIgnoredWithoutTheRegressionChannel()
    {
        Shell shell(false, true, false);
        // Set before launch but without the regression variable, which is the combination under
        // test.
        shell.environment.set(LaunchPolicy::archivePreviewVariable, "1");
        shell.delegate->container().settings()->setQuickTasksEnabled(false);
        // Has to exist before the launch, or the message logged during it would not be caught.
        LogCapture log;
        shell.delegate->applicationDidFinishLaunching();
        shell.time.runPending();
        // Leaves time for anything delayed to act, so the unchanged setting is not just a matter
        // of looking too early.
        shell.time.advance(2);
        QVERIFY(!shell.delegate->container().settings()->quickTasksEnabled());
        QCOMPARE(log.messagesContaining(QStringLiteral("KALVOR_ARCHIVE_PREVIEW is ignored")).size(), 1);
    }

    // --- The tray menu ------------------------------------------------------------------------------

    void menuHasItsEntriesInOrder()
    {
        Shell shell;
        QVERIFY(shell.tray && shell.tray->shown);
        // Compares the whole list, so an added, moved or renamed entry fails here. Other tests
        // find entries by these exact titles through entryNamed().
        QCOMPARE(shell.tray->titles(), (QStringList{"Toggle Kalvor", "Settings…", "Permissions Setup…", "-",
                                                    "Check for Updates…", "-", "About Kalvor…", "Quit Kalvor"}));
        QCOMPARE(shell.tray->toolTip, QStringLiteral("Kalvor"));
        QVERIFY(shell.tray->hasIcon());
    }

    void updatesEntryIsValidatedWhenTheMenuOpens_data()
    {
        QTest::addColumn<bool>("regression");
        QTest::addColumn<bool>("updaterAvailable");
        QTest::addColumn<bool>("canCheck");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("can check") << false << true << true << true;
        QTest::newRow("busy") << false << true << false << false;
        // makeUpdater returns null in this row, so canCheck is never applied: having no updater is
        // enough to disable the entry.
        QTest::newRow("no feed in this build") << false << false << true << false;
        // An updater would be available and willing, but the regression channel skips the wiring
        // of updates, so the entry stays disabled.
        QTest::newRow("regression channel") << true << true << true << false;
    }
    void updatesEntryIsValidatedWhenTheMenuOpens()
    {
        QFETCH(bool, regression);
        QFETCH(bool, updaterAvailable);
        QFETCH(bool, canCheck);
        QFETCH(bool, enabled);
        // Launches by hand because updaterAvailable has to be set before the delegate asks for its
        // updater.
        Shell shell(regression, true, false);
        shell.updaterAvailable = updaterAvailable;
        shell.delegate->applicationDidFinishLaunching();
        shell.time.runPending();
        // Set after launch and before the menu opens. The entry still follows it, which shows that
        // the answer is read when the menu opens and not kept from the launch.
        if (shell.updater)
            shell.updater->canCheck = canCheck;
        const int entry = shell.tray->entryNamed(QStringLiteral("Check for Updates…"));
        shell.tray->openMenu();
        QCOMPARE(shell.tray->entries[entry].enabled, enabled);
        // trigger() reports whether the entry ran, so a disabled entry has to return false as well
        // as leave the check counter at 0.
        QCOMPARE(shell.tray->trigger(entry), enabled);
        QCOMPARE(shell.updater ? shell.updater->userChecks : 0, enabled ? 1 : 0);
    }

    void refreshWaitsWhileTheMenuIsOpen()
    {
        Shell shell;
        UpdateAvailabilityStore* store = shell.delegate->container().updateAvailability();
        // The index is looked up once, while the title is still the old one. After the refresh
        // entryNamed() would no longer find it under that name.
        const int entry = shell.tray->entryNamed(QStringLiteral("Check for Updates…"));
        shell.tray->openMenu();
        QVERIFY(shell.delegate->isStatusMenuTracking());
        QVERIFY(shell.delegate->container().mouseProximityMonitor()->isPausedForMenuTracking());
        // Baselines, because launching has already set the icon and the tooltip.
        const int icons = shell.tray->iconSets;
        const int tips = shell.tray->toolTipSets;
        // Two updates arrive while the menu is open, so a refresh kept back for each would show up
        // as tips + 2 after the close.
        store->noteAvailableUpdate(QStringLiteral("1.5"));
        store->noteAvailableUpdate(QStringLiteral("1.6"));
        QCOMPARE(shell.tray->entries[entry].title, QStringLiteral("Check for Updates…"));
        QCOMPARE(shell.tray->toolTipSets, tips);
        shell.tray->closeMenu();
        // Exactly one held-back refresh.
        QCOMPARE(shell.tray->entries[entry].title, QStringLiteral("Update Available…"));
        // One refresh covers both notes: the tooltip and the icon are each set once more than
        // before the menu opened.
        QCOMPARE(shell.tray->toolTipSets, tips + 1);
        QCOMPARE(shell.tray->iconSets, icons + 1);
        QCOMPARE(shell.tray->toolTip, QStringLiteral("Update available"));
        QVERIFY(!shell.delegate->container().mouseProximityMonitor()->isPausedForMenuTracking());
        shell.tray->closeMenu(); // a second close changes nothing
        QCOMPARE(shell.tray->toolTipSets, tips + 1);
    }

    // A host that never reports the menu closing cannot hold refreshes or the hover pause for good.
    void trackingEndsWithAnActionOrAfterItsBound()
    {
        Shell shell;
        shell.tray->openMenu();
        // Stops 0.1 s short of the bound, where tracking must still hold. The next step of 0.2 s
        // ends 0.1 s past it, where tracking and the hover pause must both be over.
        shell.time.advance(StatusMenuTrackingPolicy::trackingBound - 0.1);
        QVERIFY(shell.delegate->isStatusMenuTracking());
        shell.time.advance(0.2);
        QVERIFY(!shell.delegate->isStatusMenuTracking());
        QVERIFY(!shell.delegate->container().mouseProximityMonitor()->isPausedForMenuTracking());

        QWindow settingsWindow;
        shell.delegate->makeSettingsWindow = [&settingsWindow] { return &settingsWindow; };
        // Opened again and never closed: choosing an entry has to end the tracking by itself.
        shell.tray->openMenu();
        shell.tray->trigger(shell.tray->entryNamed(QStringLiteral("Settings…")));
        QVERIFY(!shell.delegate->isStatusMenuTracking());
        QCOMPARE(shell.delegate->settingsWindowController()->window(), &settingsWindow);
    }

    void iconIsRedrawnOnlyWhenTheCueChanges()
    {
        Shell shell;
        UpdateAvailabilityStore* store = shell.delegate->container().updateAvailability();
        const int icons = shell.tray->iconSets;
        const int tips = shell.tray->toolTipSets;
        // The first update changes the cue, so the icon is drawn again along with the tooltip.
        store->noteAvailableUpdate(QStringLiteral("1.5"));
        QCOMPARE(shell.tray->iconSets, icons + 1);
        store->dismissUpdateStrip(); // a change, the same cue
        QCOMPARE(shell.tray->iconSets, icons + 1);
        // The strip's dismissal still refreshed the tooltip (one for the update, one for this), so
        // the refresh ran and only the drawing was skipped.
        QCOMPARE(shell.tray->toolTipSets, tips + 2);
        shell.tray->clearIcon(); // an item without an image is drawn again
        // The cue is the same as before, an update being available. The icon is drawn only because
        // clearIcon() removed the image, so the check must look at the item as well as at the last
        // cue.
        store->noteAvailableUpdate(QStringLiteral("1.7"));
        QCOMPARE(shell.tray->iconSets, icons + 2);
        // The cue goes back to none, which is a change and so a third drawing.
        store->clearAvailableUpdate();
        QCOMPARE(shell.tray->iconSets, icons + 3);
        QCOMPARE(shell.tray->toolTip, QStringLiteral("Kalvor"));
    }

    void menuActionsReachTheirTargets()
    {
        Shell shell;
        FakeStatusItem& tray = *shell.tray;
        tray.trigger(tray.entryNamed(QStringLiteral("Toggle Kalvor")));
        // Lets the opening finish, so that the second toggle closes a fully open island. The same
        // wait follows that toggle.
        shell.time.advance(1);
        QCOMPARE(shell.controller()->model()->state(), PanelState::Expanded);
        tray.trigger(tray.entryNamed(QStringLiteral("Toggle Kalvor")));
        shell.time.advance(1);
        QCOMPARE(shell.controller()->model()->state(), PanelState::Collapsed);

        tray.trigger(tray.entryNamed(QStringLiteral("About Kalvor…")));
        QCOMPARE(shell.delegate->settingsWindowController()->pendingSection(), std::optional(SettingsPanelSection::About));
        tray.trigger(tray.entryNamed(QStringLiteral("Settings…")));
        // Settings… names no section of its own, so the section that About asked for is still
        // pending.
        QCOMPARE(shell.delegate->settingsWindowController()->pendingSection(), std::optional(SettingsPanelSection::About)); // kept
        // The setup shows again even though it was completed.
        tray.trigger(tray.entryNamed(QStringLiteral("Permissions Setup…")));
        QVERIFY(shell.delegate->permissionsOnboarding()->isPresented());
        tray.trigger(tray.entryNamed(QStringLiteral("Quit Kalvor")));
        // The entry goes through requestQuit exactly once and leaves the ending to the host.
        QCOMPARE(shell.quitRequests, 1);
    }

    void toggleBeforeTheRuntimeDoesNothing()
    {
        // A pending setup: the tray exists at once, the runtime 1.5 s later.
        Shell shell(false, false, false);
        // Has to be stored before launch, since it decides there whether the runtime starts now or
        // later.
        shell.defaults.setValue("kalvor.permissionsOnboardingPending", true);
        shell.delegate->applicationDidFinishLaunching();
        // Runs posted work but does not advance the clock, so the delayed runtime start has not
        // happened and the controller is still null.
        shell.time.runPending();
        QVERIFY(shell.tray);
        QVERIFY(!shell.controller());
        // The entry is enabled and runs, yet it must neither crash on the null controller nor
        // create one.
        QVERIFY(shell.tray->trigger(shell.tray->entryNamed(QStringLiteral("Toggle Kalvor"))));
        QVERIFY(!shell.controller());
    }

    void menuActionsAfterTheDelegateIsGoneDoNothing()
    {
        auto shell = std::make_unique<Shell>();
        // A QPointer turns null when its object is destroyed. The raw pointer in Shell could not
        // tell.
        QPointer<FakeStatusItem> tray(shell->tray);
        shell->delegate.reset();
        QVERIFY(!tray); // the item goes with the delegate, so no entry can run on what is gone
    }

    // --- Outside clicks and window switches ---------------------------------------------------

    void outsideClicksCloseTheIsland_data()
    {
        QTest::addColumn<QString>("where");
        QTest::addColumn<bool>("keepOpen");
        QTest::addColumn<bool>("teaserOnly");
        QTest::addColumn<bool>("closes");
        QTest::newRow("inside") << "inside" << false << false << false;
        // With the next row this brackets the padding: a press 9 to the right of the edge leaves
        // the island open, one at 11 closes it.
        QTest::newRow("within the padding") << "padding" << false << false << false;
        QTest::newRow("just beyond the padding") << "beyond" << false << false << true;
        QTest::newRow("far away") << "far" << false << false << true;
        QTest::newRow("far away, kept open") << "far" << true << false << false;
        // A teaser is not an open island, so an outside press leaves it as it is.
        QTest::newRow("far away, teaser only") << "far" << false << true << false;
    }
    void outsideClicksCloseTheIsland()
    {
        QFETCH(QString, where);
        QFETCH(bool, keepOpen);
        QFETCH(bool, teaserOnly);
        QFETCH(bool, closes);
        Shell shell;
        shell.delegate->container().settings()->setKeepWindowOpen(keepOpen);
        // The state a press must leave unchanged when the row does not close: Expanded for an open
        // island, or whatever state the teaser shows.
        PanelState before = PanelState::Expanded;
        // Only a placeholder for the teaser row, whose press is far away and does not use it.
        // Otherwise the real frame replaces it.
        ScreenRect frame{900, 1000, 120, 80};
        if (teaserOnly) {
            shell.controller()->showTeaser();
            shell.time.advance(0.5);
            // Read from the model after half a second, so the test does not fix which state a
            // teaser has.
            before = shell.controller()->model()->state();
        } else {
            shell.openIsland();
            frame = shell.islandFrame();
        }
        QPointF point(frame.midX(), frame.midY());
        if (where == "padding")
            point = QPointF(frame.maxX() + 9, frame.midY());
        else if (where == "beyond")
            point = QPointF(frame.maxX() + 11, frame.midY());
        else if (where == "far")
            point = QPointF(100, 100);
        shell.clicks.click(point);
        // No time passes after the click, so the dismissal has to begin within it: Dismissing is
        // seen before the closing ends in Collapsed.
        QCOMPARE(shell.controller()->model()->state() == PanelState::Dismissing, closes);
        // Not closing is more than not being Dismissing: the state must be exactly the one from
        // before the press.
        if (!closes)
            QCOMPARE(shell.controller()->model()->state(), before);
    }

    // A settings picker's menu reaches past the island's edge: a press on it, or the press that
    // closes it (read a moment after it has gone), belongs to the menu. A later press still closes.
    void pressesOnAnOpenMenuLeaveTheIslandOpen()
    {
        Shell shell;
        shell.openIsland();
        QWindow menu;
        menu.setFlags(Qt::Popup);
        menu.resize(120, 160);
        menu.show();
        // The same point is clicked three times, and it is one that closes the island in
        // outsideClicksCloseTheIsland. Only the menu and the time since it went make the
        // difference.
        shell.clicks.click({100, 100});
        QCOMPARE(shell.controller()->model()->state(), PanelState::Expanded);
        menu.hide();
        // 0.1 s after the menu has gone, a press still counts as the one that closed it. The last
        // click comes 1.1 s after and closes the island.
        shell.time.advance(0.1);
        shell.clicks.click({100, 100});
        QCOMPARE(shell.controller()->model()->state(), PanelState::Expanded);
        shell.time.advance(1);
        shell.clicks.click({100, 100});
        QCOMPARE(shell.controller()->model()->state(), PanelState::Dismissing);
    }

    void installingTwiceLeavesOneMonitor()
    {
        Shell shell;
        // The launch has already installed the monitors, so these two calls would make three sets
        // if installing did not check first.
        shell.delegate->resumeInteractiveMonitors();
        shell.delegate->resumeInteractiveMonitors();
        shell.openIsland();
        int dismissals = 0;
        // Counts requests and not states: with doubled monitors the island would end up Dismissing
        // just the same, and only the number would show it.
        connect(shell.controller()->outsideInteraction(), &PanelOutsideInteraction::dismissalRequested, this,
                [&] { ++dismissals; });
        shell.clicks.click({100, 100});
        QCOMPARE(dismissals, 1);
        // A different window from the one focused in Shell, so the tracker reports a switch.
        shell.focus.focus(FakeActiveWindowTracker::make(0x500001, 888, QStringLiteral("Terminal")));
        QCOMPARE(dismissals, 2); // dismissing still counts as visible: one request from one switch monitor
    }

    // --- The permissions-flow pause -----------------------------------------------------------

    void suspendTakesEveryMonitorDownAndResumeBringsThemBack()
    {
        Shell shell;
        AppContainer& container = shell.delegate->container();
        // Drops the names recorded during launch, so that the comparisons below see only the
        // suspend and the resume.
        shell.stepCalls.clear();
        shell.openIsland();
        // Goes through the container's hook and not straight to the delegate, so the wiring made
        // at launch is tested too.
        container.callSuspendInteractiveMonitors();
        QVERIFY(!shell.delegate->dismissalMonitorsInstalled());
        QVERIFY(!shell.clicks.isRunning());
        QVERIFY(!container.mouseProximityMonitor()->isRunning());
        QVERIFY(!container.clipboardService()->isPolling());
        QVERIFY(!container.quickTaskReminderCoordinator()->isRunning());
        QCOMPARE(shell.stepCalls, QStringList{"suspendShortcuts"});
        // Checked before time moves on: the window must let clicks through at once, while the
        // island is still closing.
        QVERIFY(shell.controller()->window().ignoresMouseEvents());
        shell.time.advance(1);
        QCOMPARE(shell.controller()->model()->state(), PanelState::Collapsed);

        // Copied meanwhile: not captured after the resume.
        shell.pasteboard.copy({FakePasteboard::item({{PasteboardTypes::utf8PlainText, "copied during the pause"}})});
        container.callResumeInteractiveMonitors();
        // Gives the restarted polling a second to run, so the empty catalog below means that the
        // copy was skipped and not that no poll has come yet.
        shell.time.advance(1);
        QVERIFY(shell.delegate->dismissalMonitorsInstalled());
        QVERIFY(shell.clicks.isRunning());
        QVERIFY(container.mouseProximityMonitor()->isRunning());
        QVERIFY(container.clipboardService()->isPolling());
        QVERIFY(container.quickTaskReminderCoordinator()->isRunning());
        QVERIFY(!shell.controller()->window().ignoresMouseEvents());
        QCOMPARE(shell.stepCalls, (QStringList{"suspendShortcuts", "resumeShortcuts"}));
        QCOMPARE(container.clipboardStore()->catalog().size(), 0);
    }

    void resumeWhileTheSetupIsPendingKeepsRemindersOff()
    {
        Shell shell;
        // Set after a normal launch, which had started the reminders. The resume therefore has to
        // leave them stopped, not merely skip starting them.
        shell.defaults.setValue("kalvor.permissionsOnboardingPending", true);
        shell.delegate->resumeInteractiveMonitors();
        QVERIFY(!shell.delegate->container().quickTaskReminderCoordinator()->isRunning());
    }

    // --- Becoming active and quitting -----------------------------------------------------------

    void becomingActiveStartsShortcutsUnlessTheSetupShows()
    {
        Shell shell;
        shell.stepCalls.clear();
        shell.delegate->applicationDidBecomeActive();
        // The callback returns before the step runs; it comes with the next runPending().
        QVERIFY(shell.stepCalls.isEmpty()); // posted, not run inside the callback
        shell.time.runPending();
        QCOMPARE(shell.stepCalls, QStringList{"registerDefaultShortcut"});

        // The setup is on screen here, so becoming active must register nothing, even after the
        // posted work has run.
        Shell setup(false, /*granted*/ false);
        setup.stepCalls.clear();
        setup.delegate->applicationDidBecomeActive();
        setup.time.runPending();
        QVERIFY(setup.stepCalls.isEmpty());
    }

    void quitStopsEverythingInOrderThenFlushes()
    {
        Shell shell;
        // The trace is never cleared, so the entries of the quit are those from this size on.
        const int before = shell.delegate->runtimeTrace().size();
        shell.stepCalls.clear();
        shell.delegate->applicationWillTerminate();
        // The order matters at the end: the sources that could still change something are stopped
        // first, and flush comes last so that it writes the final state.
        QCOMPARE(shell.delegate->runtimeTrace().mid(before),
                 (QStringList{"terminate", "stopCalendar", "stopCameraMirror", "stopHover", "unregisterShortcuts",
                              "stopReminders", "uninstallDismissalMonitors", "uninstallRegression", "flush"}));
        // Shorter than the trace because only the steps replaced in Shell record here; they must
        // keep the same order.
        QCOMPARE(shell.stepCalls, (QStringList{"stopCalendar", "stopCameraMirror", "unregisterShortcuts"}));
        QVERIFY(!shell.delegate->container().clipboardService()->isPolling());
        QVERIFY(!shell.clicks.isRunning());
        // A second request (the signal after the tray's quit) runs nothing again.
        shell.delegate->applicationWillTerminate();
        QCOMPARE(shell.delegate->runtimeTrace().count("terminate"), 1);
    }

    // A title typed into a task's detail waits a moment before it is saved; quitting in that
    // moment still writes it to the task file.
    void aDetailEditStillWaitingIsOnDiskAfterQuit()
    {
        Shell shell;
        QuickTaskStore& store = *shell.delegate->container().quickTaskStore();
        // Loading is waited for on the real event loop, since advancing virtual time alone is not
        // relied on to finish it. A task is added only after that.
        QTRY_VERIFY(store.list().isLoaded());
        const std::optional<QuickTask> task = store.list().add(QStringLiteral("Review the budget"), std::nullopt, std::nullopt, shell.time.now());
        QVERIFY(task);
        // Due in 0.28 s of virtual time, and the test never advances the clock. The edit can reach
        // the disk only if the quit runs it early.
        QuickTaskDetailAutosaves::of(store).schedule(shell.time, task->id, 0.28, [&store, task] {
            // The store is captured by reference and outlives the callback, as the delegate is
            // kept to the end of the test. The task is copied.
            store.list().update(*task, QStringLiteral("Review the budget for 2027"), std::nullopt, std::nullopt);
        });
        shell.delegate->applicationWillTerminate();
        // Nothing may be left waiting: an edit that ran after the quit would have no later flush
        // to save it.
        QCOMPARE(QuickTaskDetailAutosaves::of(store).pendingCount(), 0);
        // Searches the whole data folder, so the test depends on the file's name but not on the
        // subfolder it is kept in.
        QDirIterator found(shell.data.path(), {QString::fromLatin1(QuickTaskFilePersistence::fileName)}, QDir::Files, QDirIterator::Subdirectories);
        QVERIFY(found.hasNext());
        QFile file(found.next());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray saved = file.readAll();
        QVERIFY2(saved.contains("Review the budget for 2027"), saved.constData());
    }

    // --- About ---------------------------------------------------------------------------------

    void contactSupportOpensAKnownMailClientOrCopiesTheDraft_data()
    {
        QTest::addColumn<QString>("handler"); // empty: none set
        QTest::addColumn<QString>("outcome");
        QTest::newRow("Evolution") << "org.gnome.Evolution.desktop"
                                   << "mail";
        // A handler for mail links is set, but it is not a mail client, so the draft is copied and
        // nothing is opened.
        QTest::newRow("a browser") << "firefox-esr.desktop"
                                   << "copied";
        QTest::newRow("none") << ""
                              << "copied";
    }
    void contactSupportOpensAKnownMailClientOrCopiesTheDraft()
    {
        QFETCH(QString, handler);
        QFETCH(QString, outcome);
        QTemporaryDir xdg;
        // Without a handler neither file is written, and the lookup below gets paths that do not
        // exist.
        if (!handler.isEmpty()) {
            QDir().mkpath(xdg.path() + "/applications");
            QFile list(xdg.path() + "/mimeapps.list");
            QVERIFY(list.open(QIODevice::WriteOnly));
            list.write("[Default Applications]\nx-scheme-handler/mailto=" + handler.toUtf8() + "\n");
            // Left empty: the entry only has to exist under the handler's name. Both files are
            // closed, and so written out, at the end of this block, before the lookup is built.
            QFile desktop(xdg.path() + "/applications/" + handler);
            QVERIFY(desktop.open(QIODevice::WriteOnly));
        }
        const XdgDefaultApplications handlers({xdg.path() + "/mimeapps.list"}, {xdg.path() + "/applications"});
        FakePasteboard pasteboard;
        QList<QUrl> opened;
        AboutPane pane({AboutSupport::links("https://example.org", "", "", "help@example.org"), "1.4", "", handlers,
                        &pasteboard, [&](const QUrl& url) {
                            // Records the link and reports success, so no real mail program
                            // starts.
                            opened.append(url);
                            return true;
                        }});
        QStringList labels;
        for (const PlainShellWindow::Action& action : pane.actions())
            labels.append(action.label);
        QCOMPARE(labels, (QStringList{"Website", "Privacy", "Support", "Contact Support"}));
        QVERIFY(pane.text().contains(QStringLiteral("Version 1.4")));
        // Taken just before the call, so that the change count shows whether the draft was copied.
        const qint64 changes = pasteboard.changeCount();
        QCOMPARE(pane.contactSupport(), outcome);
        if (outcome == "mail") {
            QCOMPARE(opened.size(), 1);
            QCOMPARE(opened.first().scheme(), QStringLiteral("mailto"));
            // The two outcomes exclude each other: opening the mail client must leave the
            // clipboard alone, and copying must open nothing.
            QCOMPARE(pasteboard.changeCount(), changes);
        } else {
            QVERIFY(opened.isEmpty());
            QVERIFY(pasteboard.changeCount() > changes);
        }
    }

    // --- The container --------------------------------------------------------------------------

    void everyHookAssignmentNotifies()
    {
        // Not launched, because launching would set the hooks that must be empty here.
        Shell shell(false, true, false);
        AppContainer& container = shell.delegate->container();
        QVERIFY(!container.notchPanel());
        QVERIFY(!container.hasCheckForUpdates() && !container.hasCanCheckForUpdates()
                && !container.hasOpenPermissionsOnboarding() && !container.hasSuspendInteractiveMonitors()
                && !container.hasResumeInteractiveMonitors());
        QVERIFY(container.updateAvailability());
        QSignalSpy check(&container, &AppContainer::checkForUpdatesChanged);
        QSignalSpy canCheck(&container, &AppContainer::canCheckForUpdatesChanged);
        QSignalSpy open(&container, &AppContainer::openPermissionsOnboardingChanged);
        QSignalSpy suspend(&container, &AppContainer::suspendInteractiveMonitorsChanged);
        QSignalSpy resume(&container, &AppContainer::resumeInteractiveMonitorsChanged);
        QSignalSpy panel(&container, &AppContainer::notchPanelChanged);
        const auto nothing = [] {};
        container.setCheckForUpdates(nothing);
        // The same callable again still has to notify; the spy expects 2.
        container.setCheckForUpdates(nothing);
        container.setCanCheckForUpdates([] { return true; });
        container.setOpenPermissionsOnboarding(nothing);
        container.setSuspendInteractiveMonitors(nothing);
        container.setResumeInteractiveMonitors(nothing);
        // The panel is null already, and both assignments still count as changes.
        container.setNotchPanel(nullptr);
        container.setNotchPanel(nullptr);
        QCOMPARE(check.count(), 2);
        QCOMPARE(canCheck.count(), 1);
        QCOMPARE(open.count(), 1);
        QCOMPARE(suspend.count(), 1);
        QCOMPARE(resume.count(), 1);
        QCOMPARE(panel.count(), 2);
        // The hook returns what the assigned callable returns, here true.
        QVERIFY(container.callCanCheckForUpdates());
    }
};

// Sets up the application object that the QWindow instances in these tests need, then runs the
// slots. The .moc include below is needed because the Q_OBJECT class is defined in a source file
// and not in a header.
QTEST_MAIN(ShellRuntimeTest)
#include "tst_shellruntime.moc"
