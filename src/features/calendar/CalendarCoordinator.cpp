/*
 * Keeps the shown calendar events current. The timed loop, folder changes and direct callers all
 * go through refresh, which settles the held, switched-off and permission cases before a read is
 * allowed. At most one read runs with one more queued behind it; finishFetch passes the outcome to
 * the store, starts the queued read and then releases those waiting on the finished one. Stopping
 * ends the loop and the folder delay, but a read already running still completes and may update
 * the store.
 */
#include "CalendarCoordinator.h"

#include "CalendarLiveEvent.h"
#include "CalendarLivePresentation.h"
#include "CalendarService.h"
#include "core/FutureWatch.h"
#include "core/SettingsStore.h"
#include "platform/Clock.h"
#include "platform/FolderWatch.h"
#include "utilities/Logger.h"

#include <QPromise>

KALVOR_DECLARE_LOGGER(log, "CalendarCoordinator")

namespace {
// Gives the paths with nothing to wait for an already finished future, so callers can wait on
// refresh in the same way whatever it decided.
QFuture<void> finishedFuture()
{
    QPromise<void> promise;
    promise.start();
    promise.finish();
    return promise.future();
}
}

// One read together with the promise its waiters share. The promise starts at construction, so a
// queued fetch can hand out futures before its read begins; the sequence stays 0 until then.
struct CalendarCoordinator::Fetch {
    quint64 sequence = 0;
    QPromise<void> done;
    Fetch() { done.start(); }
};

CalendarCoordinator::CalendarCoordinator(CalendarService& service, CalendarLivePresentation& store, SettingsStore& settings,
                                         Clock& clock, Scheduler& scheduler, FolderWatch* folderWatch,
                                         std::function<UserCalendar()> calendar, QObject* parent)
    : QObject(parent)
    , m_service(service)
    , m_store(store)
    , m_settings(settings)
    , m_clock(clock)
    , m_scheduler(scheduler)
    , m_folderWatch(folderWatch)
    , m_calendar(std::move(calendar))
{
    if (m_folderWatch)
        m_folderWatch->onChange = [this] { folderChanged(); };
    connect(&m_settings, &SettingsStore::calendarIntegrationEnabledChanged, this, [this] { updateFolderWatch(); });
}

CalendarCoordinator::~CalendarCoordinator()
{
    // The callback holds a bare this, so it is removed before the folders are cleared and cannot
    // reach an object being destroyed.
    if (m_folderWatch) {
        m_folderWatch->onChange = nullptr;
        m_folderWatch->setFolders({});
    }
    // Finishes the futures of callers still waiting; a QPromise destroyed unfinished would cancel
    // them instead.
    if (m_inFlight)
        m_inFlight->done.finish();
    if (m_pending)
        m_pending->done.finish();
}

bool CalendarCoordinator::integrationEnabled() const
{
    return m_settings.calendarIntegrationEnabled();
}

CalendarCoordinator::QueryRange CalendarCoordinator::calendarQueryRange(const QDateTime& now, const UserCalendar& calendar)
{
    const QDateTime start = calendar.startOfDay(calendar.day(now));
    // Seven calendar days keep the end at a day's start across a daylight-saving change, when the
    // range lasts 167 or 169 hours. The fallback is a fixed 7 × 86400 = 604800 seconds.
    if (const auto end = calendar.addingDays(start, 7))
        return {start, *end};
    return {start, start.addSecs(604800)};
}

void CalendarCoordinator::start()
{
    // Makes start a restart: the previous loop is retired first, so two loops cannot run side by
    // side.
    stop();
    if (m_heldForFixtures)
        return;
    m_running = true;
    emit isRunningChanged();
    updateFolderWatch();
    runLoopPass(m_loopGeneration);
}

void CalendarCoordinator::stop()
{
    // A new generation disowns a loop callback still waiting on a read, which cannot be cancelled
    // the way the two timers below are.
    ++m_loopGeneration;
    m_sleep.cancel();
    m_folderDelay.cancel();
    if (m_running) {
        m_running = false;
        emit isRunningChanged();
    }
    updateFolderWatch();
}

void CalendarCoordinator::holdForFixtures()
{
    if (m_heldForFixtures)
        return;
    // start, refresh and finishFetch all test this flag, so even a read already under way leaves
    // the shown events alone.
    m_heldForFixtures = true;
    stop();
    log().info(QStringLiteral("The calendar is held by the regression fixtures; it is not read again in this run"));
}

void CalendarCoordinator::runLoopPass(quint64 generation)
{
    if (generation != m_loopGeneration)
        return;
    // The loop only keeps the events no older than its period, so a read already running (or
    // queued behind it) serves its pass instead of queuing another.
    const QFuture<void> pass = m_inFlight && integrationEnabled() ? (m_pending ? m_pending : m_inFlight)->done.future() : refresh(false);
    QPointer<CalendarCoordinator> self(this);
    // The sleep begins only after the pass is done, so a slow read lengthens the cycle instead of
    // letting passes pile up. The generation is tested here and again after the sleep, since stop
    // may come during either wait.
    FutureWatch::whenFinished(this, pass, [self, generation] {
        if (!self || generation != self->m_loopGeneration)
            return;
        self->m_sleep = self->m_scheduler.after(refreshPeriodSeconds, self, [self, generation] {
            if (self)
                self->runLoopPass(generation);
        });
    });
}

