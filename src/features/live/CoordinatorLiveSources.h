#pragma once

#include "LiveContentSources.h"

#include <QPointer>

class CalendarCoordinator;
class MediaCoordinator;

// The application's coordinators behind the Live tab's source interfaces. A coordinator that is
// gone (or never given) makes every call a no-op.
class CalendarCoordinatorLiveSource final : public LiveCalendarSource {
public:
    explicit CalendarCoordinatorLiveSource(CalendarCoordinator* coordinator);
    void start() override;
    void stop() override;
    QFuture<void> refresh(bool requestAccessIfNeeded) override;

private:
    QPointer<CalendarCoordinator> m_coordinator;
};

class MediaCoordinatorLiveSource final : public LiveMediaSource {
public:
    explicit MediaCoordinatorLiveSource(MediaCoordinator* coordinator);
    void startIfNeeded() override;
    void stop() override;

private:
    QPointer<MediaCoordinator> m_coordinator;
};
