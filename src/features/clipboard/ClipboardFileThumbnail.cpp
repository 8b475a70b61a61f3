#include "ClipboardFileThumbnail.h"

#include "ClipboardFileAccess.h"
#include "ClipboardImageData.h"
#include "platform/PasteboardTypes.h"
#include "platform/ThemeIconLookup.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QImageReader>
#include <QBuffer>
#include <QMimeDatabase>
#include <QStandardPaths>

#include <sys/stat.h>

namespace {
const QMimeDatabase& database()
{
    static const QMimeDatabase instance;
    return instance;
}

// By name and by what the path is; never by reading the file (it may be a FIFO or a device).
QMimeType mimeTypeOf(const QString& path)
{
    struct stat info;
    if (::stat(QFile::encodeName(path).constData(), &info) == 0) {
        if (S_ISDIR(info.st_mode))
            return database().mimeTypeForName(QStringLiteral("inode/directory"));
        if (S_ISFIFO(info.st_mode))
            return database().mimeTypeForName(QStringLiteral("inode/fifo"));
        if (S_ISCHR(info.st_mode))
            return database().mimeTypeForName(QStringLiteral("inode/chardevice"));
        if (S_ISBLK(info.st_mode))
            return database().mimeTypeForName(QStringLiteral("inode/blockdevice"));
        if (S_ISSOCK(info.st_mode))
            return database().mimeTypeForName(QStringLiteral("inode/socket"));
    }
    return database().mimeTypeForFile(path, QMimeDatabase::MatchExtension);
}
}

std::optional<QString> ClipboardFileThumbnail::contentType(const QString& path)
{
    const QMimeType type = mimeTypeOf(path);
    if (!type.isValid() || type.isDefault())
        return std::nullopt;
    return PasteboardTypes::identifierForMime(type.name());
}

std::optional<QString> ClipboardFileThumbnail::contentTypeDescription(const QString& path)
{
    const QMimeType type = mimeTypeOf(path);
    if (!type.isValid() || type.isDefault() || type.comment().isEmpty())
        return std::nullopt;
    return type.comment();
}

bool ClipboardFileThumbnail::isImageFileName(const QString& path)
{
    static const QStringList extensions{"png", "jpg", "jpeg", "gif", "webp", "heic", "tif", "tiff", "bmp"};
    const QString extension = QFileInfo(path).suffix().toLower();
    if (extensions.contains(extension))
        return true;
    const std::optional<QString> identifier = PasteboardTypes::identifierForExtension(extension);
    return identifier && PasteboardTypes::isImageIdentifier(*identifier);
}

std::optional<QByteArray> ClipboardFileThumbnail::thumbnailData(const QString& path)
{
    if (isImageFileName(path)) {
        if (auto thumbnail = ClipboardImageData::thumbnailFromFile(path))
            return thumbnail;
    }
    if (auto cached = cachedThumbnail(path))
        return cached;
    return typeIconThumbnail(path);
}

std::optional<QByteArray> ClipboardFileThumbnail::cachedThumbnail(const QString& path)
{
    struct stat info;
    if (::stat(QFile::encodeName(path).constData(), &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    // The thumbnail cache names files after the MD5 of the file's URI.
    const QByteArray uri = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toEncoded();
    const QString name = QString::fromLatin1(QCryptographicHash::hash(uri, QCryptographicHash::Md5).toHex()) + QStringLiteral(".png");
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + QStringLiteral("/thumbnails/");
    for (const char* size : {"xx-large", "x-large", "large", "normal"}) {
        const std::optional<QByteArray> bytes =
            ClipboardFileAccess::readRegularFile(cache + QLatin1String(size) + QLatin1Char('/') + name, 16 * 1024 * 1024);
        if (!bytes)
            continue;
        QBuffer buffer;
        buffer.setData(*bytes);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer, "png");
        reader.setAllocationLimit(ClipboardImageData::allocationLimitMegabytes);
        // A thumbnail of an older version of the file is stale.
        if (reader.text(QStringLiteral("Thumb::URI")).toUtf8() != uri
            || reader.text(QStringLiteral("Thumb::MTime")).toLongLong() != qint64(info.st_mtime))
            continue;
        const QImage image = reader.read();
        if (auto thumbnail = ClipboardImageData::thumbnailData(image, ClipboardImageData::clipThumbnailSize))
            return thumbnail;
    }
    return std::nullopt;
}

std::optional<QByteArray> ClipboardFileThumbnail::typeIconThumbnail(const QString& path)
{
    const QMimeType type = mimeTypeOf(path);
    QStringList names;
    if (type.isValid()) {
        names << type.iconName() << type.genericIconName();
    }
    names << QStringLiteral("text-x-generic") << QStringLiteral("unknown");
    for (const QString& name : std::as_const(names)) {
        const QImage icon = ThemeIconLookup::load(name, ClipboardImageData::clipThumbnailSize);
        if (!icon.isNull())
            return ClipboardImageData::sharpThumbnailData(icon, ClipboardImageData::clipThumbnailSize);
    }
    return std::nullopt;
}
