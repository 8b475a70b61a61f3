#include "DataFileSystem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <cstring>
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

} // namespace

DataFileSystem::EntryType DiskDataFileSystem::entryType(const QString& path) const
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

bool DiskDataFileSystem::readFile(const QString& path, qint64 maxBytes, QByteArray* bytes, QString* error, bool* tooLarge)
{
    if (tooLarge)
        *tooLarge = false;
    const QString name = QFileInfo(path).fileName();
    Descriptor file;
    // O_NONBLOCK: a FIFO put in the file's place must not hang the worker.
    file.fd = ::open(native(path).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (file.fd < 0) {
        if (errno == ELOOP)
            return fail(error, QStringLiteral("%1 is a symbolic link").arg(name));
        return fail(error, systemError(errno));
    }
    struct stat status { };
    if (::fstat(file.fd, &status) != 0)
        return fail(error, systemError(errno));
    if (!S_ISREG(status.st_mode))
        return fail(error, QStringLiteral("The file is not a regular file."));
    const auto oversized = [&](qint64 size) {
        if (tooLarge)
            *tooLarge = true;
        return fail(error, QStringLiteral("The file is too large (%1 bytes; at most %2 are read).").arg(size).arg(maxBytes));
    };
    if (status.st_size > maxBytes)
        return oversized(qint64(status.st_size));
    // Read to the end, within the limit (the file may have grown since fstat).
    QByteArray content;
    content.reserve(qsizetype(status.st_size));
    char buffer[1 << 16];
    for (;;) {
        const ssize_t got = ::read(file.fd, buffer, sizeof buffer);
        if (got == 0)
            break;
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return fail(error, systemError(errno));
        }
        if (content.size() + got > maxBytes)
            return oversized(content.size() + got);
        content.append(buffer, got);
    }
    *bytes = std::move(content);
    return true;
}

bool DiskDataFileSystem::writeFileAtomically(const QString& path, const QByteArray& bytes, QString* error)
{
    const QFileInfo info(path);
    const QString temporary = info.absolutePath() + QStringLiteral("/.") + info.fileName() + QLatin1Char('.')
                              + QString::number(QRandomGenerator::global()->generate64(), 36) + QStringLiteral(".tmp");
    Descriptor file;
    file.fd = ::open(native(temporary).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (file.fd < 0)
        return fail(error, systemError(errno));
    // Mode 0600 whatever the umask.
    ::fchmod(file.fd, 0600);
    if (!writeAll(file.fd, bytes.constData(), bytes.size()) || ::fdatasync(file.fd) != 0) {
        const int code = errno;
        ::unlink(native(temporary).constData());
        return fail(error, systemError(code));
    }
    const int closed = ::close(file.fd);
    file.fd = -1;
    if (closed != 0) {
        const int code = errno;
        ::unlink(native(temporary).constData());
        return fail(error, systemError(code));
    }
    // rename() replaces a link at `path` itself, never the file it points to.
    if (::rename(native(temporary).constData(), native(path).constData()) != 0) {
        const int code = errno;
        ::unlink(native(temporary).constData());
        return fail(error, systemError(code));
    }
    return true;
}

bool DiskDataFileSystem::rename(const QString& from, const QString& to, QString* error)
{
    if (::rename(native(from).constData(), native(to).constData()) == 0)
        return true;
    return fail(error, systemError(errno));
}

bool DiskDataFileSystem::ensurePrivateFolder(const QString& path, QString* error)
{
    const EntryType type = entryType(path);
    if (type == EntryType::Missing) {
        const QString parent = QFileInfo(path).absolutePath();
        if (parent != path && entryType(parent) == EntryType::Missing && !QDir().mkpath(parent))
            return fail(error, QStringLiteral("Cannot create the folder %1.").arg(parent));
        if (::mkdir(native(path).constData(), 0700) != 0 && errno != EEXIST)
            return fail(error, systemError(errno));
    }
    if (entryType(path) != EntryType::Folder) {
        // The application folder may be a link the user made to another disk; it is shared with
        // every store and taken as it is, as long as it leads to a folder.
        if (entryType(path) == EntryType::SymbolicLink && QFileInfo(path).isDir())
            return true;
        return fail(error, QStringLiteral("%1 exists and is not a folder.").arg(QFileInfo(path).fileName()));
    }
    struct stat status { };
    if (::lstat(native(path).constData(), &status) == 0 && (status.st_mode & 07777) != 0700
        && ::chmod(native(path).constData(), 0700) != 0)
        return fail(error, systemError(errno));
    return true;
}

std::shared_ptr<DataFileSystem> DiskDataFileSystem::shared()
{
    static const std::shared_ptr<DataFileSystem> instance = std::make_shared<DiskDataFileSystem>();
    return instance;
}
