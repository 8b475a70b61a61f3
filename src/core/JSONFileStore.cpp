#include "JSONFileStore.h"

#include "FutureWatch.h"
#include "platform/AppFolder.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QTimer>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {
// Folder changes this soon after one of our own attempts are taken as that attempt's own
// temporary files coming and going, not as room or permission given back.
constexpr qint64 ownAttemptEchoMs = 500;
}

JSONFileStoreCore::JSONFileStoreCore(const QString& filename, const char* loggerCategory, const QString& directory, bool backupBeforeSave,
                                     std::shared_ptr<DataFileSystem> files, qint64 maximumFileBytes)
    : m_path(QDir(AppFolder::path(directory)).filePath(filename))
    , m_log(loggerCategory)
    , m_backupBeforeSave(backupBeforeSave)
    , m_files(std::move(files))
    , m_maximumFileBytes(maximumFileBytes)
{
}

JSONFileStoreCore::~JSONFileStoreCore() = default;

bool JSONFileStoreCore::waitForIdle(int msecs) { return m_worker.waitForIdle(msecs); }

QString JSONFileStoreCore::moveAside(const QString& label, QString* error)
{
    const QString stamp = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
    const QString stem = m_path + QLatin1Char('.') + label + QLatin1Char('-') + stamp;
    QString aside = stem;
    for (int n = 2; m_files->entryType(aside) != DataFileSystem::EntryType::Missing; ++n)
        aside = stem + QLatin1Char('-') + QString::number(n);
    if (!m_files->rename(m_path, aside, error))
        return {};
    return aside;
}

bool JSONFileStoreCore::setAsideLink(QString* error)
{
    if (m_files->entryType(m_path) != DataFileSystem::EntryType::SymbolicLink)
        return true;
    const QString name = QFileInfo(m_path).fileName();
    QString reason;
    const QString aside = moveAside(QStringLiteral("link"), &reason);
    if (aside.isEmpty()) {
        *error = QStringLiteral("%1 is a symbolic link and cannot be moved aside: %2").arg(name, reason);
        return false;
    }
    m_log.error(QStringLiteral("%1 was a symbolic link; kept the link aside as %2 and did not follow it")
                    .arg(name, QFileInfo(aside).fileName()));
    return true;
}

JSONFileStoreCore::ReadResult JSONFileStoreCore::readFile(QByteArray* bytes, QString* error)
{
    switch (m_files->entryType(m_path)) {
    case DataFileSystem::EntryType::Missing:
        return ReadResult::Missing;
    case DataFileSystem::EntryType::SymbolicLink:
        // Whatever the link leads to is not ours to read (or, at the next save, to replace).
        if (!setAsideLink(error)) {
            m_existingFileProtected = true;
            return ReadResult::Failed;
        }
        return ReadResult::Missing;
    case DataFileSystem::EntryType::File:
        break;
    case DataFileSystem::EntryType::Folder:
    case DataFileSystem::EntryType::Other:
        *error = QStringLiteral("The file is not a regular file.");
        return ReadResult::Failed;
    }
    if (!m_files->readFile(m_path, m_maximumFileBytes, bytes, error))
        return ReadResult::Failed;
    return ReadResult::Read;
}

void JSONFileStoreCore::keepAsideAndLog(const QString& reason)
{
    const QString name = QFileInfo(m_path).fileName();
    QString outcome;
    QString error;
    const QString aside = m_files->entryType(m_path) == DataFileSystem::EntryType::Missing ? QString() : moveAside(QStringLiteral("corrupt"), &error);
    if (!aside.isEmpty()) {
        AppFolder::makePrivateFile(aside);
        outcome = QStringLiteral("kept aside as %1").arg(QFileInfo(aside).fileName());
    } else {
        m_existingFileProtected = true;
        outcome = QStringLiteral("could not keep it aside; it will not be overwritten");
    }
    m_log.error(QStringLiteral("Failed to load %1: %2 (%3)").arg(name, reason, outcome));
}

JSONFileSaveOutcome JSONFileStoreCore::save(const QByteArray& bytes)
{
    const QString name = QFileInfo(m_path).fileName();
    QString error;
    ++m_sequence;
    if (writeFile(bytes, &error)) {
        if (m_failedAttempts > 0)
            m_log.info(QStringLiteral("Saved %1 after %2 failed attempts").arg(name).arg(m_failedAttempts));
        m_failedAttempts = 0;
        m_unsaved.reset();
        return {true, m_sequence};
    }
    // One line per run of failures: the retries that follow would only repeat it.
    if (m_failedAttempts == 0)
        m_log.error(QStringLiteral("Failed to save %1: %2").arg(name, error));
    ++m_failedAttempts;
    m_unsaved = bytes;
    return {false, m_sequence};
}

