#pragma once

#include "platform/Scheduler.h"

#include <QObject>
#include <QPointer>
#include <functional>

// The island's waits, on the injected Scheduler (virtual time in tests). There are two kinds:
//
// - RunStepOnCancel: cancelling ends the sleep early and the step after it still runs, on the
//   next turn of the event loop. Every such step re-checks its own guard (motion generation,
//   session id, state, visibility), so an early step that no longer applies does nothing.
// - StopOnCancel: cancelling ends the wait and the step never runs (the chord-release watcher,
//   the title-focus retries, the reminder growth, the stepped contraction, the strip hide).
//
// Every step is bound to a context object and is dropped when that object is gone, so nothing
// runs against a controller or store that no longer exists. Dropping a PanelWait (destruction or
// assignment) drops its step without running it.
class PanelWait {
public:
    enum class Kind { RunStepOnCancel,
                      StopOnCancel };

    PanelWait() = default;
    PanelWait(PanelWait&&) noexcept = default;
    PanelWait& operator=(PanelWait&&) noexcept = default;
    PanelWait(const PanelWait&) = delete;
    PanelWait& operator=(const PanelWait&) = delete;

    static PanelWait sleep(Scheduler& scheduler, double seconds, QObject* context, Kind kind, std::function<void()> step);
    // Ends the wait as its kind says.
    void cancel();
    bool isPending() const { return m_task.isActive(); }

    // A wait nobody holds and nobody cancels: it belongs to `owner` and runs only while `owner`
    // lives (a store's delayed step, say, whatever becomes of the object that started it).
    static void detached(Scheduler& scheduler, double seconds, QObject* owner, std::function<void()> step);

private:
    Scheduler* m_scheduler = nullptr;
    QPointer<QObject> m_context;
    Kind m_kind = Kind::StopOnCancel;
    std::function<void()> m_step;
    ScheduledTask m_task;
};
