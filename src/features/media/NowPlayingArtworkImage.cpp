/*
 * Turns image bytes of unknown origin into bounded images, scales images into square PNGs and
 * reads the bytes behind file and data URLs. Each path checks a size before the costly step: the
 * byte count before parsing, the header's dimensions before decoding, the encoded length before
 * unpacking. The bytes localBytes returns are not yet known to be an image; that takes a decode.
 */
#include "NowPlayingArtworkImage.h"

#include "platform/BoundedRead.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <algorithm>
#include <cmath>

QImage NowPlayingArtworkImage::decode(const QByteArray& bytes)
{
    return decode(bytes, 0);
}

QImage NowPlayingArtworkImage::decode(const QByteArray& bytes, int maxEdge)
{
    if (bytes.isEmpty() || bytes.size() > maxBytes)
        return {};
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAllocationLimit(allocationLimitMegabytes);
    const QSize size = reader.size();
    // The width is widened to 64 bits before multiplying, so huge dimensions claimed by a header
    // cannot overflow and slip under maxPixels.
    if (!size.isValid() || size.isEmpty() || qint64(size.width()) * size.height() > maxPixels)
        return {};
    // Smaller images keep their size; nothing is enlarged here.
    const bool reduces = maxEdge > 0 && std::max(size.width(), size.height()) > maxEdge;
    // A 3000x2000 image with maxEdge 600 becomes 600x400. A 10000x10 one with maxEdge 64 would
    // round to 64x0, which expandedTo lifts to 64x1.
    const QSize reduced = reduces ? size.scaled(maxEdge, maxEdge, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)) : size;
    // JPEG decodes straight to a fraction of its size, far cheaper than a full decode. PNG's
    // reader scales after a full decode, and more slowly than a smooth scale of our own (by about
    // a third of the decode): every reader but JPEG's reads the image whole, then we scale it.
    const bool readerReduces = reader.format() == "jpeg";
    if (reduces && readerReduces)
        reader.setScaledSize(reduced);
    QImage image;
    if (!reader.read(&image))
        return {};
    // Skipped when the reader already delivered the reduced size. The aspect can be ignored
    // because reduced was computed with it.
    if (reduces && image.size() != reduced)
        image = image.scaled(reduced, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return image;
}

std::optional<QByteArray> NowPlayingArtworkImage::pngData(const QImage& image, int points, double devicePixelRatio)
{
    if (image.isNull() || points <= 0)
        return std::nullopt;
    // A ratio that is not finite or lies outside 1 to 8 counts as 1, which bounds the canvas; 32
    // points at 1.5 give 48 pixels.
    const double ratio = std::isfinite(devicePixelRatio) && devicePixelRatio >= 1 && devicePixelRatio <= 8 ? devicePixelRatio : 1;
    const int pixels = int(std::lround(points * ratio));
    QImage canvas(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    {
        // The inner scope ends the painter before the canvas is saved.
        QPainter painter(&canvas);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(QRect(0, 0, pixels, pixels), image);
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!canvas.save(&buffer, "PNG"))
        return std::nullopt;
    return png;
}

std::optional<QByteArray> NowPlayingArtworkImage::localBytes(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("file")) {
        // A file URL naming another host does not mean a file on this machine.
        if (!url.host().isEmpty() && url.host() != QLatin1String("localhost"))
            return std::nullopt;
        const QFileInfo info(url.toLocalFile());
        // Regular files only: no FIFO, device or folder is ever opened.
        if (!info.isFile() || info.size() > maxBytes || info.size() <= 0)
            return std::nullopt;
        QFile file(info.absoluteFilePath());
        if (!file.open(QIODevice::ReadOnly))
            return std::nullopt;
        // The limit is applied again at the read, since the file may have grown after its size was
        // checked.
        std::optional<QByteArray> bytes = readAtMost(file, maxBytes);
        if (!bytes || bytes->isEmpty())
            return std::nullopt;
        return bytes;
    }
    if (scheme == QLatin1String("data")) {
        const QByteArray encoded = url.toEncoded();
        // Base64 turns 3 bytes into 4, so the limit allows 13981013 characters for 10 MiB plus
        // 1024 for the header. Percent-encoded payloads can take three characters a byte and reach
        // it sooner.
        if (encoded.size() > maxBytes * 4 / 3 + 1024)
            return std::nullopt;
        const int comma = encoded.indexOf(',');
        if (comma < 0)
            return std::nullopt;
        // Only the header is lowercased; base64 payloads are case-sensitive.
        const QByteArray header = encoded.left(comma).toLower();
        if (!header.startsWith("data:image/"))
            return std::nullopt;
        // Percent-decoding comes first because base64's own characters may be escaped too, such as
        // + as %2B.
        const QByteArray payload = QByteArray::fromPercentEncoding(encoded.mid(comma + 1));
        QByteArray bytes;
        if (header.endsWith(";base64")) {
            const auto decoded = QByteArray::fromBase64Encoding(payload, QByteArray::AbortOnBase64DecodingErrors);
            if (!decoded)
                return std::nullopt;
            bytes = *decoded;
        } else {
            bytes = payload;
        }
        if (bytes.isEmpty() || bytes.size() > maxBytes)
            return std::nullopt;
        return bytes;
    }
    return std::nullopt;
}
