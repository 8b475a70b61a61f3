#include "core/PermissionsOnboardingDefaults.h"
#include "core/SettingsStore.h"
#include "features/notch/CompactTaskPills.h"
#include "features/notch/IslandValueAnimator.h"
#include "features/notch/MotionGeneration.h"
#include "features/notch/NotchPanelModel.h"
#include "features/notch/NotchPanelNeighbours.h"
#include "features/notch/PanelCommandSession.h"
#include "features/notch/PanelFocusHandBack.h"
#include "features/notch/PanelHost.h"
#include "features/notch/PanelMotionGuard.h"
#include "features/notch/PanelOutsideInteraction.h"
#include "features/notch/PanelPlacement.h"
#include "features/notch/PanelTeaser.h"
#include "features/notch/QuickAddFlow.h"
#include "platform/fake/FakeActiveWindowTracker.h"
#include "platform/fake/FakePanelWindow.h"
#include "platform/fake/FakePointerSource.h"
#include "platform/fake/FakeScreenSource.h"
#include "platform/fake/InMemoryKeyValueStore.h"
#include "platform/fake/VirtualTime.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// A state machine of its own under the island's parts: it keeps the generation, the two pending
// steps and the growth progress as the panel does, and writes every request into `calls`, so the
// parts are seen to need nothing but PanelHost.
struct RecordingHost final : PanelHost {
    // The initialisers read the parameter, not the member of the same name. The animator reads and
    // writes its progress through the model and asks the window whether it is displaying, so
    // growth started by a part shows up in the model that the tests inspect.
    explicit RecordingHost(VirtualTime& time)
        : time(time)
        , animator(
              time, time, &context, [this] { return model.launchMorphProgress(); },
              [this](double value) { model.setLaunchMorphProgress(value); }, [this] { return window.isDisplaying(); })
    {
    }

    // The interface wants a mutable reference from a const method, hence the cast. It is well
    // defined because the fixture holds the host as a non-const object; a host declared const
    // would make writes through it undefined.
    NotchPanelModel& panelModel() const override { return const_cast<NotchPanelModel&>(model); }
    PanelWindow& panelWindow() const override { return const_cast<FakePanelWindow&>(window); }
    IslandMotionProfile currentMotionProfile() const override { return IslandMotionProfile::normal(); }
    qint64 nextMotionGeneration() override { return generation.next(); }
    qint64 motionGeneration() const override { return generation.current(); }
    bool canApplyMotionStep(qint64 step, std::initializer_list<PanelState> allowedStates) const override
    {
        // Passes the live generation next to the one the step was scheduled under, with visibility
        // and the current state, so a delayed step is judged by conditions when it fires, not when
        // it was queued.
        return PanelMotionGuard::canApplyMotionStep(generation.current(), step, window.isVisible(), model.state(),
                                                    allowedStates);
    }
    IslandValueAnimator& growthAnimator() override { return animator; }
    // Motion and dismissal steps are kept in separate handles, so cancelling one kind leaves the
    // other pending. Cancelling both takes cancelPendingSteps().
    void scheduleMotionStep(double seconds, std::function<void()> step) override
    {
        motionStep = time.after(seconds, &context, std::move(step));
    }
    void scheduleDismissalStep(double seconds, std::function<void()> step) override
    {
        dismissalStep = time.after(seconds, &context, std::move(step));
    }
    // The two narrow cancels leave no entry in the call log, unlike cancelPendingSteps(). Logging
    // them here could break tests that compare the whole list.
    void cancelMotionSteps() override { motionStep.cancel(); }
    void cancelDismissalSteps() override { dismissalStep.cancel(); }
    void cancelPendingSteps() override
    {
        calls << QStringLiteral("cancelPendingSteps");
        motionStep.cancel();
        dismissalStep.cancel();
    }
    bool isVisibleForInteraction() const override { return interactive; }
    std::optional<ScreenRect> activePanelFrame() const override { return activeFrame; }
    // Logged with its argument, so a test can tell a request for focus mode from a request to
    // leave it.
    void configureFocusMode(bool focused) override
    {
        calls << QStringLiteral("focusMode=%1").arg(focused ? "true" : "false");
    }
    void publishRegressionSnapshot(std::optional<double>) override { }

