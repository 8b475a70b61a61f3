/*
 * Wraps scheduler tasks so that cancelling can either drop the step or bring it forward. sleep()
 * keeps a second copy of the step, because the one given to the scheduler cannot be run once its
 * task is cancelled.
 */
#include "PanelWait.h"

namespace {
// Holds one detached wait; a child of its owner, gone with it or once the step has run.
class DetachedWait final : public QObject {
public:
    DetachedWait(Scheduler& scheduler, double seconds, QObject* owner, std::function<void()> step)
        : QObject(owner)
    {
        m_task = scheduler.after(seconds, this, [this, step = std::move(step)] {
            // Deleting the wait destroys m_task and may destroy this closure with it, so the step
            // runs from a local copy.
            const std::function<void()> run = step;
            delete this;
            run();
        });
    }

private:
    ScheduledTask m_task;
};
} // namespace

PanelWait PanelWait::sleep(Scheduler& scheduler, double seconds, QObject* context, Kind kind, std::function<void()> step)
{
    PanelWait wait;
    wait.m_scheduler = &scheduler;
    wait.m_context = context;
    wait.m_kind = kind;
    wait.m_step = step;
    wait.m_task = scheduler.after(seconds, context, std::move(step));
    return wait;
}

void PanelWait::cancel()
{
    // Read before cancelling; a wait that has already run must not post its step again.
    const bool pending = m_task.isActive();
    m_task.cancel();
    if (pending && m_kind == Kind::RunStepOnCancel && m_scheduler && m_context && m_step)
        m_scheduler->post(m_context, std::move(m_step));
    m_step = {};
}

void PanelWait::detached(Scheduler& scheduler, double seconds, QObject* owner, std::function<void()> step)
{
    if (!owner)
        return;
    new DetachedWait(scheduler, seconds, owner, std::move(step));
}
