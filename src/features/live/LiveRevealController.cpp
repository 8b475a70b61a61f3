/*
 * Drives the reveal of the Live tab's sections and starts the data they need. Inputs, settings and
 * store signals lead to syncLiveSectionReveal, which clears, completes, catches up or staggers the
 * reveal count held by the panel model; each new count then starts the sources of the sections it
 * uncovers. Launch priming and the settled refresh run beside it and share its calendar refresh
 * within one opening. Callbacks of the reveal and of the settled refresh carry a generation number
 * and do nothing once that number has moved on. Hooks act only between appear() and disappear().
 */
#include "LiveRevealController.h"

#include "LiveContentSources.h"
#include "core/FutureWatch.h"
#include "core/SettingsStore.h"
#include "features/calendar/LiveCalendarRevealPolicy.h"
#include "features/media/LiveActivityStore.h"
#include "features/notch/NotchPanelModel.h"
#include "platform/Environment.h"

using Kind = LiveSectionRevealLogic::SectionKind;

namespace {
// Each flag keeps its place, so two tokens are equal exactly when all their flags are: true,
// false, true gives "true-false-true".
QString joinFlags(std::initializer_list<bool> flags)
{
    QStringList parts;
    for (const bool flag : flags)
        parts << (flag ? QStringLiteral("true") : QStringLiteral("false"));
    return parts.join(QLatin1Char('-'));
}
} // namespace

LiveRevealController::LiveRevealController(NotchPanelModel& model, SettingsStore& settings, LiveActivityStore& store,
                                           LiveCalendarSource& calendar, LiveMediaSource& media, const Environment& environment,
                                           Scheduler& scheduler, QObject* parent)
    : QObject(parent)
    , m_model(model)
    , m_settings(settings)
    , m_store(store)
    , m_calendar(calendar)
    , m_media(media)
    , m_environment(environment)
    , m_scheduler(scheduler)
{
    // Before the token hooks: a calendar switched on again within an opening is read again.
    connect(&m_settings, &SettingsStore::calendarIntegrationEnabledChanged, this, &LiveRevealController::endOpeningCalendarRequests);
    // Qt calls slots in the order they were connected, so by the time this hook compares tokens
    // the old opening's calendar requests are already forgotten.
    for (auto signal : {&SettingsStore::calendarIntegrationEnabledChanged, &SettingsStore::nowPlayingIntegrationEnabledChanged,
                        &SettingsStore::showUpcomingTasksInLiveChanged, &SettingsStore::quickTasksEnabledChanged})
        connect(&m_settings, signal, this, &LiveRevealController::onSettingsChanged);
    // Connected for the controller's whole life and so ahead of checkCalendarWait, which joins the
    // same signal only during a wait. On a status change this hook therefore runs first.
    connect(&m_store, &LiveActivityStore::calendarPermissionStatusChanged, this, &LiveRevealController::onPermissionStatusChanged);
    connect(&m_model, &NotchPanelModel::liveSectionRevealCountChanged, this, &LiveRevealController::onRevealCountChanged);
    // First values only; appear() reads the tokens again, because changes made while the view is
    // hidden are not followed.
    m_configurationToken = liveSectionConfigurationToken();
    m_primeToken = launchContentPrimeToken();
    m_refreshToken = liveRefreshToken();
}

LiveRevealController::~LiveRevealController() = default;

// ---- Inputs and hooks ----

void LiveRevealController::setPanelSettled(bool value)
{
    if (m_inputs.isPanelSettled == value)
        return;
    m_inputs.isPanelSettled = value;
    onSettingsChanged(); // the refresh token holds it
}

void LiveRevealController::setLiveSectionRevealEligible(bool value)
{
    if (m_inputs.isLiveSectionRevealEligible == value)
        return;
    m_inputs.isLiveSectionRevealEligible = value;
    // Ends the opening even while the view is hidden, so the next eligible period asks the
    // calendar afresh.
    if (!value)
        endOpeningCalendarRequests();
    if (m_shown) {
        syncLiveSectionReveal(value);
        if (value) {
            ensureLiveContentForRevealedSections();
            syncMediaCoordinatorWhileLiveVisible();
        }
    }
    onSettingsChanged(); // the priming token holds it
}

