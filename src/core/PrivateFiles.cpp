/*
 * Reads, replaces and restricts files through raw POSIX calls. Both writers fill a temporary file
 * beside the target, optionally flush it, close it and hand it to moveIntoPlace, whose rename
 * makes the new content visible. Reads and writes report errors through fail, and the error number
 * is saved before any clean-up call, because unlink or close may overwrite errno. Descriptor
 * closes what is still open on early returns.
 */
#include "PrivateFiles.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace PrivateFiles {
namespace {

QByteArray native(const QString& path) { return QFile::encodeName(path); }

// Returns false every time, so callers can report and return in one statement; failure may be null
// when only the result matters.
bool fail(Failure* failure, Failure::Kind kind, int code, qint64 size = 0)
{
    if (failure)
        *failure = {kind, code, size};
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

// write may take fewer bytes than asked, so the loop advances past what was taken: of 100 bytes
// with 60 written, the next call gets the remaining 40. On false, errno still holds the cause for
// the caller.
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

// Renames a finished temporary file over `path` (a link at `path` itself is replaced, never the
// file it points to); the temporary file is removed when that fails.
bool moveIntoPlace(const QString& temporary, const QString& path, Failure* failure)
{
    if (::rename(native(temporary).constData(), native(path).constData()) == 0)
        return true;
    const int code = errno;
    ::unlink(native(temporary).constData());
    return fail(failure, Failure::Kind::Replace, code);
}

} // namespace

EntryType entryType(const QString& path)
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

QString systemError(int code) { return QString::fromLocal8Bit(std::strerror(code)); }

// bytes is assigned only after a complete read, so a failure leaves the caller's data as it was.
bool readFile(const QString& path, qint64 maxBytes, QByteArray* bytes, Failure* failure)
{
    Descriptor file;
    // O_NOFOLLOW makes open fail with ELOOP when the last path component is a link, which is how
    // the SymbolicLink kind is recognised below.
    file.fd = ::open(native(path).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (file.fd < 0)
        return fail(failure, errno == ELOOP ? Failure::Kind::SymbolicLink : Failure::Kind::Open, errno);
    struct stat status { };
    // Asking the open descriptor, not the path, ties type and size to the very file that is read.
    if (::fstat(file.fd, &status) != 0)
        return fail(failure, Failure::Kind::Read, errno);
    if (!S_ISREG(status.st_mode))
        return fail(failure, Failure::Kind::NotRegular, 0);
    if (status.st_size > maxBytes)
        return fail(failure, Failure::Kind::TooLarge, 0, qint64(status.st_size));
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
            return fail(failure, Failure::Kind::Read, errno);
        }
        // Checked before appending, so content stays within the limit: with maxBytes 100, 80 bytes
        // held and 30 more read, the call fails with size 110.
        if (content.size() + got > maxBytes)
            return fail(failure, Failure::Kind::TooLarge, 0, content.size() + got);
        content.append(buffer, got);
    }
    *bytes = std::move(content);
    return true;
}

QString temporaryPathFor(const QString& path)
{
    const QFileInfo info(path);
    // Staying in the same folder keeps the later rename within one file system. For
    // /data/tasks.json the result looks like /data/.tasks.json.k3x9.tmp, with a longer random
    // part.
    return info.absolutePath() + QStringLiteral("/.") + info.fileName() + QLatin1Char('.')
           + QString::number(QRandomGenerator::global()->generate64(), 36) + QStringLiteral(".tmp");
}

bool isTemporaryName(const QString& fileName)
{
    return fileName.startsWith(QLatin1Char('.')) && fileName.endsWith(QStringLiteral(".tmp"));
}

bool writeFileAtomically(const QString& path, const QByteArray& bytes, bool sync, Failure* failure)
{
    const QString temporary = temporaryPathFor(path);
    Descriptor file;
    // O_EXCL refuses a name that is already taken, so no existing file is overwritten.
    file.fd = ::open(native(temporary).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (file.fd < 0)
        return fail(failure, Failure::Kind::Open, errno);
    // Mode 0600 whatever the umask.
    ::fchmod(file.fd, 0600);
    if (!writeAll(file.fd, bytes.constData(), bytes.size()) || (sync && ::fdatasync(file.fd) != 0)) {
        const int code = errno;
        ::unlink(native(temporary).constData());
        return fail(failure, Failure::Kind::Write, code);
    }
    // Closed by hand because close can report a write error; fd becomes -1 so that the destructor
    // does not close the same number again.
    const int closed = ::close(file.fd);
    file.fd = -1;
    if (closed != 0) {
        const int code = errno;
        ::unlink(native(temporary).constData());
        return fail(failure, Failure::Kind::Write, code);
    }
    return moveIntoPlace(temporary, path, failure);
}

bool copyFile(const QString& source, const QString& destination, bool sync, Failure* failure)
{
    Descriptor in;
    in.fd = ::open(native(source).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (in.fd < 0)
        return fail(failure, Failure::Kind::Open, errno);
    const QString temporary = temporaryPathFor(destination);
    Descriptor out;
    out.fd = ::open(native(temporary).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (out.fd < 0)
        return fail(failure, Failure::Kind::Open, errno);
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
            return fail(failure, Failure::Kind::Write, code);
        }
    }
    const bool flushed = !sync || ::fdatasync(out.fd) == 0;
    // close may overwrite errno, so the flush error is kept first and preferred below; it has
    // meaning only when flushed is false.
    const int flushCode = errno;
    const int closed = ::close(out.fd);
    out.fd = -1;
    if (!flushed || closed != 0) {
        const int code = flushed ? errno : flushCode;
        ::unlink(native(temporary).constData());
        return fail(failure, Failure::Kind::Write, code);
    }
    return moveIntoPlace(temporary, destination, failure);
}

bool restrictFolder(const QString& path, int* code)
{
    struct stat status { };
    // The mask 07777 also covers the set-id and sticky bits, so 01700 is brought back to 0700,
    // while exactly 0700 skips the chmod.
    if (::lstat(native(path).constData(), &status) == 0 && (status.st_mode & 07777) != 0700
        && ::chmod(native(path).constData(), 0700) != 0) {
        if (code)
            *code = errno;
        return false;
    }
    return true;
}

} // namespace PrivateFiles
