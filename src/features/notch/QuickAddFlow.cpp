/*
 * Carries one quick-add press from the hot key to a stored task or an open composer.
 * performQuickAddTask() gives the press a session id, then starts reading the selection while a
 * delayed opener waits to show the composer; handleCaptureResult() stores the text or falls back
 * to the composer. Delayed steps carry their session id and do nothing once m_sessionID differs,
 * while m_creatorOpenedSessionID marks a session whose composer was already requested. Alongside,
 * watchHeldKeys() settles where the keys typed after the chord go, and pollChordRelease() ends the
 * session once the modifiers are up.
 */
#include "QuickAddFlow.h"

#include "NotchPanelModel.h"
#include "NotchPanelNeighbours.h"
#include "PanelHost.h"
#include "core/SettingsStore.h"
#include "features/tasks/QuickAddChordDismissPolicy.h"
#include "features/tasks/QuickTaskCalendar.h"
#include "features/tasks/QuickTaskCaptureService.h"
#include "features/tasks/QuickTaskSnoozeConfiguration.h"
#include "features/tasks/QuickTaskStore.h"
#include "features/tasks/TaskCreateComposerFocusPolicy.h"
#include "platform/Clock.h"
#include "platform/PanelWindow.h"
#include "platform/ReduceMotionSetting.h"
#include "platform/Scheduler.h"
#include "utilities/Logger.h"

#include <QFuture>
#include <QGuiApplication>

namespace {
const Logger& log()
{
    // Built on first use, so it does not depend on the initialisation order of other statics.
    static const Logger logger("QuickAddFlow");
    return logger;
}

// The chord's modifiers: Alt and Super (the quick-add hot key is Alt+Super with its key).
constexpr Qt::KeyboardModifiers chordModifiers = Qt::AltModifier | Qt::MetaModifier;
} // namespace

QuickAddFlow::QuickAddFlow(Dependencies dependencies, PanelHost& host, QuickAddPanel& panel,
                           const NotchPanelNeighbours& neighbours, QObject* parent)
    : QObject(parent)
    , m_deps(std::move(dependencies))
    , m_host(host)
    , m_panel(panel)
    , m_neighbours(neighbours)
{
    // Passed through the setter so that an empty source is replaced by the keyboard query;
    // pollChordRelease() calls it without a check.
    setHeldModifiersSource(std::move(m_deps.heldModifiers));
}

void QuickAddFlow::setHeldModifiersSource(std::function<Qt::KeyboardModifiers()> source)
{
    m_deps.heldModifiers = source ? std::move(source) : [] { return QGuiApplication::queryKeyboardModifiers(); };
}

bool QuickAddFlow::isQuickAddShortcutGuardActive() const
{
    return QuickAddChordDismissPolicy::shouldSuppressOptionDismiss(m_deps.clock.uptime(), m_shortcutGraceUntil,
                                                                   m_sessionID.has_value());
}

bool QuickAddFlow::panelIsExpandedOrExpanding() const
{
    const PanelState state = m_host.panelModel().state();
    return state == PanelState::Expanded || state == PanelState::Expanding;
}

std::optional<ApplicationInfo> QuickAddFlow::sourceApplication() const
{
    // No capture service looks the same to the caller as no application in front.
    if (!m_neighbours.captureService)
        return std::nullopt;
    return m_neighbours.captureService->sourceApplicationAtPress();
}

// --- Starting ------------------------------------------------------------------------------------

