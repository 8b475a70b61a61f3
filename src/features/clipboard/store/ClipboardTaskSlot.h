#pragma once

#include "platform/Scheduler.h"

#include <memory>

// Holds at most one piece of deferred store work: a timer that is still sleeping and, once the
// timer has fired, the asynchronous steps that follow it. Starting new work in the slot, or
// cancelling the slot, cancels the sleeping timer and marks the running work's token cancelled;
// the work checks its token after every wait. GUI thread only. Move-only.
class ClipboardTaskSlot {
public:
    // What running work checks after each wait. A default token belongs to no slot and is never
    // cancelled.
    class Token {
    public:
        Token() = default;
        bool isCancelled() const { return m_cancelled && *m_cancelled; }

    private:
        friend class ClipboardTaskSlot;
        explicit Token(std::shared_ptr<bool> cancelled)
            : m_cancelled(std::move(cancelled))
        {
        }
        std::shared_ptr<bool> m_cancelled;
    };

    ClipboardTaskSlot() = default;
    ClipboardTaskSlot(ClipboardTaskSlot&&) = default;
    ClipboardTaskSlot& operator=(ClipboardTaskSlot&&) = default;
    ~ClipboardTaskSlot() { cancel(); }

    // Cancels what the slot held and returns the token of the new work.
    Token begin();
    // The timer of the work begun last (cancelled together with it).
    void setTimer(ScheduledTask timer) { m_timer = std::move(timer); }
    void cancel();
    // Work has been begun and neither cancelled nor replaced (it may have finished).
    bool isLive() const { return m_cancelled && !*m_cancelled; }
    bool isTimerPending() const { return m_timer.isActive(); }

private:
    ScheduledTask m_timer;
    std::shared_ptr<bool> m_cancelled;
};
