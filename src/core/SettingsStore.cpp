/*
 * Adds the rules that span several settings to the single-value setters of SettingsStoreBase. The
 * constructor loads the settings in a fixed order, then wires the change signals so that a change
 * to a shortcut setting raises shortcutSettingsTokenChanged, which recounts the conflicts. Setters
 * that can refuse return false and leave the settings as they were. The onboarding flags are
 * copies of what PermissionsOnboardingDefaults keeps, so the two methods that mark them update
 * both sides.
 */
#include "SettingsStore.h"

#include "PermissionsOnboardingDefaults.h"
#include "ShortcutChordNames.h"
#include "ShortcutConflictAnalyzer.h"
#include "ShortcutConflictAutoFix.h"

namespace {
const QString kTwentyMinutes = QStringLiteral("20m");
const QString kOneHour = QStringLiteral("1h");
const QString kTwoHours = QStringLiteral("2h");
const QString kTomorrow = QStringLiteral("Tomorrow");
const QString kCustom = QStringLiteral("Custom");
}

SettingsStore::SettingsStore(KeyValueStore& userDefaults, PermissionsOnboardingDefaults& onboarding, QObject* parent)
    : SettingsStoreBase(userDefaults, parent)
    , m_onboarding(onboarding)
{
    // Start-up order matters: a stored "now playing on" forces audio output on (and writes it)
    // before the audio-output key is read.
    for (int step = 1; step <= 10; ++step) {
        // Steps 2 and 3 come from the onboarding object, which also looks at the flag file; the
        // other eight go to loadStartupStep.
        if (step == 2)
            setHasCompletedPermissionsOnboarding(m_onboarding.hasCompleted());
        else if (step == 3)
            setPermissionsOnboardingPending(m_onboarding.isPending());
        else
            loadStartupStep(step);
    }
    // The Mirror key may not shadow the Live key (which is never stored).
    if (mirrorShortcutKey().compare(liveShortcutKey(), Qt::CaseInsensitive) == 0)
        setMirrorShortcutKey(QStringLiteral("M"));
    // Connected only after loading, so the setters used during start-up do not each trigger a
    // conflict analysis through these connections. The next line then takes the starting count
    // without emitting a signal.
    connectDerivedSignals();
    m_shortcutConflictErrorCount = shortcutConflictErrorCount();
}

void SettingsStore::connectDerivedSignals()
{
    // These fifteen signals match the fifteen values joined in shortcutSettingsToken(). A setting
    // added to one list belongs in the other, or the token would change without its signal.
    for (auto signal : {&SettingsStore::optionLayerShortcutsEnabledChanged, &SettingsStore::fallbackShortcutEnabledChanged,
                        &SettingsStore::quickTasksEnabledChanged, &SettingsStore::clipboardEnabledChanged,
                        &SettingsStore::liveShortcutKeyChanged, &SettingsStore::clipboardShortcutKeyChanged,
                        &SettingsStore::tasksShortcutKeyChanged, &SettingsStore::settingsShortcutKeyChanged,
                        &SettingsStore::mirrorShortcutKeyChanged, &SettingsStore::shortcutHelpKeyChanged,
                        &SettingsStore::fallbackShortcutKeyChanged, &SettingsStore::quickAddTaskShortcutKeyChanged,
                        &SettingsStore::completeTaskShortcutKeyChanged, &SettingsStore::snoozeTaskShortcutKeyChanged,
                        &SettingsStore::clipboardDeleteShortcutKeyChanged}) {
        connect(this, signal, this, &SettingsStore::shortcutSettingsTokenChanged);
    }
    // Derived values have to be announced again whenever one of the settings behind them changes.
    connect(this, &SettingsStore::quickTasksEnabledChanged, this, &SettingsStore::showsTasksInLiveChanged);
    connect(this, &SettingsStore::showUpcomingTasksInLiveChanged, this, &SettingsStore::showsTasksInLiveChanged);
    connect(this, &SettingsStore::alwaysDisplayCommandStripChanged, this, &SettingsStore::shouldShowCommandStripHintChanged);
    connect(this, &SettingsStore::hasShownCommandStripHintChanged, this, &SettingsStore::shouldShowCommandStripHintChanged);
    // The conflicts read the shortcut settings and what the keyboard layer reported.
    connect(this, &SettingsStore::shortcutSettingsTokenChanged, this, &SettingsStore::refreshShortcutConflictErrorCount);
    // These reports are not part of the token, so they lead to a recount directly.
    for (auto signal : {&SettingsStore::shortcutRegistrationWarningsChanged, &SettingsStore::fallbackShortcutConflictWarningChanged,
                        &SettingsStore::shortcutPermissionGrantedChanged}) {
        connect(this, signal, this, &SettingsStore::refreshShortcutConflictErrorCount);
    }
}

