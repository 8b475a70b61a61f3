/*
 * Finds the badge icon by falling through its sources in turn and keeps the installed
 * applications' icons in one process-wide cache. image tries the clip's own icon, then hands over
 * to remoteIcon or installedApplicationIcon; the latter asks the cache, and on a miss looks up the
 * desktop entry and loads the themed icon with no lock held. ApplicationIcons keeps icons, order
 * and bytes in step under its mutex.
 */
#include "ClipboardSourceAppIcon.h"

#include "features/clipboard/ClipboardImageData.h"
#include "features/clipboard/capture/ClipboardSourceAppMetadata.h"
#include "platform/ThemeIconLookup.h"
#include "platform/linux/DesktopEntryLookup.h"

#include <QHash>
#include <QList>
#include <QMutex>
#include <QMutexLocker>

namespace {

// A null image still counts as one pixel. An icon of 96 x 96 costs 36 864 bytes, so 64 of them
// take 2.25 MiB and the count limit is met before the byte limit.
qsizetype iconCost(const QImage& image) { return std::max<qsizetype>(qsizetype(image.width()) * image.height(), 1) * 4; }

// Installed applications' icons by desktop id, least recently used dropped first.
struct ApplicationIcons {
    QMutex mutex;
    QHash<QString, QImage> icons;
    QList<QString> order; // least to most recently used
    qsizetype bytes = 0;

    QImage find(const QString& id)
    {
        QMutexLocker lock(&mutex);
        const auto found = icons.constFind(id);
        if (found == icons.cend())
            return {};
        order.removeAll(id);
        order.append(id);
        return *found;
    }
    void store(const QString& id, const QImage& image)
    {
        QMutexLocker lock(&mutex);
        // Two threads may miss the same id and both store it; dropping the first copy keeps its
        // cost from being counted twice and its id from standing twice in order.
        dropLocked(id);
        icons.insert(id, image);
        order.append(id);
        bytes += iconCost(image);
        // The newest icon stays even if it alone is over the byte limit.
        while (order.size() > 1
               && (order.size() > ClipboardSourceAppIcon::cacheCountLimit || bytes > ClipboardSourceAppIcon::cacheByteLimit))
            dropLocked(order.first());
    }
    // The caller holds mutex; locking it again here would deadlock, as QMutex is not recursive.
    void dropLocked(const QString& id)
    {
        const auto found = icons.constFind(id);
        if (found == icons.cend())
            return;
        bytes -= iconCost(*found);
        icons.erase(found);
        order.removeAll(id);
    }
    void clear()
    {
        QMutexLocker lock(&mutex);
        icons.clear();
        order.clear();
        bytes = 0;
    }
};

ApplicationIcons& applicationIcons()
{
    static ApplicationIcons cache;
    return cache;
}

QImage storedIcon(const QByteArray& data)
{
    if (data.isEmpty() || data.size() > ClipboardSourceAppIcon::storedIconByteLimit)
        return {};
    // The dimensions are checked first, so a small file that unpacks to a huge picture is not
    // decoded.
    const std::optional<QSize> size = ClipboardImageData::pixelSize(data);
    if (!size || size->width() > ClipboardSourceAppIcon::storedIconPixelLimit
        || size->height() > ClipboardSourceAppIcon::storedIconPixelLimit)
        return {};
    return ClipboardImageData::decode(data);
}

QImage remoteIcon()
{
    // Decoded once per process, in the static's guarded initialisation; a null result is kept as
    // well.
    static const QImage icon = [] {
        const std::optional<QByteArray>& data = ClipboardSourceAppMetadata::remote().iconData;
        return data ? ClipboardImageData::decode(*data) : QImage();
    }();
    return icon;
}

} // namespace

bool ClipboardSourceAppIcon::isBlankPlaceholder(const QImage& image)
{
    return std::max(image.width(), image.height()) < blankPlaceholderLimit;
}

QImage ClipboardSourceAppIcon::image(const ClipboardItem& item)
{
    if (item.sourceIconData) {
        const QImage stored = storedIcon(*item.sourceIconData);
        if (!stored.isNull() && !isBlankPlaceholder(stored))
            return stored;
    }
    if (ClipboardSourceAppMetadata::isRemoteSource(item.sourceBundleIdentifier, item.sourceAppName))
        return remoteIcon();
    if (item.sourceBundleIdentifier && !item.sourceBundleIdentifier->isEmpty())
        return installedApplicationIcon(*item.sourceBundleIdentifier);
    return {};
}

QImage ClipboardSourceAppIcon::installedApplicationIcon(const QString& desktopID)
{
    ApplicationIcons& cache = applicationIcons();
    if (QImage cached = cache.find(desktopID); !cached.isNull())
        return cached;
    const std::optional<DesktopEntryLookup::Entry> entry = DesktopEntryLookup::find(desktopID);
    if (!entry || entry->icon.isEmpty())
        return {};
    const QImage icon = ThemeIconLookup::load(entry->icon, iconSize);
    if (!icon.isNull())
        cache.store(desktopID, icon);
    return icon;
}

int ClipboardSourceAppIcon::cachedApplicationCount()
{
    ApplicationIcons& cache = applicationIcons();
    QMutexLocker lock(&cache.mutex);
    return int(cache.icons.size());
}

void ClipboardSourceAppIcon::clearCacheForTesting() { applicationIcons().clear(); }
