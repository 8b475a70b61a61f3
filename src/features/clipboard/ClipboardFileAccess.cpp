/*
 * Turns file URLs into local paths, remembers which file a path named, and reads regular files up
 * to a byte limit. Bookmarks are made and checked from the same stat identity: bookmarkData writes
 * it as JSON, and resolveBookmark compares it with a fresh stat. accessibleURL tries that route
 * before the plain URL. Reading goes through readRegularFileHead, which judges the descriptor it
 * opened, so it needs no earlier check of the path. No state is kept between calls, and failures
 * come back as an empty optional.
 */
#include "ClipboardFileAccess.h"

#include "ClipboardItem.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// Both numbers are needed, because an inode number is unique only within one device.
struct Identity {
    quint64 device = 0;
    quint64 inode = 0;
};

std::optional<Identity> identify(const QString& path)
{
    struct stat info;
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return std::nullopt;
    return Identity{quint64(info.st_dev), quint64(info.st_ino)};
}
}

QUrl ClipboardFileAccess::resolvedURL(const QUrl& url)
{
    if (!url.isLocalFile())
        return url;
    const QString path = url.toLocalFile();
    const QString canonical = QFileInfo(path).canonicalFilePath();
    // canonicalFilePath is empty for a path that does not exist. The fallback then works on the
    // text alone and anchors a relative path at the root, so a missing "a/../b" becomes "/b".
    return QUrl::fromLocalFile(canonical.isEmpty() ? QDir::cleanPath(QDir::isAbsolutePath(path) ? path : QDir::root().absoluteFilePath(path))
                                                   : canonical);
}

std::optional<QByteArray> ClipboardFileAccess::bookmarkData(const QUrl& url)
{
    if (!url.isLocalFile())
        return std::nullopt;
    const QString path = resolvedURL(url).toLocalFile();
    const std::optional<Identity> identity = identify(path);
    if (!identity)
        return std::nullopt;
    // The numbers are stored as decimal strings because a JSON number read as a double is exact
    // only up to 2^53, which a 64-bit inode can exceed.
    const QJsonObject bookmark{
        {QStringLiteral("path"), path},
        {QStringLiteral("device"), QString::number(identity->device)},
        {QStringLiteral("inode"), QString::number(identity->inode)},
    };
    return QJsonDocument(bookmark).toJson(QJsonDocument::Compact);
}

std::optional<QUrl> ClipboardFileAccess::resolveBookmark(const QByteArray& bookmark)
{
    const QJsonObject object = QJsonDocument::fromJson(bookmark).object();
    const QString path = object.value(QStringLiteral("path")).toString();
    bool deviceOk = false, inodeOk = false;
    const quint64 device = object.value(QStringLiteral("device")).toString().toULongLong(&deviceOk);
    const quint64 inode = object.value(QStringLiteral("inode")).toString().toULongLong(&inodeOk);
    // Malformed JSON yields an empty object, so it is rejected here by its empty path; a missing
    // or non-numeric identity field clears its ok flag.
    if (path.isEmpty() || !QDir::isAbsolutePath(path) || !deviceOk || !inodeOk)
        return std::nullopt;
    const std::optional<Identity> identity = identify(path);
    // A different file put at the same path normally has another inode, so the bookmark no longer
    // resolves.
    if (!identity || identity->device != device || identity->inode != inode)
        return std::nullopt;
    return resolvedURL(QUrl::fromLocalFile(path));
}

std::optional<QUrl> ClipboardFileAccess::accessibleURL(const ClipboardItem& item)
{
    if (item.fileBookmarkData) {
        if (auto url = resolveBookmark(*item.fileBookmarkData))
            return url;
    }
    if (item.fileURL)
        return resolvedURL(*item.fileURL);
    return std::nullopt;
}

std::optional<QString> ClipboardFileAccess::readableRegularFile(const QUrl& url, qint64 maxBytes)
{
    if (!url.isLocalFile())
        return std::nullopt;
    const QString path = url.toLocalFile();
    struct stat info;
    // stat follows a symbolic link to what it names; only what it names matters.
    if (::stat(QFile::encodeName(path).constData(), &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    if (info.st_size > maxBytes || ::access(QFile::encodeName(path).constData(), R_OK) != 0)
        return std::nullopt;
    return path;
}

bool ClipboardFileAccess::isReadable(const QString& path)
{
    return !path.isEmpty() && ::access(QFile::encodeName(path).constData(), R_OK) == 0;
}

std::optional<QByteArray> ClipboardFileAccess::readRegularFile(const QString& path, qint64 maxBytes)
{
    bool cut = false;
    std::optional<QByteArray> bytes = readRegularFileHead(path, maxBytes, &cut);
    // An oversized file gives nothing rather than its first part. When opening fails, cut stays
    // false and the empty result passes through.
    if (cut)
        return std::nullopt;
    return bytes;
}

std::optional<QByteArray> ClipboardFileAccess::readRegularFileHead(const QString& path, qint64 maxBytes, bool* cut)
{
    if (cut)
        *cut = false;
    // O_NONBLOCK lets the open of a FIFO without a writer return at once, so the type check below
    // is reached.
    const int descriptor = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (descriptor < 0)
        return std::nullopt;
    struct stat info;
    if (::fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode) || maxBytes < 0) {
        ::close(descriptor);
        return std::nullopt;
    }
    if (cut)
        *cut = info.st_size > maxBytes;
    QByteArray bytes;
    // With maxBytes 4, a 10-byte file gets a 4-byte buffer and sets cut; a 3-byte file gets 3 and
    // does not.
    bytes.resize(qsizetype(std::min<qint64>(info.st_size, maxBytes)));
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t count = ::read(descriptor, bytes.data() + done, size_t(bytes.size() - done));
        // A signal interrupted the read before any data arrived, so the same range is requested
        // again.
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            break;
        done += count;
    }
    ::close(descriptor);
    // If the file shrank after fstat, read returns 0 early and the unfilled tail is dropped.
    bytes.truncate(done);
    return bytes;
}
