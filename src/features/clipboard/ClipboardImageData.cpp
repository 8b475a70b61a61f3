/*
 * Reads image sizes, decodes images within fixed limits and encodes PNG thumbnails. Files are
 * first read into memory with a size bound and then take the same route as bytes. A reader gets
 * its limits first, is then asked for the size, and only after that for pixels. Thumbnails of
 * images well below the requested side are redrawn enlarged, while the others are scaled down or
 * kept at their size. Failures come back as a null image or as nothing.
 */
#include "ClipboardImageData.h"

#include "ClipboardFileAccess.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace {
// Called before the first read. The allocation limit is a static setting in Qt 6, so it holds for
// the whole process, while the auto transform belongs to this reader.
void limit(QImageReader& reader)
{
    reader.setAllocationLimit(ClipboardImageData::allocationLimitMegabytes);
    reader.setAutoTransform(true);
}

std::optional<QSize> statedSize(QImageReader& reader)
{
    if (!reader.canRead())
        return std::nullopt;
    const QSize size = reader.size();
    // A format that does not state its size is refused like broken data, since the checks in
    // decodeFrom() need the size before any pixel is decoded.
    if (!size.isValid() || size.width() <= 0 || size.height() <= 0)
        return std::nullopt;
    return size;
}

QImage decodeFrom(QImageReader& reader, int fitWithin)
{
    limit(reader);
    const std::optional<QSize> size = statedSize(reader);
    if (!size)
        return {};
    // Widened before multiplying: 50 000 x 50 000 does not fit in an int.
    const qint64 pixels = qint64(size->width()) * size->height();
    const int longest = std::max(size->width(), size->height());
    const bool canScale = reader.supportsOption(QImageIOHandler::ScaledSize);
    if (fitWithin > 0 && longest > fitWithin && canScale) {
        // The pixel bound is not applied on this path. 4000 x 3000 fitted within 380 is read as
        // 380 x 285; 10 000 x 10 would get a height of 0, which expandedTo raises to 1.
        reader.setScaledSize(size->scaled(fitWithin, fitWithin, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
    } else if (pixels > ClipboardImageData::maxDecodedPixels) {
        return {};
    }
    QImage image;
    if (!reader.read(&image))
        return {};
    return image;
}
}

std::optional<QSize> ClipboardImageData::pixelSize(const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return std::nullopt;
    QBuffer buffer;
    // Must come before open(), as setData() does nothing on an open buffer.
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    limit(reader);
    return statedSize(reader);
}

std::optional<QSize> ClipboardImageData::pixelSizeOfFile(const QString& path)
{
    const std::optional<QByteArray> bytes = ClipboardFileAccess::readRegularFile(path, maxImageFileBytes);
    return bytes ? pixelSize(*bytes) : std::nullopt;
}

QImage ClipboardImageData::decode(const QByteArray& bytes, int fitWithin)
{
    if (bytes.isEmpty())
        return {};
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    return decodeFrom(reader, fitWithin);
}

QImage ClipboardImageData::decodeFile(const QString& path, int fitWithin)
{
    const std::optional<QByteArray> bytes = ClipboardFileAccess::readRegularFile(path, maxImageFileBytes);
    return bytes ? decode(*bytes, fitWithin) : QImage();
}

std::optional<QByteArray> ClipboardImageData::pngData(const QImage& image)
{
    if (image.isNull())
        return std::nullopt;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    if (!writer.write(image) || bytes.isEmpty())
        return std::nullopt;
    return bytes;
}

std::optional<QByteArray> ClipboardImageData::sharpThumbnailData(const QImage& image, int maxPixelSize)
{
    if (image.isNull())
        return std::nullopt;
    const int side = std::max(1, maxPixelSize);
    // Redrawn at the full side but in its own proportions: a square icon fills the square, a
    // 300 x 100 picture becomes 380 x 126 rather than a picture stretched to a square.
    const QSize fitted = image.size().scaled(side, side, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
    QImage canvas(fitted, QImage::Format_ARGB32_Premultiplied);
    if (canvas.isNull())
        return std::nullopt;
    // A new QImage has uninitialised pixels, so without this the transparent parts of the picture
    // would show garbage.
    canvas.fill(Qt::transparent);
    {
        // The scope ends the painter before the canvas is encoded.
        QPainter painter(&canvas);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.drawImage(QRect(QPoint(0, 0), fitted), image);
    }
    return pngData(canvas);
}

std::optional<QByteArray> ClipboardImageData::thumbnailData(const QImage& image, QSize originalPixelSize, int maxPixelSize)
{
    if (image.isNull())
        return std::nullopt;
    const int w = originalPixelSize.width();
    const int h = originalPixelSize.height();
    if (w <= 0 || h <= 0 || maxPixelSize <= 0)
        return std::nullopt;
    // Judged by the original size, because a large photo decoded scaled may itself be small. For
    // 380 the limit is about 323: an image 200 pixels long is enlarged to 380, one of 350 goes on
    // and keeps its size.
    if (std::max(w, h) < plainScalingThreshold * maxPixelSize)
        return sharpThumbnailData(image, maxPixelSize);
    // The cap of 1.0 prevents enlarging. 7600 x 10 for 380 gives a factor of 0.05, so the width is
    // 380 and the height 0.5, floored to 0 and raised to 1.
    const double factor = std::min({double(maxPixelSize) / w, double(maxPixelSize) / h, 1.0});
    const int targetWidth = std::max(int(std::floor(w * factor)), 1);
    const int targetHeight = std::max(int(std::floor(h * factor)), 1);
    // An image already decoded at the target size is encoded as it is, without a second
    // resampling.
    if (image.size() == QSize(targetWidth, targetHeight))
        return pngData(image);
    return pngData(image.scaled(targetWidth, targetHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

std::optional<QByteArray> ClipboardImageData::thumbnailFromBytes(const QByteArray& bytes, int maxPixelSize)
{
    const std::optional<QSize> size = pixelSize(bytes);
    if (!size)
        return std::nullopt;
    // The stated size goes along with the possibly smaller decoded image. A failed decode is a
    // null image, which thumbnailData() answers with nothing.
    return thumbnailData(decode(bytes, maxPixelSize), *size, maxPixelSize);
}

std::optional<QByteArray> ClipboardImageData::thumbnailFromFile(const QString& path, int maxPixelSize)
{
    const std::optional<QByteArray> bytes = ClipboardFileAccess::readRegularFile(path, maxImageFileBytes);
    return bytes ? thumbnailFromBytes(*bytes, maxPixelSize) : std::nullopt;
}