QList<ShortcutConflict> SettingsStore::shortcutConflicts() const
{
    return ShortcutConflictAnalyzer::analyze(*this);
}

int SettingsStore::shortcutConflictErrorCount() const
{
    // Runs the analysis afresh on each call; the cached member serves only to detect a change.
    return int(ShortcutConflictAnalyzer::errorConflicts(*this).size());
}

bool SettingsStore::resolveShortcutConflicts()
{
    return ShortcutConflictAutoFix::resolve(*this);
}

void SettingsStore::refreshShortcutConflictErrorCount()
{
    const int count = shortcutConflictErrorCount();
    // An edit may leave the number of errors the same, and then listeners hear nothing.
    if (count == m_shortcutConflictErrorCount)
        return;
    m_shortcutConflictErrorCount = count;
    emit shortcutConflictErrorCountChanged();
}

bool SettingsStore::setCalendarIntegrationEnabled(bool enabled)
{
    // Only turning the section off can be refused, and then nothing is assigned; turning it on
    // skips the check.
    if (!enabled && !liveVisibleSections().canDisableCalendar())
        return false;
    assignCalendarIntegrationEnabled(enabled);
    return true;
}

bool SettingsStore::setNowPlayingIntegrationEnabled(bool enabled)
{
    if (!enabled && !liveVisibleSections().canDisableNowPlaying())
        return false;
    assignNowPlayingIntegrationEnabled(enabled);
    return true;
}

bool SettingsStore::setShowUpcomingTasksInLive(bool enabled)
{
    // Only the two other sections count here, whether or not quick tasks are on.
    if (!enabled && !liveVisibleSections().canDisableTasksInLive())
        return false;
    assignShowUpcomingTasksInLive(enabled);
    return true;
}

LiveVisibleSections SettingsStore::liveVisibleSections() const
{
    // The order is calendar, now playing, tasks. The last is the derived showsTasksInLive, not the
    // showUpcomingTasksInLive setting itself.
    return {calendarIntegrationEnabled(), nowPlayingIntegrationEnabled(), showsTasksInLive()};
}

QStringList SettingsStore::snoozePresetRawValues()
{
    // This order decides which preset takes over as the default when the current one is switched
    // off, since enabledSnoozePresets keeps it.
    return {kTwentyMinutes, kOneHour, kTwoHours, kTomorrow};
}

bool SettingsStore::isSnoozePresetEnabled(const QString& option) const
{
    if (option == kTwentyMinutes)
        return taskSnoozeTwentyMinutesEnabled();
    if (option == kOneHour)
        return taskSnoozeOneHourEnabled();
    if (option == kTwoHours)
        return taskSnoozeTwoHoursEnabled();
    if (option == kTomorrow)
        return taskSnoozeTomorrowEnabled();
    // "Custom" ends here as well, which is why setSnoozePresetEnabled always moves such a default
    // to a preset.
    return false;
}

QStringList SettingsStore::enabledSnoozePresets() const
{
    QStringList enabled;
    for (const QString& option : snoozePresetRawValues()) {
        if (isSnoozePresetEnabled(option))
            enabled.append(option);
    }
    return enabled;
}

