#pragma once

#include "platform/FolderWatch.h"

#include <QFileSystemWatcher>
#include <QObject>

// Folder watching with inotify (QFileSystemWatcher). A watched folder that is removed or replaced
// by a rename drops out of inotify; it is watched again as soon as a folder of that path exists
// at the next change of any watched folder or the next setFolders().
class QtFolderWatch final : public QObject, public FolderWatch {
    Q_OBJECT

public:
    explicit QtFolderWatch(QObject* parent = nullptr);

    void setFolders(const QStringList& folders) override;
    QStringList folders() const override { return m_folders; }

private:
    void rearm();
    void changed(const QString& path);

    QFileSystemWatcher m_watcher;
    QStringList m_folders;
};
