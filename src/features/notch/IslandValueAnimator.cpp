/*
 * Steps a number along a curve with a repeating scheduler task: animate() records start, target
 * and time, tick() writes each value, and finish() writes the target and runs the completion. The
 * clock and scheduler are held by reference and must outlive the animator.
 */
#include "IslandValueAnimator.h"

#include "platform/Clock.h"

#include <cmath>

IslandValueAnimator::IslandValueAnimator(Clock& clock, Scheduler& scheduler, QObject* context,
                                         std::function<double()> read, std::function<void(double)> write,
                                         std::function<bool()> isDisplaying)
    : m_clock(clock)
    , m_scheduler(scheduler)
    , m_context(context)
    , m_read(std::move(read))
    , m_write(std::move(write))
    , m_isDisplaying(std::move(isDisplaying))
{
}

void IslandValueAnimator::animate(double target, const MotionCurve& curve, std::function<void()> completion)
{
    stop();
    m_curve = curve;
    m_from = m_read();
    // A start that is not finite would spoil each interpolated value, so the target is held
    // instead.
    if (!std::isfinite(m_from))
        m_from = target;
    m_to = target;
    m_elapsed = 0;
    m_lastTick = m_clock.uptime();
    m_duration = curve.logicalDuration();
    m_completion = std::move(completion);
    // A curve that takes no time still completes on the next frame, never inside this call, so
    // callers can rely on animate() returning before their completion runs.
    m_ticker = m_scheduler.every(frameInterval, m_context, [this] { tick(); });
}

void IslandValueAnimator::set(double value)
{
    stop();
    m_write(value);
}

void IslandValueAnimator::stop()
{
    m_ticker.cancel();
    m_completion = {};
}

void IslandValueAnimator::tick()
{
    const double now = m_clock.uptime();
    const double step = std::max(0.0, now - m_lastTick);
    // Updated even while not displayed, so hidden time is not added in one jump later.
    m_lastTick = now;
    if (!m_isDisplaying || m_isDisplaying())
        m_elapsed += step;
    if (m_elapsed >= m_duration) {
        finish();
        return;
    }
    m_write(m_from + (m_to - m_from) * m_curve.value(m_elapsed));
}

void IslandValueAnimator::finish()
{
    m_ticker.cancel();
    // Moved out after the ticker is cancelled, so a completion may call animate() and its new run
    // is left alone.
    std::function<void()> completion = std::move(m_completion);
    m_completion = {};
    m_write(m_to);
    if (completion)
        completion();
}
