#pragma once

#include "platform/FolderWatch.h"

// A folder watch a test triggers by hand.
class FakeFolderWatch final : public FolderWatch {
public:
    void setFolders(const QStringList& folders) override { m_folders = folders; }
    QStringList folders() const override { return m_folders; }
    void triggerChange()
    {
        if (onChange)
            onChange();
    }

private:
    QStringList m_folders;
};
