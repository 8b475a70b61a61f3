#pragma once

#include <QObject>
#include <QPointer>
#include <functional>

class Scheduler;

// Owns one scheduled callback; cancels it when destroyed or reassigned. Move-only.
class ScheduledTask {
public:
    ScheduledTask() = default;
    ScheduledTask(Scheduler* scheduler, quint64 id)
        : m_scheduler(scheduler)
        , m_id(id)
    { }
    ScheduledTask(ScheduledTask&& other) noexcept { *this = std::move(other); }
    ScheduledTask& operator=(ScheduledTask&& other) noexcept;
    ScheduledTask(const ScheduledTask&) = delete;
    ScheduledTask& operator=(const ScheduledTask&) = delete;
    ~ScheduledTask() { cancel(); }

    void cancel();
    // True while the callback is still to run (a single shot) or repeating.
    bool isActive() const;
    // Moves a waiting single shot to `delaySeconds` from now, as if it had just been scheduled,
    // keeping its callback. False (and nothing changes) when it is no longer waiting.
    bool restart(double delaySeconds);

private:
    Scheduler* m_scheduler = nullptr;
    quint64 m_id = 0;
};

// Runs callbacks later on the thread that owns the scheduler (the GUI thread). A callback whose
// context object has been destroyed is dropped, so posted work never outlives its owner.
class Scheduler {
public:
    virtual ~Scheduler() = default;

    // Runs `callback` once, `delaySeconds` from now (0: after the current event).
    [[nodiscard]] virtual ScheduledTask after(double delaySeconds, QObject* context, std::function<void()> callback) = 0;
    // Runs `callback` every `intervalSeconds`; the first tick comes one interval from now.
    [[nodiscard]] virtual ScheduledTask every(double intervalSeconds, QObject* context, std::function<void()> callback) = 0;
    // Fire and forget: runs `callback` once after the current event unless `context` is gone.
    virtual void post(QObject* context, std::function<void()> callback) = 0;

    virtual bool isActive(quint64 id) const = 0;
    virtual void cancel(quint64 id) = 0;
    // Moves the waiting single shot `id` to `delaySeconds` from now, ordered after everything
    // scheduled before this call; false when `id` is not a waiting single shot.
    virtual bool restart(quint64 id, double delaySeconds) = 0;

protected:
    static ScheduledTask makeTask(Scheduler* scheduler, quint64 id) { return ScheduledTask(scheduler, id); }
};

inline ScheduledTask& ScheduledTask::operator=(ScheduledTask&& other) noexcept
{
    if (this != &other) {
        cancel();
        m_scheduler = other.m_scheduler;
        m_id = other.m_id;
        other.m_scheduler = nullptr;
        other.m_id = 0;
    }
    return *this;
}

inline void ScheduledTask::cancel()
{
    if (m_scheduler && m_id)
        m_scheduler->cancel(m_id);
    m_scheduler = nullptr;
    m_id = 0;
}

inline bool ScheduledTask::isActive() const
{
    return m_scheduler && m_id && m_scheduler->isActive(m_id);
}

inline bool ScheduledTask::restart(double delaySeconds)
{
    return m_scheduler && m_id && m_scheduler->restart(m_id, delaySeconds);
}
