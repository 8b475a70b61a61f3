#pragma once

#include "PanelWait.h"
#include "QuickTaskSuccessPresentation.h"
#include "core/UserCalendar.h"
#include "features/tasks/QuickTaskSelectionCaptureNotice.h"
#include "features/tasks/QuickTaskSelectionCaptureResult.h"
#include "platform/ApplicationInfo.h"

#include <QDateTime>
#include <QObject>
#include <QUuid>
#include <functional>
#include <optional>

class Clock;
class PanelHost;
class ReduceMotionSetting;
class Scheduler;
class SettingsStore;
struct NotchPanelNeighbours;

// What the quick-add flow asks of the island beyond PanelHost: opening it for the composer, the
// Tasks tab, keyboard focus and the confirmation pill. The panel controller implements it.
class QuickAddPanel {
public:
    // Opens the island as a shortcut does (pinned, focused); `preservingQuickAddCapture` keeps the
    // running quick-add session.
    virtual void presentForQuickAdd(bool preservingQuickAddCapture) = 0;
    // Shows the Tasks tab (remembered as the last tab, list navigation on, no animation).
    virtual void showTasksTabForComposer() = 0;
    virtual void promotePanelToKeyWindow(bool clearIncidentalFocus) = 0;
    virtual void showQuickTaskSuccess(const QuickTaskSuccessPresentation& presentation) = 0;
    // Ends the confirmation pill's wait to close by itself: its step runs now.
    virtual void cancelQuickTaskSuccessDismissal() = 0;
    virtual void hideCommandStrip(bool animated) = 0;

protected:
    virtual ~QuickAddPanel() = default;
};

// Quick add: the global chord turns the text selected in the application in front into a task
// without opening the island, or opens the task composer in the island's Tasks tab when nothing
// could be taken (with a notice that says why).
//
// One press of the chord is one session, named by a fresh id; every delayed step carries the id of
// its session and does nothing once that session has ended or been replaced. While a session is
// open, and for a grace after it, the Alt layer must not close the island. The session stays open
// while the chord's modifiers (Alt or Super) are held, polled for at most five seconds, and ends
// 0.45 s after their release.
//
// The selected text is the X11 PRIMARY selection, read without touching the clipboard, so the
// clipboard history keeps recording while quick add runs: a copy the user makes meanwhile is kept
// as usual and nothing has to be suspended or resumed.
//
// The chord holds the keyboard from its press (GlobalHotKeys::setHoldsKeyboard), so letters typed
// in the instant after it, before the window manager has given the island the focus, never land
// in the application in front: they go to the composer once the island's window has the focus
// (or after heldKeysLimit), or back where they came from when the selection became a task.
//
// Pressed in the island's own open composer, with a title typed, the chord is the composer's create
// key (its button names the chord): the composer makes the task instead of a new quick add.
//
// Every interval, deadline and grace is on the monotonic clock.
class QuickAddFlow final : public QObject {
    Q_OBJECT

public:
    struct Dependencies {
        SettingsStore& settings;
        Clock& clock;
        Scheduler& scheduler;
        // None: animations always play in full.
        ReduceMotionSetting* reduceMotion = nullptr;
        // The keyboard's held modifiers now; none: QGuiApplication::queryKeyboardModifiers().
        std::function<Qt::KeyboardModifiers()> heldModifiers;
    };

    QuickAddFlow(Dependencies dependencies, PanelHost& host, QuickAddPanel& panel, const NotchPanelNeighbours& neighbours,
                 QObject* parent = nullptr);

    // Where the chord's release watcher reads the held modifiers (tests script it).
    void setHeldModifiersSource(std::function<Qt::KeyboardModifiers()> source);

    // The quick-add shortcut action.
    void performQuickAddTask();
    // Ends the session: the composer's create flow ended, or the island is being dismissed.
    void completeQuickAddComposerSession();
    // The Tasks tab is about to show a composer the user opened by hand: any session ends and the
    // Alt layer's hold is lifted at once.
    void prepareManualCreateComposerPresentation();
    // Makes the island key for typing in the composer once it shows.
    void focusCreateComposerWhenReady();
    // Starts the title-focus attempts (a new request replaces the pending ones).
    void requestCreateComposerTitleFocusWhenReady(bool afterPanelLaunch);
    void cancelCreateComposerTitleFocus() { m_titleFocusTask.cancel(); }
    // A presentation that does not keep the capture: the session, its mark and its capture end.
    void cancelQuickAddCapture();

    bool hasActiveQuickAddSession() const { return m_sessionID.has_value(); }
    std::optional<QUuid> sessionID() const { return m_sessionID; }
    std::optional<QUuid> creatorOpenedSessionID() const { return m_creatorOpenedSessionID; }
    double shortcutGraceUntil() const { return m_shortcutGraceUntil; }
    // While quick add runs, and for a grace after its chord, the Alt layer must not close the island.
    bool isQuickAddShortcutGuardActive() const;

    // The due date of a task made by quick add: the default snooze option from `now`, in the
    // user's calendar.
    std::optional<QDateTime> defaultQuickAddDueDate() const;
    static std::optional<QDateTime> defaultQuickAddDueDate(const SettingsStore& settings, const QDateTime& now,
                                                           const UserCalendar& calendar);

    static constexpr double repeatInterval = 0.35;
    static constexpr double shortcutGrace = 2.0;
    static constexpr double creatorOpenDelay = 0.42;
    static constexpr double modifierPollInterval = 0.025;
    static constexpr int modifierPollLimit = 200;
    static constexpr double releaseDelay = 0.45;
    // The chord keeps the keyboard until the island's window has the focus for its composer,
    // looked at this often and for at most this long; a task made from the selection gives the
    // keys back at once.
    static constexpr double heldKeysPollInterval = 0.01;
    static constexpr double heldKeysLimit = 1.5;

private:
    void openQuickTaskCreator(std::optional<QuickTaskSelectionCaptureNotice> notice, bool preservingQuickAddCapture);
    // With the composer open and a title to make a task of, asks it to create the task; false when
    // it cannot.
    bool submitOpenComposer();
    void openCreatorIfStillWanted(const QUuid& session);
    void handleCaptureResult(const QUuid& session, const QuickTaskSelectionCaptureResult& result);
    void endAttemptWithoutCapture(const QUuid& session);
    void scheduleQuickAddSessionRelease(const QUuid& session);
    void pollChordRelease(const QUuid& session, int pollsLeft);
    void releaseSession(const QUuid& session);
    void runTitleFocusAttempt(QList<int> remainingDelays);
    void applyCreateComposerTitleFocusIfNeeded();
    void noteSessionEnded(double now);
    void watchHeldKeys(int pollsLeft);
    // Ends the chord's hold on the keyboard: the keys typed since go to the island's window
    // (`toIsland`) or back to the focused one.
    void releaseHeldKeys(bool toIsland);
    bool panelIsExpandedOrExpanding() const;
    std::optional<ApplicationInfo> sourceApplication() const;

    Dependencies m_deps;
    PanelHost& m_host;
    QuickAddPanel& m_panel;
    const NotchPanelNeighbours& m_neighbours;

    std::optional<QUuid> m_sessionID;
    std::optional<QUuid> m_creatorOpenedSessionID;
    double m_lastStartedAt = -1;
    double m_shortcutGraceUntil = 0;

    // The delayed opener runs its step when cancelled; the capture's end and the release watcher
    // and the title-focus attempts stop when cancelled.
    PanelWait m_creatorOpener;
    PanelWait m_captureTask;
    PanelWait m_chordReleaseTask;
    PanelWait m_titleFocusTask;
    PanelWait m_heldKeysTask;
};
