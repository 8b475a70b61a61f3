#pragma once

#include <QFuture>

// The two data sources the Live tab drives while it shows, as small interfaces so a test can
// record what the tab asks of them.
class LiveCalendarSource {
public:
    virtual ~LiveCalendarSource() = default;
    // Restarts the refresh loop with a refresh at once.
    virtual void start() = 0;
    virtual void stop() = 0;
    // Finishes once the refresh's outcome is in the Live store.
    virtual QFuture<void> refresh(bool requestAccessIfNeeded) = 0;
};

class LiveMediaSource {
public:
    virtual ~LiveMediaSource() = default;
    virtual void startIfNeeded() = 0;
    virtual void stop() = 0;
};
