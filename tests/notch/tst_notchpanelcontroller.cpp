/*
 * Drives a NotchPanelController over a fake window, pointer, focus tracker and virtual clock, and
 * checks how the island opens, closes, shows pills and teasers and switches content. A test gives
 * the controller a command, advances the clock by hand, then reads the model, the fake window's
 * record and the calls made to neighbours. Time stands still between advances, so limits can be
 * tested to the millisecond. An accepted presentation raises the motion generation, which voids
 * steps scheduled under an older one; tests compare it to tell a restart from an ignored request.
 */
#include "core/PermissionsOnboardingDefaults.h"
#include "core/SettingsStore.h"
#include "features/notch/NotchPanelController.h"
#include "features/notch/PanelMotionGuard.h"
#include "platform/fake/FakeActiveWindowTracker.h"
#include "platform/fake/FakePanelWindow.h"
#include "platform/fake/FakePointerSource.h"
#include "platform/fake/FakeReduceMotionSetting.h"
#include "platform/fake/FakeScreenSource.h"
#include "platform/fake/InMemoryKeyValueStore.h"
#include "platform/fake/VirtualTime.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// The process id given to the focus tracker as our own. An active window with this pid is the
// island itself, not an application that focus could be handed back to.
constexpr qint64 ownPid = 4242;

// The visible frame ends at 1055 and y grows upwards, so a 25 pt panel lies along the top. The
// offset x puts a second screen beside the first and also goes into the name, which keeps the
// names distinct.
ScreenDescription plainScreen(double x = 0)
{
    ScreenDescription screen;
    screen.name = QStringLiteral("screen@%1").arg(x);
    screen.frame = {x, 0, 1920, 1080};
    screen.visibleFrame = {x, 0, 1920, 1055};
    return screen;
}

// The safe area inset is what marks the notch here. A lower visible frame alone would look like an
// ordinary top panel.
ScreenDescription notchedScreen()
{
    ScreenDescription screen;
    screen.name = QStringLiteral("built-in");
    screen.frame = {0, 0, 1512, 982};
    screen.visibleFrame = {0, 0, 1512, 945};
    screen.safeAreaInsets.top = 38;
    return screen;
}

// The island's window while it is open on the plain 1920 x 1080 screen: 580 x 380 plus its
// 12 pt canvas padding on each side and below, reaching 12 pt above the screen's top edge.
const ScreenRect openFrame{658, 688, 604, 404};

// Two windows with different pids, so that a test can tell handing focus back to the editor from a
// switch to some other application.
const ActiveWindow editor{0x400001, 777, QStringLiteral("Editor")};
const ActiveWindow terminal{0x500001, 888, QStringLiteral("Terminal")};

// One island over fakes and virtual time. The pointer rests in the middle of the screen and
// the editor has focus, as when the user reaches for the island.
struct Island {
    // Members are built in this order and destroyed in reverse. The settings need the folder and
    // the store before them, and the controller comes after the fakes it is given, so it is gone
    // before they are.
    QTemporaryDir folder;
    InMemoryKeyValueStore defaults;
    PermissionsOnboardingDefaults onboarding{defaults, folder.path()};
    SettingsStore settings{defaults, onboarding};
    VirtualTime time;
    FakeScreenSource screens;
    FakePointerSource pointer;
    FakeActiveWindowTracker focus{ownPid};
    FakeReduceMotionSetting reduceMotion;
    // Not an owner: the window is moved into the controller, and this pointer is kept to read what
    // the fake recorded.
    FakePanelWindow* window = nullptr;
    std::unique_ptr<NotchPanelController> controller;
    QStringList hooks;
    int reminderEvaluations = 0;

    explicit Island(QList<ScreenDescription> screenList = {plainScreen()})
    {
        // Screens, pointer and focus are in place before the controller is built, so it does not
        // see them change while it starts up.
        screens.setScreens(screenList);
        pointer.place({960, 500});
        focus.focus(editor);
        auto owned = std::make_unique<FakePanelWindow>();
        window = owned.get();
        // One virtual clock fills both time slots, so a single advance moves both. The empty
        // braces at the end supply no fullscreen inset function; a test that needs one builds its
        // own controller.
        controller = std::make_unique<NotchPanelController>(
            NotchPanelController::Dependencies{settings, time, time, screens, pointer, focus, &reduceMotion, nullptr, false, {}},
            std::move(owned));
        NotchPanelNeighbours& n = controller->neighbours;
        // A neighbour call leaves a line of text in hooks, so tests can count calls or look for
        // one with a certain argument. The lambdas capture this, so an Island has to stay where it
        // was built.
        n.setTasksPanelDismissing = [this](bool on) { hooks << QStringLiteral("tasksDismissing=%1").arg(on ? "true" : "false"); };
        n.stopCameraMirror = [this] { hooks << QStringLiteral("stopCamera"); };
        n.startCameraMirror = [this](bool notch) { hooks << QStringLiteral("startCamera(notch=%1)").arg(notch ? "true" : "false"); };
        n.activateTasksListNavigation = [this] { hooks << QStringLiteral("tasksListNavigation"); };
        n.activateClipboardListNavigation = [this] { hooks << QStringLiteral("clipboardListNavigation"); };
        n.deferReminder = [this](const QUuid&) { hooks << QStringLiteral("deferReminder"); };
        controller->onReminderEvaluationRequested = [this] { ++reminderEvaluations; };
    }

    NotchPanelModel& model() const { return *controller->model(); }
    PanelState state() const { return model().state(); }

    // Present and run the launch to its end.
    void open(PanelPresentationReason reason = PanelPresentationReason::Explicit)
    {
        // One second is longer than the 0.870 s fallback, so the growth is over either way. A
        // QVERIFY that fails in a helper leaves the helper and not the test, which then runs on
        // with the failure recorded.
        controller->present(reason);
        time.advance(1.0);
        QVERIFY(state() == PanelState::Expanded);
    }
    void showPill()
    {
        // 0.6 s brings the pill up and stays well short of the 2.35 s after which it closes by
        // itself.
        controller->showQuickTaskSuccess({QUuid::createUuid(), QStringLiteral("Call the dentist")});
        time.advance(0.6);
        QVERIFY(state() == PanelState::QuickTaskSuccess);
    }
};
} // namespace

class NotchPanelControllerTest : public QObject {
    Q_OBJECT
private slots:
    // --- Presentation and launch growth -------------------------------------------------------

