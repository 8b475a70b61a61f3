#include "ClipboardFileThumbnail.h"

#include "ClipboardFileAccess.h"
#include "ClipboardImageData.h"
#include "platform/PasteboardTypes.h"
#include "platform/ThemeIconLookup.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QHash>
#include <QMimeDatabase>
#include <QStandardPaths>

#include <sys/stat.h>

namespace {
const QMimeDatabase& database()
{
    static const QMimeDatabase instance;
    return instance;
}

QByteArray inflate(const QByteArray& zlib)
{
    // Only the short keys of the cache are wanted; a large compressed text is not inflated at all.
    if (zlib.size() > 4096)
        return {};
    // qUncompress wants the expected size in front; a generous hint is fine, texts here are short.
    QByteArray prefixed("\x00\x01\x00\x00", 4);
    return qUncompress(prefixed + zlib);
}

// The text chunks (tEXt, zTXt, iTXt) of a PNG before its image data. Qt's reader folds keys such
// as "Thumb::URI" at the colon, so the thumbnail cache's keys are read here.
QHash<QByteArray, QByteArray> pngTexts(const QByteArray& png)
{
    QHash<QByteArray, QByteArray> texts;
    if (!png.startsWith("\x89PNG\r\n\x1a\n"))
        return texts;
    qsizetype offset = 8;
    while (offset + 12 <= png.size()) {
        const quint32 length = (quint32(quint8(png[offset])) << 24) | (quint32(quint8(png[offset + 1])) << 16)
                               | (quint32(quint8(png[offset + 2])) << 8) | quint32(quint8(png[offset + 3]));
        const QByteArray type = png.mid(offset + 4, 4);
        if (length > quint32(png.size() - offset - 12) || type == "IDAT" || type == "IEND")
            break;
        const QByteArray chunk = png.mid(offset + 8, length);
        const qsizetype separator = chunk.indexOf('\0');
        if (separator > 0) {
            const QByteArray key = chunk.left(separator);
            if (type == "tEXt") {
                texts.insert(key, chunk.mid(separator + 1));
            } else if (type == "zTXt" && chunk.size() > separator + 2 && chunk[separator + 1] == 0) {
                texts.insert(key, inflate(chunk.mid(separator + 2)));
            } else if (type == "iTXt" && chunk.size() > separator + 3) {
                const bool compressed = chunk[separator + 1] != 0;
                const qsizetype language = chunk.indexOf('\0', separator + 3);
                const qsizetype translated = language < 0 ? -1 : chunk.indexOf('\0', language + 1);
                if (translated > 0) {
                    const QByteArray text = chunk.mid(translated + 1);
                    texts.insert(key, compressed ? inflate(text) : text);
                }
            }
        }
        offset += 12 + length;
    }
    return texts;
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
        // A thumbnail of another file, or of an older version of this one, is stale.
        const QHash<QByteArray, QByteArray> texts = pngTexts(*bytes);
        // Some thumbnailers write the time with its fraction ("1797250493.034614"): the seconds count.
        const QByteArray mtime = texts.value("Thumb::MTime").split('.').constFirst();
        if (texts.value("Thumb::URI") != uri || mtime.isEmpty() || mtime.toLongLong() != qint64(info.st_mtime))
            continue;
        // A cache entry is a picture of the file, never an icon: its shape is kept, and one
        // smaller than a clip thumbnail (the cache's 128 and 256 pixel sizes) is not stretched.
        const QImage image = ClipboardImageData::decode(*bytes, ClipboardImageData::clipThumbnailSize);
        if (image.isNull())
            continue;
        const int side = ClipboardImageData::clipThumbnailSize;
        const QImage scaled = std::max(image.width(), image.height()) <= side
                                  ? image
                                  : image.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        if (auto thumbnail = ClipboardImageData::pngData(scaled))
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