void QuickAddFlow::performQuickAddTask()
{
    if (!m_deps.settings.quickTasksEnabled()) {
        // A refused press still has to let go of the keys held since the chord; they go back to
        // the application in front.
        releaseHeldKeys(false);
        return;
    }
    const double now = m_deps.clock.uptime();
    // A repeat does not move m_lastStartedAt, so the interval counts from the last accepted press.
    // A negative value skips the test.
    if (m_lastStartedAt >= 0 && now - m_lastStartedAt < repeatInterval) {
        // The session this press repeats decides where its keys go.
        if (!m_heldKeysTask.isPending())
            releaseHeldKeys(false);
        return;
    }
    m_lastStartedAt = now;
    // Taken before anything of ours can come to the front.
    const std::optional<ApplicationInfo> source = sourceApplication();
    // submitOpenComposer() acts as well as tests, so it must stay the second operand: with an
    // application in front it must not run.
    if (!source && submitOpenComposer()) {
        // The chord pressed in the island's own composer is its create key: the composer makes the
        // task from its draft, as its button says, instead of opening itself a second time.
        releaseHeldKeys(true);
        if (m_neighbours.quickAddChordActivated)
            m_neighbours.quickAddChordActivated();
        // This path starts no new session, so the grace time is what shields the island from the
        // release of the chord.
        m_shortcutGraceUntil = now + shortcutGrace;
        return;
    }
    m_heldKeysTask.cancel();
    // The time limit becomes a number of polls, cut to a whole number. The first check happens
    // within this call.
    watchHeldKeys(int(heldKeysLimit / heldKeysPollInterval));
    if (m_neighbours.quickAddChordActivated)
        m_neighbours.quickAddChordActivated();
    m_shortcutGraceUntil = now + shortcutGrace;

    // A confirmation pill still showing starts to leave now.
    m_panel.cancelQuickTaskSuccessDismissal();
    // Ends the waits of the previous press. A selection read still under way is not stopped; its
    // result carries the old id and stores nothing.
    m_captureTask.cancel();
    m_chordReleaseTask.cancel();
    m_panel.hideCommandStrip(true);

    const QUuid session = QUuid::createUuid();
    m_sessionID = session;
    m_creatorOpenedSessionID.reset();

    if (panelIsExpandedOrExpanding()) {
        // Marked before opening, so that the delayed opener set up below finds the composer
        // already requested.
        m_creatorOpenedSessionID = session;
        openQuickTaskCreator(std::nullopt, true);
    }

    // The assignment drops an opener left by an earlier press without running its step.
    m_creatorOpener = PanelWait::sleep(m_deps.scheduler, creatorOpenDelay, this, PanelWait::Kind::RunStepOnCancel,
                                       [this, session] { openCreatorIfStillWanted(session); });

    if (!source || !m_neighbours.captureService) {
        // Nothing in front to take a selection from: the composer opens at once.
        m_creatorOpener.cancel();
        // cancel() has just queued the opener's step ahead of the zero-length wait below.
        // endAttemptWithoutCapture() clears the mark the opener tests, so running it first would
        // make an already open island go through openQuickTaskCreator() twice.
        scheduleQuickAddSessionRelease(session);
        m_captureTask = PanelWait::sleep(m_deps.scheduler, 0, this, PanelWait::Kind::StopOnCancel,
                                         [this, session] { endAttemptWithoutCapture(session); });
        return;
    }
    // The read finishes on this thread; a result for an ended session finds another id.
    m_neighbours.captureService->captureSelectedText(source).then(
        this, [this, session](const QuickTaskSelectionCaptureResult& result) { handleCaptureResult(session, result); });
}

// Answers true only when a submit was requested; on false, performQuickAddTask() carries on with
// an ordinary session.
bool QuickAddFlow::submitOpenComposer()
{
    QuickTaskStore* store = m_neighbours.taskStore.data();
    // The composer is on screen while the island still grows, so a chord then already creates.
    if (!store || !panelIsExpandedOrExpanding() || !m_host.panelWindow().isVisible())
        return false;
    QuickTaskComposerState& composer = store->composer();
    // A blank title makes nothing: the press then does what it does anywhere in the island.
    if (!composer.isTaskCreateOpen() || composer.createComposerConfirmationTitle()
        || !composer.hasValidCreateComposerTitle())
        return false;
    composer.requestCreateComposerKeyboardAction(TaskCreateComposerKeyboardAction::Submit);
    m_host.publishRegressionSnapshot();
    return true;
}

void QuickAddFlow::openCreatorIfStillWanted(const QUuid& session)
{
    // The step may run after its full delay or early through cancel(), so it checks again that the
    // session is current and its composer not yet requested.
    if (m_sessionID != session || m_creatorOpenedSessionID)
        return;
    m_creatorOpenedSessionID = session;
    openQuickTaskCreator(std::nullopt, true);
}

// Leaves m_sessionID set, because the chord watcher started beside it ends the session later.
void QuickAddFlow::endAttemptWithoutCapture(const QUuid& session)
{
    if (m_sessionID == session)
        m_creatorOpenedSessionID.reset();
}

