/*
 * Carries out the history's file operations, partly with direct POSIX calls and partly through
 * PrivateFiles, and words their failures for the caller. Methods that can fail return false and
 * fill `error` when one is given, naming files by their last path component in nearly every case.
 * Content is either replaced through a temporary name and a rename, or extended in place by
 * appendToFile(). While m_syncWrites is set, file data is flushed before success is reported, and
 * syncFolder() flushes the folder that holds the names.
 */
#include "ClipboardHistoryDiskFileSystem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using PrivateFiles::systemError;
using Kind = PrivateFiles::Failure::Kind;

QByteArray native(const QString& path) { return QFile::encodeName(path); }

// The fixed false result lets a caller report and leave in one return statement.
bool fail(QString* error, const QString& message)
{
    if (error)
        *error = message;
    return false;
}

// Closes a descriptor when the scope ends.
struct Descriptor {
    // -1 stands for nothing open, so a failed open needs no cleanup. A copy of this struct would
    // close the same descriptor twice.
    int fd = -1;
    ~Descriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

// The history's wording of a failed write or copy of the file `name`.
QString writeFailure(const QString& name, const PrivateFiles::Failure& failure, const QString& verb)
{
    // A failure in the replacing step gets the same wording for a write and a copy, so `verb` is
    // not used here.
    if (failure.kind == Kind::Replace)
        return QStringLiteral("cannot replace %1: %2").arg(name, systemError(failure.code));
    return QStringLiteral("cannot %1 %2: %3").arg(verb, name, systemError(failure.code));
}

} // namespace

ClipboardHistoryFileSystem::EntryType ClipboardHistoryDiskFileSystem::entryType(const QString& path) const
{
    return PrivateFiles::entryType(path);
}

bool ClipboardHistoryDiskFileSystem::readFile(const QString& path, qint64 maxBytes, QByteArray* bytes, QString* error)
{
    PrivateFiles::Failure failure;
    if (PrivateFiles::readFile(path, maxBytes, bytes, &failure))
        return true;
    const QString name = QFileInfo(path).fileName();
    switch (failure.kind) {
    case Kind::SymbolicLink:
        return fail(error, QStringLiteral("%1 is a symbolic link").arg(name));
    case Kind::NotRegular:
        return fail(error, QStringLiteral("%1 is not a regular file").arg(name));
    case Kind::TooLarge:
        return fail(error, QStringLiteral("%1 is too large (%2 bytes, at most %3 are read)").arg(name).arg(failure.size).arg(maxBytes));
    case Kind::Open:
        return fail(error, QStringLiteral("cannot open %1: %2").arg(name, systemError(failure.code)));
    default:
        return fail(error, QStringLiteral("cannot read %1: %2").arg(name, systemError(failure.code)));
    }
}

bool ClipboardHistoryDiskFileSystem::writeFileAtomically(const QString& path, const QByteArray& bytes, QString* error)
{
    PrivateFiles::Failure failure;
    if (PrivateFiles::writeFileAtomically(path, bytes, m_syncWrites, &failure))
        return true;
    return fail(error, writeFailure(QFileInfo(path).fileName(), failure, QStringLiteral("write")));
}

