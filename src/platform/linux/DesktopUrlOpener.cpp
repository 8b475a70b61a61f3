/*
 * Hands a URL to Qt's desktop services, with one shared opener instance.
 */
#include "DesktopUrlOpener.h"

#include <QDesktopServices>

bool DesktopUrlOpener::open(const QUrl& url)
{
    return QDesktopServices::openUrl(url);
}

DesktopUrlOpener& DesktopUrlOpener::shared()
{
    static DesktopUrlOpener opener;
    return opener;
}