// A captured text becomes a task and a pill. If no task results, the text goes into the composer
// already opened for this session; otherwise the attempt counts as failed and the composer shows
// the notice, if there is one.
void QuickAddFlow::handleCaptureResult(const QUuid& session, const QuickTaskSelectionCaptureResult& result)
{
    // The opener's wait ends; its step runs after this one and finds what this one left.
    m_creatorOpener.cancel();
    // A result for an older press stops here, before it can add a task or touch the composer.
    if (m_sessionID != session)
        return;
    QuickTaskStore* store = m_neighbours.taskStore.data();
    bool failed = !result.isCaptured();
    if (result.isCaptured()) {
        const std::optional<QuickTask> task =
            store ? store->list().add(result.text, std::nullopt, defaultQuickAddDueDate(), m_deps.clock.now())
                  : std::nullopt;
        if (task) {
            // No title: the selected text never reaches the log.
            log().debug(QStringLiteral("Quick add stored a task"));
            // No composer opens: what was typed meanwhile belongs to the application in front.
            releaseHeldKeys(false);
            m_panel.showQuickTaskSuccess({task->id, task->title});
        } else if (store && m_creatorOpenedSessionID == session) {
            // Keeps the captured text as the draft title, so that it is not lost when no task was
            // made.
            store->composer().updateCreateTaskDraftTitle(result.text);
        } else {
            failed = true;
        }
    }
    if (failed) {
        const std::optional<QuickTaskSelectionCaptureNotice> notice = result.notice();
        if (m_creatorOpenedSessionID == session) {
            if (store) {
                if (notice)
                    store->composer().updateCreateTaskCaptureNotice(notice);
                // A composer that is open or still showing its confirmation is not requested
                // again.
                if (!store->composer().isTaskCreateOpen() && !store->composer().createComposerConfirmationTitle())
                    openQuickTaskCreator(notice, true);
            }
        } else {
            // The composer was not open yet, so it is opened with the notice. The read is over,
            // hence false: there is no capture left to preserve.
            m_creatorOpenedSessionID = session;
            openQuickTaskCreator(notice, false);
        }
    }
    // The session release finds no session when the pill's presentation has ended it.
    scheduleQuickAddSessionRelease(session);
    m_creatorOpenedSessionID.reset();
    m_captureTask.cancel();
}

// --- The composer --------------------------------------------------------------------------------

void QuickAddFlow::openQuickTaskCreator(std::optional<QuickTaskSelectionCaptureNotice> notice,
                                        bool preservingQuickAddCapture)
{
    PanelWindow& window = m_host.panelWindow();
    // Read before anything below shows or promotes the window, since that can change the answer.
    // The composer is told that the title still awaits a focus handoff when the window was not
    // key.
    const bool wasKey = window.isKey();
    if (QuickTaskStore* store = m_neighbours.taskStore.data()) {
        // A composer already open only receives the notice; requesting it again could disturb the
        // draft in it.
        if (store->composer().isTaskCreateOpen()) {
            if (notice)
                store->composer().updateCreateTaskCaptureNotice(notice);
        } else {
            store->composer().requestCreateTask(notice);
            store->composer().setCreateComposerNeedsPanelFocusHandoff(!wasKey);
        }
    } else {
        log().warning(QStringLiteral("Quick add has no task store to open the composer in"));
    }
    m_panel.showTasksTabForComposer();
    // An island already open or growing is made ready for typing here. In other states
    // presentForQuickAdd() has to present it first.
    if (panelIsExpandedOrExpanding()) {
        m_host.configureFocusMode(true);
        window.setIgnoresMouseEvents(false);
        window.setAlpha(1);
        // Pinned, so that the pointer leaving the island does not dismiss it during typing.
        m_host.panelModel().setIsPinnedOpen(true);
        m_panel.promotePanelToKeyWindow(false);
        requestCreateComposerTitleFocusWhenReady(false);
    } else {
        m_panel.presentForQuickAdd(preservingQuickAddCapture);
    }
}