void LiveRevealController::setForcesInstantLiveSectionReveal(bool value)
{
    if (m_inputs.forcesInstantLiveSectionReveal == value)
        return;
    m_inputs.forcesInstantLiveSectionReveal = value;
    if (m_shown && m_inputs.isLiveSectionRevealEligible)
        syncLiveSectionReveal(true);
}

void LiveRevealController::setReduceMotion(bool value)
{
    // Runs no hook. A reveal already under way keeps the course it chose at its start;
    // isLiveSectionRevealed uses the new value from its next call.
    m_inputs.reduceMotion = value;
}

void LiveRevealController::appear()
{
    if (m_shown)
        return;
    // Set before the sync below, because the count change it causes reaches onRevealCountChanged,
    // which ignores a hidden view.
    m_shown = true;
    endOpeningCalendarRequests();
    // Taken as the new baseline, so that onSettingsChanged reacts only to later changes; the work
    // for the current values is started directly below.
    m_configurationToken = liveSectionConfigurationToken();
    m_primeToken = launchContentPrimeToken();
    m_refreshToken = liveRefreshToken();
    syncLiveSectionReveal(m_inputs.isLiveSectionRevealEligible);
    ensureLiveContentForRevealedSections();
    syncMediaCoordinatorWhileLiveVisible();
    // Priming goes before the settled refresh. With the calendar off it finishes at once and marks
    // the content primed, and startSettledRefresh checks that mark to decide whether it can skip
    // its delay.
    startLaunchPriming();
    startSettledRefresh();
}

void LiveRevealController::disappear()
{
    if (!m_shown)
        return;
    m_shown = false;
    // Stops the steps but leaves the reveal count in the model, where the next appear() finds it.
    cancelRevealTask();
    ++m_primeGeneration;
    // A calendar refresh still running cannot be called back, so the new number makes its media
    // step do nothing when it ends.
    ++m_refreshGeneration;
    m_refreshDelay.cancel();
    m_calendar.stop();
    endOpeningCalendarRequests();
}

void LiveRevealController::onSettingsChanged()
{
    if (!m_shown)
        return;
    const QString configuration = liveSectionConfigurationToken();
    if (configuration != m_configurationToken) {
        // Stored before the hook runs, so a nested call from a signal sees no difference and does
        // not start the same work twice.
        m_configurationToken = configuration;
        if (m_inputs.isLiveSectionRevealEligible)
            catchUpLiveSectionRevealIfNeeded();
    }
    const QString prime = launchContentPrimeToken();
    if (prime != m_primeToken) {
        m_primeToken = prime;
        startLaunchPriming();
    }
    const QString refresh = liveRefreshToken();
    if (refresh != m_refreshToken) {
        m_refreshToken = refresh;
        startSettledRefresh();
    }
}

void LiveRevealController::onPermissionStatusChanged()
{
    // Matters only while nothing is revealed yet. The restart drops a pending calendar wait and
    // judges readiness again with the new status; if the calendar is still not ready, the wait
    // begins anew with its full time limit.
    if (m_shown && m_inputs.isLiveSectionRevealEligible && m_model.liveSectionRevealCount() == 0 && visibleLiveSectionCount() >= 1)
        syncLiveSectionReveal(true);
}

void LiveRevealController::onRevealCountChanged()
{
    // Covers count changes made elsewhere in the model too. Repeated calls cost no extra calendar
    // request, as those are limited to one per opening.
    if (m_shown)
        ensureMediaForCurrentRevealCount();
}

// ---- Tokens ----

QString LiveRevealController::liveSectionConfigurationToken() const
{
    const LiveVisibleSections sections = m_settings.liveVisibleSections();
    return joinFlags({sections.showsCalendar, sections.showsMedia, sections.showsTasks});
}

QString LiveRevealController::launchContentPrimeToken() const
{
    return joinFlags({m_inputs.isLiveSectionRevealEligible, m_settings.calendarIntegrationEnabled(), m_settings.nowPlayingIntegrationEnabled()});
}

QString LiveRevealController::liveRefreshToken() const
{
    // Holds more than the priming token: a change of panel settling or of the task settings
    // restarts the settled refresh but not the priming.
    return joinFlags({m_inputs.isPanelSettled, m_settings.calendarIntegrationEnabled(), m_settings.nowPlayingIntegrationEnabled(),
                      m_settings.showUpcomingTasksInLive(), m_settings.quickTasksEnabled()});
}

