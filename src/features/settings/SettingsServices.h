#pragma once

#include "SettingsSectionNotifier.h"
#include "core/ShortcutConflict.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QUrl>
#include <functional>
#include <optional>

class Clock;
class PermissionProbe;
class Scheduler;
class SettingsStore;

// What every settings surface reaches beyond the settings themselves: the clock and scheduler,
// the open-section announcement, the permission probe, and hooks into the rest of the
// application. The delegate fills the hooks; a hook left empty does nothing (with one log line
// when a button needed it), so the settings work before and without each neighbour.
class SettingsServices : public QObject {
    Q_OBJECT
public:
    SettingsServices(SettingsStore& settings, Clock& clock, Scheduler& scheduler, QObject* parent = nullptr);

    SettingsStore& settings() const { return *m_settings; }
    Clock& clock() const { return m_clock; }
    Scheduler& scheduler() const { return m_scheduler; }
    SettingsSectionNotifier& notifier() { return m_notifier; }

    // The permission probe; none: both read as granted.
    PermissionProbe* permissions = nullptr;

    // What the application says about itself.
    QString shortVersion;
    QString buildVersion;
    QString dataFolderDisplay;
    QString websiteUrl;
    QString supportPageUrl;
    QString privacyUrl;
    QString supportMailAddress;

    // Hooks
    std::function<void()> checkForUpdates;
    std::function<QString()> availableUpdateVersion;
    std::function<void()> openPermissionsOnboarding;
    std::function<void()> showShortcutHelp;
    // Registers or removes the login item; answers the state actually reached.
    std::function<bool(bool desired)> applyOpenAtLogin;
    // Whether the system has the login item enabled or awaiting approval; none: unknown.
    std::function<std::optional<bool>()> openAtLoginSystemEnabled;
    // Re-registers the global shortcuts after a permission request (unless suspended).
    std::function<void()> restartShortcuts;
    std::function<bool(const QUrl&)> openUrl;
    // Puts the support draft on the clipboard; false: it could not be copied.
    std::function<bool(const QString& draft)> copyText;
    // The desktop id of the mailto handler when it is a known mail client; empty: none.
    std::function<QString()> mailHandler;
    // Key texts as people read them.
    std::function<QString(const QString&)> keyDisplayName;
    std::function<bool()> calendarAccessDenied;
    std::function<void()> openCalendarSettings;
    // Shortcut conflicts (the keyboard-shortcut analyzer; unset: none known).
    std::function<QStringList(const QString& bindingId)> inUseOptions;
    std::function<QList<ShortcutConflict>()> errorConflicts;
    std::function<std::optional<ShortcutConflict>(const QString& bindingId)> primaryConflict;
    std::function<bool()> canAutoFixConflicts;
    std::function<void()> resolveConflicts;
    std::function<bool(const QString& bindingId)> hasAssignableLayerErrorConflict;

    // Something the panes show that the settings store does not carry has changed (an update
    // was found, calendar access changed).
    void notifyExternalChange() { emit externalChanged(); }

signals:
    void externalChanged();

private:
    SettingsStore* m_settings;
    Clock& m_clock;
    Scheduler& m_scheduler;
    SettingsSectionNotifier m_notifier;
};