// Requires the fully open state, whereas openQuickTaskCreator() also accepts a growing island. A
// call during the growth has no effect and is not repeated from here.
void QuickAddFlow::focusCreateComposerWhenReady()
{
    QuickTaskStore* store = m_neighbours.taskStore.data();
    PanelWindow& window = m_host.panelWindow();
    if (!store || !store->composer().isTaskCreateOpen() || !window.isVisible()
        || m_host.panelModel().state() != PanelState::Expanded)
        return;
    m_host.configureFocusMode(true);
    m_host.panelModel().setIsPinnedOpen(true);
    window.setIgnoresMouseEvents(false);
    window.setAlpha(1);
    m_panel.promotePanelToKeyWindow(false);
    requestCreateComposerTitleFocusWhenReady(false);
}

void QuickAddFlow::prepareManualCreateComposerPresentation()
{
    // Must come first: ending the session starts a new grace time and informs the neighbour, and
    // the two steps below take back exactly that, so a composer opened by hand is not shielded
    // like one opened by the chord.
    completeQuickAddComposerSession();
    m_shortcutGraceUntil = 0;
    if (m_neighbours.clearQuickAddChordDismissSuppression)
        m_neighbours.clearQuickAddChordDismissSuppression();
    focusCreateComposerWhenReady();
}

void QuickAddFlow::requestCreateComposerTitleFocusWhenReady(bool afterPanelLaunch)
{
    // Stops an earlier series of attempts, so that two do not run side by side.
    m_titleFocusTask.cancel();
    const bool reduceMotion = m_deps.reduceMotion && m_deps.reduceMotion->isReduceMotionEnabled();
    QList<int> delays =
        TaskCreateComposerFocusPolicy::titleFocusAttemptDelaysMilliseconds(reduceMotion, afterPanelLaunch, false);
    runTitleFocusAttempt(std::move(delays));
}

void QuickAddFlow::runTitleFocusAttempt(QList<int> remainingDelays)
{
    if (remainingDelays.isEmpty())
        return;
    const int delay = remainingDelays.takeFirst();
    // Each delay counts from the previous attempt, not from the start: delays of 0, 80 and 200
    // give attempts at 0, 80 and 280 ms. Negative delays count as 0. A successful attempt does not
    // end the series; the list simply runs out.
    m_titleFocusTask = PanelWait::sleep(m_deps.scheduler, std::max(delay, 0) / 1000.0, this,
                                        PanelWait::Kind::StopOnCancel, [this, remainingDelays] {
                                            applyCreateComposerTitleFocusIfNeeded();
                                            runTitleFocusAttempt(remainingDelays);
                                        });
}

void QuickAddFlow::applyCreateComposerTitleFocusIfNeeded()
{
    QuickTaskStore* store = m_neighbours.taskStore.data();
    if (!store)
        return;
    QuickTaskComposerState& composer = store->composer();
    // Attempts made before the island is fully open do nothing and leave the handoff to a later
    // one in the series.
    if (!composer.isTaskCreateOpen() || composer.createComposerConfirmationTitle()
        || !TaskCreateComposerFocusPolicy::shouldApplyTitleFocusHandoff(composer.createComposerFocus())
        || m_host.panelModel().state() != PanelState::Expanded)
        return;
    composer.requestCreateComposerTitleFocus();
    // Clears the flag openQuickTaskCreator() may have set, as the focus has now been requested.
    composer.setCreateComposerNeedsPanelFocusHandoff(false);
}

// --- Ending ----------------------------------------------------------------------------------------

void QuickAddFlow::scheduleQuickAddSessionRelease(const QUuid& session)
{
    m_chordReleaseTask.cancel();
    // The first poll runs at once, so a chord already released goes straight to the release delay.
    pollChordRelease(session, modifierPollLimit);
}

void QuickAddFlow::pollChordRelease(const QUuid& session, int pollsLeft)
{
    if (m_sessionID != session)
        return;
    // Either modifier keeps the session alive: with Alt up but Super still down, polling goes on.
    // The poll count bounds this, so a modifier reported as held forever cannot keep the session
    // open.
    if (pollsLeft <= 0 || !(m_deps.heldModifiers() & chordModifiers)) {
        m_chordReleaseTask = PanelWait::sleep(m_deps.scheduler, releaseDelay, this, PanelWait::Kind::StopOnCancel,
                                              [this, session] { releaseSession(session); });
        return;
    }
    m_chordReleaseTask = PanelWait::sleep(m_deps.scheduler, modifierPollInterval, this, PanelWait::Kind::StopOnCancel,
                                          [this, session, pollsLeft] { pollChordRelease(session, pollsLeft - 1); });
}

