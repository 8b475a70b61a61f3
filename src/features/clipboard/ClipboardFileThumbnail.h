#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <optional>

// What a file clip shows: its content type, a description of it, and a 380-pixel PNG thumbnail
// made once at capture: image files through the bounded image readers, other files from the
// freedesktop thumbnail cache (when a file manager already made a thumbnail that is still
// current), else the theme icon of the file's MIME type. Runs on worker threads; only regular
// files are ever opened.
struct ClipboardFileThumbnail {
    // The file's content type identifier (MIME types the type table does not know stay MIME
    // types); nothing when the file's type cannot be told.
    static std::optional<QString> contentType(const QString& path);
    // The type's human-readable description ("PNG image"); nothing for an unknown type.
    static std::optional<QString> contentTypeDescription(const QString& path);
    // Whether a file name names an image (by its extension).
    static bool isImageFileName(const QString& path);

    static std::optional<QByteArray> thumbnailData(const QString& path);
    // The thumbnail a file manager left in the cache for this path, when it is still current.
    static std::optional<QByteArray> cachedThumbnail(const QString& path);
    // The icon of the file's type, drawn sharp at the thumbnail size.
    static std::optional<QByteArray> typeIconThumbnail(const QString& path);
};
