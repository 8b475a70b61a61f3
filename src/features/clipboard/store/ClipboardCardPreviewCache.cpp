/*
 * Keeps decoded thumbnails in a table with a separate use order and a running byte total, all
 * changed together under one mutex. A request tries the cache, then the remembered failures and
 * running decodes, and only then decodes, at once or on the pool. A pool decode must still own its
 * entry in the decoding table when it finishes; it then stores the image and queues a call to the
 * handler. The State methods take no lock themselves, so their callers must already hold it.
 */
#include "ClipboardCardPreviewCache.h"
#include "core/BackgroundWork.h"

#include "features/clipboard/ClipboardImageData.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QObject>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>

ClipboardCardPreviewCache::ClipboardCardPreviewCache()
    : m_state(std::make_shared<State>())
{
}

ClipboardCardPreviewCache::~ClipboardCardPreviewCache()
{
    // A decode still running keeps the state alive but lands nothing in it.
    const std::lock_guard lock(m_state->mutex);
    // Read before a decode stores its image and again before the handler is called, so a notice
    // already queued is dropped too.
    m_state->alive = false;
    m_state->handler = {};
}

qsizetype ClipboardCardPreviewCache::cost(const QImage& image)
{
    // Widening before the multiplication keeps large sizes from overflowing int. A 200 by 100
    // image costs 80,000 bytes; a null one costs 4.
    return std::max<qsizetype>(1, qsizetype(image.width()) * image.height()) * 4;
}

bool ClipboardCardPreviewCache::isSmallDecode(const QByteArray& data)
{
    if (data.size() > smallDecodeBytes)
        return false;
    // Only the header is read here; data that names no size is decoded (and fails) at once.
    const std::optional<QSize> pixels = ClipboardImageData::pixelSize(data);
    // A small file can unpack to a huge picture, so pixels are checked as well as bytes: 1024 by
    // 1024 passes, 1025 by 1024 does not.
    return !pixels || qint64(pixels->width()) * pixels->height() <= smallDecodePixels;
}

QImage ClipboardCardPreviewCache::decodedThumbnail(const QUuid& itemID)
{
    const std::lock_guard lock(m_state->mutex);
    const auto found = m_state->images.constFind(itemID);
    if (found == m_state->images.cend())
        return {};
    const QImage image = *found;
    // A lookup counts as a use and moves the clip to the end of the order, so even this read
    // changes state under the lock.
    m_state->touch(itemID);
    return image;
}

QImage ClipboardCardPreviewCache::thumbnailImage(const ClipboardItem& item)
{
    if (!item.thumbnailData || item.thumbnailData->isEmpty())
        return decodedThumbnail(item.id);
    const qsizetype size = item.thumbnailData->size();
    {
        const std::lock_guard lock(m_state->mutex);
        // A hit is returned without looking at the clip's data, so new data for a cached clip
        // shows only after its entry is removed or replaced.
        if (const auto found = m_state->images.constFind(item.id); found != m_state->images.cend()) {
            const QImage image = *found;
            m_state->touch(item.id);
            return image;
        }
        // Data that did not decode is not tried again at every redraw; other data for the clip is.
        if (m_state->failedDecodes.value(item.id, -1) == size || m_state->decoding.value(item.id, -1) == size)
            return {};
    }
    if (!isSmallDecode(*item.thumbnailData)) {
        decodeInBackground(item.id, *item.thumbnailData);
        return {};
    }
    // The lock is not held here, so two threads may decode the same clip; store drops the earlier
    // entry first, and its bytes are counted once.
    const QImage image = decodeNow(*item.thumbnailData);
    const std::lock_guard lock(m_state->mutex);
    if (image.isNull())
        m_state->rememberFailure(item.id, size);
    else
        m_state->store(image, item.id);
    return image;
}

void ClipboardCardPreviewCache::decodeInBackground(const QUuid& itemID, const QByteArray& data)
{
    const qsizetype size = data.size();
    {
        const std::lock_guard lock(m_state->mutex);
        if (m_state->decoding.value(itemID, -1) == size)
            return;
        // Entered before the work starts, so redraws meanwhile do not start it again. A request
        // with another size overwrites the entry: if 2,000,000 bytes are decoding and 3,000,000
        // arrive, the first result finds a foreign size and is discarded.
        m_state->decoding.insert(itemID, size);
    }
    // The task holds the shared state rather than the cache object, which may be destroyed before
    // it runs.
    BackgroundWork::pool()->start([state = m_state, itemID, data, size] {
        const QImage image = decodeNow(data);
        {
            const std::lock_guard lock(state->mutex);
            // Removed meanwhile, or a newer request for other data of the clip owns the slot.
            if (state->decoding.value(itemID, -1) != size)
                return;
            state->decoding.remove(itemID);
            if (!state->alive)
                return;
            if (image.isNull()) {
                // A failed decode ends here without a call to the handler, as there is no new
                // image to ask for.
                state->rememberFailure(itemID, size);
                return;
            }
            state->store(image, itemID);
        }
        // The handler and its context are read on the application's thread, where the context
        // lives, so a context destroyed meanwhile is seen as gone.
        QCoreApplication* application = QCoreApplication::instance();
        if (!application)
            return;
        QMetaObject::invokeMethod(
            application,
            [state, itemID] {
                QPointer<QObject> context;
                std::function<void(const QUuid&)> handler;
                {
                    const std::lock_guard lock(state->mutex);
                    if (!state->alive)
                        return;
                    context = state->handlerContext;
                    // Copied out so that the call happens after the lock is released; a handler
                    // that asks this cache for the image would otherwise deadlock on the mutex.
                    handler = state->handler;
                }
                if (context && handler)
                    handler(itemID);
            },
            Qt::QueuedConnection);
    });
}