    void hoverPresentationShowsTheFirstFrameThenGrowsAndOpens()
    {
        Island island;
        island.controller->present(PanelPresentationReason::Hover);

        // No time has passed yet: the state has changed and the window has its full open frame,
        // but the progress is still 0. The island grows inside a window that keeps its size.
        QCOMPARE(island.state(), PanelState::Expanding);
        QCOMPARE(island.model().motionPhase(), IslandMotionPhase::Bloom);
        QCOMPARE(island.model().launchMorphProgress(), 0.0);
        QVERIFY(island.window->isVisible());
        QCOMPARE(island.window->frame(), openFrame);
        // Shown and drawn at progress 0 before anything moves; a hover leaves keyboard focus
        // where it was.
        const QStringList& calls = island.window->calls;
        QVERIFY(calls.indexOf("orderFront") < calls.indexOf("flushFrame"));
        QVERIFY(!calls.contains("activate"));
        QVERIFY(!island.model().isCommandModeActive());
        QVERIFY(!island.window->acceptsFocus());
        QVERIFY(!island.model().isPinnedOpen()); // a hover does not pin
        // Even a hover captures the window that was active before, although it takes no focus away
        // from it.
        QCOMPARE(island.controller->previousApplication(), std::optional<ActiveWindow>(editor));

        // A value strictly between 0 and 1 shows that the growth runs over time and does not jump
        // to its end.
        island.time.advance(0.1);
        const double early = island.model().launchMorphProgress();
        QVERIFY(early > 0 && early < 1);
        island.time.advance(0.9);
        QCOMPARE(island.state(), PanelState::Expanded);
        QCOMPARE(island.model().motionPhase(), IslandMotionPhase::Expanded);
        QCOMPARE(island.model().launchMorphProgress(), 1.0);
        QCOMPARE(island.model().metrics().windowFrame, openFrame);
        // A window without a compositor is cut to the open panel.
        QCOMPARE(island.window->shellShape()->rect.size(), QSizeF(582, 381));
    }

    // The growth waits for the display; a window that is never drawn still opens by the fallback.
    void launchFallbackOpensWhenTheGrowthNeverCompletes_data()
    {
        // The deadline counts from the presentation and is 0.3 s shorter with Reduce Motion.
        QTest::addColumn<bool>("reduceMotion");
        QTest::addColumn<double>("fallback");
        QTest::newRow("normal") << false << 0.870;
        QTest::newRow("reduce motion") << true << 0.570;
    }
    void launchFallbackOpensWhenTheGrowthNeverCompletes()
    {
        QFETCH(bool, reduceMotion);
        QFETCH(double, fallback);
        Island island;
        island.reduceMotion.set(reduceMotion);
        // A window that is not exposed draws nothing, so the growth cannot advance and the timed
        // fallback is left as the one way to open.
        island.window->setExposed(false);
        island.controller->present(PanelPresentationReason::Hover);
        // A millisecond before the deadline nothing has moved; at the deadline the progress goes
        // from 0 straight to 1.
        island.time.advance(fallback - 0.001);
        QCOMPARE(island.state(), PanelState::Expanding);
        QCOMPARE(island.model().launchMorphProgress(), 0.0); // nothing played unseen
        island.time.advance(0.001);
        QCOMPARE(island.state(), PanelState::Expanded);
        QCOMPARE(island.model().launchMorphProgress(), 1.0);
    }

    void launchCompletesBeforeTheFallbackWhenDrawn()
    {
        Island island;
        island.reduceMotion.set(true);
        island.controller->present(PanelPresentationReason::Hover);
        // Reduce Motion: a 0.22 s ease-out.
        island.time.advance(0.21);
        // 0.21 s is just inside the growth and 0.24 s just past it. The fallback is due at 0.570
        // s, so the growth's own end must have opened the island.
        QCOMPARE(island.state(), PanelState::Expanding);
        island.time.advance(0.03);
        QCOMPARE(island.state(), PanelState::Expanded);
    }

    void hoverIsIgnoredWhileOpenOrAPillShows()
    {
        Island island;
        island.open(PanelPresentationReason::Hover);
        // The same state alone would not prove that the hover was ignored, since a restarted
        // island can end up in it again. An unchanged generation does.
        const qint64 generation = island.controller->motionGeneration();
        island.controller->present(PanelPresentationReason::Hover);
        QCOMPARE(island.controller->motionGeneration(), generation);
        QCOMPARE(island.state(), PanelState::Expanded);

        Island pill;
        pill.showPill();
        // The payload is compared as well: a hover that replaced the pill's task could still leave
        // the state as it was.
        const auto payload = pill.model().quickTaskSuccess();
        const qint64 pillGeneration = pill.controller->motionGeneration();
        pill.controller->present(PanelPresentationReason::Hover);
        QCOMPARE(pill.state(), PanelState::QuickTaskSuccess);
        QCOMPARE(pill.controller->motionGeneration(), pillGeneration);
        QCOMPARE(pill.model().quickTaskSuccess(), payload);
        // A shortcut replaces the pill with the panel at once.
        pill.controller->present(PanelPresentationReason::Explicit);
        QCOMPARE(pill.state(), PanelState::Expanding);
        QVERIFY(!pill.model().quickTaskSuccess());
        QVERIFY(pill.model().isPinnedOpen());
    }

    void presentingWhileDismissingGrowsAgainAndVoidsTheTeardown()
    {
        Island island;
        island.open(PanelPresentationReason::Hover);
        island.controller->dismiss(PanelPresentationReason::Explicit);
        QCOMPARE(island.state(), PanelState::Dismissing);
        // 0.2 s is in the middle of the teardown. The hooks are cleared after it, so the
        // tasksDismissing=false checked below must come from the new presentation.
        island.time.advance(0.2);
        island.hooks.clear();
        island.controller->present(PanelPresentationReason::Hover);
        QCOMPARE(island.state(), PanelState::Expanding);
        QCOMPARE(island.model().launchMorphProgress(), 0.0);
        QVERIFY(island.hooks.contains("tasksDismissing=false"));
        // The old teardown (due 0.52 s after the dismissal) finds a newer generation.
        island.time.advance(0.4);
        QVERIFY(island.window->isVisible());
        // Either state is fine, depending on how far the growth has come after 0.4 s. Collapsed
        // would mean that the old teardown had gone through at 0.52 s.
        QVERIFY(island.state() == PanelState::Expanding || island.state() == PanelState::Expanded);
        island.time.advance(1);
        QCOMPARE(island.state(), PanelState::Expanded);
    }

