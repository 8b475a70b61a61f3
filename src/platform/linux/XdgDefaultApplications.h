#pragma once

#include "platform/DefaultApplicationLookup.h"

#include <QStringList>

// The default application as the XDG mime-apps rules give it: the [Default Applications] entries
// of the mimeapps.list files, in order (desktop-specific then common in the config folders, then
// the data folders' applications/), the first listed application whose desktop file is installed.
// Files larger than a megabyte or unreadable count as absent.
class XdgDefaultApplications final : public DefaultApplicationLookup {
public:
    // From $XDG_CONFIG_HOME, $XDG_CONFIG_DIRS, $XDG_DATA_HOME, $XDG_DATA_DIRS, $XDG_CURRENT_DESKTOP.
    XdgDefaultApplications();
    XdgDefaultApplications(QStringList listFiles, QStringList applicationFolders);

    std::optional<QString> defaultApplication(const QString& mimeType) const override;

    const QStringList& listFiles() const { return m_listFiles; }

private:
    bool isInstalled(const QString& desktopId) const;

    QStringList m_listFiles;
    QStringList m_applicationFolders;
};
