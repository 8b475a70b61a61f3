/*
 * Derives the snooze choices from a plain copy of the settings. The enabled options come first, in
 * a fixed order; both the resolved default and the detail presets are built on that list, so a
 * switched-off option appears in neither, apart from the one-hour fallback.
 */
#include "QuickTaskSnoozeConfiguration.h"

#include "core/SettingsStore.h"

QuickTaskSnoozeConfiguration::Settings QuickTaskSnoozeConfiguration::read(const SettingsStore& settings)
{
    // Filled by position: the four switches are all bools, so the order here must follow the
    // fields of Settings, or two switches would trade places without a compile error.
    return Settings{settings.taskSnoozeTwentyMinutesEnabled(), settings.taskSnoozeOneHourEnabled(), settings.taskSnoozeTwoHoursEnabled(),
                    settings.taskSnoozeTomorrowEnabled(), settings.defaultTaskSnoozeOptionRawValue()};
}

QList<QuickTaskSnoozeOption> QuickTaskSnoozeConfiguration::enabledOptions(const Settings& settings)
{
    QList<QuickTaskSnoozeOption> options;
    if (settings.twentyMinutesEnabled)
        options.append(QuickTaskSnoozeOption::TwentyMinutes);
    if (settings.oneHourEnabled)
        options.append(QuickTaskSnoozeOption::OneHour);
    if (settings.twoHoursEnabled)
        options.append(QuickTaskSnoozeOption::TwoHours);
    if (settings.tomorrowEnabled)
        options.append(QuickTaskSnoozeOption::Tomorrow);
    return options;
}

QuickTaskSnoozeOption QuickTaskSnoozeConfiguration::defaultSnoozeOption(const Settings& settings)
{
    return QuickTaskSnoozeOptions::fromRawValue(settings.defaultOptionRawValue).value_or(QuickTaskSnoozeOption::OneHour);
}

QuickTaskSnoozeOption QuickTaskSnoozeConfiguration::resolvedDefaultSnoozeOption(const Settings& settings)
{
    const QList<QuickTaskSnoozeOption> enabled = enabledOptions(settings);
    const QuickTaskSnoozeOption preferred = defaultSnoozeOption(settings);
    // With only 2h and Tomorrow on and "1h" stored, the preference is not in the list and the
    // result is 2h, the first enabled one. A stored "Custom" always falls through here too, since
    // it has no switch.
    if (enabled.contains(preferred))
        return preferred;
    if (!enabled.isEmpty())
        return enabled.first();
    return QuickTaskSnoozeOption::OneHour;
}

QList<QuickTaskDuePreset> QuickTaskSnoozeConfiguration::detailSnoozePresets(const Settings& settings)
{
    QList<QuickTaskDuePreset> presets;
    for (QuickTaskSnoozeOption option : enabledOptions(settings))
        presets.append(QuickTaskSnoozeOptions::duePreset(option));
    // Added regardless of the switches, so the list is never empty: with all four off it holds
    // just Custom.
    presets.append(QuickTaskDuePreset::Custom);
    return presets;
}
