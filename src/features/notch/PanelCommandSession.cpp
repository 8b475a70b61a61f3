/*
 * Drives the command strip, the shortcut help and the settings section requests by setting flags
 * on the host's panel model and emitting one signal. The strip's timed hide and the repeated
 * section request each live in a single task slot, so the newest request replaces the pending one.
 * What the user has already been taught is kept in the settings and fed to the teaching policy.
 */
#include "PanelCommandSession.h"

#include "CommandStripTeachingPolicy.h"
#include "NotchPanelModel.h"
#include "NotchPanelNeighbours.h"
#include "PanelHost.h"
#include "core/SettingsStore.h"
#include "platform/PanelWindow.h"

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
    // Assigning the task cancels the hide scheduled before it, so only the latest duration counts.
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
    // When the policy wants no timed hide, one left over from an earlier strip is cancelled, or it
    // would close the strip just shown.
    if (CommandStripTeachingPolicy::shouldScheduleAutoHideOnPresent(m_deps.settings.hasShownCommandStripHint()))
        scheduleCommandStripHide(commandStripHintDuration);
    else
        m_commandStripTask.cancel();
}

void PanelCommandSession::graduateCommandStrip(bool offerGuideTip)
{
    NotchPanelModel& model = m_host.panelModel();
    // Read before the model changes below. A strip that already shows the guide tip does not count
    // as showing commands.
    const bool stripShowingCommands = model.showsCommandStrip() && !model.showsCommandStripGuideTip();
    if (!m_deps.settings.hasShownCommandStripHint())
        m_deps.settings.setHasShownCommandStripHint(true);
    if (CommandStripTeachingPolicy::shouldOfferGuideTip(stripShowingCommands, m_deps.settings.hasShownCommandStripGuideTip(),
                                                        offerGuideTip)) {
        // Stored as the tip goes up, so the next call passes it to the policy as already shown.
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
    // Goes first so that the strip's pending hide is cancelled along with the strip.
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
    // Eight attempts make nine signals: one at once, then one every 0.08 s, the last after about
    // 0.64 s with none remaining. A request for another section takes over the task slot and ends
    // the older series.
    if (attemptsRemaining >= 1) {
        m_settingsSectionTask = m_deps.scheduler.after(settingsSectionPostInterval, this, [this, section, attemptsRemaining] {
            postSettingsSection(section, attemptsRemaining - 1);
        });
    }
}