bool ClipboardHistoryDiskFileSystem::appendToFile(const QString& path, qint64 offset, const QByteArray& bytes, QString* error)
{
    const QString name = QFileInfo(path).fileName();
    Descriptor file;
    // There is no O_CREAT, so the file must already exist, and no O_APPEND, because on Linux that
    // flag makes pwrite() ignore its offset.
    file.fd = ::open(native(path).constData(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
    if (file.fd < 0)
        return fail(error, QStringLiteral("cannot open %1: %2").arg(name, systemError(errno)));
    struct stat status { };
    // The check uses the open descriptor, not the path, so it describes the very file that is
    // written below.
    if (::fstat(file.fd, &status) != 0 || !S_ISREG(status.st_mode))
        return fail(error, QStringLiteral("%1 is not a regular file").arg(name));
    // Writing past the end would leave a gap of zero bytes between the old content and the new.
    if (status.st_size < offset)
        return fail(error, QStringLiteral("%1 is shorter than expected (%2 bytes, %3 known)").arg(name).arg(qint64(status.st_size)).arg(offset));
    // Bytes beyond `offset` are dropped first. With 100 bytes known, 130 in the file and 20 to
    // append, the file is cut to 100 and ends at 120; without the cut, ten old bytes would stay
    // behind the new ones.
    if (status.st_size > offset && ::ftruncate(file.fd, off_t(offset)) != 0)
        return fail(error, QStringLiteral("cannot cut %1 back: %2").arg(name, systemError(errno)));
    qint64 written = 0;
    while (written < bytes.size()) {
        // pwrite() may take only part of the bytes, so each round continues after those already
        // written.
        const ssize_t done = ::pwrite(file.fd, bytes.constData() + written, size_t(bytes.size() - written), off_t(offset + written));
        if (done < 0 && errno == EINTR)
            continue;
        // A result of 0 sets no errno, so it is reported as a full device.
        if (done <= 0)
            return fail(error, QStringLiteral("cannot write %1: %2").arg(name, systemError(done < 0 ? errno : ENOSPC)));
        written += done;
    }
    // After a failure here or in the loop, new bytes may remain past `offset`; another append with
    // the same offset cuts them off.
    if (m_syncWrites && ::fdatasync(file.fd) != 0)
        return fail(error, QStringLiteral("cannot flush %1: %2").arg(name, systemError(errno)));
    return true;
}

bool ClipboardHistoryDiskFileSystem::removeFile(const QString& path, QString* error)
{
    // A file that is already gone counts as removed, so the call can be repeated. unlink() removes
    // a symbolic link itself, not its target.
    if (::unlink(native(path).constData()) == 0 || errno == ENOENT)
        return true;
    return fail(error, QStringLiteral("cannot remove %1: %2").arg(QFileInfo(path).fileName(), systemError(errno)));
}

bool ClipboardHistoryDiskFileSystem::snapshotFile(const QString& source, const QString& destination, QString* error)
{
    if (entryType(source) != EntryType::File)
        return fail(error, QStringLiteral("%1 is not a regular file").arg(QFileInfo(source).fileName()));
    // link() refuses an existing destination, so the link gets a temporary name first and rename()
    // then replaces the destination in one step.
    const QString temporary = PrivateFiles::temporaryPathFor(destination);
    // A hard link copies no data: both names are the same file. Replacing the source by rename
    // later leaves the snapshot unchanged, while an append in place shows under both names.
    if (::link(native(source).constData(), native(temporary).constData()) == 0) {
        if (::rename(native(temporary).constData(), native(destination).constData()) == 0)
            return true;
        // Saved first, because unlink() may overwrite errno.
        const int code = errno;
        ::unlink(native(temporary).constData());
        return fail(error, QStringLiteral("cannot replace %1: %2").arg(QFileInfo(destination).fileName(), systemError(code)));
    }
    // Some file systems have no hard links, and linking across devices fails, so a real copy is
    // the fallback.
    PrivateFiles::Failure failure;
    if (PrivateFiles::copyFile(source, destination, m_syncWrites, &failure))
        return true;
    return fail(error, writeFailure(QFileInfo(source).fileName(), failure, QStringLiteral("copy")));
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
        int code = 0;
        if (!PrivateFiles::restrictFolder(path, &code))
            return fail(error, QStringLiteral("cannot restrict folder %1 to its owner: %2").arg(QFileInfo(path).fileName(), systemError(code)));
        return true;
    }
    if (type != EntryType::Missing)
        return fail(error, QStringLiteral("%1 exists and is not a folder").arg(QFileInfo(path).fileName()));
    const QString parent = QFileInfo(path).absolutePath();
    // Missing parents get the default permissions; only the last folder is restricted to its
    // owner.
    if (parent != path && entryType(parent) == EntryType::Missing && !QDir().mkpath(parent))
        return fail(error, QStringLiteral("cannot create folder %1").arg(parent));
    // EEXIST is accepted because something else may have created the path since the first check;
    // the type is tested again below.
    if (::mkdir(native(path).constData(), 0700) != 0 && errno != EEXIST)
        return fail(error, QStringLiteral("cannot create folder %1: %2").arg(QFileInfo(path).fileName(), systemError(errno)));
    if (entryType(path) != EntryType::Folder)
        return fail(error, QStringLiteral("%1 exists and is not a folder").arg(QFileInfo(path).fileName()));
    // The umask can take bits away from mkdir()'s mode, and a folder that appeared meanwhile may
    // have any mode, so 0700 is set explicitly.
    if (::chmod(native(path).constData(), 0700) != 0)
        return fail(error, QStringLiteral("cannot restrict folder %1 to its owner: %2").arg(QFileInfo(path).fileName(), systemError(errno)));
    return true;
}

QString ClipboardHistoryDiskFileSystem::fileStamp(const QString& path) const
{
    struct stat status { };
    // An empty stamp means that the status could not be read. lstat() describes a symbolic link
    // itself.
    if (::lstat(native(path).constData(), &status) != 0)
        return {};
    // Replacing a file by rename normally changes the inode, and a change in place shows in size
    // or times. Stamps are for comparing only: nanoseconds are not padded, so 5 ns after second 10
    // reads "10.5".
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
    // A new or renamed entry is sure to survive a crash only after its folder is flushed too.
    dir.fd = ::open(native(folder).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (dir.fd < 0 || ::fsync(dir.fd) != 0)
        return fail(error, QStringLiteral("cannot flush folder %1: %2").arg(QFileInfo(folder).fileName(), systemError(errno)));
    return true;
}

QStringList ClipboardHistoryDiskFileSystem::entryNames(const QString& folder) const
{
    QStringList names;
    const int fd = ::open(native(folder).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    // A folder that cannot be opened gives the same empty list as an empty one.
    if (fd < 0)
        return names;
    // On success the stream owns the descriptor and closedir() closes it, so only the failure path
    // closes it directly.
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return names;
    }
    // readdir() gives names in no particular order, so the list is unsorted.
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
    return PrivateFiles::isTemporaryName(fileName);
}

std::shared_ptr<ClipboardHistoryFileSystem> ClipboardHistoryDiskFileSystem::shared()
{
    // Created on first use, with flushing on by default; C++ makes this initialisation happen once
    // even with several threads.
    static const std::shared_ptr<ClipboardHistoryFileSystem> instance = std::make_shared<ClipboardHistoryDiskFileSystem>();
    return instance;
}
