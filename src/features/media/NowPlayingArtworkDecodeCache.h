#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <functional>

// Decoded artwork, shared by everything that draws a track's cover or a provider icon: a few
// entries keyed by the bytes' content and the pixel size they are drawn at, bounded in entries
// and in bytes held (the decoded images and the source bytes they are keyed by). A cover is decoded once for every view that shows it. GUI thread only.
// Bytes that do not decode within the bounded decoder's limits answer a null image (remembered
// too, so bad bytes are not decoded again at every evaluation).
class NowPlayingArtworkDecodeCache {
public:
    using Decoder = std::function<QImage(const QByteArray& bytes, int maxEdge)>;

    static constexpr int maxEntries = 8;
    static constexpr qint64 maxHeldBytes = 48LL * 1024 * 1024;

    // `decoder`: the bounded decoder (NowPlayingArtworkImage) unless given.
    explicit NowPlayingArtworkDecodeCache(Decoder decoder = {});

    // The image of `bytes`, no larger than `maxEdge` pixels on its longer side (0: full size).
    QImage image(const QByteArray& bytes, int maxEdge);
    int decodeCount() const { return m_decodeCount; }
    int entryCount() const { return int(m_entries.size()); }
    qint64 heldBytes() const;
    void clear() { m_entries.clear(); }

    // The application's one cache.
    static NowPlayingArtworkDecodeCache& shared();

private:
    struct Entry {
        QByteArray bytes;
        size_t hash = 0;
        int maxEdge = 0;
        QImage image;
    };

    QImage found(qsizetype index);

    Decoder m_decoder;
    QList<Entry> m_entries; // most recently used first
    int m_decodeCount = 0;
};