// ---- The reveal ----

int LiveRevealController::visibleLiveSectionCount() const
{
    return m_settings.liveVisibleSections().visibleCount();
}

int LiveRevealController::liveSectionRevealStep(Kind kind) const
{
    return LiveSectionRevealLogic::revealStep(kind, m_settings.liveVisibleSections());
}

bool LiveRevealController::isLiveSectionRevealed(Kind kind) const
{
    return LiveSectionRevealLogic::isSectionRevealed(liveSectionRevealStep(kind), m_model.liveSectionRevealCount(), m_inputs.reduceMotion);
}

void LiveRevealController::syncLiveSectionReveal(bool eligible)
{
    if (!eligible) {
        // Cancelled before the reset, or a pending step could raise the count again afterwards.
        cancelRevealTask();
        // The same fields in the same order; each writes (and notifies) only on change.
        m_model.resetLiveLaunchSession();
        return;
    }
    const int n = visibleLiveSectionCount();
    if (n == 0) {
        m_model.setLiveSectionRevealCount(0);
        return;
    }
    // Tested before catch-up and stagger, so a forced reveal wins over both and also replaces a
    // stagger already under way.
    if (const auto instant = LiveSectionRevealLogic::instantFullRevealCount(n, m_inputs.forcesInstantLiveSectionReveal)) {
        cancelRevealTask();
        m_model.setUsedInstantFirstLiveReveal(true);
        m_model.setLiveSectionRevealCount(*instant);
        ensureLiveContentForRevealedSections();
        return;
    }
    const int count = m_model.liveSectionRevealCount();
    if (LiveSectionRevealLogic::shouldCatchUpReveal(count, n)) {
        catchUpLiveSectionRevealIfNeeded();
        return;
    }
    // A count above n is left alone: when one of three shown sections is switched off, 3 stays
    // although n is now 2.
    if (count >= n)
        return;
    cancelRevealTask();
    startRevealTask(n);
}

void LiveRevealController::catchUpLiveSectionRevealIfNeeded()
{
    const int n = visibleLiveSectionCount();
    if (n < 1) {
        m_model.setLiveSectionRevealCount(0);
        return;
    }
    const int count = m_model.liveSectionRevealCount();
    if (count >= n)
        return;
    // A pending step holds an older target and a lower count, so it must not fire after the jump.
    cancelRevealTask();
    m_model.setLiveSectionRevealCount(LiveSectionRevealLogic::caughtUpRevealCount(count, n));
    // Called directly as well as through the count signal, because a write that does not change
    // the count sends no signal.
    ensureLiveContentForRevealedSections();
}

void LiveRevealController::cancelRevealTask()
{
    // Makes callbacks that captured the old number return at once, even one that is already past
    // its timer.
    ++m_revealGeneration;
    m_revealRunning = false;
    m_revealStep.cancel();
    // Drops the wait without running its continuation.
    endCalendarWait(false);
}

void LiveRevealController::startRevealTask(int n)
{
    // The number is captured by each callback of this run; n is fixed here too, so a change in the
    // visible sections has to cancel the run and set the count anew.
    const quint64 generation = ++m_revealGeneration;
    m_revealRunning = true;
    // Reduce Motion has no stagger: after the calendar wait the count goes to n in one write.
    if (m_inputs.reduceMotion) {
        waitForCalendarPresentationReady(generation, [this, generation, n] {
            if (generation != m_revealGeneration)
                return;
            m_revealRunning = false;
            m_model.setLiveSectionRevealCount(n);
            ensureLiveContentForRevealedSections();
        });
        return;
    }
    if (n < 1) {
        m_revealRunning = false;
        return;
    }
    const auto firstStep = [this, generation, n] {
        if (generation != m_revealGeneration)
            return;
        m_model.setLiveSectionRevealCount(1);
        ensureLiveContentForRevealedSections();
        // Checked a second time because the count write and the content start can run other slots
        // at once, and one of them may have cancelled or replaced this run.
        if (generation == m_revealGeneration)
            runStaggerStep(generation, 2, n);
    };
    // Only a settled panel waits for the calendar. Otherwise the first section appears at once and
    // the model is told that the first reveal was instant; the other sections still follow one by
    // one.
    if (m_inputs.isPanelSettled) {
        waitForCalendarPresentationReady(generation, firstStep);
    } else {
        m_model.setUsedInstantFirstLiveReveal(true);
        firstStep();
    }
}

