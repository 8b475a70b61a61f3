#pragma once

#include "LiveSectionRevealLogic.h"
#include "platform/Scheduler.h"

#include <QFuture>
#include <QMetaObject>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

class Environment;
class LiveActivityStore;
class LiveCalendarSource;
class LiveMediaSource;
class NotchPanelModel;
class SettingsStore;

// The Live tab's staged reveal and the priming of its data. The progress lives in the panel
// model (the reveal count and its latches), so it survives a switch to another tab; this object
// moves it: one section every 40 ms once the island has settled and the calendar can show its
// real state, everything at once when the island forces it, after the calendar wait under
// Reduce Motion. Around the reveal it starts the calendar and media sources of the revealed
// sections, primes the data once per opening and refreshes it when the island settles.
//
// Every step that shows the calendar, the priming and the settled refresh ask for the calendar;
// within one opening they share one refresh and one start of the calendar's loop (the loop's first
// pass joins that refresh). An opening ends when eligibility ends or the view goes, and a switch of
// calendar integration asks again.
//
// Waits run on the injected scheduler (monotonic time). The reveal is one task at a time: every
// path that starts, finishes at once or catches up a reveal cancels the previous one first. The
// calendar wait follows the store's notifications and gives up after calendarWaitCapSeconds, so a
// calendar stuck at "unknown" never keeps the tab blank. Launch priming and the settled refresh
// are keyed by their token strings: a changed token cancels the running one and starts it anew.
class LiveRevealController final : public QObject {
    Q_OBJECT

public:
    static constexpr double staggerStepSeconds = 0.040;
    static constexpr double settledRefreshDelaySeconds = 0.120;
    static constexpr double calendarWaitCapSeconds = 1.0;
    static constexpr const char* stagedMediaVariable = "KALVOR_STAGED_MEDIA_REGRESSION";

    struct Inputs {
        bool isPanelSettled = false;
        bool isLiveSectionRevealEligible = false;
        bool forcesInstantLiveSectionReveal = false;
        bool reduceMotion = false;
    };

    LiveRevealController(NotchPanelModel& model, SettingsStore& settings, LiveActivityStore& store, LiveCalendarSource& calendar,
                         LiveMediaSource& media, const Environment& environment, Scheduler& scheduler, QObject* parent = nullptr);
    ~LiveRevealController() override;

    // The view's inputs. Before appear() they only set the first values; afterwards a change runs
    // its hook.
    void setPanelSettled(bool value);
    void setLiveSectionRevealEligible(bool value);
    void setForcesInstantLiveSectionReveal(bool value);
    void setReduceMotion(bool value);
    const Inputs& inputs() const { return m_inputs; }

    // The view was shown / removed.
    void appear();
    void disappear();
    bool isShown() const { return m_shown; }

    int visibleLiveSectionCount() const;
    int liveSectionRevealStep(LiveSectionRevealLogic::SectionKind kind) const;
    bool isLiveSectionRevealed(LiveSectionRevealLogic::SectionKind kind) const;
    void syncLiveSectionReveal(bool eligible);
    void catchUpLiveSectionRevealIfNeeded();
    void ensureLiveContentForRevealedSections();
    void ensureMediaCoordinatorStarted() { syncMediaCoordinatorWhileLiveVisible(); }
    void ensureMediaForCurrentRevealCount() { ensureLiveContentForRevealedSections(); }
    void syncMediaCoordinatorWhileLiveVisible();

    QString liveSectionConfigurationToken() const;
    QString launchContentPrimeToken() const;
    QString liveRefreshToken() const;

    // True while a reveal task is pending (waiting for the calendar or between steps).
    bool hasRevealTask() const { return m_revealRunning; }
    bool isWaitingForCalendar() const { return bool(m_calendarWait); }

private:
    void cancelRevealTask();
    void startRevealTask(int n);
    void runStaggerStep(quint64 generation, int step, int n);
    // Runs `then` once the calendar card can show its real state (at once when the calendar does
    // not matter), unless the reveal task `generation` was cancelled meanwhile.
    void waitForCalendarPresentationReady(quint64 generation, std::function<void()> then);
    void checkCalendarWait();
    void endCalendarWait(bool proceed);
    bool calendarPresentationReady(bool calendarIntegrationEnabled) const;

    void startLaunchPriming();
    void finishLaunchPriming();
    void startSettledRefresh();
    void settledRefreshMediaStep(quint64 generation);

    // The opening's one calendar refresh, asked on first use; the loop restarts once per opening.
    QFuture<void> refreshCalendarOncePerOpening();
    void startCalendarLoopOncePerOpening();
    void endOpeningCalendarRequests();

    void onSettingsChanged();
    void onPermissionStatusChanged();
    void onRevealCountChanged();

    NotchPanelModel& m_model;
    SettingsStore& m_settings;
    LiveActivityStore& m_store;
    LiveCalendarSource& m_calendar;
    LiveMediaSource& m_media;
    const Environment& m_environment;
    Scheduler& m_scheduler;

    Inputs m_inputs;
    bool m_shown = false;

    quint64 m_revealGeneration = 0;
    bool m_revealRunning = false;
    ScheduledTask m_revealStep;
    struct CalendarWait {
        quint64 generation = 0;
        bool calendarIntegrationEnabled = true;
        std::function<void()> then;
    };
    std::unique_ptr<CalendarWait> m_calendarWait;
    ScheduledTask m_calendarWaitCap;

    QString m_configurationToken;
    QString m_primeToken;
    QString m_refreshToken;
    quint64 m_primeGeneration = 0;
    quint64 m_refreshGeneration = 0;
    ScheduledTask m_refreshDelay;

    std::optional<QFuture<void>> m_openingCalendarRefresh;
    bool m_openingCalendarLoopStarted = false;
};
