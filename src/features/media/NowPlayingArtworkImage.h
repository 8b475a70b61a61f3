#pragma once

#include <QByteArray>
#include <QImage>
#include <QUrl>
#include <optional>

// Bounded handling of artwork and icon images from other applications and the network: a size
// read from the header first, then a decode under a pixel and an allocation limit.
struct NowPlayingArtworkImage {
    // Artwork beyond this many pixels counts as no image.
    static constexpr qint64 maxPixels = 16LL * 1000 * 1000;
    static constexpr int allocationLimitMegabytes = 128;
    // Bytes beyond this are not read at all (files, data: URLs, downloads).
    static constexpr qint64 maxBytes = 10LL * 1024 * 1024;

    // The image the bytes hold (its first frame), within the limits; null otherwise.
    static QImage decode(const QByteArray& bytes);
    // The same, read at a reduced size when the image is larger than `maxEdge` pixels on its
    // longer side (aspect kept); the limits apply to the size the header claims.
    static QImage decode(const QByteArray& bytes, int maxEdge);
    static bool decodes(const QByteArray& bytes) { return !decode(bytes).isNull(); }
    // The image stretched (aspect not kept) into a square of `points` x `points` at
    // `devicePixelRatio`, as PNG; none for a null image.
    static std::optional<QByteArray> pngData(const QImage& image, int points, double devicePixelRatio);
    // The bytes a file:// (a regular local file, at most maxBytes) or data: URL (base64 or
    // percent-encoded) holds; none for anything else.
    static std::optional<QByteArray> localBytes(const QUrl& url);
};
