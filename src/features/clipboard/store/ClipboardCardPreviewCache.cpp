#include "ClipboardCardPreviewCache.h"

#include "features/clipboard/ClipboardImageData.h"

#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

QImage ClipboardCardPreviewCache::decodedThumbnail(const QUuid& itemID)
{
    const auto found = m_images.constFind(itemID);
    if (found == m_images.cend())
        return {};
    const QImage image = *found;
    touch(itemID);
    return image;
}

QImage ClipboardCardPreviewCache::thumbnailImage(const ClipboardItem& item)
{
    if (QImage cached = decodedThumbnail(item.id); !cached.isNull())
        return cached;
    if (!item.thumbnailData || item.thumbnailData->isEmpty())
        return {};
    // Data that did not decode is not tried again at every redraw; other data for the clip is.
    const qsizetype size = item.thumbnailData->size();
    if (m_failedDecodes.value(item.id, -1) == size)
        return {};
    const QImage image = decodeNow(*item.thumbnailData);
    if (image.isNull()) {
        if (m_failedDecodes.size() >= failedDecodeLimit)
            m_failedDecodes.clear();
        m_failedDecodes.insert(item.id, size);
        return {};
    }
    storeDecodedThumbnail(image, item.id);
    return image;
}

void ClipboardCardPreviewCache::storeDecodedThumbnail(const QImage& image, const QUuid& itemID)
{
    if (image.isNull())
        return;
    remove(itemID);
    m_failedDecodes.remove(itemID);
    m_images.insert(itemID, image);
    m_bytes += image.sizeInBytes();
    m_order.append(itemID);
    evict();
}

void ClipboardCardPreviewCache::remove(const QUuid& itemID)
{
    const auto found = m_images.constFind(itemID);
    if (found == m_images.cend())
        return;
    m_bytes -= found->sizeInBytes();
    m_images.erase(found);
    m_order.removeAll(itemID);
}

void ClipboardCardPreviewCache::touch(const QUuid& itemID)
{
    m_order.removeAll(itemID);
    m_order.append(itemID);
}

void ClipboardCardPreviewCache::evict()
{
    // The newest image stays even when it alone is over the byte limit.
    while (m_order.size() > 1 && (m_order.size() > countLimit || m_bytes > byteLimit))
        remove(m_order.first());
}

QImage ClipboardCardPreviewCache::decodeNow(const QByteArray& data) { return ClipboardImageData::decode(data, 0); }

QFuture<QImage> ClipboardCardPreviewCache::decodeThumbnailImage(const QByteArray& data)
{
    return QtConcurrent::run(QThreadPool::globalInstance(), [data] { return decodeNow(data); });
}

QFuture<std::optional<QByteArray>> ClipboardCardPreviewCache::encodeThumbnailPNG(const QImage& image, int maxPixelSize)
{
    return QtConcurrent::run(QThreadPool::globalInstance(), [image, maxPixelSize]() -> std::optional<QByteArray> {
        if (image.isNull())
            return std::nullopt;
        if (std::max(image.width(), image.height()) <= maxPixelSize)
            return ClipboardImageData::pngData(image);
        return ClipboardImageData::pngData(
            image.scaled(maxPixelSize, maxPixelSize, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    });
}
