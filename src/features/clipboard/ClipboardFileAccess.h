#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <optional>
#include <utility>

struct ClipboardItem;

// How the clipboard side reaches the file behind a file clip. There is no sandbox here, so a
// bookmark is the file's resolved path plus what identifies the file itself (device and inode):
// resolving it checks that the path still exists and still is the same file. Files named on the
// clipboard come from other applications; their content is only ever read when they are regular
// local files below a size cap (never a FIFO, a device, a socket or a directory).
struct ClipboardFileAccess {
    // The URL with symbolic links resolved and "." / ".." removed (a path that does not exist is
    // only cleaned). Non-file URLs come back unchanged.
    static QUrl resolvedURL(const QUrl& url);
    // A bookmark of the resolved file; nothing for a non-file URL or a path that does not exist.
    static std::optional<QByteArray> bookmarkData(const QUrl& url);
    // The file URL a bookmark stands for, when that path still holds the same file.
    static std::optional<QUrl> resolveBookmark(const QByteArray& bookmark);
    // The URL to open for a clip: its bookmark when that resolves, else its fileURL, resolved.
    static std::optional<QUrl> accessibleURL(const ClipboardItem& item);
    // Runs `body` with access to the file and returns its result (no access grant is needed on
    // this platform).
    template<typename Body>
    static auto withAccess(const QUrl& url, Body&& body)
    {
        Q_UNUSED(url);
        return std::forward<Body>(body)();
    }

    // The local path of `url` when it names a regular file of at most `maxBytes` that we may read.
    static std::optional<QString> readableRegularFile(const QUrl& url, qint64 maxBytes);
    // The content of a regular file of at most `maxBytes`, opened so that a path swapped for a
    // FIFO or device after the check can neither block nor feed endless data.
    static std::optional<QByteArray> readRegularFile(const QString& path, qint64 maxBytes);
    // The first `maxBytes` of a regular file of any size, opened the same way; `cut` tells
    // whether the file holds more.
    static std::optional<QByteArray> readRegularFileHead(const QString& path, qint64 maxBytes, bool* cut = nullptr);
    // Whether the path exists and is readable (any file type); never opens it.
    static bool isReadable(const QString& path);
};
