#pragma once

#include "MotionCurve.h"
#include "platform/Scheduler.h"

#include <functional>

class Clock;

// Moves one value of the island (growth progress, teaser opacity) along a MotionCurve, a step per
// display frame, writing it through the owner's setter so observers see every step.
//
// Time only counts while the window is being displayed: an animation started before the window
// reaches the screen (or while the screen is off) holds at its first value and plays in full once
// frames are drawn again. A new animate() or set() replaces a running animation; the replaced
// animation's completion is dropped (the owner's own fallback covers a completion that never
// comes). A completion runs once the animation is logically complete, after the final value
// has been written.
class IslandValueAnimator {
public:
    IslandValueAnimator(Clock& clock, Scheduler& scheduler, QObject* context, std::function<double()> read,
                        std::function<void(double)> write, std::function<bool()> isDisplaying);
    IslandValueAnimator(const IslandValueAnimator&) = delete;
    IslandValueAnimator& operator=(const IslandValueAnimator&) = delete;

    // From the current value to `target`.
    void animate(double target, const MotionCurve& curve, std::function<void()> completion = {});
    // Writes `value` at once, ending any running animation.
    void set(double value);
    // Ends the running animation where it is.
    void stop();
    bool isRunning() const { return m_ticker.isActive(); }

    static constexpr double frameInterval = 1.0 / 60.0;

private:
    void tick();
    void finish();

    Clock& m_clock;
    Scheduler& m_scheduler;
    QObject* m_context;
    std::function<double()> m_read;
    std::function<void(double)> m_write;
    std::function<bool()> m_isDisplaying;

    ScheduledTask m_ticker;
    MotionCurve m_curve;
    double m_from = 0;
    double m_to = 0;
    double m_elapsed = 0;
    double m_lastTick = 0;
    double m_duration = 0;
    std::function<void()> m_completion;
};
