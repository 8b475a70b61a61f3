/*
 * Forwards the Live tab's calendar and media source calls to the application's coordinators. The
 * coordinators are held through QPointer, which becomes null when the object is destroyed, so each
 * call checks it first and does not own what it points to.
 */
#include "CoordinatorLiveSources.h"

#include "features/calendar/CalendarCoordinator.h"
#include "features/media/MediaCoordinator.h"

#include <QPromise>

CalendarCoordinatorLiveSource::CalendarCoordinatorLiveSource(CalendarCoordinator* coordinator)
    : m_coordinator(coordinator)
{ }

void CalendarCoordinatorLiveSource::start()
{
    if (m_coordinator)
        m_coordinator->start();
}

void CalendarCoordinatorLiveSource::stop()
{
    if (m_coordinator)
        m_coordinator->stop();
}

QFuture<void> CalendarCoordinatorLiveSource::refresh(bool requestAccessIfNeeded)
{
    if (m_coordinator)
        return m_coordinator->refresh(requestAccessIfNeeded);
    // Without a coordinator the caller still gets a future that is already finished, so waiting on
    // it or attaching a continuation does not hang. The result stays valid after the local promise
    // is gone.
    QPromise<void> done;
    done.start();
    done.finish();
    return done.future();
}

MediaCoordinatorLiveSource::MediaCoordinatorLiveSource(MediaCoordinator* coordinator)
    : m_coordinator(coordinator)
{ }

void MediaCoordinatorLiveSource::startIfNeeded()
{
    if (m_coordinator)
        m_coordinator->startIfNeeded();
}

void MediaCoordinatorLiveSource::stop()
{
    if (m_coordinator)
        m_coordinator->stop();
}
