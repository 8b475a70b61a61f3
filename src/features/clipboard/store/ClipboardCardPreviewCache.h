#pragma once

#include "features/clipboard/ClipboardItem.h"

#include <QByteArray>
#include <QFuture>
#include <QHash>
#include <QImage>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QUuid>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

class QObject;

// Decoded card thumbnails by clip id: at most 128 images and 64 MiB of pixels (4 bytes a pixel,
// an empty image counted as 4), least recently used dropped first. Safe from any thread: every
// read and write goes through one mutex, held only for the bookkeeping, never while decoding.
//
// thumbnailImage decodes at once only small data (at most smallDecodeBytes and smallDecodePixels
// by its header). Larger data is decoded on the global thread pool into the cache and answers
// nothing for now; when it lands, the decoded handler is told on the application's thread, so the
// card asks again. Decoding and PNG encoding of thumbnails also run on the pool through futures.
class ClipboardCardPreviewCache {
public:
    static constexpr qsizetype countLimit = 128;
    static constexpr qsizetype byteLimit = qsizetype(64) << 20;
    // Clips whose thumbnail data did not decode are remembered (by id and data size) up to this
    // many; then the memory starts afresh.
    static constexpr qsizetype failedDecodeLimit = 1024;
    // Data decoded on the caller's thread: at most this many bytes and pixels.
    static constexpr qsizetype smallDecodeBytes = qsizetype(1) << 20;
    static constexpr qint64 smallDecodePixels = qint64(1024) * 1024;

    ClipboardCardPreviewCache();
    ~ClipboardCardPreviewCache();
    ClipboardCardPreviewCache(const ClipboardCardPreviewCache&) = delete;
    ClipboardCardPreviewCache& operator=(const ClipboardCardPreviewCache&) = delete;

    // The decoded image cached for the id, or a null image; decodes nothing.
    QImage decodedThumbnail(const QUuid& itemID);
    // The cached image, else the clip's thumbnail data decoded and cached; null when it has none,
    // it does not decode (a failure is remembered for that data size, so it is not retried) or it
    // is too large to decode here (it is then decoded in the background, once).
    QImage thumbnailImage(const ClipboardItem& item);
    void storeDecodedThumbnail(const QImage& image, const QUuid& itemID);
    void remove(const QUuid& itemID);
    qsizetype count() const;
    qsizetype byteCount() const;
    // Background decodes started and not yet landed.
    qsizetype pendingDecodeCount() const;

    // Called on the application's (GUI) thread with the id of a clip whose background decode
    // landed in the cache. One handler; a destroyed `context` (living on that thread) drops the
    // calls.
    void setDecodedHandler(QObject* context, std::function<void(const QUuid&)> handler);

    // What an image costs in the cache.
    static qsizetype cost(const QImage& image);
    // Whether data of this size and header may be decoded on the caller's thread.
    static bool isSmallDecode(const QByteArray& data);

    // Decodes thumbnail data off the GUI thread; a null image when it does not decode.
    static QFuture<QImage> decodeThumbnailImage(const QByteArray& data);
    // PNG data of the image scaled so that its longer side is at most `maxPixelSize`, made off
    // the GUI thread; nothing for a null image.
    static QFuture<std::optional<QByteArray>> encodeThumbnailPNG(const QImage& image, int maxPixelSize);
    static QImage decodeNow(const QByteArray& data);

private:
    // Shared with the background decodes, which land in it only while the cache lives.
    struct State {
        mutable std::mutex mutex;
        bool alive = true;
        QHash<QUuid, QImage> images;
        QList<QUuid> order; // least to most recently used
        qsizetype bytes = 0;
        QHash<QUuid, qsizetype> failedDecodes;
        QHash<QUuid, qsizetype> decoding; // id -> data size being decoded in the background
        QPointer<QObject> handlerContext;
        std::function<void(const QUuid&)> handler;

        void touch(const QUuid& itemID);
        void store(const QImage& image, const QUuid& itemID);
        void remove(const QUuid& itemID);
        void rememberFailure(const QUuid& itemID, qsizetype size);
    };

    void decodeInBackground(const QUuid& itemID, const QByteArray& data);

    std::shared_ptr<State> m_state;
};
