/*
 * Ticks a handler through one repeating scheduler task, which start() cancels before replacing;
 * ticks without a handler do nothing.
 */
#include "MainRunLoopTimerSink.h"

MainRunLoopTimerSink::MainRunLoopTimerSink(Scheduler& scheduler, QObject* parent)
    : QObject(parent)
    , m_scheduler(scheduler)
{
}

void MainRunLoopTimerSink::start(double intervalSeconds)
{
    stop();
    m_timer = m_scheduler.every(intervalSeconds, this, [this] { fire(); });
}

void MainRunLoopTimerSink::stop() { m_timer.cancel(); }

void MainRunLoopTimerSink::fire()
{
    if (m_handler)
        m_handler();
}
