#include "NowPlayingArtworkDecodeCache.h"

#include "NowPlayingArtworkImage.h"

#include <QHash>

NowPlayingArtworkDecodeCache::NowPlayingArtworkDecodeCache(Decoder decoder)
    : m_decoder(decoder ? std::move(decoder) : Decoder([](const QByteArray& bytes, int maxEdge) {
        return NowPlayingArtworkImage::decode(bytes, maxEdge);
    }))
{
}

QImage NowPlayingArtworkDecodeCache::image(const QByteArray& bytes, int maxEdge)
{
    if (bytes.isEmpty())
        return {};
    maxEdge = std::max(maxEdge, 0);
    // The store hands every asker the same shared copy of a cover's bytes: an entry holding that
    // very buffer holds the same content, so the common lookup reads no byte of it. (An entry
    // always owns its buffer, so the buffer cannot have changed or been reused meanwhile.)
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        const Entry& entry = m_entries.at(i);
        if (entry.maxEdge == maxEdge && entry.bytes.constData() == bytes.constData() && entry.bytes.size() == bytes.size())
            return found(i);
    }
    const size_t hash = qHash(bytes);
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        const Entry& entry = m_entries.at(i);
        if (entry.hash == hash && entry.maxEdge == maxEdge && entry.bytes == bytes)
            return found(i);
    }
    ++m_decodeCount;
    QByteArray owned = bytes;
    if (!owned.data_ptr().d_ptr())
        owned.detach(); // bytes over another's buffer (fromRawData): keep a copy of our own
    Entry entry{owned, hash, maxEdge, m_decoder(bytes, maxEdge)};
    if (entry.image.sizeInBytes() > maxHeldBytes)
        entry.image = QImage();
    m_entries.prepend(entry);
    while (m_entries.size() > maxEntries || (m_entries.size() > 1 && heldBytes() > maxHeldBytes))
        m_entries.removeLast();
    return m_entries.first().image;
}

QImage NowPlayingArtworkDecodeCache::found(qsizetype index)
{
    if (index > 0)
        m_entries.move(index, 0);
    return m_entries.first().image;
}

qint64 NowPlayingArtworkDecodeCache::heldBytes() const
{
    qint64 total = 0;
    for (const Entry& entry : m_entries)
        total += entry.image.sizeInBytes() + entry.bytes.size();
    return total;
}

NowPlayingArtworkDecodeCache& NowPlayingArtworkDecodeCache::shared()
{
    static NowPlayingArtworkDecodeCache cache;
    return cache;
}
