#include "ClipboardHistoryDiskFileSystem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray native(const QString& path) { return QFile::encodeName(path); }

QString systemError(int code) { return QString::fromLocal8Bit(std::strerror(code)); }

bool fail(QString* error, const QString& message)
{
    if (error)
        *error = message;
    return false;
}

// Closes a descriptor when the scope ends.
struct Descriptor {
    int fd = -1;
    ~Descriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

bool writeAll(int fd, const char* data, qint64 size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size_t(size));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += written;
        size -= written;
    }
    return true;
}

QString temporaryPathFor(const QString& path)
{
    const QFileInfo info(path);
    return info.absolutePath() + QStringLiteral("/.") + info.fileName() + QLatin1Char('.')
           + QString::number(QRandomGenerator::global()->generate64(), 36) + QStringLiteral(".tmp");
}

// Copies a regular file byte for byte into a new private temporary file and renames it over
// `destination`.
bool copyFile(const QString& source, const QString& destination, bool sync, QString* error)
{
    Descriptor in;
    in.fd = ::open(native(source).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (in.fd < 0)
        return fail(error, QStringLiteral("cannot open %1: %2").arg(QFileInfo(source).fileName(), systemError(errno)));
    const QString temporary = temporaryPathFor(destination);
    Descriptor out;
    out.fd = ::open(native(temporary).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (out.fd < 0)
        return fail(error, QStringLiteral("cannot create a copy of %1: %2").arg(QFileInfo(source).fileName(), systemError(errno)));
    char buffer[1 << 16];
    for (;;) {
        const ssize_t got = ::read(in.fd, buffer, sizeof buffer);
        if (got == 0)
            break;
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0 || !writeAll(out.fd, buffer, got)) {
            const int code = errno;
            ::unlink(native(temporary).constData());
            return fail(error, QStringLiteral("cannot copy %1: %2").arg(QFileInfo(source).fileName(), systemError(code)));
        }
    }
    if ((sync && ::fdatasync(out.fd) != 0) || ::close(out.fd) != 0) {
        out.fd = -1;
        const int code = errno;
        ::unlink(native(temporary).constData());
        return fail(error, QStringLiteral("cannot copy %1: %2").arg(QFileInfo(source).fileName(), systemError(code)));
    }
    out.fd = -1;
    if (::rename(native(temporary).constData(), native(destination).constData()) != 0) {
        const int code = errno;
        ::unlink(native(temporary).constData());
        return fail(error, QStringLiteral("cannot replace %1: %2").arg(QFileInfo(destination).fileName(), systemError(code)));
    }
    return true;
}

} // namespace

ClipboardHistoryFileSystem::EntryType ClipboardHistoryDiskFileSystem::entryType(const QString& path) const
{
    struct stat status { };
    if (::lstat(native(path).constData(), &status) != 0)
        return EntryType::Missing;
    if (S_ISLNK(status.st_mode))
        return EntryType::SymbolicLink;
    if (S_ISREG(status.st_mode))
        return EntryType::File;
    if (S_ISDIR(status.st_mode))
        return EntryType::Folder;
    return EntryType::Other;
}

