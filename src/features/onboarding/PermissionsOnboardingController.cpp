/*
 * Runs the permissions setup window from present to close. present readies the session, makes the
 * window and starts a poll; a poll compares a fresh permission snapshot with m_lastSnapshot and
 * decides whether the window comes forward. When the session yields to the desktop's settings,
 * m_yielded is set, and later polls or activations time the visit until the window is restored.
 * Finishing and closing by hand both end in close, with m_isClosing letting just the first through
 * until the next present. close takes down the window, poll and connections and returns the
 * session to the welcome step, so one controller can present repeatedly.
 */
#include "PermissionsOnboardingController.h"

#include "AccessibilityTrustMonitor.h"
#include "PermissionAccess.h"
#include "PermissionsOnboardingDiagnostics.h"
#include "core/PermissionsOnboardingDefaults.h"
#include "core/SettingsStore.h"
#include "platform/Clock.h"
#include "platform/WindowControl.h"

#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>

// Member order matters here: m_session and m_pollSink are built from m_deps, and m_lastSnapshot
// from m_session, so the declarations in the header have to keep that order.
PermissionsOnboardingController::PermissionsOnboardingController(Dependencies dependencies, QObject* parent)
    : QObject(parent)
    , m_deps(std::move(dependencies))
    , m_session(m_deps.access, m_deps.defaults, m_deps.scheduler)
    , m_pollSink(m_deps.scheduler)
    , m_lastSnapshot(m_session.snapshot())
{
    QPointer<PermissionsOnboardingController> self(this);
    m_pollSink.setHandler([self] {
        if (self)
            self->handlePermissionPoll();
    });
    // A grant the trust monitor sees is taken at once.
    if (m_deps.trustMonitor)
        connect(m_deps.trustMonitor, &AccessibilityTrustMonitor::grantDetected, this,
                &PermissionsOnboardingController::handlePermissionPoll);
}

PermissionsOnboardingController::~PermissionsOnboardingController()
{
    // The filter goes first, so deleting the window cannot call back into handleWindowClose. The
    // window is deleted here, while m_session, which its page shows, still exists. None of the
    // resume or release hooks run on this path.
    if (m_window) {
        m_window->removeEventFilter(this);
        delete m_window.data();
    }
}

void PermissionsOnboardingController::log(const QString& line)
{
    if (m_deps.diagnostics)
        m_deps.diagnostics->log(line);
}

void PermissionsOnboardingController::presentIfNeeded()
{
    if (m_deps.isTestHost || m_deps.isRegressionHost || m_deps.defaults.hasCompleted())
        return;
    present(m_deps.defaults.isPending());
}

