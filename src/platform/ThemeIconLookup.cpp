/*
 * Resolves an icon name to a file on disk and decodes it to fit a requested size. Loading goes
 * through the path lookup, which consults a cache and searches the theme folders only on a miss.
 * The theme name and the cache are shared by all callers and guarded by one mutex, and changing
 * the theme empties the cache.
 */
#include "ThemeIconLookup.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QImageReader>
#include <QMutex>
#include <QStandardPaths>

namespace {
QMutex& mutex()
{
    static QMutex instance;
    return instance;
}
QString& theme()
{
    static QString name;
    return name;
}
QHash<QString, QString>& cache()
{
    static QHash<QString, QString> paths;
    return paths;
}

QStringList iconBases()
{
    QStringList bases{QDir::homePath() + QStringLiteral("/.icons")};
    bases.append(QStandardPaths::locateAll(QStandardPaths::GenericDataLocation, QStringLiteral("icons"), QStandardPaths::LocateDirectory));
    return bases;
}

QString search(const QString& iconName, int size)
{
    // An absolute path skips the theme search; other names containing a slash are refused, so a
    // name cannot step into another folder.
    if (QDir::isAbsolutePath(iconName))
        return QFileInfo(iconName).isFile() ? iconName : QString();
    if (iconName.isEmpty() || iconName.contains(QLatin1Char('/')))
        return {};
    QStringList themes{ThemeIconLookup::themeName(), QStringLiteral("Adwaita"), QStringLiteral("hicolor")};
    // An unset theme name would otherwise make the icon base itself pass for a theme folder.
    themes.removeAll(QString());
    themes.removeDuplicates();
    // The requested size comes first, then the fallbacks in order of preference; a repeat, such as
    // 48 when 48 is asked for, is removed from the folder list below.
    QList<int> sizes{size, 128, 256, 96, 64, 512, 48, 32};
    QStringList folders;
    for (int s : sizes) {
        for (const char* context : {"apps", "mimetypes", "places", "devices"}) {
            folders.append(QStringLiteral("%1x%1/%2").arg(s).arg(QLatin1String(context)));
            folders.append(QStringLiteral("%2/%1").arg(s).arg(QLatin1String(context)));
        }
        // Scalable folders follow directly after the exact size, so they win over a bitmap of
        // another size.
        if (s == size) {
            for (const char* context : {"apps", "mimetypes", "places", "devices"}) {
                folders.append(QStringLiteral("scalable/%1").arg(QLatin1String(context)));
                folders.append(QStringLiteral("%1/scalable").arg(QLatin1String(context)));
            }
        }
    }
    folders.removeDuplicates();
    const QStringList bases = iconBases();
    // Theme is the outermost loop: any size in the preferred theme beats an exact match in a
    // fallback theme.
    for (const QString& themeName : std::as_const(themes)) {
        for (const QString& base : bases) {
            const QString themeDir = base + QLatin1Char('/') + themeName;
            if (!QFileInfo(themeDir).isDir())
                continue;
            for (const QString& folder : std::as_const(folders)) {
                for (const char* extension : {".png", ".svg"}) {
                    const QString path = QStringLiteral("%1/%2/%3%4").arg(themeDir, folder, iconName, QLatin1String(extension));
                    if (QFileInfo(path).isFile())
                        return path;
                }
            }
        }
    }
    for (const char* extension : {".png", ".svg", ".xpm"}) {
        const QString path = QStringLiteral("/usr/share/pixmaps/%1%2").arg(iconName, QLatin1String(extension));
        if (QFileInfo(path).isFile())
            return path;
    }
    return {};
}
}

void ThemeIconLookup::setThemeName(const QString& name)
{
    QMutexLocker locker(&mutex());
    if (theme() != name) {
        theme() = name;
        cache().clear();
    }
}

QString ThemeIconLookup::themeName()
{
    QMutexLocker locker(&mutex());
    return theme();
}

QString ThemeIconLookup::find(const QString& iconName, int size)
{
    const QString key = iconName + QLatin1Char('@') + QString::number(size);
    {
        QMutexLocker locker(&mutex());
        if (auto it = cache().constFind(key); it != cache().constEnd())
            return *it;
    }
    // Searched with the mutex released: `search` calls `themeName`, which locks the same
    // non-recursive mutex and would deadlock, and disk access would hold up other threads.
    const QString path = search(iconName, size);
    QMutexLocker locker(&mutex());
    // An empty path is stored too, so a missing icon is not searched for again until the theme
    // name changes.
    cache().insert(key, path);
    return path;
}

QImage ThemeIconLookup::load(const QString& iconName, int size)
{
    const QString path = find(iconName, size);
    if (path.isEmpty())
        return {};
    const QFileInfo info(path);
    // The path may come from the cache, so the file is checked again before decoding.
    if (!info.isFile() || info.size() > 8 * 1024 * 1024)
        return {};
    QImageReader reader(path);
    reader.setAllocationLimit(64);
    const QSize stated = reader.size();
    // Bitmaps are only scaled down, keeping their proportions: 128x64 at size 48 becomes 48x24,
    // while 32x32 stays as it is. An SVG is also scaled up, and one that states no size is
    // rendered as a square.
    if (stated.isValid() && (stated.width() > size || stated.height() > size || path.endsWith(QLatin1String(".svg"))))
        reader.setScaledSize(stated.scaled(size, size, Qt::KeepAspectRatio));
    else if (!stated.isValid() && path.endsWith(QLatin1String(".svg")))
        reader.setScaledSize(QSize(size, size));
    return reader.read();
}