bool ClipboardHistoryDiskFileSystem::readFile(const QString& path, qint64 maxBytes, QByteArray* bytes, QString* error)
{
    const QString name = QFileInfo(path).fileName();
    Descriptor file;
    file.fd = ::open(native(path).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (file.fd < 0) {
        if (errno == ELOOP)
            return fail(error, QStringLiteral("%1 is a symbolic link").arg(name));
        return fail(error, QStringLiteral("cannot open %1: %2").arg(name, systemError(errno)));
    }
    struct stat status { };
    if (::fstat(file.fd, &status) != 0)
        return fail(error, QStringLiteral("cannot read %1: %2").arg(name, systemError(errno)));
    if (!S_ISREG(status.st_mode))
        return fail(error, QStringLiteral("%1 is not a regular file").arg(name));
    if (status.st_size > maxBytes) {
        return fail(error, QStringLiteral("%1 is too large (%2 bytes, at most %3 are read)")
                               .arg(name)
                               .arg(qint64(status.st_size))
                               .arg(maxBytes));
    }
    QByteArray content;
    content.resize(qsizetype(status.st_size));
    qint64 filled = 0;
    for (;;) {
        if (filled == content.size()) {
            // Usually the end: make sure with a small read before growing the buffer (the file
            // may have grown since fstat; it is read on until the end, within the limit).
            char probe[4096];
            ssize_t more;
            do
                more = ::read(file.fd, probe, sizeof probe);
            while (more < 0 && errno == EINTR);
            if (more < 0)
                return fail(error, QStringLiteral("cannot read %1: %2").arg(name, systemError(errno)));
            if (more == 0)
                break;
            if (filled + more > maxBytes)
                return fail(error, QStringLiteral("%1 is too large (more than %2 bytes)").arg(name).arg(maxBytes));
            content.append(probe, more);
            filled += more;
            continue;
        }
        const ssize_t got = ::read(file.fd, content.data() + filled, size_t(content.size() - filled));
        if (got == 0)
            break;
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return fail(error, QStringLiteral("cannot read %1: %2").arg(name, systemError(errno)));
        }
        filled += got;
    }
    if (filled > maxBytes)
        return fail(error, QStringLiteral("%1 is too large (more than %2 bytes)").arg(name).arg(maxBytes));
    content.resize(qsizetype(filled));
    *bytes = std::move(content);
    return true;
}

