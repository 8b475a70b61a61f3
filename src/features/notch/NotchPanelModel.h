#pragma once

#include "IslandMotionPhase.h"
#include "NotchPresentationMetrics.h"
#include "PanelState.h"
#include "QuickTaskReminderPresentation.h"
#include "QuickTaskSuccessPresentation.h"
#include "core/PanelContentMode.h"

#include <QByteArray>
#include <QObject>
#include <QVariant>
#include <functional>
#include <optional>

// The island's observable view state. The panel controller owns exactly one and writes almost
// every field; the island views read it and send actions back to the controller. The Live tab
// writes the eight Live launch-session fields (its staged reveal for one presentation).
//
// Every setter compares first and notifies only on a real change, so the controller may re-assert
// values freely (the state at every teardown, the same metrics after a reposition) without waking
// the views. The model knows nothing of windows, stores or time.
// Not final: the island's QML type registration instantiates a wrapper derived from it.
class NotchPanelModel : public QObject {
    Q_OBJECT
    // State and motion
    Q_PROPERTY(PanelState state READ state WRITE setState NOTIFY stateChanged)
    Q_PROPERTY(bool isPinnedOpen READ isPinnedOpen WRITE setIsPinnedOpen NOTIFY isPinnedOpenChanged)
    Q_PROPERTY(NotchPresentationMetrics metrics READ metrics WRITE setMetrics NOTIFY metricsChanged)
    Q_PROPERTY(PanelContentMode contentMode READ contentMode WRITE setContentMode NOTIFY contentModeChanged)
    Q_PROPERTY(PanelContentMode previousContentMode READ previousContentMode WRITE setPreviousContentMode NOTIFY
                   previousContentModeChanged)
    Q_PROPERTY(IslandMotionPhase motionPhase READ motionPhase WRITE setMotionPhase NOTIFY motionPhaseChanged)
    Q_PROPERTY(double launchMorphProgress READ launchMorphProgress WRITE setLaunchMorphProgress NOTIFY
                   launchMorphProgressChanged)
    Q_PROPERTY(double teaserPresentationOpacity READ teaserPresentationOpacity WRITE setTeaserPresentationOpacity
                   NOTIFY teaserPresentationOpacityChanged)
    // Command strip, help and focus
    Q_PROPERTY(bool showsCommandStrip READ showsCommandStrip WRITE setShowsCommandStrip NOTIFY showsCommandStripChanged)
    Q_PROPERTY(bool showsCommandStripGuideTip READ showsCommandStripGuideTip WRITE setShowsCommandStripGuideTip NOTIFY
                   showsCommandStripGuideTipChanged)
    Q_PROPERTY(bool showsShortcutHelp READ showsShortcutHelp WRITE setShowsShortcutHelp NOTIFY showsShortcutHelpChanged)
    Q_PROPERTY(bool isCommandModeActive READ isCommandModeActive WRITE setIsCommandModeActive NOTIFY
                   isCommandModeActiveChanged)
    // Compact pills (an invalid QVariant when absent, for QML)
    Q_PROPERTY(QVariant quickTaskSuccess READ quickTaskSuccessVariant NOTIFY quickTaskSuccessChanged)
    Q_PROPERTY(QVariant taskReminder READ taskReminderVariant NOTIFY taskReminderChanged)
    // Live launch session
    Q_PROPERTY(int liveSectionRevealCount READ liveSectionRevealCount WRITE setLiveSectionRevealCount NOTIFY
                   liveSectionRevealCountChanged)
    Q_PROPERTY(bool didPrimeLiveLaunchContent READ didPrimeLiveLaunchContent WRITE setDidPrimeLiveLaunchContent NOTIFY
                   didPrimeLiveLaunchContentChanged)
    Q_PROPERTY(bool usedInstantFirstLiveReveal READ usedInstantFirstLiveReveal WRITE setUsedInstantFirstLiveReveal
                   NOTIFY usedInstantFirstLiveRevealChanged)
    Q_PROPERTY(bool liveMediaHasRevealedPresence READ liveMediaHasRevealedPresence WRITE
                   setLiveMediaHasRevealedPresence NOTIFY liveMediaHasRevealedPresenceChanged)
    Q_PROPERTY(QVariant liveMediaTrackedRevealID READ liveMediaTrackedRevealIDVariant NOTIFY
                   liveMediaTrackedRevealIDChanged)
    Q_PROPERTY(bool liveMediaPresenceRevealLatched READ liveMediaPresenceRevealLatched WRITE
                   setLiveMediaPresenceRevealLatched NOTIFY liveMediaPresenceRevealLatchedChanged)
    Q_PROPERTY(QVariant liveMediaDisplayedArtworkData READ liveMediaDisplayedArtworkDataVariant NOTIFY
                   liveMediaDisplayedArtworkDataChanged)
    Q_PROPERTY(bool liveMediaArtworkDisplayLatched READ liveMediaArtworkDisplayLatched WRITE
                   setLiveMediaArtworkDisplayLatched NOTIFY liveMediaArtworkDisplayLatchedChanged)

public:
    explicit NotchPanelModel(QObject* parent = nullptr);

