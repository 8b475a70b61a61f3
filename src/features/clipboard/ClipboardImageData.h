#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>
#include <optional>

// Bounded image decoding and the PNG thumbnails every image and file clip carries. Everything
// here may run on any thread (QImage, never QPixmap). Images come from other applications and
// from files the user copied, so a decode never trusts the header: sizes are checked first,
// large images are decoded scaled where the format allows, and every decode has an allocation
// limit, so a PNG claiming 50 000 x 50 000 pixels costs a header read, not gigabytes.
struct ClipboardImageData {
    // The longest side of every clip thumbnail.
    static constexpr int clipThumbnailSize = 380;
    // Images whose longest side is below this share of the requested size are redrawn sharp.
    static constexpr double plainScalingThreshold = 0.85;
    // Images with more pixels than this are only decoded when the format can decode them scaled.
    static constexpr qint64 maxDecodedPixels = 64LL * 1000 * 1000;
    // Allocation limit handed to every image reader, in megabytes.
    static constexpr int allocationLimitMegabytes = 256;
    // Image files larger than this are not opened at all.
    static constexpr qint64 maxImageFileBytes = 64LL * 1024 * 1024;

    // The pixel size stated by the data's header; nothing when the data is no image we can read.
    static std::optional<QSize> pixelSize(const QByteArray& bytes);
    static std::optional<QSize> pixelSizeOfFile(const QString& path);
    // Whether the data opens as an image (its header reads with a positive size).
    static bool opensAsImage(const QByteArray& bytes) { return pixelSize(bytes).has_value(); }

    // Decodes within the limits; when the image is larger than `fitWithin` on its longest side and
    // the format supports it, decodes it scaled down to that (0: full size). Null image on failure.
    static QImage decode(const QByteArray& bytes, int fitWithin = 0);
    static QImage decodeFile(const QString& path, int fitWithin = 0);

    // A PNG thumbnail whose longest side is at most `maxPixelSize`, given the image's original
    // pixel size (which may be larger than `image` when it was decoded scaled). Small images are
    // redrawn sharp into a maxPixelSize square. Nothing for an empty image.
    static std::optional<QByteArray> thumbnailData(const QImage& image, QSize originalPixelSize, int maxPixelSize);
    static std::optional<QByteArray> thumbnailData(const QImage& image, int maxPixelSize)
    {
        return thumbnailData(image, image.size(), maxPixelSize);
    }
    // A PNG redrawn sharp to maxPixelSize on its longer side, in the image's own proportions.
    static std::optional<QByteArray> sharpThumbnailData(const QImage& image, int maxPixelSize);
    // Decode and thumbnail in one step (the 380-pixel clip thumbnail by default).
    static std::optional<QByteArray> thumbnailFromBytes(const QByteArray& bytes, int maxPixelSize = clipThumbnailSize);
    static std::optional<QByteArray> thumbnailFromFile(const QString& path, int maxPixelSize = clipThumbnailSize);

    static std::optional<QByteArray> pngData(const QImage& image);
};
