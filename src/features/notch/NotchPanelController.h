#pragma once

#include "features/tasks/TaskCreateComposerKeyboardAction.h"

#include "CompactTaskPills.h"
#include "IslandMotionProfile.h"
#include "IslandValueAnimator.h"
#include "MotionGeneration.h"
#include "NotchGeometry.h"
#include "NotchPanelControlling.h"
#include "NotchPanelModel.h"
#include "NotchPanelNeighbours.h"
#include "NotchPresentationMetrics.h"
#include "PanelCommandSession.h"
#include "PanelDismissalContext.h"
#include "PanelFocusHandBack.h"
#include "PanelHost.h"
#include "PanelKeyChain.h"
#include "PanelOutsideInteraction.h"
#include "PanelPlacement.h"
#include "PanelPresentationReason.h"
#include "PanelTeaser.h"
#include "QuickAddFlow.h"
#include "QuickTaskReminderPresentation.h"
#include "QuickTaskSuccessPresentation.h"
#include "ShortcutAction.h"
#include "platform/ActiveWindow.h"
#include "platform/PanelShellShape.h"
#include "platform/Scheduler.h"
#include "platform/ScreenSource.h"

#include <QObject>
#include <QPointF>
#include <QRectF>
#include <QUuid>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>

class ActiveWindowTracker;
class Clock;
class MouseProximityMonitor;
class PanelWindow;
class PointerSource;
class ReduceMotionSetting;
class SettingsStore;

