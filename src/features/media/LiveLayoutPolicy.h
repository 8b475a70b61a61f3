#pragma once

#include "core/LiveVisibleSections.h"

#include <QString>

class SettingsStore;

// Which Live sections show, following the settings, and whether a section's switch may be
// turned off (the tab keeps at least one section).
struct LiveLayoutPolicy {
    static LiveVisibleSections visibleSections(const SettingsStore& settings);
    static bool canDisableCalendar(const SettingsStore& settings);
    static bool canDisableNowPlaying(const SettingsStore& settings);
    static bool canDisableTasksInLive(const SettingsStore& settings);
    static QString calendarDisableBlockedMessage();
    static QString nowPlayingDisableBlockedMessage();
    static QString tasksInLiveDisableBlockedMessage();
    static double soloFillHeight(double availableHeight);
};
