#pragma once

#include <QUrl>

// Opens a link with the desktop's default handler. Callers check what they hand it (the Live
// tab opens only https, http and meeting-app links); this only opens.
class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    virtual bool open(const QUrl& url) = 0;
};
