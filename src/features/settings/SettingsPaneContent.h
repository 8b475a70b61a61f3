#pragma once

#include "SettingsPanelSection.h"
#include "SettingsRow.h"
#include "core/ShortcutConflict.h"

#include <QList>
#include <QSet>
#include <functional>
#include <optional>

class SettingsStore;

// What a pane shows besides the settings themselves: the surface's own state and what the
// application knows about itself.
struct SettingsPaneInputs {
    // Surface state
    QString snoozePresetBlockedMessage;
    // The guarded rows (by setting) whose last switch-off was refused; their message shows until
    // their next accepted change.
    QSet<QString> refusedGuardedRows;
    bool showsShortcutCustomization = false;
    bool inputMonitoringGranted = true;
    bool accessibilityGranted = true;
    bool supportMailCopied = false;
    // The application
    bool calendarAccessDenied = false;
    QString shortVersion;
    QString buildVersion;
    QString availableUpdateVersion;
    // The data folder as people read it ("~/.local/share/Kalvor").
    QString dataFolderDisplay;
    QString websiteUrl;
    QString supportPageUrl;
    QString privacyUrl;
    bool hasSupportMail = false;
    // The modifiers of the global quick-add chord as people read them, ending in ", ".
    QString quickAddPrefix = QStringLiteral("Alt, Super, ");
    // Key texts as people read them; identity when unset.
    std::function<QString(const QString&)> keyDisplayName;
    // The options of a binding that another binding already uses; none when unset.
    std::function<QStringList(const QString& bindingId)> inUseOptions;
    // The shortcut conflicts that must be fixed, and whether the automatic fix can resolve one.
    QList<ShortcutConflict> errorConflicts;
    bool canAutoFixConflicts = false;
    // The conflict to mark beside a binding's picker; none when unset.
    std::function<std::optional<ShortcutConflict>(const QString& bindingId)> primaryConflict;
};

// The rows of every pane, in order, from the settings and the inputs. Pure: the views draw what
// this returns and the tests read it as data.
struct SettingsPaneContent {
    static QList<SettingsRow> rows(SettingsPanelSection section, const SettingsStore& settings, const SettingsPaneInputs& inputs);

    // "Version 2.1 is available", or empty when no version is known.
    static QString updateSubtitle(const QString& availableVersion);
    static QString updateButtonTitle(const QString& availableVersion);
    // "1.4.2 (build 57)"; an empty version reads "—".
    static QString versionSummary(const QString& shortVersion, const QString& build);
    // The default snooze options of the menu: the enabled presets in menu order.
    static QStringList defaultSnoozeOptions(const SettingsStore& settings);
    // Whether a switch-off of each Live section would leave Live with at least one section.
    static bool canDisableCalendar(const SettingsStore& settings);
    static bool canDisableNowPlaying(const SettingsStore& settings);
    static bool canDisableUpcomingTasks(const SettingsStore& settings);
};
