#pragma once

#include "QuickTaskSnoozeOption.h"

#include <QList>
#include <QString>

class SettingsStore;

// Turns the four snooze switches and the stored default of the settings into the snooze
// choices offered around the island. Every call reads the settings afresh.
struct QuickTaskSnoozeConfiguration {
    // The settings these rules read, as plain values.
    struct Settings {
        bool twentyMinutesEnabled = true;
        bool oneHourEnabled = true;
        bool twoHoursEnabled = true;
        bool tomorrowEnabled = true;
        QString defaultOptionRawValue = QStringLiteral("1h");
        bool operator==(const Settings&) const = default;
    };
    static Settings read(const SettingsStore& settings);

    // 20m, 1h, 2h, Tomorrow in this order, each when its switch is on (maybe none).
    static QList<QuickTaskSnoozeOption> enabledOptions(const Settings& settings);
    // The option named by the stored default; 1h when it names none.
    static QuickTaskSnoozeOption defaultSnoozeOption(const Settings& settings);
    // The default when it is enabled, else the first enabled option, else 1h. Never Custom.
    static QuickTaskSnoozeOption resolvedDefaultSnoozeOption(const Settings& settings);
    // The enabled options as due presets, then Custom.
    static QList<QuickTaskDuePreset> detailSnoozePresets(const Settings& settings);

    static QList<QuickTaskSnoozeOption> enabledOptions(const SettingsStore& settings) { return enabledOptions(read(settings)); }
    static QuickTaskSnoozeOption defaultSnoozeOption(const SettingsStore& settings) { return defaultSnoozeOption(read(settings)); }
    static QuickTaskSnoozeOption resolvedDefaultSnoozeOption(const SettingsStore& settings)
    {
        return resolvedDefaultSnoozeOption(read(settings));
    }
    static QList<QuickTaskDuePreset> detailSnoozePresets(const SettingsStore& settings) { return detailSnoozePresets(read(settings)); }
};