    PanelState state() const { return m_state; }
    void setState(PanelState value);
    bool isPinnedOpen() const { return m_isPinnedOpen; }
    void setIsPinnedOpen(bool value);
    const NotchPresentationMetrics& metrics() const { return m_metrics; }
    void setMetrics(const NotchPresentationMetrics& value);
    // Changes fields of the stored metrics in place. This always notifies, even when nothing
    // actually changed (the teaser's finish clears passiveTeaserUsesLaunchHost this way).
    void modifyMetrics(const std::function<void(NotchPresentationMetrics&)>& change);
    PanelContentMode contentMode() const { return m_contentMode; }
    void setContentMode(const PanelContentMode& value);
    PanelContentMode previousContentMode() const { return m_previousContentMode; }
    void setPreviousContentMode(const PanelContentMode& value);
    IslandMotionPhase motionPhase() const { return m_motionPhase; }
    void setMotionPhase(IslandMotionPhase value);
    // Sets both before announcing either, so nobody sees the new state drawn with the previous
    // state's motion phase (an island halfway between two presentations, laid out for nothing).
    void setStateAndMotionPhase(PanelState state, IslandMotionPhase phase);
    double launchMorphProgress() const { return m_launchMorphProgress; }
    void setLaunchMorphProgress(double value);
    double teaserPresentationOpacity() const { return m_teaserPresentationOpacity; }
    void setTeaserPresentationOpacity(double value);

    bool showsCommandStrip() const { return m_showsCommandStrip; }
    void setShowsCommandStrip(bool value);
    bool showsCommandStripGuideTip() const { return m_showsCommandStripGuideTip; }
    void setShowsCommandStripGuideTip(bool value);
    bool showsShortcutHelp() const { return m_showsShortcutHelp; }
    void setShowsShortcutHelp(bool value);
    bool isCommandModeActive() const { return m_isCommandModeActive; }
    void setIsCommandModeActive(bool value);

    const std::optional<QuickTaskSuccessPresentation>& quickTaskSuccess() const { return m_quickTaskSuccess; }
    void setQuickTaskSuccess(const std::optional<QuickTaskSuccessPresentation>& value);
    const std::optional<QuickTaskReminderPresentation>& taskReminder() const { return m_taskReminder; }
    void setTaskReminder(const std::optional<QuickTaskReminderPresentation>& value);