    // Members are built in declaration order and destroyed in reverse. The context, model and
    // window must stay above the animator, which is given a pointer to the context and callbacks
    // that use the other two.
    VirtualTime& time;
    QObject context;
    NotchPanelModel model;
    FakePanelWindow window;
    IslandValueAnimator animator;
    MotionGeneration generation;
    ScheduledTask motionStep;
    ScheduledTask dismissalStep;
    QStringList calls;
    // Set by hand and independent of the fake window, so a test can pose as a shown or hidden
    // island without presenting anything.
    bool interactive = true;
    // Empty until a test supplies a frame, which stands for an island with no active area.
    std::optional<ScreenRect> activeFrame;
};

ScreenDescription plainScreen()
{
    ScreenDescription screen;
    screen.frame = {0, 0, 1920, 1080};
    // The visible area is 25 units shorter than the full frame (1080 - 1055), so the two
    // rectangles can't be mistaken for each other.
    screen.visibleFrame = {0, 0, 1920, 1055};
    return screen;
}

// What quick add asks of the island, recorded.
struct RecordingQuickAddPanel final : QuickAddPanel {
    // The flag goes into the log text, so the expected list checks the order of calls and the
    // argument together.
    void presentForQuickAdd(bool preserving) override { calls << QStringLiteral("present(preserving=%1)").arg(preserving ? "true" : "false"); }
    void showTasksTabForComposer() override { calls << QStringLiteral("tasksTab"); }
    void promotePanelToKeyWindow(bool) override { calls << QStringLiteral("promote"); }
    void showQuickTaskSuccess(const QuickTaskSuccessPresentation&) override { calls << QStringLiteral("success"); }
    void cancelQuickTaskSuccessDismissal() override { }
    void hideCommandStrip(bool) override { }
    QStringList calls;
};

// The parts over one recording host, wired as the panel wires them.
struct Parts {
    // Declaration order is the wiring order: each part takes references to members above it, such
    // as settings over onboarding over the defaults and folder. Moving a part above something it
    // uses would hand it an object not yet constructed.
    QTemporaryDir folder;
    InMemoryKeyValueStore defaults;
    PermissionsOnboardingDefaults onboarding{defaults, folder.path()};
    SettingsStore settings{defaults, onboarding};
    VirtualTime time;
    FakeScreenSource screens;
    FakePointerSource pointer;
    FakeActiveWindowTracker focus{4242};
    NotchPanelNeighbours neighbours;
    RecordingHost host{time};
    PanelPlacement placement{{settings, screens, pointer, false, {}}, host};
    PanelFocusHandBack focusHandBack{focus, time};
    PanelCommandSession commandSession{{settings, time, time}, host, neighbours};
    PanelTeaser teaser{{settings, time, time, pointer, nullptr, false}, host, placement};
    CompactTaskPills pills{{settings, time, false}, host, placement, commandSession, neighbours};
    RecordingQuickAddPanel quickAddPanel;
    QuickAddFlow quickAdd{{settings, time, time, nullptr, [] { return Qt::KeyboardModifiers(); }}, host, quickAddPanel, neighbours};
    PanelOutsideInteraction outside{{settings, pointer, focus}, host, focusHandBack, teaser, quickAdd};

    Parts()
    {
        // A screen and a pointer position are in place before any test acts. The pointer starts at
        // mid-width, below the y range of 688 to 1092 that the tests later give the active frame.
        screens.setScreens({plainScreen()});
        pointer.place({960, 500});
    }
};
} // namespace

class PanelPartsTest : public QObject {
    Q_OBJECT
private slots:
    void reminderMayAppearOnlyOverTheCollapsedIslandOrItsTeaser()
    {
        // Walks the full list of states, so a state added to that list is expected to refuse
        // reminders until it is named here.
        for (PanelState state : PanelStates::all) {
            const bool expected =
                state == PanelState::Collapsed || state == PanelState::ApproachGlow || state == PanelState::Teasing;
            QCOMPARE(CompactTaskPills::allowsReminder(state), expected);
        }
    }

