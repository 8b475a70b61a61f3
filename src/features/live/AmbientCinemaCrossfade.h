#pragma once

#include "platform/Scheduler.h"

#include <QObject>
#include <functional>

// The ambient background's crossfade between two covers, as a state machine. Settled, it shows
// one layer (`upper`). A new cover starts a fade: the old upper layer becomes the lower one, the
// new cover fades in above it, and once the fade is logically complete (`settleSeconds`, the
// spring's settling time) the lower layer is removed. Each fade carries a generation: only the
// current fade's completion removes the lower layer, so an earlier fade finishing late never
// clears a later one. Runs on the injected scheduler.
class AmbientCinemaCrossfade {
public:
    enum class Phase { Settled,
                       Fading };

    // `changed` runs after every change of the layers or the phase.
    AmbientCinemaCrossfade(Scheduler& scheduler, QObject* context, double settleSeconds, std::function<void()> changed);

    // Shows the cover known by `key` (0: none). The same key again changes nothing.
    void show(qint64 key);
    // Drops both layers at once (the card went away or cinema ended), with no fade.
    void reset();

    qint64 upper() const { return m_upper; }
    qint64 lower() const { return m_lower; }
    Phase phase() const { return m_phase; }
    quint64 generation() const { return m_generation; }

    // The completion of the fade of `generation`: removes the lower layer only when that fade is
    // still the current one. The scheduler calls it; tests may call it late.
    void complete(quint64 generation);

private:
    Scheduler& m_scheduler;
    QObject* m_context;
    double m_settleSeconds;
    std::function<void()> m_changed;
    qint64 m_upper = 0;
    qint64 m_lower = 0;
    Phase m_phase = Phase::Settled;
    quint64 m_generation = 0;
    ScheduledTask m_completion;
};
