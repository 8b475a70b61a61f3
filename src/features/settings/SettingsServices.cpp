/*
 * Keeps the store, clock and scheduler by address, so they must outlive this object.
 */
#include "SettingsServices.h"

#include "core/SettingsStore.h"

SettingsServices::SettingsServices(SettingsStore& settings, Clock& clock, Scheduler& scheduler, QObject* parent)
    : QObject(parent)
    , m_settings(&settings)
    , m_clock(clock)
    , m_scheduler(scheduler)
{ }
