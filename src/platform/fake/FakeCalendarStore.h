/*
 * Serves calendar answers from fields that the test sets on one thread and the service reads on
 * another, all under one mutex. Access requests and event reads can be held: the caller then
 * blocks on a shared wait condition until the test lifts the hold. Counters go up before the
 * block, so a test can see that a call has arrived before releasing it.
 */
#pragma once

#include "platform/CalendarStore.h"

#include <QMutex>
#include <QWaitCondition>

// A scripted calendar store. Thread-safe, since the service calls it on its worker.
class FakeCalendarStore final : public CalendarStore {
public:
    CalendarStoreAuthorization authorizationStatus() const override
    {
        QMutexLocker lock(&m_mutex);
        return m_status;
    }
    CalendarStoreAccessReply requestFullAccess() override
    {
        QMutexLocker lock(&m_mutex);
        ++m_requestCount;
        // The wait gives up the mutex while it sleeps, so the test can still call the setters. The
        // loop checks the flag again because releasing held reads wakes this waiter too.
        while (m_requestsHeld)
            m_released.wait(&m_mutex);
        // Checked after the wait, so a reply set during the hold is the one that counts. A refused
        // reply, or a grant with no status to move to, leaves the status as it was.
        if (m_reply.granted && m_statusAfterGrant)
            m_status = *m_statusAfterGrant;
        return m_reply;
    }
    void commitAccessGrant() override
    {
        QMutexLocker lock(&m_mutex);
        ++m_commitCount;
    }
    QList<CalendarStoreCalendar> calendars() override
    {
        QMutexLocker lock(&m_mutex);
        return m_calendars;
    }
    QList<CalendarStoreEvent> events(const QDateTime& start, const QDateTime& end, const QTimeZone&) override
    {
        QMutexLocker lock(&m_mutex);
        ++m_eventsCount;
        // Stored before the wait, so lastWindow() shows the range asked for even while the read is
        // held.
        m_lastWindow = {start, end};
        while (m_readsHeld)
            m_released.wait(&m_mutex);
        return m_events;
    }
    QStringList watchedFolders() const override
    {
        QMutexLocker lock(&m_mutex);
        return m_folders;
    }

    void setStatus(CalendarStoreAuthorization status)
    {
        QMutexLocker lock(&m_mutex);
        m_status = status;
    }
    // The reply of the next requests; a granted one moves the status to `statusAfterGrant`.
    void setReply(CalendarStoreAccessReply reply, std::optional<CalendarStoreAuthorization> statusAfterGrant = std::nullopt)
    {
        QMutexLocker lock(&m_mutex);
        m_reply = std::move(reply);
        m_statusAfterGrant = statusAfterGrant;
    }
    // While held, a request waits on the worker as a slow system answer would.
    void holdRequests(bool held)
    {
        QMutexLocker lock(&m_mutex);
        m_requestsHeld = held;
        // Both kinds of waiter share the condition, so all are woken and each checks its own flag;
        // waking only one could pick a waiter that is still held.
        if (!held)
            m_released.wakeAll();
    }
    // While held, a read of the events waits on the worker as a slow disk would.
    void holdReads(bool held)
    {
        QMutexLocker lock(&m_mutex);
        m_readsHeld = held;
        if (!held)
            m_released.wakeAll();
    }
    void setEvents(QList<CalendarStoreEvent> events)
    {
        QMutexLocker lock(&m_mutex);
        m_events = std::move(events);
    }
    void setCalendars(QList<CalendarStoreCalendar> calendars)
    {
        QMutexLocker lock(&m_mutex);
        m_calendars = std::move(calendars);
    }
    void setFolders(QStringList folders)
    {
        QMutexLocker lock(&m_mutex);
        m_folders = std::move(folders);
    }
    int requestCount() const
    {
        QMutexLocker lock(&m_mutex);
        return m_requestCount;
    }
    int commitCount() const
    {
        QMutexLocker lock(&m_mutex);
        return m_commitCount;
    }
    int eventsCount() const
    {
        QMutexLocker lock(&m_mutex);
        return m_eventsCount;
    }
    std::pair<QDateTime, QDateTime> lastWindow() const
    {
        QMutexLocker lock(&m_mutex);
        return m_lastWindow;
    }

private:
    // Mutable so that const getters can lock it.
    mutable QMutex m_mutex;
    QWaitCondition m_released;
    bool m_requestsHeld = false;
    bool m_readsHeld = false;
    CalendarStoreAuthorization m_status = CalendarStoreAuthorization::notDetermined;
    CalendarStoreAccessReply m_reply{true, std::nullopt};
    // Used until setReply() replaces it: by default a request is granted and the status goes from
    // notDetermined to fullAccess.
    std::optional<CalendarStoreAuthorization> m_statusAfterGrant = CalendarStoreAuthorization::fullAccess;
    QList<CalendarStoreCalendar> m_calendars;
    QList<CalendarStoreEvent> m_events;
    QStringList m_folders;
    int m_requestCount = 0;
    int m_commitCount = 0;
    int m_eventsCount = 0;
    std::pair<QDateTime, QDateTime> m_lastWindow;
};
