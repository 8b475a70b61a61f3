/*
 * Carries out the data file operations on the real disk, mostly by calling PrivateFiles and
 * turning its failure details into a false result plus a readable message. The object holds no
 * state of its own, so shared() can give the same instance to every caller. Creating a folder is
 * the one operation with several steps: it makes what is missing, checks what is really there,
 * then tightens access.
 */
#include "DataFileSystem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <sys/stat.h>

namespace {

bool fail(QString* error, const QString& message)
{
    // Callers may pass null when they don't want the message.
    if (error)
        *error = message;
    return false;
}

} // namespace

DataFileSystem::EntryType DiskDataFileSystem::entryType(const QString& path) const
{
    return PrivateFiles::entryType(path);
}

bool DiskDataFileSystem::readFile(const QString& path, qint64 maxBytes, QByteArray* bytes, QString* error, bool* tooLarge)
{
    using Kind = PrivateFiles::Failure::Kind;
    PrivateFiles::Failure failure;
    const bool read = PrivateFiles::readFile(path, maxBytes, bytes, &failure);
    // Set on success as well as on failure, so the caller's flag never keeps an older answer.
    if (tooLarge)
        *tooLarge = failure.kind == Kind::TooLarge;
    if (read)
        return true;
    switch (failure.kind) {
    case Kind::SymbolicLink:
        return fail(error, QStringLiteral("%1 is a symbolic link").arg(QFileInfo(path).fileName()));
    case Kind::NotRegular:
        return fail(error, QStringLiteral("The file is not a regular file."));
    case Kind::TooLarge:
        return fail(error, QStringLiteral("The file is too large (%1 bytes; at most %2 are read).").arg(failure.size).arg(maxBytes));
    default:
        return fail(error, PrivateFiles::systemError(failure.code));
    }
}

bool DiskDataFileSystem::writeFileAtomically(const QString& path, const QByteArray& bytes, QString* error)
{
    PrivateFiles::Failure failure;
    if (PrivateFiles::writeFileAtomically(path, bytes, /*sync*/ true, &failure))
        return true;
    return fail(error, PrivateFiles::systemError(failure.code));
}

bool DiskDataFileSystem::rename(const QString& from, const QString& to, QString* error)
{
    if (::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0)
        return true;
    return fail(error, PrivateFiles::systemError(errno));
}

bool DiskDataFileSystem::ensurePrivateFolder(const QString& path, QString* error)
{
    const EntryType type = entryType(path);
    if (type == EntryType::Missing) {
        const QString parent = QFileInfo(path).absolutePath();
        // The root folder is its own parent, so the comparison stops there. Parents made by mkpath
        // get default permissions; only the last folder is private.
        if (parent != path && entryType(parent) == EntryType::Missing && !QDir().mkpath(parent))
            return fail(error, QStringLiteral("Cannot create the folder %1.").arg(parent));
        // EEXIST is no failure: something else may have created the entry since the check, and the
        // next test decides whether it is usable.
        if (::mkdir(QFile::encodeName(path).constData(), 0700) != 0 && errno != EEXIST)
            return fail(error, PrivateFiles::systemError(errno));
    }
    // Looked up again because the first answer is out of date once mkdir has run.
    if (entryType(path) != EntryType::Folder) {
        // The application folder may be a link the user made to another disk; it is shared with
        // every store and taken as it is, as long as it leads to a folder.
        if (entryType(path) == EntryType::SymbolicLink && QFileInfo(path).isDir())
            return true;
        return fail(error, QStringLiteral("%1 exists and is not a folder.").arg(QFileInfo(path).fileName()));
    }
    // Reached only for a real folder, whether new or already there; a linked folder has returned
    // above with its permissions untouched.
    int code = 0;
    if (!PrivateFiles::restrictFolder(path, &code))
        return fail(error, PrivateFiles::systemError(code));
    return true;
}

std::shared_ptr<DataFileSystem> DiskDataFileSystem::shared()
{
    // Initialisation of a local static is thread-safe, so first calls from several threads still
    // get one instance.
    static const std::shared_ptr<DataFileSystem> instance = std::make_shared<DiskDataFileSystem>();
    return instance;
}
