/*
 * Moves from settled to fading in `show` and back in `complete`, calling `m_changed` last so that
 * it sees the finished state.
 */
#include "AmbientCinemaCrossfade.h"

#include <utility>

AmbientCinemaCrossfade::AmbientCinemaCrossfade(Scheduler& scheduler, QObject* context, double settleSeconds, std::function<void()> changed)
    : m_scheduler(scheduler)
    , m_context(context)
    , m_settleSeconds(settleSeconds)
    , m_changed(std::move(changed))
{
}

void AmbientCinemaCrossfade::show(qint64 key)
{
    if (key == m_upper)
        return;
    // A fade cut short loses its lowest layer: with 1 below 2, showing 3 leaves 2 below 3.
    m_lower = m_upper;
    m_upper = key;
    m_phase = Phase::Fading;
    const quint64 generation = ++m_generation;
    m_completion = m_scheduler.after(m_settleSeconds, m_context, [this, generation] { complete(generation); });
    if (m_changed)
        m_changed();
}

void AmbientCinemaCrossfade::reset()
{
    m_completion.cancel();
    // Makes any completion still to come stale, even one that is no longer cancellable.
    ++m_generation;
    if (m_upper == 0 && m_lower == 0 && m_phase == Phase::Settled)
        return;
    m_upper = 0;
    m_lower = 0;
    m_phase = Phase::Settled;
    if (m_changed)
        m_changed();
}

void AmbientCinemaCrossfade::complete(quint64 generation)
{
    if (generation != m_generation || m_phase != Phase::Fading)
        return;
    m_lower = 0;
    m_phase = Phase::Settled;
    if (m_changed)
        m_changed();
}