    void anExplicitPresentationTakesTheKeyboard()
    {
        Island island;
        island.controller->present(PanelPresentationReason::Explicit);
        const QStringList& calls = island.window->calls;
        // indexOf gives -1 for a missing entry, which would satisfy the comparison on the next
        // line, so the entry's presence is checked first.
        QVERIFY(calls.indexOf("activate") >= 0);
        QVERIFY(calls.indexOf("activate") < calls.indexOf("flushFrame"));
        QVERIFY(island.model().isCommandModeActive());
        QVERIFY(island.window->acceptsFocus());
        QVERIFY(island.window->isKey());
    }

    void explicitPresentationWhileOpenRestartsTheGrowth()
    {
        Island island;
        island.controller->present(PanelPresentationReason::Explicit);
        island.time.advance(0.1);
        const qint64 first = island.controller->motionGeneration();
        island.controller->present(PanelPresentationReason::Explicit);
        // The second request arrives at 0.1 s, while the first growth is still running, and starts
        // over from 0 under a higher generation.
        QVERIFY(island.controller->motionGeneration() > first);
        QCOMPARE(island.model().launchMorphProgress(), 0.0);
        island.time.advance(0.78); // the first launch's fallback would have fired by now
        island.time.advance(0.2);
        // Now 0.78 + 0.2 = 0.98 s have passed since the second presentation, more than its own
        // fallback of 0.870 s, so the island has to be open.
        QCOMPARE(island.state(), PanelState::Expanded);
    }

    // The window while open hangs 12 pt above the screen's top edge; a fullscreen application on a
    // screen without a notch pushes the island down by its inset, a notched screen never.
    void launchFrameFollowsTheScreen_data()
    {
        QTest::addColumn<bool>("notched");
        QTest::addColumn<double>("fullscreenInset");
        QTest::addColumn<double>("height");
        // 404 is the 380 pt panel with 12 pt below it and 12 pt above the screen's edge. An inset
        // of 60 makes the window longer, 464, and leaves its top where it was, so the panel moves
        // down inside it.
        QTest::newRow("plain") << false << 0.0 << 404.0;
        QTest::newRow("plain under a fullscreen application") << false << 60.0 << 464.0;
        QTest::newRow("notched") << true << 60.0 << 404.0;
    }
    void launchFrameFollowsTheScreen()
    {
        QFETCH(bool, notched);
        QFETCH(double, fullscreenInset);
        QFETCH(double, height);
        // Built by hand because the inset function, the last dependency, differs from row to row.
        // The controller is declared last, so it is destroyed before the objects it refers to.
        QTemporaryDir folder;
        InMemoryKeyValueStore defaults;
        PermissionsOnboardingDefaults onboarding(defaults, folder.path());
        SettingsStore settings(defaults, onboarding);
        VirtualTime time;
        FakeScreenSource screens;
        screens.setScreens({notched ? notchedScreen() : plainScreen()});
        FakePointerSource pointer;
        pointer.place({700, 500});
        FakeActiveWindowTracker focus(ownPid);
        auto owned = std::make_unique<FakePanelWindow>();
        FakePanelWindow* window = owned.get();
        NotchPanelController controller({settings, time, time, screens, pointer, focus, nullptr, nullptr, false,
                                         [fullscreenInset](const NotchGeometry&) { return fullscreenInset; }},
                                        std::move(owned));
        const ScreenRect screen = screens.screens().first().frame;
        controller.present(PanelPresentationReason::Explicit);
        QCOMPARE(window->frame().height, height);
        QCOMPARE(window->frame().maxY(), screen.maxY() + 12);
        QCOMPARE(window->frame().midX(), screen.midX());
        time.advance(1);
        // The model's metrics and the window have to agree, or content laid out from the metrics
        // would not fit the window it is drawn in.
        QCOMPARE(controller.model()->metrics().windowFrame, window->frame());

        // Repositioning keeps the frame of an open island and moves a closed one.
        controller.positionPanel(false);
        QCOMPARE(window->frame().height, height);
        controller.dismiss(PanelPresentationReason::Explicit);
        time.advance(1);
        // The 12 pt overhang belongs to the open island. Once the teardown is over the window ends
        // at the screen's top or below it.
        QVERIFY(window->frame().maxY() <= screen.maxY());
    }

    void presentationWithoutAScreenChangesNoState()
    {
        Island island(QList<ScreenDescription>{});
        island.controller->present(PanelPresentationReason::Explicit);
        // Without a screen there is nowhere to put the window, so the state stays Collapsed. The
        // pin is set all the same, as the last check shows.
        QCOMPARE(island.state(), PanelState::Collapsed);
        QVERIFY(!island.window->isVisible());
        QVERIFY(island.model().isPinnedOpen());
    }

    void presentationScreenFollowsThePointer()
    {
        Island island({plainScreen(0), plainScreen(1920)});
        // The pointer is on the second screen, whose middle lies at 1920 + 960 = 2880.
        island.pointer.place({2500, 600});
        island.open(PanelPresentationReason::Hover);
        QCOMPARE(island.window->frame().midX(), 1920 + 960.0);

        // Explicit with the pointer on no screen: the main screen, not the window's last one.
        island.controller->dismiss(PanelPresentationReason::Explicit);
        island.time.advance(1);
        island.pointer.place({-5000, -5000});
        island.controller->present(PanelPresentationReason::Explicit);
        QCOMPARE(island.window->frame().midX(), 960.0);
    }

