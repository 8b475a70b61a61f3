#pragma once

#include "platform/UrlOpener.h"

// The desktop's URL handler (QDesktopServices, which asks xdg-open on X11 desktops).
class DesktopUrlOpener final : public UrlOpener {
public:
    bool open(const QUrl& url) override;
    static DesktopUrlOpener& shared();
};
