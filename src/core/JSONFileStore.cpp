/*
 * Reads and writes the bytes of one JSON file while trying never to lose what is already on disk.
 * Reading tells a missing file from an unreadable one. A file that fails to load is moved or
 * copied aside, and if neither works a flag blocks later writes for as long as that file exists.
 * Writing checks that flag, prepares the folder, optionally refreshes the backup, and only then
 * replaces the file in one step.
 */
#include "JSONFileStore.h"

#include "platform/AppFolder.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <cerrno>
#include <cstdio>
#include <cstring>


JSONFileStoreCore::JSONFileStoreCore(const QString& filename, const char* loggerCategory, const QString& directory, bool backupBeforeSave)
    : m_path(QDir(AppFolder::path(directory)).filePath(filename))
    , m_log(loggerCategory)
    , m_backupBeforeSave(backupBeforeSave)
{
}

JSONFileStoreCore::~JSONFileStoreCore() = default;

bool JSONFileStoreCore::waitForIdle(int msecs) { return m_worker.waitForIdle(msecs); }

JSONFileStoreCore::ReadResult JSONFileStoreCore::readFile(QByteArray* bytes, QString* error) const
{
    QFileInfo info(m_path);
    // exists() follows links, so a dangling link looks absent. The isSymLink() test makes it
    // Failed at the isFile() check instead of Missing.
    if (!info.exists() && !info.isSymLink())
        return ReadResult::Missing;
    QFile file(m_path);
    if (!info.isFile()) {
        *error = QStringLiteral("The file is not a regular file.");
        return ReadResult::Failed;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        *error = file.errorString();
        return ReadResult::Failed;
    }
    *bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        *error = file.errorString();
        return ReadResult::Failed;
    }
    return ReadResult::Read;
}

void JSONFileStoreCore::keepAsideAndLog(const QString& reason)
{
    const QString name = QFileInfo(m_path).fileName();
    QString aside = AppFolder::keepAside(m_path);
    if (aside.isEmpty() && QFileInfo(m_path).isFile()) {
        // Cannot move it (a read-only folder may still allow a copy beside it).
        const QString copy = m_path + QStringLiteral(".corrupt-")
            + QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
        // The stamp counts whole seconds, so a second failure within one second meets a taken
        // name; that earlier copy is kept and the file becomes protected instead.
        if (!QFileInfo::exists(copy) && QFile::copy(m_path, copy)) {
            AppFolder::makePrivateFile(copy);
            aside = copy;
        }
    }
    QString outcome;
    if (!aside.isEmpty()) {
        outcome = QStringLiteral("kept aside as %1").arg(QFileInfo(aside).fileName());
    } else {
        // With no copy elsewhere, this file is the only record of the user's data, so writeFile()
        // must refuse to replace it.
        m_existingFileProtected = true;
        outcome = QStringLiteral("could not keep it aside; it will not be overwritten");
    }
    m_log.error(QStringLiteral("Failed to load %1: %2 (%3)").arg(name, reason, outcome));
}

void JSONFileStoreCore::logSaveFailure(const QString& reason) const
{
    m_log.error(QStringLiteral("Failed to save %1: %2").arg(QFileInfo(m_path).fileName(), reason));
}

bool JSONFileStoreCore::writeFile(const QByteArray& bytes)
{
    if (m_existingFileProtected) {
        // Checked on every save: once the file has been moved or deleted there is nothing left to
        // protect, and saving resumes without a restart.
        if (QFileInfo::exists(m_path)) {
            logSaveFailure(QStringLiteral("the existing file could not be read or kept aside"));
            return false;
        }
        m_existingFileProtected = false;
    }
    QString error;
    if (!AppFolder::ensurePrivateFolder(QFileInfo(m_path).absolutePath(), &error)) {
        logSaveFailure(error);
        return false;
    }
    if (m_backupBeforeSave && QFileInfo(m_path).isFile()) {
        // Copy to a temporary name, then rename over the old backup, so a failed copy never
        // destroys the backup we already have.
        const QString backup = backupPath();
        const QString temporary = backup + QStringLiteral(".tmp");
        // QFile::copy refuses to overwrite, so a temporary file left by an interrupted save would
        // make every later backup fail.
        QFile::remove(temporary);
        if (!QFile::copy(m_path, temporary)) {
            QFile::remove(temporary);
            logSaveFailure(QStringLiteral("cannot copy the file to its backup"));
            // A failed backup ends the save here, leaving the current file as it was.
            return false;
        }
        AppFolder::makePrivateFile(temporary);
        // std::rename replaces an existing target in one step, whereas QFile::rename would refuse
        // because the old backup is there.
        if (std::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(backup).constData()) != 0) {
            // Taken before remove(), which may change errno.
            const QString reason = QString::fromLocal8Bit(std::strerror(errno));
            QFile::remove(temporary);
            logSaveFailure(QStringLiteral("cannot replace the backup: %1").arg(reason));
            return false;
        }
    }
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly)) {
        logSaveFailure(file.errorString());
        return false;
    }
    // Set before any content is written, so the new file's bytes are not readable by other users
    // in the meantime.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // A short write counts as failure too: cancelling discards the temporary file, so the old
    // content stays.
    if (file.write(bytes) != bytes.size()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        logSaveFailure(reason);
        return false;
    }
    // Only commit() puts the new content under the real name; until it succeeds readers see the
    // old file.
    if (!file.commit()) {
        logSaveFailure(file.errorString());
        return false;
    }
    return true;
}