void PermissionsOnboardingController::present(bool force)
{
    // A second call reuses the open window: it refreshes the session and raises the window, unless
    // the user is still on a settings visit.
    if (m_window) {
        m_session.refresh();
        restoreOnboardingFrontIfAppropriate(false);
        if (!m_yielded && !m_deps.access.isSystemSettingsFrontmost())
            bringToFront();
        return;
    }
    if (!force && m_deps.defaults.hasCompleted() && !m_deps.defaults.isPending())
        return;
    // close leaves m_isClosing set, so it has to be cleared here; otherwise completeAndClose and
    // tearDownWithoutCompleting would return at once for this window.
    m_isClosing = false;
    m_yielded = false;
    m_dwellMet = false;
    m_settingsFrontmostStartedAt.reset();

    QPointer<PermissionsOnboardingController> self(this);
    m_session.setOnYieldForSystemSettings([self] {
        if (self)
            self->yieldFrontForSystemSettings();
    });
    m_session.prepareForPresentation();
    m_lastSnapshot = m_session.snapshot();
    if (m_deps.settings)
        m_deps.settings->markPermissionsOnboardingPending();
    else
        m_deps.defaults.markPending();
    // The window first: when none can be made, nothing is paused or held.
    QWindow* window = m_deps.makeWindow ? m_deps.makeWindow(m_session) : nullptr;
    // Only the yield handler is taken back on failure; the pending mark made above stays.
    if (!window) {
        m_logger.warning(QStringLiteral("The permissions setup window could not be made"));
        m_session.setOnYieldForSystemSettings({});
        return;
    }
    if (m_deps.access.mayUseAccessibilityAPIs())
        m_deps.access.startAccessibilityTrustMonitoring();
    if (m_deps.suspendInteractiveMonitors)
        m_deps.suspendInteractiveMonitors();
    // Called here and again in every bringToFront, but released once in close, so the hook pair
    // must behave like a reason that is set or cleared, not like a counter.
    if (m_deps.acquireReason)
        m_deps.acquireReason();

    m_window = window;
    window->setTitle(PermissionsOnboardingPageText::windowTitle());
    window->installEventFilter(this);
    // The session outlives the window, so both connections are kept for close to cut; otherwise a
    // second presentation would run these handlers twice per signal.
    m_finishedConnection = connect(&m_session, &PermissionsOnboardingSession::viewFinished, this, [self] {
        if (self)
            self->completeAndClose();
    });
    m_readyConnection = connect(&m_session, &PermissionsOnboardingSession::readyAppeared, this, [self] {
        if (self)
            self->playReadyDemo();
    });
    placeWindow();
    window->show();

    m_pollSink.start(pollInterval);
    bringToFront();
    // Placed a second time because showing and raising a window can move it from the position
    // requested beforehand.
    placeWindow();
    // Raises once more on a later turn of the event loop. The conditions are checked again there,
    // since the window may have closed or yielded in between.
    m_deps.scheduler.post(this, [self] {
        if (self && self->m_window && !self->m_yielded && !self->m_deps.access.isSystemSettingsFrontmost())
            self->bringToFront();
    });
    honourTestTrigger();
}

void PermissionsOnboardingController::honourTestTrigger()
{
    if (m_deps.dataFolder.isEmpty())
        return;
    const QString path = QDir(m_deps.dataFolder).filePath(QString::fromLatin1(qaTriggerFileName));
    const QFileInfo info(path);
    // exists() follows links and is false for a dangling one, so isSymLink() makes such a link
    // count as a trigger too.
    if (!info.exists() && !info.isSymLink())
        return;
    // Only test runs may advance the page from a file; a user's stray file is left alone.
    if (!m_deps.isTestHost) {
        static bool logged = false;
        if (!logged) {
            logged = true;
            log(QStringLiteral("QA trigger ignored outside a test run"));
        }
        return;
    }
    // Removed before the delayed step is scheduled, so one file advances the page once.
    QFile::remove(path);
    QPointer<PermissionsOnboardingController> self(this);
    m_qaTrigger = m_deps.scheduler.after(qaTriggerDelay, this, [self] {
        if (!self)
            return;
        self->m_session.advanceFromWelcomeForQA();
        self->log(QStringLiteral("QA essentials ready axTouched=%1 (click Enable Input Monitoring to request)")
                      .arg(self->m_deps.access.hasTouchedAccessibilityAPI() ? QStringLiteral("true")
                                                                            : QStringLiteral("false")));
    });
}

void PermissionsOnboardingController::placeWindow()
{
    if (!m_window)
        return;
    // The size is applied even when no frame is supplied; a supplied frame then sets both position
    // and size.
    m_window->resize(windowSize);
    const std::optional<QRect> frame = m_deps.placeWindow ? m_deps.placeWindow(windowSize) : std::nullopt;
    if (frame)
        m_window->setGeometry(*frame);
}

void PermissionsOnboardingController::bringToFront()
{
    if (m_deps.acquireReason)
        m_deps.acquireReason();
    if (m_deps.activateApplication)
        m_deps.activateApplication();
    if (!m_window)
        return;
    if (!m_window->isVisible())
        m_window->show();
    if (m_deps.windowControl) {
        m_deps.windowControl->moveToCurrentDesktop(*m_window);
        // A refusal is only logged: the window is still raised and activated below.
        if (!m_deps.windowControl->setKeepAbove(*m_window, true))
            m_logger.info(QStringLiteral("The window manager could not be asked to keep the setup above"));
        m_deps.windowControl->raise(*m_window);
        m_deps.windowControl->activate(*m_window);
    } else {
        m_window->raise();
        m_window->requestActivate();
    }
}

