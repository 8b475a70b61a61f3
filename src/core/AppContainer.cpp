/*
 * Builds the application's long-lived objects from the parts handed in through the environment.
 * The settings store is made first because the hover monitor, made only when both a pointer and a
 * screen source are supplied, keeps working from that same store. The remaining methods are small
 * gates and setters over this shared state.
 */
#include "AppContainer.h"

#include "core/SettingsValuePolicy.h"
#include "features/notch/MouseProximityMonitor.h"
#include "platform/AppFolder.h"
#include "platform/Clock.h"
#include "platform/KeyValueStore.h"
#include "platform/Scheduler.h"

AppContainer::AppContainer(Environment environment, QObject* parent)
    : QObject(parent)
    , m_userDefaults(environment.userDefaults)
    , m_clock(environment.clock)
    , m_scheduler(environment.scheduler)
    , m_dataBase(environment.dataBase)
    , m_onboardingDefaults(environment.userDefaults, AppFolder::path(environment.dataBase))
{
    // 1. Settings first: every later store reads the same object.
    m_settings = std::make_unique<SettingsStore>(m_userDefaults, m_onboardingDefaults, this);

    // 16. The hover monitor: built here, started by the delegate's runtime start.
    if (environment.pointer && environment.screens)
        m_mouseProximityMonitor = std::make_unique<MouseProximityMonitor>(*m_settings, *environment.pointer,
                                                                          *environment.screens, m_clock, m_scheduler);
}

// Defined here because destroying a unique_ptr needs its complete type, which the includes above
// provide.
AppContainer::~AppContainer() = default;

long long AppContainer::autoArchiveDays(double settingValue)
{
    return SettingsValuePolicy::wholeNumber(settingValue, 30, 0, 36500);
}

bool AppContainer::allowsTaskReminders() const
{
    // Both must agree: an onboarding that has completed but is pending again still holds reminders
    // back.
    return m_onboardingDefaults.hasCompleted() && !m_onboardingDefaults.isPending();
}

void AppContainer::setNotchPanel(QObject* panel)
{
    m_notchPanel = panel;
    // Emitted on each call, even when the same panel is set again.
    emit notchPanelChanged();
}

void AppContainer::flushPendingSaves(int msecs)
{
    Q_UNUSED(msecs);
    m_userDefaults.sync();
}
