#pragma once

#include "DataFileSystem.h"
#include "JsonCoding.h"
#include "SerialExecutor.h"
#include "utilities/Logger.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QFuture>
#include <QJsonValue>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class QFileSystemWatcher;
class QTimer;

// How a value type is written to and read from JSON. Specialise it next to the record
// (for example JsonCodec<QList<QuickTask>>): encode never fails; decode returns nothing and says
// why when the JSON does not hold a valid value.
template<typename T>
struct JsonCodec;

// When a save that failed is tried again: after `firstDelayMs`, then twice as long each time up
// to `maximumDelayMs`; at once (outside our own attempts) when the file's folder changes.
struct JSONFileSaveRetryPolicy {
    int firstDelayMs = 1000;
    int maximumDelayMs = 60'000;
};

// What one save or retry left behind, in the worker's order: `sequence` grows with every attempt,
// so an outcome that arrives late (after a newer one) can be told apart and ignored.
struct JSONFileSaveOutcome {
    bool nothingUnsaved = true;
    quint64 sequence = 0;
};

// The untyped half of JSONFileStore: file location, links, the size cap, backup, atomic write,
// the corrupt-file rule, the unsaved content and the serial worker. Everything here except the
// constructor and the accessors runs on the worker thread.
class JSONFileStoreCore {
public:
    // Files larger than this are never read: they are kept aside like a damaged file.
    static constexpr qint64 defaultMaximumFileBytes = 64LL * 1024 * 1024;

    JSONFileStoreCore(const QString& filename, const char* loggerCategory, const QString& directory, bool backupBeforeSave,
                      std::shared_ptr<DataFileSystem> files, qint64 maximumFileBytes);
    ~JSONFileStoreCore();

    QString filePath() const { return m_path; }
    QString backupPath() const { return m_path + QStringLiteral(".bak"); }
    bool backupBeforeSave() const { return m_backupBeforeSave; }

    // Waits (blocking) until every queued load and save has finished, at most `msecs`.
    // Returns false when work was still running. Used when the application quits.
    bool waitForIdle(int msecs);

    SerialExecutor& worker() { return m_worker; }

    // Worker-side steps.
    enum class ReadResult { Missing,
                            Read,
                            Failed };
    // A symbolic link at the file is moved aside (logged) and reads as a missing file.
    ReadResult readFile(QByteArray* bytes, QString* error);
    // Moves an unreadable, undecodable or oversized file aside so no later save can overwrite
    // it, and logs the one "Failed to load" line.
    void keepAsideAndLog(const QString& reason);
    // Writes `bytes` (backup first when on, then an atomic 0600 replace). A failure keeps `bytes`
    // as the unsaved content and is logged once per run of failures.
    JSONFileSaveOutcome save(const QByteArray& bytes);
    // Writes the unsaved content again, when there is any.
    JSONFileSaveOutcome retryUnsaved();
    bool hasUnsaved() const { return m_unsaved.has_value(); }

private:
    bool writeFile(const QByteArray& bytes, QString* error);
    // Moves what is at the file's place aside under `<name>.<label>-<UTC time>`; the new path,
    // or empty (with `error`) when it could not be moved.
    QString moveAside(const QString& label, QString* error);
    // A link at the file is never written through nor read through: it is kept aside.
    bool setAsideLink(QString* error);

    QString m_path;
    Logger m_log;
    bool m_backupBeforeSave;
    std::shared_ptr<DataFileSystem> m_files;
    qint64 m_maximumFileBytes;
    // Set when an unreadable file could not be moved aside: saving would destroy it.
    bool m_existingFileProtected = false;
    // The latest content that could not be written, kept until a save or retry succeeds.
    std::optional<QByteArray> m_unsaved;
    int m_failedAttempts = 0;
    quint64 m_sequence = 0;
    SerialExecutor m_worker;
};

// Tries failed saves again on the thread that made the store (the GUI thread in the
// application): on a growing backoff, and at once when the file's folder changes (a folder made
// writable again, files deleted to make room), but not for changes made by its own attempts.
class JSONFileSaveRetrier final : public QObject {
    Q_OBJECT
public:
    JSONFileSaveRetrier(std::shared_ptr<JSONFileStoreCore> core, JSONFileSaveRetryPolicy policy);
    ~JSONFileSaveRetrier() override;

    // Follows one save: its outcome arrives on this object's thread; a failure starts or
    // continues retrying.
    void watch(const QFuture<JSONFileSaveOutcome>& saved);
    bool isRetrying() const;
    int currentDelayMs() const { return m_delayMs; }

private:
    void saveFinished(const JSONFileSaveOutcome& outcome);
    void retryNow();
    void folderChanged();
    void watchFolder(bool on);

