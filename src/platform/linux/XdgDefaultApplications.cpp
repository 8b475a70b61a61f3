/*
 * Finds the default application for a MIME type by walking an ordered list of mimeapps.list files.
 * The constructor fixes that order, and the folders searched for desktop files, from the
 * environment once; later changes of the variables have no effect on the object. Each lookup reads
 * the files again and stops at the first listed id that isInstalled confirms.
 */
#include "XdgDefaultApplications.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {
constexpr qint64 maxListBytes = 1024 * 1024;

QString variable(const char* name, const QString& fallback)
{
    const QString value = qEnvironmentVariable(name);
    // A variable that is set but empty counts as unset.
    return value.isEmpty() ? fallback : value;
}

QStringList folders(const char* name, const QString& fallback)
{
    QStringList out;
    for (const QString& folder : variable(name, fallback).split(u':', Qt::SkipEmptyParts)) {
        // Relative folders are dropped, since their meaning would depend on the working directory.
        if (QFileInfo(folder).isAbsolute())
            out.append(folder);
    }
    return out;
}
} // namespace

XdgDefaultApplications::XdgDefaultApplications()
{
    const QString home = QDir::homePath();
    // value(0) is an empty string when no absolute folder is left; the folder is then skipped
    // below.
    const QString configHome = folders("XDG_CONFIG_HOME", home + QStringLiteral("/.config")).value(0);
    const QStringList configDirs = folders("XDG_CONFIG_DIRS", QStringLiteral("/etc/xdg"));
    const QString dataHome = folders("XDG_DATA_HOME", home + QStringLiteral("/.local/share")).value(0);
    const QStringList dataDirs = folders("XDG_DATA_DIRS", QStringLiteral("/usr/local/share:/usr/share"));
    QStringList desktops;
    for (const QString& desktop : qEnvironmentVariable("XDG_CURRENT_DESKTOP").split(u':', Qt::SkipEmptyParts))
        desktops.append(desktop.toLower());

    QStringList configFolders;
    if (!configHome.isEmpty())
        configFolders.append(configHome);
    configFolders += configDirs;
    // The order of appending is the order of precedence. With XDG_CURRENT_DESKTOP=ubuntu:GNOME
    // each folder gives ubuntu-mimeapps.list, gnome-mimeapps.list and then mimeapps.list, before
    // the next folder's files.
    for (const QString& folder : configFolders) {
        for (const QString& desktop : desktops)
            m_listFiles.append(folder + u'/' + desktop + QStringLiteral("-mimeapps.list"));
        m_listFiles.append(folder + QStringLiteral("/mimeapps.list"));
    }
    QStringList dataFolders;
    if (!dataHome.isEmpty())
        dataFolders.append(dataHome);
    dataFolders += dataDirs;
    for (const QString& folder : dataFolders) {
        for (const QString& desktop : desktops)
            m_listFiles.append(folder + QStringLiteral("/applications/") + desktop + QStringLiteral("-mimeapps.list"));
        m_listFiles.append(folder + QStringLiteral("/applications/mimeapps.list"));
        m_applicationFolders.append(folder + QStringLiteral("/applications"));
    }
}

XdgDefaultApplications::XdgDefaultApplications(QStringList listFiles, QStringList applicationFolders)
    : m_listFiles(std::move(listFiles))
    , m_applicationFolders(std::move(applicationFolders))
{
}

bool XdgDefaultApplications::isInstalled(const QString& desktopId) const
{
    // The id comes from a list file and is joined to a folder path, so one containing ".." could
    // lead outside the application folders.
    if (!desktopId.endsWith(QStringLiteral(".desktop")) || desktopId.contains(QStringLiteral("..")))
        return false;
    for (const QString& folder : m_applicationFolders) {
        // "vendor-app.desktop" may live as vendor/app.desktop.
        QString relative = desktopId;
        if (QFileInfo(folder + u'/' + relative).isFile())
            return true;
        relative.replace(u'-', u'/');
        if (QFileInfo(folder + u'/' + relative).isFile())
            return true;
    }
    return false;
}

std::optional<QString> XdgDefaultApplications::defaultApplication(const QString& mimeType) const
{
    for (const QString& path : m_listFiles) {
        QFile file(path);
        // A file that cannot be used is passed over and the search goes on with the next one.
        if (!QFileInfo(path).isFile() || file.size() > maxListBytes || !file.open(QIODevice::ReadOnly))
            continue;
        bool inDefaults = false;
        for (const QByteArray& raw : file.readAll().split('\n')) {
            const QString line = QString::fromUtf8(raw).trimmed();
            if (line.startsWith(u'[')) {
                inDefaults = line == QStringLiteral("[Default Applications]");
                continue;
            }
            const qsizetype equals = line.indexOf(u'=');
            if (!inDefaults || equals <= 0 || line.left(equals).trimmed() != mimeType)
                continue;
            // Ids are tried in the order listed. When none is installed, the search continues with
            // the following lines and files, so a leftover entry of a removed application does not
            // hide a lower-ranked default.
            for (const QString& id : line.mid(equals + 1).split(u';', Qt::SkipEmptyParts)) {
                if (isInstalled(id.trimmed()))
                    return id.trimmed();
            }
        }
    }
    return std::nullopt;
}