void PermissionsOnboardingController::refreshIfVisible()
{
    if (m_window && m_window->isVisible())
        m_session.refresh();
}

void PermissionsOnboardingController::handlePermissionPoll()
{
    if (!m_window || !m_window->isVisible())
        return;
    // Runs before the refresh, so whatever it settles about Input Monitoring is already in the
    // snapshot compared below.
    m_deps.access.evaluateInputMonitoringSettingsReturn();
    const OnboardingPermissionSnapshot previous = m_lastSnapshot;
    m_session.refresh();
    m_lastSnapshot = m_session.snapshot();
    // True only in the poll where a permission turns from false to true: false then true gives one
    // restore, true then true gives none. The other refreshes of an open window leave
    // m_lastSnapshot alone, so a grant they find first still counts as new here.
    const bool newlyGranted = (!previous.inputMonitoringGranted && m_lastSnapshot.inputMonitoringGranted)
                              || (!previous.accessibilityGranted && m_lastSnapshot.accessibilityGranted);
    restoreOnboardingFrontIfAppropriate(newlyGranted);
    if (!m_deps.access.mayUseAccessibilityAPIs())
        return;
    m_deps.access.startAccessibilityTrustMonitoring();
    if (m_deps.trustMonitor && !m_lastSnapshot.accessibilityGranted)
        m_deps.trustMonitor->probeFromOnboardingPoll();
}

void PermissionsOnboardingController::handleBecomeActive()
{
    m_deps.access.evaluateInputMonitoringSettingsReturn();
    if (m_deps.trustMonitor && m_deps.access.mayUseAccessibilityAPIs())
        m_deps.trustMonitor->recheckAfterReturningFromSettings();
    refreshIfVisible();
    // Passes false because new grants are judged in the poll; from here only a completed settings
    // visit brings the window back.
    restoreOnboardingFrontIfAppropriate(false);
}

void PermissionsOnboardingController::yieldFrontForSystemSettings()
{
    // Each yield starts a new visit: earlier time in the settings does not count. Keep-above is
    // dropped so the settings window can cover this one.
    m_yielded = true;
    m_settingsFrontmostStartedAt.reset();
    m_dwellMet = false;
    if (m_window && m_deps.windowControl)
        m_deps.windowControl->setKeepAbove(*m_window, false);
    log(QStringLiteral("onboarding yielded front for Settings"));
}

void PermissionsOnboardingController::noteSettingsFrontmostProgress(bool settingsFrontmost, double now)
{
    if (!m_yielded)
        return;
    if (settingsFrontmost) {
        if (!m_settingsFrontmostStartedAt)
            m_settingsFrontmostStartedAt = now;
        // With polls at 10.0, 10.75, 11.5 and 12.25 the differences are 0, 0.75, 1.5 and 2.25, so
        // the 2.0 second dwell is met at the fourth. Leaving at 11.5 instead clears the start, and
        // the next visit counts from zero. Once met, the dwell survives leaving the settings,
        // which is what lets the window return.
        if (now - *m_settingsFrontmostStartedAt >= settingsVisitDwell)
            m_dwellMet = true;
        if (m_window && m_deps.windowControl)
            m_deps.windowControl->setKeepAbove(*m_window, false);
    } else if (!m_dwellMet) {
        m_settingsFrontmostStartedAt.reset();
    }
}