    void toggleMatrix_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<PanelState>("after");
        QTest::addColumn<bool>("pinnedAfter");
        QTest::newRow("collapsed opens pinned") << "collapsed" << PanelState::Expanding << true;
        QTest::newRow("teaser opens pinned") << "teaser" << PanelState::Expanding << true;
        QTest::newRow("hovered open closes") << "hover" << PanelState::Dismissing << false;
        QTest::newRow("pinned open closes") << "pinned" << PanelState::Dismissing << false;
        QTest::newRow("dismissing opens again") << "dismissing" << PanelState::Expanding << true;
        // A pill keeps its state while it leaves; the motion phase Contract, checked at the end of
        // the test, is what tells a leaving pill from one that stays.
        QTest::newRow("pill is dismissed") << "pill" << PanelState::QuickTaskSuccess << false;
    }
    void toggleMatrix()
    {
        QFETCH(QString, start);
        QFETCH(PanelState, after);
        QFETCH(bool, pinnedAfter);
        Island island;
        // The collapsed row has no branch, since a fresh Island already is collapsed. In the
        // dismissing row no time passes before the toggle, so it falls well inside the running
        // teardown.
        if (start == "teaser") {
            island.controller->showTeaser();
        } else if (start == "hover") {
            island.open(PanelPresentationReason::Hover);
        } else if (start == "pinned") {
            island.open(PanelPresentationReason::Explicit);
        } else if (start == "dismissing") {
            island.open();
            island.controller->dismiss(PanelPresentationReason::Explicit);
        } else if (start == "pill") {
            island.showPill();
        }
        island.controller->toggle(PanelPresentationReason::Explicit);
        QCOMPARE(island.state(), after);
        QCOMPARE(island.model().isPinnedOpen(), pinnedAfter);
        if (start == "pill") {
            QCOMPARE(island.model().motionPhase(), IslandMotionPhase::Contract);
            island.time.advance(1);
            QCOMPARE(island.state(), PanelState::Collapsed);
            QVERIFY(!island.window->isVisible());
        }
    }

    // --- Dismissal and focus hand-back ---------------------------------------------------------

    void teardownOrdersTheWindowOutAfterTheDismissDuration_data()
    {
        QTest::addColumn<bool>("reduceMotion");
        QTest::addColumn<double>("duration");
        QTest::newRow("normal") << false << 0.520;
        QTest::newRow("reduce motion") << true << 0.220;
    }
    void teardownOrdersTheWindowOutAfterTheDismissDuration()
    {
        QFETCH(bool, reduceMotion);
        QFETCH(double, duration);
        Island island;
        island.reduceMotion.set(reduceMotion);
        island.open(PanelPresentationReason::Hover);
        // With the island focused there would be something to hand back. The empty activation list
        // at the end is then due to the hover and not to focus lying elsewhere.
        island.focus.focus(ActiveWindow{0x900001, ownPid, QStringLiteral("Kalvor")}); // the island has focus now
        // The pointer has to be moved away first, because the next call closes the island by where
        // the pointer is.
        island.pointer.place({100, 100});
        island.controller->dismissHoverIfOutsideInteractionZone();
        QCOMPARE(island.state(), PanelState::Dismissing);
        QCOMPARE(island.model().motionPhase(), IslandMotionPhase::Contract);
        QVERIFY(!island.model().isCommandModeActive());
        island.time.advance(duration / 2);
        QVERIFY(island.model().launchMorphProgress() < 1); // shrinking from the next turn on
        // Both advances together come to one millisecond less than the duration, so the window
        // must still be up here and gone after the next step.
        island.time.advance(duration / 2 - 0.001);
        QVERIFY(island.window->isVisible());
        island.time.advance(0.001);
        QVERIFY(!island.window->isVisible());
        QCOMPARE(island.state(), PanelState::Collapsed);
        // The finished teardown puts phase and progress back to the start of a growth, so the next
        // presentation does not begin from leftovers of this one.
        QCOMPARE(island.model().motionPhase(), IslandMotionPhase::Seed);
        QCOMPARE(island.model().launchMorphProgress(), 0.0);
        QVERIFY(!island.window->acceptsFocus());
        // One teardown asks for one reminder evaluation, at its end.
        QCOMPARE(island.reminderEvaluations, 1);
        // A hover never took the keyboard, so nothing is handed back.
        QVERIFY(island.focus.activations.isEmpty());
    }

    // Whoever draws the island hears a state and its motion phase change together: a closing
    // island never reads as dismissing with the open island's phase (the content hidden and
    // shown again within one click), an opening one never as expanding with the settled phase.
    void stateAndMotionPhaseAreAnnouncedTogether()
    {
        Island island;
        QList<QPair<PanelState, IslandMotionPhase>> seen;
        auto record = [&] { seen << qMakePair(island.state(), island.model().motionPhase()); };
        // Both signals feed one recorder, which reads state and phase at the moment of the signal.
        // If one value were set and announced ahead of the other, the mixed pair would end up in
        // seen.
        QObject::connect(&island.model(), &NotchPanelModel::stateChanged, record);
        QObject::connect(&island.model(), &NotchPanelModel::motionPhaseChanged, record);
        island.open();
        QCOMPARE(seen.last(), qMakePair(PanelState::Expanded, IslandMotionPhase::Expanded));
        island.controller->handleOutsideMouseDown({100, 100});
        QCOMPARE(seen.last(), qMakePair(PanelState::Dismissing, IslandMotionPhase::Contract));
        // The last entry alone would not show a mismatch that lasted for a single signal, so the
        // whole history is searched.
        QVERIFY(!seen.contains(qMakePair(PanelState::Expanding, IslandMotionPhase::Expanded)));
        QVERIFY(!seen.contains(qMakePair(PanelState::Dismissing, IslandMotionPhase::Expanded)));
    }

    void hoverExitDoesNothingToAPinnedIslandOrInsideTheZone()
    {
        Island island;
        island.open(PanelPresentationReason::Explicit);
        island.pointer.place({100, 100});
        // The pin outweighs a dismissal for hover reasons, even with the pointer far from the
        // island.
        island.controller->dismiss(PanelPresentationReason::Hover);
        QCOMPARE(island.state(), PanelState::Expanded);

        Island hovered;
        hovered.open(PanelPresentationReason::Hover);
        // 30 pt beside the window and 30 pt below it: still over the island's surroundings.
        hovered.pointer.place({openFrame.maxX() + 30, openFrame.minY() - 30});
        hovered.controller->dismissHoverIfOutsideInteractionZone();
        QCOMPARE(hovered.state(), PanelState::Expanded);
        // The zone beside the window ends between 30 and 40 pt: with the window's right edge at
        // 1262, x = 1292 still counts as over the island and x = 1302 does not.
        hovered.pointer.place({openFrame.maxX() + 40, openFrame.minY()});
        hovered.controller->dismissHoverIfOutsideInteractionZone();
        QCOMPARE(hovered.state(), PanelState::Dismissing);
    }

    void dismissWhileDismissingKeepsTheRunningTeardown()
    {
        Island island;
        island.open();
        island.controller->dismiss(PanelPresentationReason::Explicit);
        const qint64 generation = island.controller->motionGeneration();
        island.time.advance(0.3);
        // A restarted teardown would end at 0.3 + 0.52 = 0.82 s. This request is ignored, so the
        // first one finishes on time at 0.3 + 0.22 = 0.52 s.
        island.controller->dismiss(PanelPresentationReason::Explicit);
        QCOMPARE(island.controller->motionGeneration(), generation);
        island.time.advance(0.22);
        QCOMPARE(island.state(), PanelState::Collapsed);
    }

    void focusGuardBelongsToTheNewestRestoration()
    {
        Island island;
        island.controller->restoreFocus(editor);
        QVERIFY(island.controller->isRestoringPreviousApplication());
        island.time.advance(0.5);
        // The second guard starts at 0.5 s and lasts 0.65 s, so it ends at 1.15 s. The checks fall
        // at 1.10 s, with the flag still set, and at 1.15 s, with it cleared.
        island.controller->restoreFocus(terminal);
        // The first guard would have ended at 0.65 s; the flag belongs to the second one now.
        island.time.advance(0.6);
        QVERIFY(island.controller->isRestoringPreviousApplication());
        island.time.advance(0.05);
        QVERIFY(!island.controller->isRestoringPreviousApplication());
    }

    void focusIsOnlyHandedBackToARunningWindow()
    {
        Island island;
        // With the application gone there must be no activation and no restoring flag. A flag set
        // for nothing would make the next real switch of application look like our own doing.
        island.focus.terminate(editor.pid);
        island.controller->restoreFocus(editor);
        QVERIFY(island.focus.activations.isEmpty());
        QVERIFY(!island.controller->isRestoringPreviousApplication());

        // A window manager that refuses leaves focus where it is; nothing else is tried.
        Island refused;
        refused.focus.acceptsActivation = false;
        refused.controller->restoreFocus(terminal);
        // The fake records the attempt although it refuses it, so the list shows that exactly one
        // was made.
        QCOMPARE(refused.focus.activations, QList<ActiveWindow>{terminal});
        QCOMPARE(refused.focus.activeWindow(), std::optional<ActiveWindow>(editor));
    }

    void presentingWhileOurWindowIsFocusedKeepsTheEarlierCapture()
    {
        Island island;
        island.open(PanelPresentationReason::Hover);
        // The island now holds focus itself. If the next presentation captured it, a later
        // hand-back would aim at our own window and the editor would be lost.
        island.focus.focus(ActiveWindow{0x900001, ownPid, QStringLiteral("Kalvor")});
        island.controller->present(PanelPresentationReason::Explicit);
        QCOMPARE(island.controller->previousApplication(), std::optional<ActiveWindow>(editor));
    }

    void hardCollapseWhenLeftOnAnotherDesktop()
    {
        Island island;
        island.open(PanelPresentationReason::Hover);
        island.window->setOnActiveSpace(false);
        // The collapse happens while the signal is handled: no time is advanced before the checks,
        // so no closing motion is played.
        emit island.window->activeSpaceChanged();
        QCOMPARE(island.state(), PanelState::Collapsed);
        QVERIFY(!island.window->isVisible());
        QVERIFY(!island.model().isPinnedOpen());
        QVERIFY(island.focus.activations.isEmpty()); // no focus hand-back
        QCOMPARE(island.reminderEvaluations, 1);

        Island collapsed;
        // An island that is already collapsed has nothing to end, so the same signal must not ask
        // for a reminder evaluation.
        collapsed.window->setOnActiveSpace(false);
        emit collapsed.window->activeSpaceChanged();
        QCOMPARE(collapsed.reminderEvaluations, 0);
    }

    void escapeClosesAndHandsFocusBack()
    {
        Island island;
        island.open(PanelPresentationReason::Explicit);
        // handleKeyDown answers whether the key was used. The open island takes Escape, while a
        // plain A pressed after it has closed is left for others.
        QVERIFY(island.controller->keyChain().handleKeyDown(PanelKeyEvent::from(Qt::Key_Escape, Qt::NoModifier)));
        QCOMPARE(island.state(), PanelState::Dismissing);
        QVERIFY(!island.model().isPinnedOpen());
        island.time.advance(0.6);
        // The explicit presentation took the keyboard, so the editor captured at that time gets it
        // back, once, by the end of the teardown.
        QCOMPARE(island.focus.activations, QList<ActiveWindow>{editor});
        QVERIFY(!island.controller->keyChain().handleKeyDown(PanelKeyEvent::from(Qt::Key_A, Qt::NoModifier)));
    }

    // --- Compact pills ---------------------------------------------------------------------------

    void successPillClosesByItself()
    {
        Island island;
        island.showPill();
        QVERIFY(island.window->isVisible());
        QVERIFY(!island.window->acceptsFocus()); // a pill never takes focus
        QVERIFY(!island.window->calls.contains("activate"));
        // A reminder would need the same window, so none may be evaluated while the pill shows.
        QVERIFY(!island.controller->isReminderEvaluationAllowed());
        // showPill has already used up 0.6 s of the pill's 2.35 s. With the 0.52 s teardown, a
        // further 0.12 s and a small margin, 2.40 s are left to wait.
        island.time.advance(2.35 - 0.6 + 0.52 + 0.12 + 0.01);
        QCOMPARE(island.state(), PanelState::Collapsed);
        QVERIFY(!island.window->isVisible());
        QVERIFY(!island.model().quickTaskSuccess());
        // Only a reminder pill asks the coordinator again; the next reminder may appear now.
        QCOMPARE(island.reminderEvaluations, 0);
        QVERIFY(island.controller->isReminderEvaluationAllowed());
    }

    void dismissingAReminderDefersIt()
    {
        Island island;
        island.controller->presentTaskReminder({QUuid::createUuid(), QStringLiteral("Water plants"),
                                                QStringLiteral("Overdue"), true, QuickTaskUrgency::Overdue});
        island.time.advance(0.6);
        island.controller->dismiss(PanelPresentationReason::Explicit);
        // The reminder is put off by the dismissal itself, not at the end of the teardown: no time
        // has passed since the call.
        QCOMPARE(island.hooks.count("deferReminder"), 1);
        island.time.advance(1);
        QCOMPARE(island.state(), PanelState::Collapsed);
        QVERIFY(!island.model().taskReminder());
    }

    // The pointer's leaving closes a pill only once the pointer has come to it. A reminder that
    // appeared as the island closed under a resting pointer was put off an hour within half a
    // second: the hover monitor's "left" belonged to the island it had been over.
    void aPillTheHoverNeverReachedStaysWhenTheHoverLeaves_data()
    {
        QTest::addColumn<bool>("reminder");
        QTest::newRow("reminder") << true;
        QTest::newRow("added task") << false;
    }
    void aPillTheHoverNeverReachedStaysWhenTheHoverLeaves()
    {
        QFETCH(bool, reminder);
        Island island;
        const PanelState pill = reminder ? PanelState::TaskReminder : PanelState::QuickTaskSuccess;
        // The helper brings up the pill the row asks for and checks it, so both kinds go through
        // the same steps below, and the second showing is made just like the first.
        const auto show = [&] {
            if (reminder)
                island.controller->presentTaskReminder({QUuid::createUuid(), QStringLiteral("Water plants"),
                                                        QStringLiteral("Overdue"), true, QuickTaskUrgency::Overdue});
            else
                island.controller->showQuickTaskSuccess({QUuid::createUuid(), QStringLiteral("Call the dentist")});
            island.time.advance(0.6);
            QCOMPARE(island.state(), pill);
        };
        island.pointer.place({100, 100});
        show();
        // The pointer is outside, but no hover has reached the pill, so this call changes nothing.
        // The half second would let a wrongly started teardown come to light, and it ends before
        // the added-task pill is due to leave by itself.
        island.controller->dismissHoverIfOutsideInteractionZone();
        island.time.advance(0.5);
        QCOMPARE(island.state(), pill);
        QCOMPARE(island.hooks.count("deferReminder"), 0);

        // Come and gone: the pill closes, a reminder put off.
        island.controller->present(PanelPresentationReason::Hover);
        QCOMPARE(island.state(), pill);
        // The hover left the pill's state alone but counts as a visit, so the call that did
        // nothing before now closes it. The fake pointer has stayed at 100, 100 throughout; the
        // visit is what makes the difference.
        island.controller->dismissHoverIfOutsideInteractionZone();
        QCOMPARE(island.hooks.count("deferReminder"), reminder ? 1 : 0);
        island.time.advance(1);
        QCOMPARE(island.state(), PanelState::Collapsed);

        // The next pill starts unvisited again.
        show();
        island.controller->dismissHoverIfOutsideInteractionZone();
        island.time.advance(0.5);
        QCOMPARE(island.state(), pill);
    }

    // A dropped pill leaves nothing on screen that could catch clicks.
    void droppedPillsLeaveNoWindowBehind_data()
    {
        QTest::addColumn<bool>("reminder");
        QTest::newRow("success pill") << false;
        QTest::newRow("reminder") << true;
    }
    void droppedPillsLeaveNoWindowBehind()
    {
        QFETCH(bool, reminder);
        Island island;
        if (reminder) {
            island.controller->presentTaskReminder({QUuid::createUuid(), QStringLiteral("Water plants"),
                                                    QStringLiteral("in 5 min"), false, QuickTaskUrgency::DueSoon});
            island.time.advance(0.6);
        } else {
            island.showPill();
        }
        island.controller->dismissPresentedTaskReminderForPermissionsFlow();
        // The pill is gone when the call returns, with no closing motion to wait for.
        QCOMPARE(island.state(), PanelState::Collapsed);
        QVERIFY(!island.window->isVisible());
        QVERIFY(!island.model().quickTaskSuccess());
        QVERIFY(!island.model().taskReminder());
        // The permissions flow removed the pill, not the user, so the reminder is not put off.
        QVERIFY(!island.hooks.contains("deferReminder"));
        // A later explicit dismissal has nothing left to do.
        island.controller->dismiss(PanelPresentationReason::Explicit);
        QVERIFY(!island.window->isVisible());
    }

    void permissionFlowDropWhileOpenOnlyCancelsPendingSteps()
    {
        Island island;
        island.controller->present(PanelPresentationReason::Explicit);
        island.time.advance(0.05);
        island.controller->dismissPresentedTaskReminderForPermissionsFlow();
        QCOMPARE(island.state(), PanelState::Expanding);
        QVERIFY(island.window->isVisible());
        // The growth task was cancelled; nothing finishes it any more.
        island.time.advance(2);
        // 2 s is far beyond the 0.870 s fallback, so that step was cancelled together with the
        // growth.
        QCOMPARE(island.state(), PanelState::Expanding);
    }

    // --- Teaser -----------------------------------------------------------------------------------

    void teaserShowsClickThroughAndHidesAfterItsFade()
    {
        Island island;
        island.controller->showTeaser();
        QCOMPARE(island.state(), PanelState::ApproachGlow);
        QVERIFY(island.window->isVisible());
        // Clicks pass through the teaser to whatever lies under it, and it cannot take focus. The
        // window is far larger than the teaser, so it would otherwise block a wide area.
        QVERIFY(island.window->ignoresMouseEvents());
        QVERIFY(!island.window->acceptsFocus());
        // The teaser is drawn in a window that already has the open island's frame, so going on to
        // open it needs no change of size.
        QCOMPARE(island.window->frame(), openFrame);
        QCOMPARE(island.model().teaserPresentationOpacity(), 0.0);
        island.time.advance(0.4);
        QCOMPARE(island.model().teaserPresentationOpacity(), 1.0);
        QVERIFY(!island.controller->hoverInteractionScreenFrame()); // a teaser is not the island

        island.controller->hideTeaser();
        // Hiding takes about 0.36 s: at 0.359 s the teaser still counts as shown, at 0.361 s it is
        // gone.
        island.time.advance(0.359);
        QCOMPARE(island.state(), PanelState::ApproachGlow);
        island.time.advance(0.002);
        QCOMPARE(island.state(), PanelState::Collapsed);
        QVERIFY(!island.window->isVisible());
        // What the teaser changed is undone: clicks are accepted again, the opacity is back at 1
        // and the launch host flag is cleared. A leftover would carry over into the next thing
        // shown.
        QVERIFY(!island.window->ignoresMouseEvents());
        QCOMPARE(island.model().teaserPresentationOpacity(), 1.0);
        QVERIFY(!island.model().metrics().passiveTeaserUsesLaunchHost);
    }

    void teaserHideIsSupersededByApproachAndPresentation()
    {
        Island island;
        island.controller->showTeaser();
        island.time.advance(0.4);
        island.controller->hideTeaser();
        island.time.advance(0.1);
        // The hide is 0.1 s old and would end at about 0.36 s. The wait of 0.5 s below goes past
        // that point, so a hide that was still valid would have collapsed the teaser.
        island.controller->showTeaser();
        QCOMPARE(island.model().teaserPresentationOpacity(), 0.0); // caught mid-fade: fades in again
        island.time.advance(0.5);
        QCOMPARE(island.state(), PanelState::ApproachGlow);
        QCOMPARE(island.model().teaserPresentationOpacity(), 1.0);

        island.controller->hideTeaser();
        island.time.advance(0.1);
        island.controller->present(PanelPresentationReason::Hover);
        // This ends 0.5 s after hideTeaser, again past the time at which the hide would have taken
        // the window away.
        island.time.advance(0.4);
        QVERIFY(island.window->isVisible());
        QVERIFY(island.state() == PanelState::Expanding || island.state() == PanelState::Expanded);
        // The presentation has to end the teaser's click-through, or the open island would not
        // react to the mouse.
        QVERIFY(!island.window->ignoresMouseEvents());
    }

    // Covers three cases in which showTeaser does nothing: the setting is off, the screen has a
    // notch, or the island is already open.
    void teaserNeedsThePlainScreenAndTheSetting()
    {
        Island disabled;
        disabled.settings.setExternalTeaserEnabled(false);
        disabled.controller->showTeaser();
        QCOMPARE(disabled.state(), PanelState::Collapsed);
        QVERIFY(!disabled.window->isVisible());

        Island notched({notchedScreen()});
        notched.pointer.place({700, 900});
        notched.controller->showTeaser();
        QCOMPARE(notched.state(), PanelState::Collapsed);
        QVERIFY(!notched.window->isVisible());

        Island open;
        open.open();
        open.controller->showTeaser();
        QCOMPARE(open.state(), PanelState::Expanded);
    }

    // --- Outside interaction --------------------------------------------------------------------

    void outsideClickBeyondThePaddingCloses_data()
    {
        QTest::addColumn<QPointF>("point");
        QTest::addColumn<bool>("closes");
        // The padding ends between 8 and 12 pt from the window. With y growing upwards, below
        // means less than minY = 688: a click at 680 keeps the island open and one at 676 closes
        // it.
        QTest::newRow("8 pt right") << QPointF(openFrame.maxX() + 8, openFrame.midY()) << false;
        QTest::newRow("12 pt right") << QPointF(openFrame.maxX() + 12, openFrame.midY()) << true;
        QTest::newRow("8 pt below") << QPointF(openFrame.midX(), openFrame.minY() - 8) << false;
        QTest::newRow("12 pt below") << QPointF(openFrame.midX(), openFrame.minY() - 12) << true;
        QTest::newRow("12 pt left") << QPointF(openFrame.minX() - 12, openFrame.midY()) << true;
        QTest::newRow("inside") << QPointF(openFrame.midX(), openFrame.midY()) << false;
    }
    void outsideClickBeyondThePaddingCloses()
    {
        QFETCH(QPointF, point);
        QFETCH(bool, closes);
        Island island;
        island.open(PanelPresentationReason::Explicit); // pinned: an outside click closes it anyway
        island.controller->handleOutsideMouseDown(point);
        QCOMPARE(island.state(), closes ? PanelState::Dismissing : PanelState::Expanded);
        // The pin goes together with the closing. A click within the padding leaves both the state
        // and the pin as they were.
        QCOMPARE(island.model().isPinnedOpen(), !closes);
        island.time.advance(0.6);
        // Focus stays with what the user clicked.
        QVERIFY(island.focus.activations.isEmpty());
    }

    void keepWindowOpenIgnoresOutsideInteraction()
    {
        Island island;
        island.settings.setKeepWindowOpen(true);
        island.open();
        // Three separate routes can close an island from outside: the direct request, a click and
        // a switch of application. The setting has to stop all three.
        island.controller->dismissForOutsideInteraction();
        island.controller->handleOutsideMouseDown({10, 10});
        island.controller->handleActiveWindowChanged(terminal);
        QCOMPARE(island.state(), PanelState::Expanded);
    }

    void switchingApplicationsClosesUnlessThePointerIsNear()
    {
        Island island;
        island.open(PanelPresentationReason::Explicit);
        // 20 pt below the window is outside it but still near, so the switch is not taken for the
        // user leaving.
        island.pointer.place({openFrame.midX(), openFrame.minY() - 20});
        island.controller->handleActiveWindowChanged(terminal);
        QCOMPARE(island.state(), PanelState::Expanded);
        // From here on the pointer is out of the way, so the two calls that follow differ in the
        // window reported and not in the pointer's position.
        island.pointer.place({100, 100});
        island.controller->handleActiveWindowChanged(ActiveWindow{0x900001, ownPid, QStringLiteral("Kalvor")});
        QCOMPARE(island.state(), PanelState::Expanded); // our own window
        island.controller->handleActiveWindowChanged(terminal);
        QCOMPARE(island.state(), PanelState::Dismissing);
        island.time.advance(0.6);
        QVERIFY(island.focus.activations.isEmpty());

        // The switch caused by handing focus back is not the user leaving.
        Island restoring;
        restoring.open(PanelPresentationReason::Explicit);
        restoring.pointer.place({100, 100});
        // Restoring sets the guard, and no time is advanced before the switch is reported, so the
        // guard still holds although the pointer is far away.
        restoring.controller->restoreFocus(editor);
        restoring.controller->handleActiveWindowChanged(editor);
        QCOMPARE(restoring.state(), PanelState::Expanded);
    }

    void optionLayerDismissIsHeldBackDuringQuickAdd()
    {
        Island island;
        // The chord stays down: the session lasts for the watcher's five seconds of polls.
        island.controller->quickAdd().setHeldModifiersSource([] { return Qt::AltModifier | Qt::MetaModifier; });
        QVERIFY(!island.controller->shouldSuppressOptionLayerDismiss());
        island.controller->performQuickAddTask();
        QVERIFY(island.controller->hasActiveQuickAddSession());
        island.time.advance(5);
        QVERIFY(island.controller->shouldSuppressOptionLayerDismiss()); // the session still runs
        // Completing the session starts a period of 2 s in which the dismissal is still held back:
        // at 1.999 s it holds, at 2.000 s it is over.
        island.controller->completeQuickAddComposerSession();
        island.time.advance(1.999);
        QVERIFY(island.controller->shouldSuppressOptionLayerDismiss());
        island.time.advance(0.001);
        QVERIFY(!island.controller->shouldSuppressOptionLayerDismiss());
    }

    void permissionFlowClearsTheScreen()
    {
        Island idle;
        idle.controller->prepareForSystemPermissionFlow();
        QVERIFY(!idle.window->isVisible());
        // The idle window stays click-through after this call. The next presentation has to lift
        // that, as checked below.
        QVERIFY(idle.window->ignoresMouseEvents());
        idle.controller->present(PanelPresentationReason::Explicit);
        QVERIFY(!idle.window->ignoresMouseEvents());

        Island open;
        open.open(PanelPresentationReason::Explicit);
        open.controller->prepareForSystemPermissionFlow();
        // The window disappears at once, while the state still goes through Dismissing and reaches
        // Collapsed with the ordinary teardown. That also ends the click-through, with no new
        // presentation needed.
        QVERIFY(!open.window->isVisible());
        QCOMPARE(open.state(), PanelState::Dismissing);
        open.time.advance(0.6);
        QCOMPARE(open.state(), PanelState::Collapsed);
        QVERIFY(!open.window->ignoresMouseEvents());
    }

    // --- Content modes, tabs and shortcuts ------------------------------------------------------

    void rememberedTabRules()
    {
        Island island;
        // The stored tab differs from the one a fresh island shows, so the content after opening
        // reveals which of the two was used.
        island.settings.setLastActivePanelTab(PanelTab::Tasks);
        // A hover opens on what was shown last (Live on a fresh island).
        island.open(PanelPresentationReason::Hover);
        QCOMPARE(island.model().contentMode(), PanelContentMode::forTab(PanelTab::Live));
        island.controller->dismiss(PanelPresentationReason::Explicit);
        island.time.advance(1);
        // The Alt double-tap opens on the remembered tab.
        island.controller->performShortcutAction(ShortcutAction::presentCommandSession(false));
        QCOMPARE(island.model().contentMode(), PanelContentMode::forTab(PanelTab::Tasks));

        island.controller->performShortcutAction(ShortcutAction::openSettings());
        QCOMPARE(island.model().contentMode(), PanelContentMode::settings());
        // Settings is a content mode but not a tab, so showing it must not replace the remembered
        // tab.
        QCOMPARE(island.settings.lastActivePanelTab(), PanelTab::Tasks);
        island.controller->performShortcutAction(ShortcutAction::openTab(PanelTab::Clipboard));
        QCOMPARE(island.settings.lastActivePanelTab(), PanelTab::Clipboard);
        // The tab is stored as the text Clipboard under this key. Changing either would make a
        // value saved earlier unreadable.
        QCOMPARE(island.defaults.value("kalvor.lastActivePanelTab"), QVariant("Clipboard"));
        QVERIFY(island.model().isPinnedOpen());
    }

    void reopeningTheShownTabOnlyHidesHelpAndPresentsAgain()
    {
        Island island;
        island.controller->performShortcutAction(ShortcutAction::openTab(PanelTab::Clipboard));
        island.time.advance(1);
        island.controller->presentShortcutHelp();
        QVERIFY(island.model().showsShortcutHelp());
        const qint64 generation = island.controller->motionGeneration();
        // Cleared so that the checks see the second request alone. It does not start the list
        // navigation again, but it does restart the growth, as the higher generation and the
        // Expanding state show.
        island.hooks.clear();
        island.controller->performShortcutAction(ShortcutAction::openTab(PanelTab::Clipboard));
        QVERIFY(!island.model().showsShortcutHelp());
        QVERIFY(!island.hooks.contains("clipboardListNavigation"));
        QVERIFY(island.controller->motionGeneration() > generation);
        QCOMPARE(island.state(), PanelState::Expanding);
    }

    void leavingTheMirrorStopsTheCameraOnce()
    {
        Island island;
        island.controller->performShortcutAction(ShortcutAction::openMirror());
        island.time.advance(1);
        // The argument is false because the island is on the plain screen.
        QVERIFY(island.hooks.contains("startCamera(notch=false)"));
        island.hooks.clear();
        // Asking for the mirror while it is showing does not count as leaving it, so the camera
        // runs on. The switch to another tab afterwards stops it, once.
        island.controller->openMirrorFromPanel();
        QCOMPARE(island.hooks.count("stopCamera"), 0);
        island.controller->selectTabFromPanel(PanelTab::Live);
        QCOMPARE(island.hooks.count("stopCamera"), 1);
        // Choosing a tab in the panel keeps the pin, while opening the settings from the panel
        // lifts it.
        QVERIFY(island.model().isPinnedOpen());
        island.controller->openSettingsFromPanel();
        QVERIFY(!island.model().isPinnedOpen());
    }

    void shortcutHelpPresentsOnlyWhenClosed()
    {
        Island island;
        island.controller->performShortcutAction(ShortcutAction::showShortcutHelp());
        QCOMPARE(island.state(), PanelState::Expanding);
        QVERIFY(island.model().showsShortcutHelp());
        island.time.advance(1);
        const qint64 generation = island.controller->motionGeneration();
        // Help is hidden and asked for again while the island stays open. It has to come back
        // without a new growth, which the unchanged generation shows.
        island.controller->hideShortcutHelp(true);
        island.controller->performShortcutAction(ShortcutAction::showShortcutHelp());
        QCOMPARE(island.controller->motionGeneration(), generation);
        QVERIFY(island.model().showsShortcutHelp());
    }

    void dismissShortcutClosesAPinnedIslandAndHandsFocusBack()
    {
        Island island;
        island.open(PanelPresentationReason::Explicit);
        // The pin does not hold against this shortcut. The 0.6 s that follow cover the 0.52 s
        // teardown, and by then the editor has been activated again.
        island.controller->performShortcutAction(ShortcutAction::dismiss());
        island.time.advance(0.6);
        QCOMPARE(island.state(), PanelState::Collapsed);
        QCOMPARE(island.focus.activations, QList<ActiveWindow>{editor});
    }

    void shortcutSettingsLinkRepeatsTheSectionRequest()
    {
        Island island;
        island.open();
        // The spy is attached once the island is open, so it counts the requests that follow from
        // the link alone.
        QSignalSpy requests(island.controller.get(), &NotchPanelController::settingsSectionRequested);
        island.controller->openShortcutSettingsFromHelp();
        QCOMPARE(island.model().contentMode(), PanelContentMode::settings());
        // The signal is sent nine times in all. The ninth falls between 0.63 and 0.65 s after the
        // call, and another second adds none, so the repetition ends by itself.
        island.time.advance(0.63);
        QCOMPARE(requests.count(), 8);
        island.time.advance(0.02);
        QCOMPARE(requests.count(), 9);
        island.time.advance(1);
        QCOMPARE(requests.count(), 9);
        QCOMPARE(requests.first().first().toString(), QString("Shortcuts"));
    }
};

QTEST_MAIN(NotchPanelControllerTest)
#include "tst_notchpanelcontroller.moc"
