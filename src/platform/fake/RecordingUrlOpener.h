#pragma once

#include "platform/UrlOpener.h"

#include <QList>

// Records every URL it is asked to open and opens nothing.
class RecordingUrlOpener final : public UrlOpener {
public:
    bool open(const QUrl& url) override
    {
        opened.append(url);
        return true;
    }
    QList<QUrl> opened;
};
