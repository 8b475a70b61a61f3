/*
 * One map decides everything: an application is installed when its id is a key in `iconNames`,
 * even with an empty icon name.
 */
#pragma once

#include "platform/DesktopApplications.h"

#include <QHash>
#include <QStringList>

// Installed applications by id with their icon names; records launches.
class FakeDesktopApplications final : public DesktopApplications {
public:
    QHash<QString, QString> iconNames;
    QStringList launched;

    bool isInstalled(const QString& desktopId) const override { return iconNames.contains(desktopId); }
    QString iconName(const QString& desktopId) const override { return iconNames.value(desktopId); }
    bool launch(const QString& desktopId) override
    {
        // An unknown id fails and is not recorded, so `launched` holds successful launches only.
        if (!iconNames.contains(desktopId))
            return false;
        launched.append(desktopId);
        return true;
    }
};