    // The pill runs its whole life on the host's generation and steps, and hands the end of its
    // dismissal up as a signal.
    void reminderPillGrowsAndClosesThroughTheHost()
    {
        Parts parts;
        QStringList deferred;
        // Replaces the neighbour callback with a recorder, which shows whether a dismissal also
        // defers the reminder and for which task.
        parts.neighbours.deferReminder = [&deferred](const QUuid& id) { deferred << id.toString(); };
        QSignalSpy dismissed(&parts.pills, &CompactTaskPills::pillDismissed);
        QuickTaskReminderPresentation reminder;
        reminder.taskID = QUuid::createUuid();
        reminder.title = QStringLiteral("Call the dentist");
        reminder.dueLabel = QStringLiteral("in 10m");

        parts.pills.presentTaskReminder(reminder);
        QCOMPARE(parts.host.model.state(), PanelState::TaskReminder);
        // The extra parentheses keep the macro from splitting the braced list at its comma. The
        // comparison is exact, so any further logged call during presentation fails here.
        QCOMPARE(parts.host.calls, (QStringList{"cancelPendingSteps", "focusMode=false"}));
        // Presenting takes exactly one generation, so the dismissal below runs under generation 2.
        QCOMPARE(parts.host.generation.current(), 1);
        QVERIFY(parts.host.window.isVisible());
        parts.time.advance(1.0);
        QCOMPARE(parts.host.model.motionPhase(), IslandMotionPhase::Expanded);
        QCOMPARE(parts.host.model.launchMorphProgress(), 1.0);

        // A dismissal runs under a generation its caller has just taken; the pill receives the
        // number as an argument.
        const qint64 generation = parts.host.nextMotionGeneration();
        parts.pills.dismissCompactTaskPill(PanelState::TaskReminder, true, generation, IslandMotionProfile::normal());
        // Checked before the clock moves: the deferral and the contract phase happen within the
        // call itself, while the signal, the collapsed state and the hidden window are checked
        // only after time has passed.
        QCOMPARE(deferred, QStringList{reminder.taskID.toString()});
        QCOMPARE(parts.host.model.motionPhase(), IslandMotionPhase::Contract);
        parts.time.advance(1.0);
        QCOMPARE(dismissed.count(), 1);
        QCOMPARE(parts.host.model.state(), PanelState::Collapsed);
        QVERIFY(!parts.host.model.taskReminder());
        QVERIFY(!parts.host.window.isVisible());
    }

    // A newer generation voids the pill's pending steps: it neither finishes nor reports.
    void aNewerGenerationVoidsThePillsDismissal()
    {
        Parts parts;
        QSignalSpy dismissed(&parts.pills, &CompactTaskPills::pillDismissed);
        parts.pills.showQuickTaskSuccess({QUuid::createUuid(), QStringLiteral("Buy milk")});
        parts.time.advance(0.6);
        const qint64 generation = parts.host.nextMotionGeneration();
        parts.pills.dismissCompactTaskPill(PanelState::QuickTaskSuccess, false, generation,
                                           IslandMotionProfile::normal());
        // Makes the dismissal's number stale by one. Its steps then no longer match the current
        // generation, and even five seconds later the state is still QuickTaskSuccess.
        parts.host.nextMotionGeneration();
        parts.time.advance(5);
        QCOMPARE(dismissed.count(), 0);
        QCOMPARE(parts.host.model.state(), PanelState::QuickTaskSuccess);
    }

    // Qt Test pairs this slot with the test of the same name without the suffix and runs that test
    // once per row. Column names and types must match the QFETCH lines.
    void outsideInteractionAsksTheHostToClose_data()
    {
        QTest::addColumn<QPointF>("click");
        QTest::addColumn<bool>("interactive");
        QTest::addColumn<bool>("keepWindowOpen");
        QTest::addColumn<int>("requests");
        QTest::newRow("far away") << QPointF(100, 100) << true << false << 1;
        QTest::newRow("on the island") << QPointF(960, 900) << true << false << 0;
        // The frame used below spans x from 658 to 1262. A click at 655 is 3 units outside its
        // left edge and still counts as on the island.
        QTest::newRow("within the padding") << QPointF(655, 900) << true << false << 0;
        // At 647 the click is 11 units outside the same edge and asks for a close, so these two
        // rows bracket the padding between 3 and 11 units.
        QTest::newRow("just beyond the padding") << QPointF(647, 900) << true << false << 1;
        // Same click as the first row with one flag changed, as in the next row, so each flag
        // alone is shown to suppress the request.
        QTest::newRow("island not shown") << QPointF(100, 100) << false << false << 0;
        QTest::newRow("window kept open") << QPointF(100, 100) << true << true << 0;
    }
    void outsideInteractionAsksTheHostToClose()
    {
        QFETCH(QPointF, click);
        QFETCH(bool, interactive);
        QFETCH(bool, keepWindowOpen);
        QFETCH(int, requests);
        Parts parts;
        parts.settings.setKeepWindowOpen(keepWindowOpen);
        parts.host.interactive = interactive;
        parts.host.activeFrame = ScreenRect{658, 688, 604, 404};
        QSignalSpy dismissal(&parts.outside, &PanelOutsideInteraction::dismissalRequested);
        parts.outside.handleOutsideMouseDown(click);
        QCOMPARE(dismissal.count(), requests);
    }

