/*
 * Keeps the wanted folder list apart from what the watcher really watches and closes the gap in
 * rearm(), which runs on every setFolders() and every change report. A listed folder that doesn't
 * exist stays in the list and is tried again then.
 */
#include "QtFolderWatch.h"

#include <QFileInfo>

QtFolderWatch::QtFolderWatch(QObject* parent)
    : QObject(parent)
{
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, &QtFolderWatch::changed);
}

void QtFolderWatch::setFolders(const QStringList& folders)
{
    // An unchanged list still rearms, since a listed folder may have been created since the last
    // call.
    if (folders == m_folders) {
        rearm();
        return;
    }
    m_folders = folders;
    const QStringList watched = m_watcher.directories();
    if (!watched.isEmpty())
        m_watcher.removePaths(watched);
    rearm();
}

void QtFolderWatch::rearm()
{
    const QStringList watched = m_watcher.directories();
    QStringList missing;
    for (const QString& folder : std::as_const(m_folders)) {
        if (!watched.contains(folder) && QFileInfo(folder).isDir())
            missing.append(folder);
    }
    if (!missing.isEmpty())
        m_watcher.addPaths(missing);
}

void QtFolderWatch::changed(const QString&)
{
    // A folder replaced by a rename is no longer watched: watch the new one.
    rearm();
    if (onChange)
        onChange();
}