// Owns the island window and its model and moves the island through its states: the approach
// teaser, presentation with its launch growth, the open panel and its content modes, the compact
// task pills, dismissal with focus hand-back, and the hard collapse of an island left on another
// virtual desktop. One instance lives from the start of the full runtime to the end of the
// process; everything runs on the GUI thread.
//
// Every operation that starts or ends a motion takes a new motion generation; the steps it
// schedules check that their generation is still current, the window visible and the state one
// they were written for, so a newer operation silently voids every older pending step.
//
// The controller keeps the state machine (presentation, dismissal, toggle, hard collapse), the
// motion generations and the content modes. Each other state has a part of its own: placement
// (screen, frame, shell shape), the compact task pills, the teaser with the hover interaction
// zone, focus hand-back, outside interaction and the command session. The parts reach the state
// machine only through PanelHost and ask for presentation or dismissal with their signals; this
// class stays the one face the container, the wiring and the views see.
class NotchPanelController final : public QObject,
                                   public NotchPanelControlling,
                                   private PanelHost,
                                   private QuickAddPanel {
    Q_OBJECT
    Q_INTERFACES(NotchPanelControlling)
    Q_PROPERTY(NotchPanelModel* model READ model CONSTANT)
    Q_PROPERTY(PanelPlacement* placement READ placement CONSTANT)
    Q_PROPERTY(CompactTaskPills* pills READ pills CONSTANT)
    Q_PROPERTY(PanelTeaser* teaser READ teaser CONSTANT)
    Q_PROPERTY(PanelFocusHandBack* focusHandBack READ focusHandBack CONSTANT)
    Q_PROPERTY(PanelOutsideInteraction* outsideInteraction READ outsideInteraction CONSTANT)
    Q_PROPERTY(PanelCommandSession* commandSession READ commandSession CONSTANT)
    Q_PROPERTY(QRectF shellRect READ shellRect NOTIFY shellShapeChanged)
    Q_PROPERTY(double shellCornerRadius READ shellCornerRadius NOTIFY shellShapeChanged)
    // Under the regression channel the views publish a snapshot at each step of the island's motion.
    Q_PROPERTY(bool regressionEnabled READ regressionEnabled CONSTANT)

public:
    struct Dependencies {
        SettingsStore& settings;
        Clock& clock;
        Scheduler& scheduler;
        ScreenSource& screens;
        PointerSource& pointer;
        ActiveWindowTracker& focus;
        // None: animations always play in full.
        ReduceMotionSetting* reduceMotion = nullptr;
        // Told to drop a dwelling hover when the teaser hides; may be none.
        MouseProximityMonitor* hoverMonitor = nullptr;
        bool regressionEnabled = false;
        // How far a fullscreen application on a screen without a notch pushes the island down.
        // None: 0.
        std::function<double(const NotchGeometry&)> externalTopInset;
    };

    NotchPanelController(Dependencies dependencies, std::unique_ptr<PanelWindow> window, QObject* parent = nullptr);
    ~NotchPanelController() override;

    NotchPanelModel* model() const { return m_model; }
    PanelWindow& window() const { return *m_window; }
    // The parts, each owning one state of the island.
    PanelPlacement* placement() { return &m_placement; }
    CompactTaskPills* pills() { return &m_pills; }
    PanelTeaser* teaser() { return &m_teaser; }
    PanelFocusHandBack* focusHandBack() { return &m_focusHandBack; }
    PanelOutsideInteraction* outsideInteraction() { return &m_outsideInteraction; }
    PanelCommandSession* commandSession() { return &m_commandSession; }
    QuickAddFlow& quickAdd() { return m_quickAdd; }
    PanelKeyChain& keyChain() { return m_keyChain; }
    NotchPanelNeighbours neighbours;
    // Called when a pill went away, at the end of every animated dismissal and at a hard collapse:
    // the reminder coordinator re-evaluates what is due.
    std::function<void()> onReminderEvaluationRequested;

    // The shell's place in the window, in window coordinates (what a window without compositing
    // is cut to).
    QRectF shellRect() const { return m_placement.shellShape().rect; }
    double shellCornerRadius() const { return m_placement.shellShape().bottomCornerRadius; }

    // --- Motion generations -----------------------------------------------------------------------
    qint64 motionGeneration() const override { return m_motionGeneration.current(); }
    qint64 teaserHideGeneration() const { return m_teaser.hideGeneration(); }
    qint64 nextMotionGeneration() override { return m_motionGeneration.next(); }
    IslandMotionProfile currentMotionProfile() const override;
    bool canApplyMotionStep(qint64 generation, std::initializer_list<PanelState> allowedStates) const override;

    // --- Window -------------------------------------------------------------------------------
    std::optional<ScreenDescription> presentationScreen(std::optional<PanelPresentationReason> reason) const;
    std::optional<NotchPresentationMetrics> makeMetrics(bool expanded,
                                                        std::optional<PanelPresentationReason> reason) const;
    // Places the window for the collapsed or open island on the screen the rules choose; a visible
    // island that is growing, open or shrinking keeps its frame.
    void positionPanel(bool expanded);
    // Focused: the window may take keyboard focus (command mode).
    void configureFocusMode(bool focused) override;
    std::optional<ActiveWindow> previousApplication() const { return m_focusHandBack.previousApplication(); }

    // --- Presentation ------------------------------------------------------------------------------
    void present(PanelPresentationReason reason, bool preservingQuickAddCapture = false) override;
    void toggle(PanelPresentationReason reason);

    // --- Dismissal -------------------------------------------------------------------------------
    // The context follows command mode: focus goes back only when the island had taken it.
    void dismiss(PanelPresentationReason reason) override;
    void dismiss(PanelPresentationReason reason, PanelDismissalContext context);
    // Unpins, then dismisses (a pinned island closes too).
    void dismissExplicitly(PanelDismissalContext context = PanelDismissalContext::RestorePreviousApplication);
    void hardCollapseOffActiveSpace();
    void restoreFocus(const std::optional<ActiveWindow>& window);
    // True while focus is being handed back (and for a short while after), so the switch this
    // causes is not mistaken for the user turning to another application.
    bool isRestoringPreviousApplication() const { return m_focusHandBack.isRestoringPreviousApplication(); }
    void cancelDismissAfterClipboardCopy() override;

    // --- Compact task pills ---------------------------------------------------------------------
    void showQuickTaskSuccess(const QuickTaskSuccessPresentation& presentation) override;
    void presentTaskReminder(const QuickTaskReminderPresentation& reminder);
    void dismissCompactTaskPill(PanelState pillState, bool suppressReminder, qint64 generation,
                                const IslandMotionProfile& profile);
    // A reminder may appear: nothing else is open or showing a pill.
    bool isReminderEvaluationAllowed() const;
    PanelState reminderPanelState() const;
    // Drops a shown pill at once (before a system permission prompt); the reminder is left as is.
    void dismissPresentedTaskReminderForPermissionsFlow();

    // --- Teaser and hover zone ------------------------------------------------------------------
    void showTeaser();
    void hideTeaser();
    // The area around the shown island in which the pointer still counts as over it.
    std::optional<ScreenRect> hoverInteractionScreenFrame() const;
    bool retainsHoverInteraction(QPointF point) const;
    void dismissHoverIfOutsideInteractionZone();
    bool isVisibleForInteraction() const override;
    std::optional<ScreenRect> activePanelFrame() const override;
    // The island is open or a pill shows, on this desktop (what a toggle would close).
    bool isPanelOpen() const;

    // --- Outside interaction -------------------------------------------------------------------
    bool contains(QPointF point, double padding) const;
    void dismissForOutsideInteraction();
    bool shouldSuppressOptionLayerDismiss() const;
    void prepareForSystemPermissionFlow();
    // The outside-click monitors: a mouse-down anywhere (screen coordinates) closes the shown
    // island unless it lands on it or within outsideClickPadding of it.
    void handleOutsideMouseDown(QPointF point);
    // Another window became active: the island closes unless that window is ours, focus is being
    // handed back, or the pointer is still over the island's surroundings.
    void handleActiveWindowChanged(const std::optional<ActiveWindow>& window);

    // --- Content modes, tabs and shortcuts ------------------------------------------------------
    void selectContentMode(const PanelContentMode& mode, bool updateLastActiveTab, bool animated,
                           bool activateListNavigation) override;
    void performShortcutAction(const ShortcutAction& action) override;
    void selectTabFromPanel(PanelTab tab) override;
    void openTasksFromLive(std::optional<int> visibleRowCount) override;
    Q_INVOKABLE void openShortcutSettingsFromHelp() override;
    // The Live calendar card's "Open Settings": the island's own settings at their Live section,
    // where calendar access is granted.
    Q_INVOKABLE void openCalendarSettingsFromLive();
    void hideShortcutHelp(bool animated) override;

    // Actions of the island's views (tabs by their raw values "Live", "Clipboard", "Tasks").
    Q_INVOKABLE void selectTabFromPanel(const QString& tabRawValue);
    Q_INVOKABLE void openSettingsFromPanel();
    Q_INVOKABLE void openMirrorFromPanel();
    // A negative count: unknown.
    Q_INVOKABLE void openTasksFromLiveCard(int visibleRowCount);
    Q_INVOKABLE void closeShortcutHelp() { hideShortcutHelp(true); }
    Q_INVOKABLE void dismissFromPanel() { dismissExplicitly(); }
    // The compact pills' actions: open the pill's task in the Tasks tab; complete or snooze the
    // reminded task and let the reminder pill go.
    Q_INVOKABLE void openQuickTaskSuccessTask();
    Q_INVOKABLE void openTaskReminderDetail();
    Q_INVOKABLE void completeTaskReminder();
    Q_INVOKABLE void snoozeTaskReminder();

    // --- Command strip, help and quick add --------------------------------------------------------
    void hideCommandStrip(bool animated) override;
    void presentCommandSession(bool showVisualHint);
    void graduateCommandStrip(bool offerGuideTip);
    void presentShortcutHelp();
    void performQuickAddTask();
    bool hasActiveQuickAddSession() const { return m_quickAdd.hasActiveQuickAddSession(); }
    Q_INVOKABLE void completeQuickAddComposerSession() override;
    Q_INVOKABLE void focusCreateComposerWhenReady() override;
    // The Tasks tab is about to show a composer the user opened by hand.
    Q_INVOKABLE void prepareManualCreateComposerPresentation();
    std::optional<QDateTime> defaultQuickAddDueDate() const { return m_quickAdd.defaultQuickAddDueDate(); }
    void enterCommandModeFromClick();
    // The clipboard preview opened or closed; a closed preview gives the island its focus back.
    void clipboardPreviewPresentationChanged(bool previewShown);

    // --- Keys and focus ---------------------------------------------------------------------------
    // The island's key chain (PanelKeyChain), by its handlers.
    // A composer key carried out on the task store while no composer view is on screen (the
    // regression channel drives the composer this way). After a submit the confirmation is
    // cleared when its time is up; each of the two settle steps publishes the snapshot.
    void applyCreateComposerKeyboardActionWithoutView(TaskCreateComposerKeyboardAction action);
    // A text field of the Tasks tab or the composer is editing (so typed keys are text).
    bool isTasksTextFieldEditing() const { return m_keyChain.isTasksTextFieldEditing(); }
    // The task list takes the keys: the store's list navigation, then the list's focus claim.
    void activateTasksListNavigation();
    // The clip strip takes the keys: the store's list navigation, then the island's focus claim.
    void activateClipboardListNavigation();
    bool handleCreateComposerKeyDown(const PanelKeyEvent& event) { return m_keyChain.handleCreateComposerKeyDown(event); }
    bool handleTasksKeyDown(const PanelKeyEvent& event) { return m_keyChain.handleTasksKeyDown(event); }
    bool handleFocusedKeyDown(const PanelKeyEvent& event) { return m_keyChain.handleFocusedKeyDown(event); }
    bool handleClipboardKeyDown(const PanelKeyEvent& event) { return m_keyChain.handleClipboardKeyDown(event); }
    // Makes the island window the focused one (in front), then clears incidental focus inside it
    // when asked. A window manager that refuses leaves the island usable with the mouse; one log
    // line says so.
    void promotePanelToKeyWindow(bool clearIncidentalFocus) override;
    // Closes the island a moment after a clip was copied (longer than a double click, so a second
    // click can still open the preview); a new copy restarts the wait, a presentation cancels it.
    void dismissAfterClipboardCopy();
    void copyClipboardItem(const std::optional<ClipboardItem>& item) { m_keyChain.copyClipboardItem(item); }
    void deleteClipboardItem(const std::optional<ClipboardItem>& item) { m_keyChain.deleteClipboardItem(item); }
    static constexpr double focusRefusalCheckDelay = 0.5;
    Q_INVOKABLE void refreshRegressionSnapshot() override;
    bool regressionEnabled() const { return m_deps.regressionEnabled; }

    static constexpr double outsideClickPadding = PanelOutsideInteraction::outsideClickPadding;
    // Strip timings.
    static constexpr double commandStripHintDuration = PanelCommandSession::commandStripHintDuration;
    static constexpr double commandStripGuideTipDuration = PanelCommandSession::commandStripGuideTipDuration;
    static constexpr double quickTaskSuccessDuration = CompactTaskPills::quickTaskSuccessDuration;
    static constexpr double restorationGuardDuration = PanelFocusHandBack::restorationGuardDuration;
    static constexpr double teaserHideFinishDelay = PanelTeaser::teaserHideFinishDelay;
    static constexpr double quickAddRepeatInterval = QuickAddFlow::repeatInterval;
    static constexpr double quickAddShortcutGrace = QuickAddFlow::shortcutGrace;
    static constexpr double tasksFocusClaimDelay = 0.26;
    static constexpr int settingsSectionPostAttempts = PanelCommandSession::settingsSectionPostAttempts;
    static constexpr double settingsSectionPostInterval = PanelCommandSession::settingsSectionPostInterval;

    // A sleep of `seconds`, in whole milliseconds (truncated), as the motion steps wait.
    static double wholeMilliseconds(double seconds) { return IslandMotionProfile::wholeMilliseconds(seconds); }

signals:
    void shellShapeChanged();
    // The embedded settings should show this section ("Shortcuts").
    void settingsSectionRequested(const QString& section);
    // The island's key chain took a press (the views wait for a quiet moment to prepare work).
    void keyHandled();

private:
    // PanelHost: what the parts ask of the state machine.
    NotchPanelModel& panelModel() const override { return *m_model; }
    PanelWindow& panelWindow() const override { return *m_window; }
    IslandValueAnimator& growthAnimator() override { return m_progressAnimator; }
    void scheduleMotionStep(double seconds, std::function<void()> step) override;
    void scheduleDismissalStep(double seconds, std::function<void()> step) override;
    void cancelMotionSteps() override { cancelMotionTask(); }
    void cancelDismissalSteps() override { m_dismissalTask.cancel(); }
    void cancelPendingSteps() override { cancelTasksForPresentation(false); }
    void publishRegressionSnapshot(std::optional<double> progressOverride = std::nullopt) override;

    // QuickAddPanel: what quick add asks of the island.
    void presentForQuickAdd(bool preservingQuickAddCapture) override;
    void showTasksTabForComposer() override;
    void cancelQuickTaskSuccessDismissal() override { m_pills.cancelSuccessDismissal(); }

    void cancelTasksForPresentation(bool preservingQuickAddCapture);
    void cancelTasksForDismissal();
    void cancelMotionTask();
    void runLaunchGrowthSequence(qint64 generation, const IslandMotionProfile& profile, quint64 motionToken);
    void finishLaunchPresentation(qint64 generation, const IslandMotionProfile& profile);
    void syncMediaForExpandedPanel();
    void claimClipboardPanelFocus();
    void scheduleTasksListFocusClaim();
    void prepareForPanelDismiss();
    void scheduleDismissalPhases(PanelDismissalContext context, const IslandMotionProfile& profile,
                                 qint64 generation);
    void runDismissTeardown(qint64 generation, const std::optional<ActiveWindow>& applicationToRestore);
    void finalizePanelDismissCleanup();
    void requestReminderEvaluation();
    void collapseOrphanedPanelIfNeededForActiveSpaceChange();
    void openCompactTaskPillTask(const std::optional<QUuid>& taskID);
    void actOnTaskReminder(const std::function<bool(const QUuid&)>& action);
    void checkFocusGranted();

    bool panelVisible() const;
    bool onActiveSpace() const;

    Dependencies m_deps;
    std::unique_ptr<PanelWindow> m_window;
    NotchPanelModel* m_model;
    IslandValueAnimator m_progressAnimator;

    MotionGeneration m_motionGeneration;
    // The generation of the compact pill the hover last reached (none reached: another value).
    qint64 m_pillReachedByHoverGeneration = -1;
    // Bumped whenever the motion task is cancelled, so its pending continuations return.
    quint64 m_motionToken = 0;
    ScheduledTask m_motionTask;
    ScheduledTask m_motionFallback;
    ScheduledTask m_dismissalTask;
    PanelWait m_copyDismissal;
    ScheduledTask m_focusCheckTask;
    double m_lastFocusRefusalLog = -1;

    // The parts (constructed in this order: later ones read the earlier ones).
    PanelPlacement m_placement;
    PanelFocusHandBack m_focusHandBack;
    PanelCommandSession m_commandSession;
    QuickAddFlow m_quickAdd;
    PanelTeaser m_teaser;
    CompactTaskPills m_pills;
    PanelOutsideInteraction m_outsideInteraction;
    PanelKeyChain m_keyChain;
};
