#pragma once

#include "CalendarPermissionStatus.h"
#include "core/UserCalendar.h"
#include "platform/Scheduler.h"

#include <QFuture>
#include <QObject>
#include <functional>
#include <memory>

class CalendarLivePresentation;
class CalendarService;
struct CalendarLiveEvent;
class Clock;
class FolderWatch;
class SettingsStore;

// Keeps the calendar half of the Live store current: a refresh at once when started, then one 60
// seconds after each refresh finished, one about a second after the calendar folders change, and
// one whenever the Live tab asks. A refresh honours the calendar integration switch, asks for
// access only for the user's Connect, reads today and the six days after it and hands the outcome
// to the store.
//
// Refreshes never overlap: while one reads events, later ones wait as one pending refresh; a pass of
// the loop joins a read already running instead. A
// Connect while the coordinator's own access request runs is ignored; a result that arrives after
// calendar integration was switched off is not written.
class CalendarCoordinator : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isRunning READ isRunning NOTIFY isRunningChanged)

public:
    static constexpr double refreshPeriodSeconds = 60;
    static constexpr double folderChangeDelaySeconds = 1;

    struct QueryRange {
        QDateTime start;
        QDateTime end;
        bool operator==(const QueryRange&) const = default;
    };

    CalendarCoordinator(CalendarService& service, CalendarLivePresentation& store, SettingsStore& settings, Clock& clock,
                        Scheduler& scheduler, FolderWatch* folderWatch = nullptr,
                        std::function<UserCalendar()> calendar = &UserCalendar::current, QObject* parent = nullptr);
    ~CalendarCoordinator() override;

    // Stops any running loop and starts a new one that refreshes at once.
    Q_INVOKABLE void start();
    Q_INVOKABLE void stop();
    bool isRunning() const { return m_running; }
    // The regression fixtures own the Live calendar for the rest of the process: stops, and from
    // now on start and refresh do nothing and a read still running writes nothing.
    void holdForFixtures();
    bool isHeldForFixtures() const { return m_heldForFixtures; }

    // One refresh; the future finishes once its outcome is in the store (at once when there is
    // nothing to wait for). `requestAccessIfNeeded` is true only for the user's Connect.
    QFuture<void> refresh(bool requestAccessIfNeeded);
    // The same for views, which do not wait.
    Q_INVOKABLE void requestRefresh(bool requestAccessIfNeeded) { refresh(requestAccessIfNeeded); }
    bool isAccessRequestPending() const { return m_accessRequestPending; }

    // The start of the day of `now` in `calendar` and 7 calendar days later (the same wall time
    // across a daylight-saving change), or start + 604800 s when the calendar cannot add days.
    static QueryRange calendarQueryRange(const QDateTime& now, const UserCalendar& calendar);

signals:
    void isRunningChanged();

private:
    struct Fetch;
    void runLoopPass(quint64 generation);
    QFuture<void> fetch();
    void startFetch();
    void finishFetch(quint64 sequence, const QList<CalendarLiveEvent>* events);
    void updateFolderWatch();
    void folderChanged();
    bool integrationEnabled() const;

    CalendarService& m_service;
    CalendarLivePresentation& m_store;
    SettingsStore& m_settings;
    Clock& m_clock;
    Scheduler& m_scheduler;
    FolderWatch* m_folderWatch;
    std::function<UserCalendar()> m_calendar;

    bool m_running = false;
    bool m_heldForFixtures = false;
    quint64 m_loopGeneration = 0;
    ScheduledTask m_sleep;
    ScheduledTask m_folderDelay;
    bool m_accessRequestPending = false;

    // The fetch in flight and the one waiting behind it, each with the futures of its callers.
    std::shared_ptr<Fetch> m_inFlight;
    std::shared_ptr<Fetch> m_pending;
    quint64 m_fetchSequence = 0;
    quint64 m_writtenSequence = 0;
};