    std::shared_ptr<JSONFileStoreCore> m_core;
    JSONFileSaveRetryPolicy m_policy;
    QTimer* m_timer;
    QFileSystemWatcher* m_watcher = nullptr;
    int m_delayMs;
    int m_inFlight = 0;
    quint64 m_latestSequence = 0;
    QElapsedTimer m_sinceLastAttempt;
};

// Keeps one value in one JSON file in the application's folder (<base>/Kalvor/<filename>).
// Loads and saves run one at a time, in the order they were asked for, on the store's own worker
// thread; callers get a QFuture (continue on the GUI thread with FutureWatch::whenFinished); waiting on
// one never reorders the queue.
// A load never fails: a missing file gives `defaultValue` silently; a file that cannot be read or
// decoded, or is larger than the cap, gives `defaultValue`, is logged once and is moved aside as
// <name>.corrupt-<UTC time>. A symbolic link at the file is neither read nor written through: it is
// moved aside as <name>.link-<UTC time>, logged, and a fresh file takes its place at the next save.
// A save never reports failure: it logs once and leaves the previous file in place; the content
// stays in memory and is written again later (see JSONFileSaveRetrier) or at flush().
template<typename T, typename Codec = JsonCodec<T>>
class JSONFileStore {
public:
    // `directory` empty: the user's data folder (AppFolder::defaultBase()). Touches no file.
    // `files`: the file layer (the real files when none is given).
    JSONFileStore(const QString& filename, const char* loggerCategory, const QString& directory = QString(), bool backupBeforeSave = false,
                  std::shared_ptr<DataFileSystem> files = {}, JSONFileSaveRetryPolicy retry = {},
                  qint64 maximumFileBytes = JSONFileStoreCore::defaultMaximumFileBytes)
        : m_core(std::make_shared<JSONFileStoreCore>(filename, loggerCategory, directory, backupBeforeSave,
                                                     files ? std::move(files) : DiskDataFileSystem::shared(), maximumFileBytes))
        , m_retrier(std::make_unique<JSONFileSaveRetrier>(m_core, retry))
    {
    }
    // Lets queued saves finish, so the worker never holds the last reference to its own state.
    ~JSONFileStore() { m_core->waitForIdle(-1); }
    JSONFileStore(const JSONFileStore&) = delete;
    JSONFileStore& operator=(const JSONFileStore&) = delete;

    QFuture<T> load(T defaultValue)
    {
        auto core = m_core;
        return core->worker().submit([core, defaultValue = std::move(defaultValue)]() -> T {
            QByteArray bytes;
            QString error;
            switch (core->readFile(&bytes, &error)) {
            case JSONFileStoreCore::ReadResult::Missing:
                return defaultValue;
            case JSONFileStoreCore::ReadResult::Failed:
                core->keepAsideAndLog(error);
                return defaultValue;
            case JSONFileStoreCore::ReadResult::Read:
                break;
            }
            const std::optional<QJsonValue> json = JsonCoding::parse(bytes, &error);
            if (json) {
                if (std::optional<T> value = Codec::decode(*json, &error))
                    return std::move(*value);
            }
            core->keepAsideAndLog(error);
            return defaultValue;
        });
    }

    QFuture<void> save(T value)
    {
        auto core = m_core;
        QFuture<JSONFileSaveOutcome> saved = core->worker().submit([core, value = std::move(value)]() {
            return core->save(JsonCoding::serialize(Codec::encode(value)));
        });
        m_retrier->watch(saved);
        return saved.then([](const JSONFileSaveOutcome&) {});
    }

    // Writes what could not be written before (one more attempt) and waits for every queued
    // save, at most `msecs`. For the application's quit path.
    bool flush(int msecs)
    {
        auto core = m_core;
        m_retrier->watch(core->worker().submit([core] { return core->retryUnsaved(); }));
        return m_core->waitForIdle(msecs);
    }

    QString filePath() const { return m_core->filePath(); }
    QString backupPath() const { return m_core->backupPath(); }
    bool waitForIdle(int msecs) { return m_core->waitForIdle(msecs); }
    // Whether a failed save is waiting to be tried again.
    bool isRetryingSave() const { return m_retrier->isRetrying(); }

private:
    std::shared_ptr<JSONFileStoreCore> m_core;
    std::unique_ptr<JSONFileSaveRetrier> m_retrier;
};
