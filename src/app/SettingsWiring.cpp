/*
 * Fills the settings services with values and closures over the application, so the settings can
 * act on it through plain hooks. install sets the plain values first, then the hooks for login,
 * shortcut conflicts and the clipboard; connectPanel adds the one that needs the island. The
 * container and the panel are held weakly, while the login service, the settings store and the
 * pasteboard are plain pointers that must outlive any call of their hooks. Hooks that take a
 * binding's text id turn it into an enum value before asking the analyzer.
 */
#include "SettingsWiring.h"

#include "core/ShortcutBinding.h"
#include "core/ShortcutConflictAnalyzer.h"
#include "core/ShortcutConflictAutoFix.h"
#include "features/launch/OpenAtLoginService.h"
#include "platform/LoginItem.h"

#include "app/AppContainer.h"
#include "core/KeyNameFormatter.h"
#include "features/notch/NotchPanelController.h"
#include "features/notch/ShortcutAction.h"
#include "features/settings/SettingsServices.h"
#include "platform/AppFolder.h"
#include "platform/Pasteboard.h"
#include "platform/PasteboardContents.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QPointer>

void SettingsWiring::install(SettingsServices& services, AppContainer& container, PermissionProbe* permissions, Pasteboard* pasteboard)
{
    services.permissions = permissions;
    services.shortVersion = QCoreApplication::applicationVersion();
    services.buildVersion = QString();
    services.dataFolderDisplay = AppFolder::displayPath(AppFolder::path(), QDir::homePath());
    services.keyDisplayName = [](const QString& key) { return KeyNameFormatter::displayName(key); };
    services.openUrl = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
    // Held weakly: once the container is gone, the two hooks below do nothing.
    QPointer<AppContainer> owner(&container);
    services.checkForUpdates = [owner] {
        if (owner)
            owner->callCheckForUpdates();
    };
    services.openPermissionsOnboarding = [owner] {
        if (owner)
            owner->callOpenPermissionsOnboarding();
    };
    // Open at login goes through the desktop's login item; the pane shows the state reached.
    OpenAtLoginService* login = &container.openAtLoginService();
    services.applyOpenAtLogin = [login](bool desired) {
        login->applyToggle(desired);
        // Read back from the login item instead of echoing `desired`, so the caller gets the state
        // that was really reached.
        return login->systemStatus() == LoginItem::Status::Enabled;
    };
    // An empty result means the state is neither clearly on nor off. An item awaiting approval
    // counts as on here, while applyOpenAtLogin returns true for Enabled alone.
    services.openAtLoginSystemEnabled = [login]() -> std::optional<bool> {
        switch (login->systemStatus()) {
        case LoginItem::Status::Enabled:
        case LoginItem::Status::RequiresApproval:
            return true;
        case LoginItem::Status::NotRegistered:
            return false;
        case LoginItem::Status::Other:
            return std::nullopt;
        }
        return std::nullopt;
    };
    // The shortcut pickers and the conflict card read the conflict analysis of the settings.
    SettingsStore* settings = &services.settings();
    // Turns a text id back into its enum value by comparing it with each binding's raw value;
    // empty when none matches.
    const auto bindingFor = [](const QString& raw) -> std::optional<ShortcutBindingID> {
        for (ShortcutBindingID id : ShortcutBindingIDs::all()) {
            if (ShortcutBindingIDs::rawValue(id) == raw)
                return id;
        }
        return std::nullopt;
    };
    services.inUseOptions = [settings, bindingFor](const QString& bindingId) {
        const std::optional<ShortcutBindingID> id = bindingFor(bindingId);
        if (!id)
            return QStringList();
        // With the letters and digits added below this makes 6 + 26 + 10 = 42 candidates.
        QStringList candidates{QStringLiteral("Space"), QStringLiteral("."), QStringLiteral(","), QStringLiteral("/"),
                               QStringLiteral(";"), QStringLiteral("↩")};
        for (char c = 'A'; c <= 'Z'; ++c)
            candidates << QString(QLatin1Char(c));
        for (char c = '0'; c <= '9'; ++c)
            candidates << QString(QLatin1Char(c));
        QStringList unavailable = ShortcutConflictAnalyzer::unavailableOptions(*id, *settings, candidates).values();
        // Sorted so that the order does not vary between calls. Strings compare by character code:
        // "Space", "B" and "." come out as ".", "B", "Space".
        unavailable.sort();
        return unavailable;
    };
    services.errorConflicts = [settings] { return ShortcutConflictAnalyzer::errorConflicts(*settings); };
    services.primaryConflict = [settings, bindingFor](const QString& bindingId) -> std::optional<ShortcutConflict> {
        const std::optional<ShortcutBindingID> id = bindingFor(bindingId);
        return id ? ShortcutConflictAnalyzer::primaryConflict(*id, *settings) : std::nullopt;
    };
    services.canAutoFixConflicts = [settings] { return ShortcutConflictAutoFix::canResolve(*settings); };
    services.resolveConflicts = [settings] { settings->resolveShortcutConflicts(); };
    // A binding's id, or "optionLayer" for any key of the Alt layer.
    services.hasAssignableLayerErrorConflict = [settings, bindingFor](const QString& bindingId) {
        const std::optional<ShortcutBindingID> id = bindingFor(bindingId);
        for (const ShortcutConflict& conflict : ShortcutConflictAnalyzer::assignableErrorConflicts(*settings)) {
            for (ShortcutBindingID member : conflict.bindingIDs) {
                // With a known id the conflict must contain that very binding; without one, any
                // member from the layer is enough. The first match ends the search.
                if (id ? member == *id : ShortcutBindingIDs::isOptionLayer(member))
                    return true;
            }
        }
        return false;
    };
    // Without a pasteboard the copy hook is left as it was.
    if (pasteboard) {
        services.copyText = [pasteboard](const QString& text) {
            PasteboardContents::Item item;
            item.types << QStringLiteral("public.utf8-plain-text");
            item.data.insert(QStringLiteral("public.utf8-plain-text"), text.toUtf8());
            return pasteboard->write({item});
        };
    }
}

void SettingsWiring::connectPanel(SettingsServices& services, NotchPanelController& controller)
{
    // Held weakly, so the hook does nothing once the panel's controller is destroyed.
    QPointer<NotchPanelController> panel(&controller);
    services.showShortcutHelp = [panel] {
        if (panel)
            panel->performShortcutAction(ShortcutAction::showShortcutHelp());
    };
}
