#pragma once

#include "features/clipboard/ClipboardItem.h"

#include <QByteArray>
#include <QFuture>
#include <QHash>
#include <QImage>
#include <QList>
#include <QUuid>
#include <optional>

// Decoded card thumbnails by clip id: at most 128 images and 64 MiB of pixels, least recently
// used dropped first. Decoding and PNG encoding of thumbnails run on the global thread pool and
// come back through futures. GUI thread only (the pool work touches no state of the cache).
class ClipboardCardPreviewCache {
public:
    static constexpr qsizetype countLimit = 128;
    static constexpr qsizetype byteLimit = qsizetype(64) << 20;
    // Clips whose thumbnail data did not decode are remembered (by id and data size) up to this
    // many; then the memory starts afresh.
    static constexpr qsizetype failedDecodeLimit = 1024;

    // The decoded image cached for the id, or a null image; decodes nothing.
    QImage decodedThumbnail(const QUuid& itemID);
    // The cached image, else the clip's thumbnail data decoded and cached; null when it has none
    // or it does not decode (a failure is remembered for that data size, so it is not retried).
    QImage thumbnailImage(const ClipboardItem& item);
    void storeDecodedThumbnail(const QImage& image, const QUuid& itemID);
    void remove(const QUuid& itemID);
    qsizetype count() const { return m_images.size(); }

    // Decodes thumbnail data off the GUI thread; a null image when it does not decode.
    static QFuture<QImage> decodeThumbnailImage(const QByteArray& data);
    // PNG data of the image scaled so that its longer side is at most `maxPixelSize`, made off
    // the GUI thread; nothing for a null image.
    static QFuture<std::optional<QByteArray>> encodeThumbnailPNG(const QImage& image, int maxPixelSize);
    static QImage decodeNow(const QByteArray& data);

private:
    void touch(const QUuid& itemID);
    void evict();

    QHash<QUuid, QImage> m_images;
    QList<QUuid> m_order; // least to most recently used
    qsizetype m_bytes = 0;
    QHash<QUuid, qsizetype> m_failedDecodes;
};
