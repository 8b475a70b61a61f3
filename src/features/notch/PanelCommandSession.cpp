#include "PanelCommandSession.h"

#include "CommandStripTeachingPolicy.h"
#include "NotchPanelModel.h"
#include "NotchPanelNeighbours.h"
#include "PanelHost.h"
#include "core/SettingsStore.h"
#include "features/tasks/QuickAddChordDismissPolicy.h"
#include "platform/Clock.h"
#include "platform/PanelWindow.h"
#include "utilities/Logger.h"

namespace {
const Logger& log()
{
    static const Logger logger("PanelCommandSession");
    return logger;
}
} // namespace

PanelCommandSession::PanelCommandSession(Dependencies dependencies, PanelHost& host,
                                         const NotchPanelNeighbours& neighbours, QObject* parent)
    : QObject(parent)
    , m_deps(dependencies)
    , m_host(host)
    , m_neighbours(neighbours)
{
}

// --- Command strip ---------------------------------------------------------------------------------

void PanelCommandSession::hideCommandStrip(bool animated)
{
    Q_UNUSED(animated);
    m_commandStripTask.cancel();
    NotchPanelModel& model = m_host.panelModel();
    model.setShowsCommandStrip(false);
    model.setShowsCommandStripGuideTip(false);
}

void PanelCommandSession::scheduleCommandStripHide(double seconds)
{
    m_commandStripTask = m_deps.scheduler.after(seconds, this, [this] { hideCommandStrip(true); });
}

void PanelCommandSession::showCommandStrip(bool showVisualHint)
{
    if (!showVisualHint) {
        hideCommandStrip(true);
        return;
    }
    NotchPanelModel& model = m_host.panelModel();
    model.setShowsCommandStrip(true);
    model.setShowsCommandStripGuideTip(false);
    if (CommandStripTeachingPolicy::shouldScheduleAutoHideOnPresent(m_deps.settings.hasShownCommandStripHint()))
        scheduleCommandStripHide(commandStripHintDuration);
    else
        m_commandStripTask.cancel();
}

void PanelCommandSession::graduateCommandStrip(bool offerGuideTip)
{
    NotchPanelModel& model = m_host.panelModel();
    const bool stripShowingCommands = model.showsCommandStrip() && !model.showsCommandStripGuideTip();
    if (!m_deps.settings.hasShownCommandStripHint())
        m_deps.settings.setHasShownCommandStripHint(true);
    if (CommandStripTeachingPolicy::shouldOfferGuideTip(stripShowingCommands, m_deps.settings.hasShownCommandStripGuideTip(),
                                                        offerGuideTip)) {
        m_deps.settings.setHasShownCommandStripGuideTip(true);
        m_commandStripTask.cancel();
        model.setShowsCommandStrip(true);
        model.setShowsCommandStripGuideTip(true);
        scheduleCommandStripHide(commandStripGuideTipDuration);
        return;
    }
    hideCommandStrip(true);
}

// --- Shortcut help ----------------------------------------------------------------------------------

void PanelCommandSession::presentShortcutHelp()
{
    hideCommandStrip(true);
    NotchPanelModel& model = m_host.panelModel();
    model.setShowsShortcutHelp(true);
    model.setIsPinnedOpen(true);
    m_host.configureFocusMode(true);
    // The controller then makes the island the key window (promotePanelToKeyWindow).
}

void PanelCommandSession::hideShortcutHelp(bool animated)
{
    Q_UNUSED(animated); // the help sheet animates its own disappearance
    m_host.panelModel().setShowsShortcutHelp(false);
}

void PanelCommandSession::requestShortcutSettingsSection()
{
    requestSettingsSection(QStringLiteral("Shortcuts"));
}

void PanelCommandSession::requestSettingsSection(const QString& section)
{
    postSettingsSection(section, settingsSectionPostAttempts);
}

void PanelCommandSession::postSettingsSection(const QString& section, int attemptsRemaining)
{
    // The embedded settings view only exists after the content switch has been drawn, so the
    // request is repeated for a moment until it has surely been heard.
    emit settingsSectionRequested(section);
    if (attemptsRemaining >= 1) {
        m_settingsSectionTask = m_deps.scheduler.after(settingsSectionPostInterval, this, [this, section, attemptsRemaining] {
            postSettingsSection(section, attemptsRemaining - 1);
        });
    }
}

// --- Quick add -----------------------------------------------------------------------------------------

void PanelCommandSession::performQuickAddTask()
{
    const double now = m_deps.clock.uptime();
    if (m_lastQuickAddTaskStartedAt >= 0 && now - m_lastQuickAddTaskStartedAt < quickAddRepeatInterval)
        return;
    m_lastQuickAddTaskStartedAt = now;
    m_quickAddShortcutGraceUntil = now + quickAddShortcutGrace;
    m_quickAddSessionID = QUuid::createUuid();
    if (m_neighbours.runQuickAddFlow) {
        m_neighbours.runQuickAddFlow();
    } else {
        // Nothing to run the flow yet: end the session at once rather than leave it open forever.
        log().info(QStringLiteral("Quick add is not available yet"));
        completeQuickAddComposerSession();
    }
}

void PanelCommandSession::completeQuickAddComposerSession()
{
    m_quickAddCaptureTask.cancel();
    m_quickAddChordReleaseTask.cancel();
    m_createComposerTitleFocusTask.cancel();
    m_quickAddSessionID.reset();
    m_quickAddCreatorOpenedSessionID.reset();
    m_quickAddShortcutGraceUntil = m_deps.clock.uptime() + quickAddShortcutGrace;
    if (m_neighbours.quickAddChordSessionEnded)
        m_neighbours.quickAddChordSessionEnded();
}

void PanelCommandSession::focusCreateComposerWhenReady()
{
    m_createComposerTitleFocusTask.cancel();
    m_createComposerTitleFocusTask = m_deps.scheduler.after(0, this, [this] {
        if (m_host.panelWindow().isVisible() && m_neighbours.focusCreateComposerTitle)
            m_neighbours.focusCreateComposerTitle();
    });
}

void PanelCommandSession::cancelQuickAddCapture()
{
    m_quickAddCaptureTask.cancel();
    m_quickAddSessionID.reset();
    m_quickAddCreatorOpenedSessionID.reset();
}

void PanelCommandSession::cancelCreateComposerTitleFocus()
{
    m_createComposerTitleFocusTask.cancel();
}

bool PanelCommandSession::isQuickAddShortcutGuardActive() const
{
    return QuickAddChordDismissPolicy::shouldSuppressOptionDismiss(m_deps.clock.uptime(), m_quickAddShortcutGraceUntil,
                                                                   m_quickAddSessionID.has_value());
}
