#include "X11PermissionProbe.h"

#include <QGuiApplication>

bool X11PermissionProbe::isX11()
{
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

const char* X11PermissionProbe::limitation() const
{
    if (isX11())
        return "";
    return "Kalvor needs an X11 session (or XWayland): this desktop does not let applications watch the "
           "pointer and global keys. Start Kalvor with QT_QPA_PLATFORM=xcb.";
}