    // The hover zone follows the host's active frame; leaving it is a request, not a dismissal.
    void leavingTheHoverZoneIsARequest()
    {
        Parts parts;
        QSignalSpy requests(&parts.teaser, &PanelTeaser::hoverDismissalRequested);
        // Without an active frame there is no hover zone at all.
        QVERIFY(!parts.teaser.hoverInteractionScreenFrame());
        parts.host.activeFrame = ScreenRect{658, 688, 604, 404};
        QVERIFY(parts.teaser.hoverInteractionScreenFrame());
        parts.pointer.place({960, 900});
        parts.teaser.dismissHoverIfOutsideInteractionZone();
        QCOMPARE(requests.count(), 0);
        parts.pointer.place({100, 100});
        parts.teaser.dismissHoverIfOutsideInteractionZone();
        QCOMPARE(requests.count(), 1);
        // The pointer stays where it just triggered a request, so the pin alone accounts for the
        // count remaining at 1.
        parts.host.model.setIsPinnedOpen(true);
        parts.teaser.dismissHoverIfOutsideInteractionZone();
        QCOMPARE(requests.count(), 1);
    }

    // Only the newest restoration decides when the guard goes down, and only a running window is
    // asked to take focus back.
    void focusHandBackGuardsOnlyARealRestoration()
    {
        Parts parts;
        const ActiveWindow editor{0x400001, 777, QStringLiteral("Editor")};
        parts.focus.focus(editor);
        parts.focusHandBack.capturePreviousApplication();
        QCOMPARE(parts.focusHandBack.previousApplication(), std::optional<ActiveWindow>(editor));
        // With no window to return to, the guard must stay down.
        parts.focusHandBack.restoreFocus(std::nullopt);
        QVERIFY(!parts.focusHandBack.isRestoringPreviousApplication());
        parts.focusHandBack.restoreFocus(editor);
        QVERIFY(parts.focusHandBack.isRestoringPreviousApplication());
        // Advancing by the part's own constant keeps the test valid if the duration changes.
        parts.time.advance(PanelFocusHandBack::restorationGuardDuration);
        QVERIFY(!parts.focusHandBack.isRestoringPreviousApplication());
    }

    // The quick-add guard is what holds the option layer back. With nothing to capture from,
    // quick add opens the island for the composer and keeps its session.
    void optionLayerGuardFollowsTheQuickAddSession()
    {
        Parts parts;
        QVERIFY(!parts.outside.shouldSuppressOptionLayerDismiss());
        parts.quickAdd.performQuickAddTask();
        // The flow's work is queued, so the panel calls are compared only after pending tasks have
        // run.
        parts.time.runPending();
        QCOMPARE(parts.quickAddPanel.calls, (QStringList{"tasksTab", "present(preserving=true)"}));
        QVERIFY(parts.outside.shouldSuppressOptionLayerDismiss());
        // Ending the session does not lift the suppression at once; it lasts until shortcutGrace
        // has elapsed on the virtual clock.
        parts.quickAdd.completeQuickAddComposerSession();
        QVERIFY(parts.outside.shouldSuppressOptionLayerDismiss()); // the grace after the chord
        parts.time.advance(QuickAddFlow::shortcutGrace);
        QVERIFY(!parts.outside.shouldSuppressOptionLayerDismiss());
    }
};

// Supplies main() and runs the private slots. The class with Q_OBJECT lives in a source file, so
// its generated moc code has to be included after it for the meta-object to be defined.
QTEST_MAIN(PanelPartsTest)
#include "tst_panelparts.moc"
