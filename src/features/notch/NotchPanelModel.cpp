/*
 * Holds the island's view state for QML and announces changes one property at a time. The
 * single-value setters go through one helper that compares, stores and then signals, so a slot
 * already reads the new value. Two paths bypass it: the in-place metrics edit, and the joint
 * change of state and motion phase. Nothing is validated, clamped or locked here, so callers
 * supply sensible values and keep related fields in step.
 */
#include "NotchPanelModel.h"

NotchPanelModel::NotchPanelModel(QObject* parent)
    : QObject(parent)
{ }

// Handles one field for the setters: equal input returns without a signal. The store must come
// before the signal because slots read the getter, and a slot may call the same setter again.
// Doubles are compared exactly, so a step from 0.5 to 0.5001 notifies.
template<typename T>
void NotchPanelModel::assign(T& field, const T& value, void (NotchPanelModel::*changed)())
{
    if (field == value)
        return;
    field = value;
    emit(this->*changed)();
}

// Leaves the motion phase as it was; when both must move together, use setStateAndMotionPhase, or
// slots of stateChanged would read the old phase.
void NotchPanelModel::setState(PanelState value)
{
    assign(m_state, value, &NotchPanelModel::stateChanged);
}

void NotchPanelModel::setIsPinnedOpen(bool value)
{
    assign(m_isPinnedOpen, value, &NotchPanelModel::isPinnedOpenChanged);
}

void NotchPanelModel::setMetrics(const NotchPresentationMetrics& value)
{
    assign(m_metrics, value, &NotchPanelModel::metricsChanged);
}

void NotchPanelModel::modifyMetrics(const std::function<void(NotchPresentationMetrics&)>& change)
{
    // The callback edits the live field, so a getter called from inside it sees a half-finished
    // change. An empty function is skipped, but the signal still goes out.
    if (change)
        change(m_metrics);
    emit metricsChanged();
}

// Does not save the outgoing mode; a caller that wants to return to it must set
// previousContentMode itself.
void NotchPanelModel::setContentMode(const PanelContentMode& value)
{
    assign(m_contentMode, value, &NotchPanelModel::contentModeChanged);
}

void NotchPanelModel::setPreviousContentMode(const PanelContentMode& value)
{
    assign(m_previousContentMode, value, &NotchPanelModel::previousContentModeChanged);
}

void NotchPanelModel::setMotionPhase(IslandMotionPhase value)
{
    assign(m_motionPhase, value, &NotchPanelModel::motionPhaseChanged);
}

void NotchPanelModel::setStateAndMotionPhase(PanelState state, IslandMotionPhase phase)
{
    // Both comparisons must precede the writes, since afterwards they would find no difference. If
    // only the phase differs, stateChanged stays silent and motionPhaseChanged alone is emitted.
    const bool stateMoves = m_state != state;
    const bool phaseMoves = m_motionPhase != phase;
    m_state = state;
    m_motionPhase = phase;
    if (stateMoves)
        emit stateChanged();
    if (phaseMoves)
        emit motionPhaseChanged();
}

void NotchPanelModel::setLaunchMorphProgress(double value)
{
    assign(m_launchMorphProgress, value, &NotchPanelModel::launchMorphProgressChanged);
}

void NotchPanelModel::setTeaserPresentationOpacity(double value)
{
    assign(m_teaserPresentationOpacity, value, &NotchPanelModel::teaserPresentationOpacityChanged);
}

void NotchPanelModel::setShowsCommandStrip(bool value)
{
    assign(m_showsCommandStrip, value, &NotchPanelModel::showsCommandStripChanged);
}

void NotchPanelModel::setShowsCommandStripGuideTip(bool value)
{
    assign(m_showsCommandStripGuideTip, value, &NotchPanelModel::showsCommandStripGuideTipChanged);
}

void NotchPanelModel::setShowsShortcutHelp(bool value)
{
    assign(m_showsShortcutHelp, value, &NotchPanelModel::showsShortcutHelpChanged);
}

