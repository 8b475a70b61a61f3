#pragma once

#include <QImage>
#include <QString>

// Finds freedesktop theme icons by reading the icon folders directly (the current theme, then
// hicolor, then /usr/share/pixmaps), so icons can be loaded on worker threads where QIcon's
// theme loader must not be used. Results are cached per name and size; safe from any thread.
struct ThemeIconLookup {
    // The desktop's icon theme name; the GUI thread sets it (from QIcon::themeName()).
    static void setThemeName(const QString& name);
    static QString themeName();

    // The file that best serves `iconName` (a theme name or an absolute path) at `size` pixels;
    // empty when there is none.
    static QString find(const QString& iconName, int size);
    // The icon decoded to fit within size x size; null when not found.
    static QImage load(const QString& iconName, int size);
};
