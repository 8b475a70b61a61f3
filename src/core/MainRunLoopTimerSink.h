#pragma once

#include "platform/Scheduler.h"

#include <QObject>
#include <functional>

// A repeating timer on the GUI thread that calls a handler: the clipboard poll and the
// onboarding permission poll tick through it. At most one schedule runs per sink; start() again
// restarts it with the new interval, and the first tick comes one interval after start().
class MainRunLoopTimerSink : public QObject {
    Q_OBJECT
public:
    explicit MainRunLoopTimerSink(Scheduler& scheduler, QObject* parent = nullptr);

    void setHandler(std::function<void()> handler) { m_handler = std::move(handler); }
    void start(double intervalSeconds);
    void stop();
    bool isRunning() const { return m_timer.isActive(); }
    // The timer's action: runs the handler if one is set.
    void fire();

private:
    Scheduler& m_scheduler;
    ScheduledTask m_timer;
    std::function<void()> m_handler;
};
