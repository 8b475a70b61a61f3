/*
 * Runs callbacks from the event loop of the scheduler's thread. after() and every() share start(),
 * which makes a QTimer and files it in m_timers under a fresh id; a task is active exactly while
 * its id is in that map. cancel() takes it out, and so do a one-shot's firing and a timeout that
 * finds the context destroyed. post() bypasses the map, so a posted call has no id to cancel.
 */
#include "QtScheduler.h"

#include <QPointer>
#include <QTimer>
#include <cmath>

namespace {
int toMilliseconds(double seconds)
{
    // NaN, either infinity, zero and negatives all become 0, meaning the next pass of the event
    // loop. Otherwise seconds are rounded: 0.0166 gives 17 ms, 0.0004 gives 0.
    if (!std::isfinite(seconds) || seconds <= 0)
        return 0;
    // Clamp to a day: nothing in the application waits longer in one step.
    return int(std::llround(std::min(seconds, 86400.0) * 1000.0));
}

Qt::TimerType timerTypeFor(int ms)
{
    // Applies to one-shots too: 99 ms is precise, 100 ms coarse.
    return ms < 100 ? Qt::PreciseTimer : Qt::CoarseTimer;
}
}

QtScheduler::QtScheduler(QObject* parent)
    : QObject(parent)
{ }

QtScheduler::~QtScheduler()
{
    qDeleteAll(m_timers);
}

QtScheduler& QtScheduler::shared()
{
    static QtScheduler scheduler;
    return scheduler;
}

quint64 QtScheduler::start(double seconds, bool repeating, QObject* context, std::function<void()> callback)
{
    const quint64 id = m_nextId++;
    auto* timer = new QTimer;
    timer->setSingleShot(!repeating);
    const int ms = toMilliseconds(seconds);
    // A repeating timer at 0 ms would fire on every pass of the event loop and keep the thread
    // busy.
    timer->setInterval(repeating ? std::max(ms, 1) : ms);
    timer->setTimerType(timerTypeFor(ms));
    QPointer<QObject> guard(context);
    // A null guard alone can't tell a context destroyed since from none given.
    const bool hasContext = context != nullptr;
    connect(timer, &QTimer::timeout, this, [this, id, repeating, guard, hasContext, callback = std::move(callback)]() {
        // Dropped before the callback runs, so inside it isActive(id) is already false and
        // restart(id) fails; a callback that wants another run has to schedule a new task.
        if (!repeating)
            cancel(id);
        if (hasContext && guard.isNull()) {
            cancel(id);
            return;
        }
        callback();
    });
    m_timers.insert(id, timer);
    timer->start();
    return id;
}

ScheduledTask QtScheduler::after(double delaySeconds, QObject* context, std::function<void()> callback)
{
    return makeTask(this, start(delaySeconds, false, context, std::move(callback)));
}

ScheduledTask QtScheduler::every(double intervalSeconds, QObject* context, std::function<void()> callback)
{
    return makeTask(this, start(intervalSeconds, true, context, std::move(callback)));
}

void QtScheduler::post(QObject* context, std::function<void()> callback)
{
    QPointer<QObject> guard(context);
    const bool hasContext = context != nullptr;
    QMetaObject::invokeMethod(
        this, [guard, hasContext, callback = std::move(callback)]() {
            if (hasContext && guard.isNull())
                return;
            callback();
        },
        Qt::QueuedConnection);
}

bool QtScheduler::isActive(quint64 id) const { return m_timers.contains(id); }

void QtScheduler::cancel(quint64 id)
{
    if (QTimer* timer = m_timers.take(id)) {
        timer->stop();
        timer->deleteLater(); // may be inside its own timeout
    }
}

bool QtScheduler::restart(quint64 id, double delaySeconds)
{
    QTimer* timer = m_timers.value(id);
    if (!timer || !timer->isSingleShot())
        return false;
    // The same timer started again: no timer object, connection or deferred deletion per restart.
    const int ms = toMilliseconds(delaySeconds);
    timer->setTimerType(timerTypeFor(ms));
    timer->start(ms);
    return true;
}