void ClipboardCardPreviewCache::setDecodedHandler(QObject* context, std::function<void(const QUuid&)> handler)
{
    const std::lock_guard lock(m_state->mutex);
    // Context and handler change under one lock, so a finished decode never pairs an old context
    // with a new handler.
    m_state->handlerContext = context;
    m_state->handler = std::move(handler);
}

void ClipboardCardPreviewCache::storeDecodedThumbnail(const QImage& image, const QUuid& itemID)
{
    if (image.isNull())
        return;
    const std::lock_guard lock(m_state->mutex);
    m_state->store(image, itemID);
}

void ClipboardCardPreviewCache::remove(const QUuid& itemID)
{
    const std::lock_guard lock(m_state->mutex);
    m_state->remove(itemID);
}

qsizetype ClipboardCardPreviewCache::count() const
{
    const std::lock_guard lock(m_state->mutex);
    return m_state->images.size();
}

qsizetype ClipboardCardPreviewCache::byteCount() const
{
    const std::lock_guard lock(m_state->mutex);
    return m_state->bytes;
}

qsizetype ClipboardCardPreviewCache::pendingDecodeCount() const
{
    const std::lock_guard lock(m_state->mutex);
    return m_state->decoding.size();
}

void ClipboardCardPreviewCache::State::store(const QImage& image, const QUuid& itemID)
{
    // Clears any older image, so its cost leaves the total and its id does not appear twice in the
    // order. It also cancels a running decode's claim, so that decode cannot overwrite this image
    // later.
    remove(itemID);
    failedDecodes.remove(itemID);
    images.insert(itemID, image);
    bytes += cost(image);
    order.append(itemID);
    // The newest image stays even when it alone is over the byte limit.
    while (order.size() > 1 && (order.size() > countLimit || bytes > byteLimit))
        remove(order.first());
}

void ClipboardCardPreviewCache::State::remove(const QUuid& itemID)
{
    // Done even when no image is cached, so a decode still running for a removed clip does not
    // bring it back. A remembered failure stays.
    decoding.remove(itemID);
    const auto found = images.constFind(itemID);
    if (found == images.cend())
        return;
    // Must come before the erase, which invalidates the iterator; the cost is computed from the
    // image still in the table.
    bytes -= cost(*found);
    images.erase(found);
    order.removeAll(itemID);
}

void ClipboardCardPreviewCache::State::touch(const QUuid& itemID)
{
    order.removeAll(itemID);
    order.append(itemID);
}

void ClipboardCardPreviewCache::State::rememberFailure(const QUuid& itemID, qsizetype size)
{
    // Starting afresh costs at most one more failed attempt per clip and data size.
    if (failedDecodes.size() >= failedDecodeLimit)
        failedDecodes.clear();
    failedDecodes.insert(itemID, size);
}

QImage ClipboardCardPreviewCache::decodeNow(const QByteArray& data) { return ClipboardImageData::decode(data, 0); }

QFuture<QImage> ClipboardCardPreviewCache::decodeThumbnailImage(const QByteArray& data)
{
    return QtConcurrent::run(BackgroundWork::pool(), [data] { return decodeNow(data); });
}

QFuture<std::optional<QByteArray>> ClipboardCardPreviewCache::encodeThumbnailPNG(const QImage& image, int maxPixelSize)
{
    return QtConcurrent::run(BackgroundWork::pool(), [image, maxPixelSize]() -> std::optional<QByteArray> {
        if (image.isNull())
            return std::nullopt;
        // Smaller images are encoded at their own size, never enlarged. With a limit of 200, a
        // 1000 by 500 image becomes 200 by 100.
        if (std::max(image.width(), image.height()) <= maxPixelSize)
            return ClipboardImageData::pngData(image);
        return ClipboardImageData::pngData(
            image.scaled(maxPixelSize, maxPixelSize, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    });
}