void LiveRevealController::runStaggerStep(quint64 generation, int step, int n)
{
    // The run ends one call after its last section. With n 3 the counts 2 and 3 come about 40 and
    // 80 ms after the first, and the call with step 4 clears the flag; with n 1 that happens right
    // after the first step.
    if (step > n) {
        m_revealRunning = false;
        return;
    }
    m_revealStep = m_scheduler.after(staggerStepSeconds, this, [this, generation, step, n] {
        if (generation != m_revealGeneration)
            return;
        m_model.setLiveSectionRevealCount(step);
        ensureLiveContentForRevealedSections();
        if (generation == m_revealGeneration)
            runStaggerStep(generation, step + 1, n);
    });
}

bool LiveRevealController::calendarPresentationReady(bool calendarIntegrationEnabled) const
{
    return LiveCalendarRevealPolicy::isPresentationReady(calendarIntegrationEnabled, m_store.calendarPermissionStatus(),
                                                         m_store.isCalendarRequestInFlight());
}

void LiveRevealController::waitForCalendarPresentationReady(quint64 generation, std::function<void()> then)
{
    const bool calendarIntegrationEnabled = m_settings.calendarIntegrationEnabled();
    // The continuation runs inside this call when there is no calendar card to wait for or it is
    // ready, so callers must have their state set before they call.
    if (!m_settings.liveVisibleSections().showsCalendar || !calendarIntegrationEnabled || calendarPresentationReady(true)) {
        then();
        return;
    }
    endCalendarWait(false);
    // Keeps the integration setting as it was at the start of the wait; checkCalendarWait judges
    // readiness by this copy.
    m_calendarWait = std::make_unique<CalendarWait>(CalendarWait{generation, calendarIntegrationEnabled, std::move(then)});
    // The store's request flag is the other input of readiness; its status change also runs the
    // permission hook, which restarts the reveal.
    m_calendarWaitCap = m_scheduler.after(calendarWaitCapSeconds, this, [this] { endCalendarWait(true); });
    // Connected only for the length of a wait; endCalendarWait removes both connections. The
    // unique flag prevents a second call per signal.
    connect(&m_store, &LiveActivityStore::isCalendarRequestInFlightChanged, this, &LiveRevealController::checkCalendarWait,
            Qt::UniqueConnection);
    connect(&m_store, &LiveActivityStore::calendarPermissionStatusChanged, this, &LiveRevealController::checkCalendarWait,
            Qt::UniqueConnection);
}

void LiveRevealController::checkCalendarWait()
{
    if (!m_calendarWait)
        return;
    // A wait of an older reveal is dropped without showing anything.
    if (m_calendarWait->generation != m_revealGeneration) {
        endCalendarWait(false);
        return;
    }
    if (calendarPresentationReady(m_calendarWait->calendarIntegrationEnabled))
        endCalendarWait(true);
}

void LiveRevealController::endCalendarWait(bool proceed)
{
    m_calendarWaitCap.cancel();
    disconnect(&m_store, &LiveActivityStore::isCalendarRequestInFlightChanged, this, &LiveRevealController::checkCalendarWait);
    disconnect(&m_store, &LiveActivityStore::calendarPermissionStatusChanged, this, &LiveRevealController::checkCalendarWait);
    // Moved out first, so the member is empty while the continuation runs; the continuation may
    // then begin a new wait without destroying the function being executed.
    auto wait = std::move(m_calendarWait);
    if (proceed && wait && wait->generation == m_revealGeneration)
        wait->then();
}

// ---- Data sources ----

void LiveRevealController::ensureLiveContentForRevealedSections()
{
    if (isLiveSectionRevealed(Kind::Calendar) && m_settings.calendarIntegrationEnabled()) {
        // Not awaited. The refresh goes first so that the restarted loop's first pass joins it.
        refreshCalendarOncePerOpening();
        startCalendarLoopOncePerOpening();
    }
    // Unlike the calendar, media has no once-per-opening guard: each call checks the setting and
    // the panel state again and leaves repeated starts to startIfNeeded.
    if (isLiveSectionRevealed(Kind::Media))
        ensureMediaCoordinatorStarted();
}