JSONFileSaveOutcome JSONFileStoreCore::retryUnsaved()
{
    if (!m_unsaved)
        return {true, ++m_sequence};
    const QByteArray bytes = *m_unsaved;
    return save(bytes);
}

bool JSONFileStoreCore::writeFile(const QByteArray& bytes, QString* error)
{
    if (m_existingFileProtected) {
        if (m_files->entryType(m_path) != DataFileSystem::EntryType::Missing) {
            *error = QStringLiteral("the existing file could not be read or kept aside");
            return false;
        }
        m_existingFileProtected = false;
    }
    if (!m_files->ensurePrivateFolder(QFileInfo(m_path).absolutePath(), error))
        return false;
    if (!setAsideLink(error))
        return false;
    if (m_backupBeforeSave && m_files->entryType(m_path) == DataFileSystem::EntryType::File) {
        // Copy to a temporary name, then rename over the old backup, so a failed copy never
        // destroys the backup we already have.
        const QString backup = backupPath();
        const QString temporary = backup + QStringLiteral(".tmp");
        QFile::remove(temporary);
        if (!QFile::copy(m_path, temporary)) {
            QFile::remove(temporary);
            *error = QStringLiteral("cannot copy the file to its backup");
            return false;
        }
        AppFolder::makePrivateFile(temporary);
        if (std::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(backup).constData()) != 0) {
            const QString reason = QString::fromLocal8Bit(std::strerror(errno));
            QFile::remove(temporary);
            *error = QStringLiteral("cannot replace the backup: %1").arg(reason);
            return false;
        }
    }
    return m_files->writeFileAtomically(m_path, bytes, error);
}

// ---- Retrying failed saves ----

JSONFileSaveRetrier::JSONFileSaveRetrier(std::shared_ptr<JSONFileStoreCore> core, JSONFileSaveRetryPolicy policy)
    : m_core(std::move(core))
    , m_policy(policy)
    , m_timer(new QTimer(this))
    , m_delayMs(std::max(1, policy.firstDelayMs))
{
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &JSONFileSaveRetrier::retryNow);
    m_sinceLastAttempt.start();
}

JSONFileSaveRetrier::~JSONFileSaveRetrier() = default;

bool JSONFileSaveRetrier::isRetrying() const
{
    return m_timer->isActive() || m_watcher;
}

void JSONFileSaveRetrier::watch(const QFuture<JSONFileSaveOutcome>& saved)
{
    ++m_inFlight;
    FutureWatch::whenFinished(
        this, saved, [this](const JSONFileSaveOutcome& outcome) { saveFinished(outcome); }, [this] { --m_inFlight; });
}

void JSONFileSaveRetrier::saveFinished(const JSONFileSaveOutcome& outcome)
{
    --m_inFlight;
    m_sinceLastAttempt.restart();
    // Outcomes may arrive out of the worker's order; only the newest says what is unsaved.
    if (outcome.sequence < m_latestSequence)
        return;
    m_latestSequence = outcome.sequence;
    if (outcome.nothingUnsaved) {
        m_timer->stop();
        watchFolder(false);
        m_delayMs = std::max(1, m_policy.firstDelayMs);
        return;
    }
    watchFolder(true);
    if (!m_timer->isActive()) {
        m_timer->start(m_delayMs);
        m_delayMs = int(std::min<qint64>(qint64(m_delayMs) * 2, std::max(m_policy.maximumDelayMs, m_policy.firstDelayMs)));
    }
}

void JSONFileSaveRetrier::retryNow()
{
    m_timer->stop();
    auto core = m_core;
    watch(core->worker().submit([core] { return core->retryUnsaved(); }));
}

void JSONFileSaveRetrier::folderChanged()
{
    if (m_inFlight > 0 || m_sinceLastAttempt.elapsed() < ownAttemptEchoMs)
        return;
    retryNow();
}

void JSONFileSaveRetrier::watchFolder(bool on)
{
    if (!on) {
        delete m_watcher;
        m_watcher = nullptr;
        return;
    }
    if (m_watcher)
        return;
    // The file's folder, or the nearest folder above it that exists (a folder that could not be
    // created yet).
    QString folder = QFileInfo(m_core->filePath()).absolutePath();
    while (!QFileInfo(folder).isDir() && QFileInfo(folder).absolutePath() != folder)
        folder = QFileInfo(folder).absolutePath();
    m_watcher = new QFileSystemWatcher(this);
    m_watcher->addPath(folder);
    connect(m_watcher, &QFileSystemWatcher::directoryChanged, this, &JSONFileSaveRetrier::folderChanged);
}
