#pragma once

#include <QStringList>
#include <functional>

// Tells when something inside a set of folders changes (a file added, removed, renamed or
// replaced). Folders, not files, are watched: sync tools replace files by rename.
class FolderWatch {
public:
    virtual ~FolderWatch() = default;
    // Watches exactly `folders` from now on (an empty list stops watching).
    virtual void setFolders(const QStringList& folders) = 0;
    virtual QStringList folders() const = 0;
    // Called on the GUI thread for every change.
    std::function<void()> onChange;
};