void LiveRevealController::syncMediaCoordinatorWhileLiveVisible()
{
    if (!m_settings.nowPlayingIntegrationEnabled())
        return;
    // The Live view is also made inside the closed island at launch. Only an open island polls
    // the players: the controller starts the coordinator when it presents the island and stops
    // it at the end of a dismissal, so a closed one never keeps it running.
    const PanelState state = m_model.state();
    if (state != PanelState::Expanding && state != PanelState::Expanded)
        return;
    if (m_environment.equals(QString::fromLatin1(stagedMediaVariable), QStringLiteral("1"))) {
        m_media.stop();
        return;
    }
    m_media.startIfNeeded();
}

QFuture<void> LiveRevealController::refreshCalendarOncePerOpening()
{
    // The future is kept after it has finished, so later callers in the same opening get the
    // finished result and no second read. Passing false means this refresh does not request
    // calendar access.
    if (!m_openingCalendarRefresh)
        m_openingCalendarRefresh = m_calendar.refresh(false);
    return *m_openingCalendarRefresh;
}

void LiveRevealController::startCalendarLoopOncePerOpening()
{
    if (m_openingCalendarLoopStarted)
        return;
    // Set before start(), so a nested call through a store signal finds the loop already started.
    m_openingCalendarLoopStarted = true;
    m_calendar.start();
}

void LiveRevealController::endOpeningCalendarRequests()
{
    // Only forgets the requests: a refresh under way is not cancelled and the loop is not stopped
    // here.
    m_openingCalendarRefresh.reset();
    m_openingCalendarLoopStarted = false;
}

// ---- Launch priming and the settled refresh ----

void LiveRevealController::startLaunchPriming()
{
    ++m_primeGeneration;
    // Primes once for as long as the model keeps its mark, whatever the number of token changes in
    // between.
    if (!m_inputs.isLiveSectionRevealEligible || m_model.didPrimeLiveLaunchContent())
        return;
    if (m_settings.calendarIntegrationEnabled()) {
        // The rest runs even when the priming is cancelled during the refresh.
        FutureWatch::whenFinished(
            this, refreshCalendarOncePerOpening(), [this] { finishLaunchPriming(); }, [this] { finishLaunchPriming(); });
        return;
    }
    finishLaunchPriming();
}

void LiveRevealController::finishLaunchPriming()
{
    if (m_settings.nowPlayingIntegrationEnabled())
        ensureMediaCoordinatorStarted();
    // Also set when the calendar refresh was cancelled, so one failed attempt does not make every
    // later token change prime again.
    m_model.setDidPrimeLiveLaunchContent(true);
}

void LiveRevealController::startSettledRefresh()
{
    // Taken before the settled check, so a panel that stops being settled also cancels the refresh
    // it had started.
    const quint64 generation = ++m_refreshGeneration;
    m_refreshDelay.cancel();
    if (!m_inputs.isPanelSettled)
        return;
    // Primed content needs neither the delay nor another calendar step; only media is brought in
    // line with its setting.
    if (m_model.didPrimeLiveLaunchContent()) {
        settledRefreshMediaStep(generation);
        return;
    }
    m_refreshDelay = m_scheduler.after(settledRefreshDelaySeconds, this, [this, generation] {
        if (generation != m_refreshGeneration)
            return;
        // Read when the delay ends, not when it was planned.
        if (m_settings.calendarIntegrationEnabled()) {
            const auto next = [this, generation] { settledRefreshMediaStep(generation); };
            // Joins the opening's shared refresh, so this asks the calendar again only if nobody
            // has in this opening. Both endings lead on to the media step.
            FutureWatch::whenFinished(this, refreshCalendarOncePerOpening(), next, next);
            return;
        }
        m_store.clearCalendarPresentation();
        settledRefreshMediaStep(generation);
    });
}

void LiveRevealController::settledRefreshMediaStep(quint64 generation)
{
    // Needed again here, since the calendar refresh may end after the view has gone or a newer
    // settled refresh has begun.
    if (generation != m_refreshGeneration)
        return;
    if (m_settings.nowPlayingIntegrationEnabled()) {
        ensureMediaCoordinatorStarted();
    } else {
        // Stopped before the clearing, so that a running source is not left to fill the store
        // again.
        m_media.stop();
        m_store.clearMediaPresentation();
    }
}