void NotchPanelModel::setIsCommandModeActive(bool value)
{
    assign(m_isCommandModeActive, value, &NotchPanelModel::isCommandModeActiveChanged);
}

// Passing nullopt clears the value; clearing one that is already absent notifies nobody.
void NotchPanelModel::setQuickTaskSuccess(const std::optional<QuickTaskSuccessPresentation>& value)
{
    assign(m_quickTaskSuccess, value, &NotchPanelModel::quickTaskSuccessChanged);
}

void NotchPanelModel::setTaskReminder(const std::optional<QuickTaskReminderPresentation>& value)
{
    assign(m_taskReminder, value, &NotchPanelModel::taskReminderChanged);
}

void NotchPanelModel::setLiveSectionRevealCount(int value)
{
    assign(m_liveSectionRevealCount, value, &NotchPanelModel::liveSectionRevealCountChanged);
}

void NotchPanelModel::setDidPrimeLiveLaunchContent(bool value)
{
    assign(m_didPrimeLiveLaunchContent, value, &NotchPanelModel::didPrimeLiveLaunchContentChanged);
}

void NotchPanelModel::setUsedInstantFirstLiveReveal(bool value)
{
    assign(m_usedInstantFirstLiveReveal, value, &NotchPanelModel::usedInstantFirstLiveRevealChanged);
}

void NotchPanelModel::setLiveMediaHasRevealedPresence(bool value)
{
    assign(m_liveMediaHasRevealedPresence, value, &NotchPanelModel::liveMediaHasRevealedPresenceChanged);
}

void NotchPanelModel::setLiveMediaTrackedRevealID(const std::optional<QString>& value)
{
    assign(m_liveMediaTrackedRevealID, value, &NotchPanelModel::liveMediaTrackedRevealIDChanged);
}

void NotchPanelModel::setLiveMediaPresenceRevealLatched(bool value)
{
    assign(m_liveMediaPresenceRevealLatched, value, &NotchPanelModel::liveMediaPresenceRevealLatchedChanged);
}

void NotchPanelModel::setLiveMediaDisplayedArtworkData(const std::optional<QByteArray>& value)
{
    assign(m_liveMediaDisplayedArtworkData, value, &NotchPanelModel::liveMediaDisplayedArtworkDataChanged);
}

void NotchPanelModel::setLiveMediaArtworkDisplayLatched(bool value)
{
    assign(m_liveMediaArtworkDisplayLatched, value, &NotchPanelModel::liveMediaArtworkDisplayLatchedChanged);
}

// Each setter signals on its own, so a slot run by the first signal still sees the later fields
// unreset. With a reveal count of 3, the primed flag set and the rest initial, exactly two signals
// go out.
void NotchPanelModel::resetLiveLaunchSession()
{
    setLiveSectionRevealCount(0);
    setDidPrimeLiveLaunchContent(false);
    setUsedInstantFirstLiveReveal(false);
    setLiveMediaHasRevealedPresence(false);
    setLiveMediaTrackedRevealID(std::nullopt);
    setLiveMediaPresenceRevealLatched(false);
    setLiveMediaDisplayedArtworkData(std::nullopt);
    setLiveMediaArtworkDisplayLatched(false);
}

QVariant NotchPanelModel::quickTaskSuccessVariant() const
{
    return m_quickTaskSuccess ? QVariant::fromValue(*m_quickTaskSuccess) : QVariant();
}

QVariant NotchPanelModel::taskReminderVariant() const
{
    return m_taskReminder ? QVariant::fromValue(*m_taskReminder) : QVariant();
}

QVariant NotchPanelModel::liveMediaTrackedRevealIDVariant() const
{
    return m_liveMediaTrackedRevealID ? QVariant(*m_liveMediaTrackedRevealID) : QVariant();
}

// Absent artwork becomes an invalid QVariant, while a present but empty byte array still gives a
// valid one.
QVariant NotchPanelModel::liveMediaDisplayedArtworkDataVariant() const
{
    return m_liveMediaDisplayedArtworkData ? QVariant(*m_liveMediaDisplayedArtworkData) : QVariant();
}