// The id is checked again because a new press may have replaced the session during the release
// delay.
void QuickAddFlow::releaseSession(const QUuid& session)
{
    if (m_sessionID != session)
        return;
    m_sessionID.reset();
    noteSessionEnded(m_deps.clock.uptime());
}

void QuickAddFlow::noteSessionEnded(double now)
{
    // The grace time restarts from the end of the session, and the neighbour receives the same
    // deadline, so both guards lapse together.
    m_shortcutGraceUntil = now + shortcutGrace;
    if (m_neighbours.quickAddChordSessionEnded)
        m_neighbours.quickAddChordSessionEnded(now + shortcutGrace);
}

// Ends the session at once without waiting for the modifiers, and notes the end even if none was
// running. The opener is not cancelled here, as cancelling would queue its step; when it runs, it
// finds no matching session.
void QuickAddFlow::completeQuickAddComposerSession()
{
    m_captureTask.cancel();
    m_chordReleaseTask.cancel();
    m_titleFocusTask.cancel();
    m_sessionID.reset();
    m_creatorOpenedSessionID.reset();
    noteSessionEnded(m_deps.clock.uptime());
}

// Ends the session quietly: no new grace time and no word to the neighbour. A chord poll still
// waiting stops at its own id check.
void QuickAddFlow::cancelQuickAddCapture()
{
    m_captureTask.cancel();
    m_sessionID.reset();
    m_creatorOpenedSessionID.reset();
}

// --- The keys typed after the chord ---------------------------------------------------------------

void QuickAddFlow::watchHeldKeys(int pollsLeft)
{
    PanelWindow& window = m_host.panelWindow();
    const QuickTaskStore* store = m_neighbours.taskStore.data();
    const bool composerShows = store && store->composer().isTaskCreateOpen() && window.isVisible();
    // Visibility alone is not enough: keys passed on before the window has keyboard focus could
    // miss the title field.
    if (composerShows && window.isKey()) {
        releaseHeldKeys(true);
        return;
    }
    if (pollsLeft <= 0) {
        // The window manager is slow or refuses the focus: keys meant for the composer still go to it.
        if (composerShows && !window.isKey())
            log().info(QStringLiteral("The island had no keyboard focus %1 s after quick add").arg(heldKeysLimit));
        // At the limit the keys are handed on regardless: to the island if its composer shows,
        // otherwise to the application in front.
        releaseHeldKeys(composerShows);
        return;
    }
    m_heldKeysTask = PanelWait::sleep(m_deps.scheduler, heldKeysPollInterval, this, PanelWait::Kind::StopOnCancel,
                                      [this, pollsLeft] { watchHeldKeys(pollsLeft - 1); });
}

void QuickAddFlow::releaseHeldKeys(bool toIsland)
{
    // Stops the watcher first, so that it cannot hand the same keys over a second time.
    m_heldKeysTask.cancel();
    if (m_neighbours.releaseQuickAddKeys)
        m_neighbours.releaseQuickAddKeys(toIsland);
}

// --- Due date --------------------------------------------------------------------------------------

std::optional<QDateTime> QuickAddFlow::defaultQuickAddDueDate() const
{
    const QuickTaskStore* store = m_neighbours.taskStore.data();
    // Uses the task list's own calendar, so the due date is worked out by the same calendar as the
    // list; the current one stands in when there is no store.
    return defaultQuickAddDueDate(m_deps.settings, m_deps.clock.now(),
                                  store ? store->list().calendar() : QuickTaskCalendar::current());
}

std::optional<QDateTime> QuickAddFlow::defaultQuickAddDueDate(const SettingsStore& settings, const QDateTime& now,
                                                              const UserCalendar& calendar)
{
    // Depends only on its arguments, so a given setting, time and calendar can be checked without
    // a running flow.
    return QuickTaskSnoozeOptions::date(QuickTaskSnoozeConfiguration::resolvedDefaultSnoozeOption(settings), now, calendar);
}