    int liveSectionRevealCount() const { return m_liveSectionRevealCount; }
    void setLiveSectionRevealCount(int value);
    bool didPrimeLiveLaunchContent() const { return m_didPrimeLiveLaunchContent; }
    void setDidPrimeLiveLaunchContent(bool value);
    bool usedInstantFirstLiveReveal() const { return m_usedInstantFirstLiveReveal; }
    void setUsedInstantFirstLiveReveal(bool value);
    bool liveMediaHasRevealedPresence() const { return m_liveMediaHasRevealedPresence; }
    void setLiveMediaHasRevealedPresence(bool value);
    const std::optional<QString>& liveMediaTrackedRevealID() const { return m_liveMediaTrackedRevealID; }
    void setLiveMediaTrackedRevealID(const std::optional<QString>& value);
    bool liveMediaPresenceRevealLatched() const { return m_liveMediaPresenceRevealLatched; }
    void setLiveMediaPresenceRevealLatched(bool value);
    // Compared byte by byte before anyone is notified.
    const std::optional<QByteArray>& liveMediaDisplayedArtworkData() const { return m_liveMediaDisplayedArtworkData; }
    void setLiveMediaDisplayedArtworkData(const std::optional<QByteArray>& value);
    bool liveMediaArtworkDisplayLatched() const { return m_liveMediaArtworkDisplayLatched; }
    void setLiveMediaArtworkDisplayLatched(bool value);

    // Returns the eight Live launch-session fields to their initial values, in declaration order;
    // fields already there notify nobody.
    Q_INVOKABLE void resetLiveLaunchSession();

    QVariant quickTaskSuccessVariant() const;
    QVariant taskReminderVariant() const;
    QVariant liveMediaTrackedRevealIDVariant() const;
    QVariant liveMediaDisplayedArtworkDataVariant() const;

signals:
    void stateChanged();
    void isPinnedOpenChanged();
    void metricsChanged();
    void contentModeChanged();
    void previousContentModeChanged();
    void motionPhaseChanged();
    void launchMorphProgressChanged();
    void teaserPresentationOpacityChanged();
    void showsCommandStripChanged();
    void showsCommandStripGuideTipChanged();
    void showsShortcutHelpChanged();
    void isCommandModeActiveChanged();
    void quickTaskSuccessChanged();
    void taskReminderChanged();
    void liveSectionRevealCountChanged();
    void didPrimeLiveLaunchContentChanged();
    void usedInstantFirstLiveRevealChanged();
    void liveMediaHasRevealedPresenceChanged();
    void liveMediaTrackedRevealIDChanged();
    void liveMediaPresenceRevealLatchedChanged();
    void liveMediaDisplayedArtworkDataChanged();
    void liveMediaArtworkDisplayLatchedChanged();

private:
    template<typename T>
    void assign(T& field, const T& value, void (NotchPanelModel::*changed)());

    PanelState m_state = PanelState::Collapsed;
    bool m_isPinnedOpen = false;
    NotchPresentationMetrics m_metrics = NotchPresentationMetrics::fallback();
    PanelContentMode m_contentMode = PanelContentMode::forTab(PanelTab::Live);
    PanelContentMode m_previousContentMode = PanelContentMode::forTab(PanelTab::Live);
    IslandMotionPhase m_motionPhase = IslandMotionPhase::Seed;
    double m_launchMorphProgress = 0;
    double m_teaserPresentationOpacity = 1;

    bool m_showsCommandStrip = false;
    bool m_showsCommandStripGuideTip = false;
    bool m_showsShortcutHelp = false;
    bool m_isCommandModeActive = false;

    std::optional<QuickTaskSuccessPresentation> m_quickTaskSuccess;
    std::optional<QuickTaskReminderPresentation> m_taskReminder;

    int m_liveSectionRevealCount = 0;
    bool m_didPrimeLiveLaunchContent = false;
    bool m_usedInstantFirstLiveReveal = false;
    bool m_liveMediaHasRevealedPresence = false;
    std::optional<QString> m_liveMediaTrackedRevealID;
    bool m_liveMediaPresenceRevealLatched = false;
    std::optional<QByteArray> m_liveMediaDisplayedArtworkData;
    bool m_liveMediaArtworkDisplayLatched = false;
};
