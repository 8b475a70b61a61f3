/*
 * Answers which Live sections are visible and whether one may be switched off, passing each
 * question to the settings' section set, and supplies the texts for a blocked switch.
 */
#include "LiveLayoutPolicy.h"

#include "LiveLayoutBudget.h"

#include "core/SettingsStore.h"

// Asks the settings on each call and keeps nothing, so the canDisable methods judge the current
// state.
LiveVisibleSections LiveLayoutPolicy::visibleSections(const SettingsStore& settings)
{
    return settings.liveVisibleSections();
}

bool LiveLayoutPolicy::canDisableCalendar(const SettingsStore& settings)
{
    return visibleSections(settings).canDisableCalendar();
}

bool LiveLayoutPolicy::canDisableNowPlaying(const SettingsStore& settings)
{
    return visibleSections(settings).canDisableNowPlaying();
}

bool LiveLayoutPolicy::canDisableTasksInLive(const SettingsStore& settings)
{
    return visibleSections(settings).canDisableTasksInLive();
}

// Each blocked message names the two other sections, so a new section means editing all three
// texts.
QString LiveLayoutPolicy::calendarDisableBlockedMessage()
{
    return QStringLiteral("Live needs at least one section. Enable Now playing or Upcoming tasks first");
}

QString LiveLayoutPolicy::nowPlayingDisableBlockedMessage()
{
    return QStringLiteral("Live needs at least one section. Enable Calendar or Upcoming tasks first");
}

QString LiveLayoutPolicy::tasksInLiveDisableBlockedMessage()
{
    return QStringLiteral("Live needs at least one section. Enable Calendar or Now playing first");
}

// Forwards to the budget so that there is one formula to maintain.
double LiveLayoutPolicy::soloFillHeight(double availableHeight)
{
    return LiveLayoutBudget::soloFillHeight(availableHeight);
}