bool ClipboardHistoryDiskFileSystem::writeFileAtomically(const QString& path, const QByteArray& bytes, QString* error)
{
    const QString name = QFileInfo(path).fileName();
    const QString temporary = temporaryPathFor(path);
    Descriptor file;
    file.fd = ::open(native(temporary).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (file.fd < 0)
        return fail(error, QStringLiteral("cannot write %1: %2").arg(name, systemError(errno)));
    // Mode 0600 whatever the umask.
    ::fchmod(file.fd, 0600);
    if (!writeAll(file.fd, bytes.constData(), bytes.size()) || (m_syncWrites && ::fdatasync(file.fd) != 0)) {
        const int code = errno;
        ::unlink(native(temporary).constData());
        return fail(error, QStringLiteral("cannot write %1: %2").arg(name, systemError(code)));
    }
    const int closed = ::close(file.fd);
    file.fd = -1;
    if (closed != 0) {
        const int code = errno;
        ::unlink(native(temporary).constData());
        return fail(error, QStringLiteral("cannot write %1: %2").arg(name, systemError(code)));
    }
    if (::rename(native(temporary).constData(), native(path).constData()) != 0) {
        const int code = errno;
        ::unlink(native(temporary).constData());
        return fail(error, QStringLiteral("cannot replace %1: %2").arg(name, systemError(code)));
    }
    return true;
}

bool ClipboardHistoryDiskFileSystem::removeFile(const QString& path, QString* error)
{
    if (::unlink(native(path).constData()) == 0 || errno == ENOENT)
        return true;
    return fail(error, QStringLiteral("cannot remove %1: %2").arg(QFileInfo(path).fileName(), systemError(errno)));
}

bool ClipboardHistoryDiskFileSystem::snapshotFile(const QString& source, const QString& destination, QString* error)
{
    if (entryType(source) != EntryType::File)
        return fail(error, QStringLiteral("%1 is not a regular file").arg(QFileInfo(source).fileName()));
    const QString temporary = temporaryPathFor(destination);
    if (::link(native(source).constData(), native(temporary).constData()) == 0) {
        if (::rename(native(temporary).constData(), native(destination).constData()) == 0)
            return true;
        const int code = errno;
        ::unlink(native(temporary).constData());
        return fail(error, QStringLiteral("cannot replace %1: %2").arg(QFileInfo(destination).fileName(), systemError(code)));
    }
    return copyFile(source, destination, m_syncWrites, error);
}

bool ClipboardHistoryDiskFileSystem::rename(const QString& from, const QString& to, QString* error)
{
    if (::rename(native(from).constData(), native(to).constData()) == 0)
        return true;
    return fail(error, QStringLiteral("cannot move %1 aside: %2").arg(QFileInfo(from).fileName(), systemError(errno)));
}

bool ClipboardHistoryDiskFileSystem::ensurePrivateFolder(const QString& path, QString* error)
{
    const EntryType type = entryType(path);
    if (type == EntryType::Folder) {
        struct stat status { };
        if (::lstat(native(path).constData(), &status) == 0 && (status.st_mode & 07777) != 0700
            && ::chmod(native(path).constData(), 0700) != 0) {
            return fail(error, QStringLiteral("cannot restrict folder %1 to its owner: %2")
                                   .arg(QFileInfo(path).fileName(), systemError(errno)));
        }
        return true;
    }
    if (type != EntryType::Missing)
        return fail(error, QStringLiteral("%1 exists and is not a folder").arg(QFileInfo(path).fileName()));
    const QString parent = QFileInfo(path).absolutePath();
    if (parent != path && entryType(parent) == EntryType::Missing && !QDir().mkpath(parent))
        return fail(error, QStringLiteral("cannot create folder %1").arg(parent));
    if (::mkdir(native(path).constData(), 0700) != 0 && errno != EEXIST)
        return fail(error, QStringLiteral("cannot create folder %1: %2").arg(QFileInfo(path).fileName(), systemError(errno)));
    if (entryType(path) != EntryType::Folder)
        return fail(error, QStringLiteral("%1 exists and is not a folder").arg(QFileInfo(path).fileName()));
    if (::chmod(native(path).constData(), 0700) != 0)
        return fail(error, QStringLiteral("cannot restrict folder %1 to its owner: %2").arg(QFileInfo(path).fileName(), systemError(errno)));
    return true;
}

QString ClipboardHistoryDiskFileSystem::fileStamp(const QString& path) const
{
    struct stat status { };
    if (::lstat(native(path).constData(), &status) != 0)
        return {};
    return QStringLiteral("%1:%2:%3:%4.%5:%6.%7")
        .arg(quint64(status.st_dev))
        .arg(quint64(status.st_ino))
        .arg(qint64(status.st_size))
        .arg(qint64(status.st_mtim.tv_sec))
        .arg(qint64(status.st_mtim.tv_nsec))
        .arg(qint64(status.st_ctim.tv_sec))
        .arg(qint64(status.st_ctim.tv_nsec));
}

bool ClipboardHistoryDiskFileSystem::syncFolder(const QString& folder, QString* error)
{
    if (!m_syncWrites)
        return true;
    Descriptor dir;
    dir.fd = ::open(native(folder).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (dir.fd < 0 || ::fsync(dir.fd) != 0)
        return fail(error, QStringLiteral("cannot flush folder %1: %2").arg(QFileInfo(folder).fileName(), systemError(errno)));
    return true;
}

QStringList ClipboardHistoryDiskFileSystem::entryNames(const QString& folder) const
{
    QStringList names;
    const int fd = ::open(native(folder).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return names;
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return names;
    }
    while (const dirent* entry = ::readdir(dir)) {
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0)
            continue;
        names.append(QFile::decodeName(entry->d_name));
    }
    ::closedir(dir);
    return names;
}

bool ClipboardHistoryDiskFileSystem::isTemporaryName(const QString& fileName)
{
    return fileName.startsWith(QLatin1Char('.')) && fileName.endsWith(QStringLiteral(".tmp"));
}

std::shared_ptr<ClipboardHistoryFileSystem> ClipboardHistoryDiskFileSystem::shared()
{
    static const std::shared_ptr<ClipboardHistoryFileSystem> instance = std::make_shared<ClipboardHistoryDiskFileSystem>();
    return instance;
}
