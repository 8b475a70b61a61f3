#include "SettingsWiring.h"

#include "app/AppContainer.h"
#include "features/notch/NotchPanelController.h"
#include "features/notch/ShortcutAction.h"
#include "features/settings/SettingsServices.h"
#include "platform/AppFolder.h"
#include "platform/Pasteboard.h"
#include "platform/PasteboardContents.h"
#include "ui/components/KeyNameFormatter.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QPointer>

void SettingsWiring::install(SettingsServices& services, AppContainer& container, PermissionProbe* permissions, Pasteboard* pasteboard)
{
    services.permissions = permissions;
    services.shortVersion = QCoreApplication::applicationVersion();
    services.buildVersion = QString();
    QString folder = AppFolder::path();
    const QString home = QDir::homePath();
    if (folder.startsWith(home + QLatin1Char('/')))
        folder = QStringLiteral("~") + folder.mid(home.size());
    services.dataFolderDisplay = folder;
    services.keyDisplayName = [](const QString& key) { return KeyNameFormatter::displayName(key); };
    services.openUrl = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
    QPointer<AppContainer> owner(&container);
    services.checkForUpdates = [owner] {
        if (owner)
            owner->callCheckForUpdates();
    };
    services.openPermissionsOnboarding = [owner] {
        if (owner)
            owner->callOpenPermissionsOnboarding();
    };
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
    QPointer<NotchPanelController> panel(&controller);
    services.showShortcutHelp = [panel] {
        if (panel)
            panel->performShortcutAction(ShortcutAction::showShortcutHelp());
    };
}