void PermissionsOnboardingController::restoreOnboardingFrontIfAppropriate(bool newlyGranted)
{
    if (!m_window)
        return;
    const bool settingsFrontmost = m_deps.access.isSystemSettingsFrontmost();
    // The visit is measured on the monotonic clock, so a wall-clock jump neither completes nor
    // resets it.
    noteSettingsFrontmostProgress(settingsFrontmost, m_deps.clock.uptime());
    // The window never comes forward over frontmost settings. A new grant skips the dwell but is
    // not remembered: if it arrives while the settings are in front, the later return depends on
    // the dwell.
    const bool restore = !settingsFrontmost && (newlyGranted || (m_yielded && m_dwellMet));
    if (!restore)
        return;
    // Cleared before raising, so the following polls do not pull the window forward again for the
    // same visit.
    m_yielded = false;
    m_settingsFrontmostStartedAt.reset();
    m_dwellMet = false;
    bringToFront();
}

void PermissionsOnboardingController::completeAndClose()
{
    if (m_isClosing)
        return;
    m_isClosing = true;
    // Settings are opened after a delay, so a pending open is cancelled lest it appear once the
    // setup is gone.
    m_deps.access.cancelPendingSystemSettingsOpen();
    if (m_deps.settings)
        m_deps.settings->markPermissionsOnboardingCompleted();
    else
        m_deps.defaults.markCompleted();
    if (m_deps.resumeShortcutsAfterPermissionsFlow)
        m_deps.resumeShortcutsAfterPermissionsFlow();
    close(true);
}

void PermissionsOnboardingController::tearDownWithoutCompleting()
{
    if (m_isClosing)
        return;
    m_isClosing = true;
    m_deps.access.cancelPendingSystemSettingsOpen();
    // A setup the user already completed stays completed: closing a guide opened again from the
    // menu or the settings must not leave the monitors off or the setup pending.
    if (m_deps.defaults.hasCompleted()) {
        if (m_deps.settings)
            m_deps.settings->markPermissionsOnboardingPending();
        close(true);
        return;
    }
    m_deps.defaults.markPending();
    if (m_deps.settings)
        m_deps.settings->setPermissionsOnboardingPending(true);
    // The setup is unfinished, so the monitors paused in present stay paused.
    close(false);
}

void PermissionsOnboardingController::handleWindowClose()
{
    if (m_session.isFinished())
        completeAndClose();
    else
        tearDownWithoutCompleting();
}

bool PermissionsOnboardingController::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_window && event->type() == QEvent::Close)
        handleWindowClose();
    // The base filter returns false, so the window still receives its own close event after the
    // controller has let go of it.
    return QObject::eventFilter(watched, event);
}

void PermissionsOnboardingController::close(bool resumeMonitors)
{
    m_pollSink.stop();
    disconnect(m_finishedConnection);
    disconnect(m_readyConnection);
    m_qaTrigger.cancel();
    m_deps.access.clearPersistentRegistrationTap();
    if (QWindow* window = m_window.data()) {
        window->removeEventFilter(this);
        // Forgotten before hiding, so anything hide() triggers already finds no presented window.
        m_window.clear();
        window->hide();
        // Never while the window's own close event is being delivered.
        window->deleteLater();
    }
    m_session.setOnYieldForSystemSettings({});
    m_yielded = false;
    m_settingsFrontmostStartedAt.reset();
    m_dwellMet = false;
    if (m_deps.releaseReason)
        m_deps.releaseReason();
    m_session.setStep(PermissionsOnboardingStep::welcome);
    m_session.refresh();
    m_lastSnapshot = m_session.snapshot();
    // Resumed last, when the window is hidden and the session is back at its start.
    if (resumeMonitors && m_deps.resumeInteractiveMonitors)
        m_deps.resumeInteractiveMonitors();
}

void PermissionsOnboardingController::playReadyDemo()
{
    if (m_deps.presentIsland)
        m_deps.presentIsland();
    QPointer<PermissionsOnboardingController> self(this);
    m_readyDemo = m_deps.scheduler.after(readyDemoDuration, this, [self] {
        // The dismissal is skipped if the session has finished by then.
        if (self && !self->m_session.isFinished() && self->m_deps.dismissIsland)
            self->m_deps.dismissIsland();
    });
}