bool SettingsStore::setSnoozePresetEnabled(const QString& option, bool enabled)
{
    // The last enabled preset cannot be switched off: with only "1h" on, removing "1h" leaves an
    // empty list, and the call returns false before any setting changes.
    if (!enabled) {
        QStringList remaining = enabledSnoozePresets();
        remaining.removeAll(option);
        if (remaining.isEmpty())
            return false;
    }
    if (option == kTwentyMinutes)
        setTaskSnoozeTwentyMinutesEnabled(enabled);
    else if (option == kOneHour)
        setTaskSnoozeOneHourEnabled(enabled);
    else if (option == kTwoHours)
        setTaskSnoozeTwoHoursEnabled(enabled);
    else if (option == kTomorrow)
        setTaskSnoozeTomorrowEnabled(enabled);
    else
        return false;

    // An unknown stored default reads as "1h"; a default that is not an enabled preset (always so
    // for "Custom") moves to the first enabled preset.
    const QString raw = defaultTaskSnoozeOptionRawValue();
    // With "45m" stored, parsed is "1h", and if that preset is on, the stored text stays as it is.
    // With "20m" stored and just switched off while "1h" and "Tomorrow" are on, the default
    // becomes "1h".
    const QString parsed = (snoozePresetRawValues().contains(raw) || raw == kCustom) ? raw : kOneHour;
    if (!isSnoozePresetEnabled(parsed)) {
        const QStringList presets = enabledSnoozePresets();
        setDefaultTaskSnoozeOptionRawValue(presets.isEmpty() ? kOneHour : presets.first());
    }
    return true;
}

void SettingsStore::markCommandStripHintShown()
{
    if (!hasShownCommandStripHint())
        setHasShownCommandStripHint(true);
}

void SettingsStore::markCommandStripGuideTipShown()
{
    if (!hasShownCommandStripGuideTip())
        setHasShownCommandStripGuideTip(true);
}

void SettingsStore::markPermissionsOnboardingPending()
{
    // A completed setup is not put back to pending here; markPending checks the stored flag again
    // on its own side.
    if (hasCompletedPermissionsOnboarding())
        return;
    setPermissionsOnboardingPending(true);
    m_onboarding.markPending();
}

void SettingsStore::markPermissionsOnboardingCompleted()
{
    setHasCompletedPermissionsOnboarding(true);
    setPermissionsOnboardingPending(false);
    m_onboarding.markCompleted();
}

void SettingsStore::reloadPermissionsOnboardingFlags()
{
    // Brings this object's copies back in line with the stored flags and the flag file when those
    // were changed by another route.
    setHasCompletedPermissionsOnboarding(m_onboarding.hasCompleted());
    setPermissionsOnboardingPending(m_onboarding.isPending());
}

QString SettingsStore::shortcutSettingsToken() const
{
    auto flag = [](bool value) { return value ? QStringLiteral("1") : QStringLiteral("0"); };
    // The order is fixed, so equal settings give equal text. A token starting "1|0|1|1|" has all
    // four switches on except the fallback shortcut, and the eleven keys follow.
    return QStringList{flag(optionLayerShortcutsEnabled()), flag(fallbackShortcutEnabled()), flag(quickTasksEnabled()),
                       flag(clipboardEnabled()), liveShortcutKey(), clipboardShortcutKey(), tasksShortcutKey(), settingsShortcutKey(),
                       mirrorShortcutKey(), shortcutHelpKey(), fallbackShortcutKey(), quickAddTaskShortcutKey(),
                       completeTaskShortcutKey(), snoozeTaskShortcutKey(), clipboardDeleteShortcutKey()}
        .join(QLatin1Char('|'));
}

QString SettingsStore::quickAddShortcutText() const { return ShortcutChordNames::quickAddLabel(quickAddTaskShortcutKey()); }
