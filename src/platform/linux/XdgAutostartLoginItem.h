#pragma once

#include "platform/LoginItem.h"

#include <QString>

// Open at login through the XDG autostart folder: `<folder>/<desktop id>.desktop`. Enabled means
// the file is present, readable, ours and neither `Hidden=true` nor
// `X-GNOME-Autostart-enabled=false`; no file is not registered; anything else is other.
// Registering writes the file atomically; unregistering removes it. A file Kalvor did not write
// (it has no `X-Kalvor-Autostart=true`), a symbolic link, or a folder that is a link or not a
// folder is never replaced or removed: the call fails with a reason.
class XdgAutostartLoginItem final : public LoginItem {
public:
    // `folder` empty: $XDG_CONFIG_HOME/autostart (~/.config/autostart).
    XdgAutostartLoginItem(QString folder, QString desktopId, QString executable);

    Status status() const override;
    bool registerItem(QString* error) override;
    bool unregisterItem(QString* error) override;

    QString filePath() const;
    // The file's text for `executable`.
    static QByteArray desktopEntry(const QString& executable);
    // `executable` as one argument of an Exec value, quoted and escaped as desktop entries require.
    static QString execValue(const QString& executable);
    static QString defaultFolder();

private:
    bool isOurs() const;
    bool folderIsUsable(QString* error) const;

    QString m_folder;
    QString m_desktopId;
    QString m_executable;
};