QFuture<void> CalendarCoordinator::refresh(bool requestAccessIfNeeded)
{
    if (m_heldForFixtures)
        return finishedFuture();
    if (!integrationEnabled()) {
        m_store.clearCalendarPresentation();
        return finishedFuture();
    }
    // Checked before the status: the store may already report the grant from its worker thread
    // while the request's answer has not reached us yet.
    if (requestAccessIfNeeded && m_accessRequestPending) {
        log().info(QStringLiteral("Connect ignored: a calendar access request is already running"));
        return finishedFuture();
    }
    const CalendarPermissionStatus status = m_service.authorizationStatus();
    // Only a caller that passes true can raise an access request. The loop and the folder watch
    // pass false, so while access is undecided they merely publish that status.
    if (status == CalendarPermissionStatus::notDetermined && requestAccessIfNeeded) {
        m_accessRequestPending = true;
        m_store.updateCalendarRequestInFlight(true);
        // No system prompt follows on this desktop, so there is no window to bring forward.
        auto promise = std::make_shared<QPromise<void>>();
        promise->start();
        QFuture<void> answer = promise->future();
        QPointer<CalendarCoordinator> self(this);
        FutureWatch::whenFinished(
            this, m_service.requestAccess(),
            [self, promise](const CalendarAccessResult& result) {
                self->m_accessRequestPending = false;
                // The switch is read again because it may have been turned off while the request
                // was running; that outranks both an error and a grant.
                if (!self->integrationEnabled()) {
                    self->m_store.clearCalendarPresentation();
                } else if (result.errorMessage) {
                    self->m_store.updateCalendarError(*result.errorMessage);
                } else if (result.status == CalendarPermissionStatus::authorized) {
                    // With access decided, the folders can be watched. The promise stays open
                    // until the fetch ends, which is why this branch returns before the finish
                    // below.
                    self->updateFolderWatch();
                    FutureWatch::whenFinished(
                        self, self->fetch(), [promise] { promise->finish(); }, [promise] { promise->finish(); });
                    return;
                } else {
                    self->m_store.updateCalendarPermission(result.status);
                }
                promise->finish();
            },
            [self, promise] {
                if (self)
                    self->m_accessRequestPending = false;
                promise->finish();
            });
        return answer;
    }
    if (status == CalendarPermissionStatus::authorized)
        return fetch();
    m_store.updateCalendarPermission(status);
    return finishedFuture();
}

QFuture<void> CalendarCoordinator::fetch()
{
    if (m_inFlight) {
        // One refresh at a time: later ones share one pending fetch that starts when this ends.
        if (!m_pending)
            m_pending = std::make_shared<Fetch>();
        // Three calls during a running read all get this same future and cost one further read.
        // They do not join the running one, which may have passed over a file before it changed.
        return m_pending->done.future();
    }
    m_inFlight = std::make_shared<Fetch>();
    // Taken before the read starts, because finishFetch moves m_inFlight away.
    QFuture<void> answer = m_inFlight->done.future();
    startFetch();
    return answer;
}

void CalendarCoordinator::startFetch()
{
    // The number, time and range are set when the read starts, not when it was queued, so a fetch
    // queued before midnight and started after it covers the new day.
    m_inFlight->sequence = ++m_fetchSequence;
    const UserCalendar calendar = m_calendar();
    const QueryRange range = calendarQueryRange(m_clock.now(), calendar);
    const quint64 sequence = m_inFlight->sequence;
    FutureWatch::whenFinished(
        this, m_service.events(range.start, range.end, calendar.timeZone),
        [this, sequence](const QList<CalendarLiveEvent>& events) { finishFetch(sequence, &events); },
        [this, sequence] { finishFetch(sequence, nullptr); });
}

void CalendarCoordinator::finishFetch(quint64 sequence, const QList<CalendarLiveEvent>* events)
{
    if (!integrationEnabled() || m_heldForFixtures) {
        // Switched off or held while the files were read: what is shown stays.
    } else if (sequence < m_writtenSequence) {
        log().debug(QStringLiteral("Dropped a calendar result older than the one shown"));
    } else if (!events) {
        // A failure claims its sequence too, so an older result cannot replace the error
        // afterwards.
        m_writtenSequence = sequence;
        m_store.updateCalendarError(QStringLiteral("Calendar events could not be read"));
    } else {
        m_writtenSequence = sequence;
        // Access may have been withdrawn during the read; in that case the denial is published and
        // the events are dropped.
        const CalendarPermissionStatus status = m_service.authorizationStatus();
        if (status == CalendarPermissionStatus::denied)
            m_store.updateCalendarPermission(status);
        else
            m_store.updateCalendar(CalendarPermissionStatus::authorized, *events, m_clock.now());
    }
    updateFolderWatch();

    // The order matters: the queued fetch takes over and starts before the finished promise
    // resolves, so a waiter that calls refresh in response finds the state already settled. The
    // local pointer keeps that promise alive until then.
    std::shared_ptr<Fetch> finished = std::move(m_inFlight);
    m_inFlight = std::move(m_pending);
    if (m_inFlight)
        startFetch();
    finished->done.finish();
}

void CalendarCoordinator::updateFolderWatch()
{
    if (!m_folderWatch)
        return;
    // A denied status still counts as watchable, so a later change in the folders leads to a
    // refresh that reads the status again. If any of the three conditions fails, the empty list
    // ends the watch.
    const bool watching = m_running && integrationEnabled() && m_service.authorizationStatus() != CalendarPermissionStatus::notDetermined;
    m_folderWatch->setFolders(watching ? m_service.watchedFolders() : QStringList());
}

void CalendarCoordinator::folderChanged()
{
    if (!m_running)
        return;
    // The handle is kept so that stop can cancel a refresh still waiting out its delay.
    m_folderDelay = m_scheduler.after(folderChangeDelaySeconds, this, [this] { refresh(false); });
}
