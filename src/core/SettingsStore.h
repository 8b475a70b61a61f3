#pragma once

#include "LiveVisibleSections.h"
#include "SettingsStoreBase.h"
#include "ShortcutConflict.h"

#include <QList>

class PermissionsOnboardingDefaults;

// Every user setting, and a few pieces of shared runtime state. One instance lives for the whole
// process (built first by the composition root) and every reader shares it.
//
// Each setting is a Q_PROPERTY (declared once, in SettingsTable.csv): persisted settings are
// written to the preferences under "kalvor.<property>" on every assignment, observers hear only of
// real changes, memory-only settings restart from their defaults at every launch. The store does
// not clamp: readers that feed timers or geometry go through SettingsValuePolicy.
//
// The operations below keep settings that belong together consistent; they change settings only
// through the plain setters, so persistence and notifications behave exactly as assignments do.
class SettingsStore final : public SettingsStoreBase {
    Q_OBJECT
    Q_PROPERTY(QString shortcutSettingsToken READ shortcutSettingsToken NOTIFY shortcutSettingsTokenChanged)
    Q_PROPERTY(bool showsTasksInLive READ showsTasksInLive NOTIFY showsTasksInLiveChanged)
    Q_PROPERTY(bool shouldShowCommandStripHint READ shouldShowCommandStripHint NOTIFY shouldShowCommandStripHintChanged)
    Q_PROPERTY(int shortcutConflictErrorCount READ shortcutConflictErrorCount NOTIFY shortcutConflictErrorCountChanged)

public:
    // `userDefaults`: where settings are read and written. `onboarding`: the onboarding flags over
    // the standard preferences (may be another store than `userDefaults`).
    SettingsStore(KeyValueStore& userDefaults, PermissionsOnboardingDefaults& onboarding, QObject* parent = nullptr);

    // Guarded switches: the Live tab keeps at least one section. They return false (and change
    // nothing) when they refuse.
    Q_INVOKABLE bool setCalendarIntegrationEnabled(bool enabled);
    Q_INVOKABLE bool setNowPlayingIntegrationEnabled(bool enabled);
    Q_INVOKABLE bool setShowUpcomingTasksInLive(bool enabled);

    // Snooze presets by raw value ("20m", "1h", "2h", "Tomorrow"; "Custom" has no switch).
    // Refuses to disable the last enabled preset; keeps the default option among the enabled ones.
    Q_INVOKABLE bool isSnoozePresetEnabled(const QString& option) const;
    Q_INVOKABLE bool setSnoozePresetEnabled(const QString& option, bool enabled);
    // The enabled presets in menu order.
    QStringList enabledSnoozePresets() const;

    bool showsTasksInLive() const { return quickTasksEnabled() && showUpcomingTasksInLive(); }
    LiveVisibleSections liveVisibleSections() const;
    bool shouldShowCommandStripHint() const { return alwaysDisplayCommandStrip() || !hasShownCommandStripHint(); }
    // The quick-add hot key as texts name it ("Alt+Super+T"); follows quickAddTaskShortcutKeyChanged.
    QString quickAddShortcutText() const;

    Q_INVOKABLE void markCommandStripHintShown();
    Q_INVOKABLE void markCommandStripGuideTipShown();

    void markPermissionsOnboardingPending();
    void markPermissionsOnboardingCompleted();
    void reloadPermissionsOnboardingFlags();

    // One string that changes whenever any shortcut setting changes: views that must follow the
    // shortcut configuration watch this instead of fifteen settings.
    QString shortcutSettingsToken() const;

    static QStringList snoozePresetRawValues();

    // Every shortcut clash and keyboard problem, worked out afresh on each read, and the number of
    // them that are errors (notified when that number changes).
    QList<ShortcutConflict> shortcutConflicts() const;
    int shortcutConflictErrorCount() const;
    // Puts default keys back where that removes error clashes; true when none that could be
    // repaired is left.
    Q_INVOKABLE bool resolveShortcutConflicts();

signals:
    void shortcutSettingsTokenChanged();
    void showsTasksInLiveChanged();
    void shouldShowCommandStripHintChanged();
    void shortcutConflictErrorCountChanged();

private:
    void connectDerivedSignals();
    void refreshShortcutConflictErrorCount();

    PermissionsOnboardingDefaults& m_onboarding;
    int m_shortcutConflictErrorCount = 0;
};
