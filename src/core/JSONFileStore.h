#pragma once

#include "JsonCoding.h"
#include "SerialExecutor.h"
#include "utilities/Logger.h"

#include <QByteArray>
#include <QFuture>
#include <QJsonValue>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

// How a value type is written to and read from JSON. Specialise it next to the record
// (for example JsonCodec<QList<QuickTask>>): encode never fails; decode returns nothing and says
// why when the JSON does not hold a valid value.
template <typename T>
struct JsonCodec;

// The untyped half of JSONFileStore: file location, backup, atomic write, the corrupt-file rule
// and the serial worker. Everything here except the constructor runs on the worker thread.
class JSONFileStoreCore {
public:
    JSONFileStoreCore(const QString& filename, const char* loggerCategory, const QString& directory, bool backupBeforeSave);
    ~JSONFileStoreCore();

    QString filePath() const { return m_path; }
    QString backupPath() const { return m_path + QStringLiteral(".bak"); }
    bool backupBeforeSave() const { return m_backupBeforeSave; }

    // Waits (blocking) until every queued load and save has finished, at most `msecs`.
    // Returns false when work was still running. Used when the application quits.
    bool waitForIdle(int msecs);

    SerialExecutor& worker() { return m_worker; }

    // Worker-side steps.
    enum class ReadResult { Missing, Read, Failed };
    ReadResult readFile(QByteArray* bytes, QString* error) const;
    // Moves an unreadable or undecodable file aside so no later save can overwrite it, and logs
    // the one "Failed to load" line.
    void keepAsideAndLog(const QString& reason);
    // Backup (when on) and atomic 0600 write. Logs and returns false on failure.
    bool writeFile(const QByteArray& bytes);
    void logSaveFailure(const QString& reason) const;

private:
    QString m_path;
    Logger m_log;
    bool m_backupBeforeSave;
    // Set when an unreadable file could not be moved aside: saving would destroy it.
    bool m_existingFileProtected = false;
    SerialExecutor m_worker;
};

// Keeps one value in one JSON file in the application's folder (<base>/Kalvor/<filename>).
// Loads and saves run one at a time, in the order they were asked for, on the store's own worker
// thread; callers get a QFuture (continue on the GUI thread with FutureWatch::whenFinished); waiting on
// one never reorders the queue.
// A load never fails: a missing file gives `defaultValue` silently; a file that cannot be read or
// decoded gives `defaultValue`, is logged once and is moved aside as <name>.corrupt-<UTC time>.
// A save never reports failure: it logs and leaves the previous file in place.
template <typename T, typename Codec = JsonCodec<T>>
class JSONFileStore {
public:
    // `directory` empty: the user's data folder (AppFolder::defaultBase()). Touches no file.
    JSONFileStore(const QString& filename, const char* loggerCategory, const QString& directory = QString(), bool backupBeforeSave = false)
        : m_core(std::make_shared<JSONFileStoreCore>(filename, loggerCategory, directory, backupBeforeSave))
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
        return core->worker().submit([core, value = std::move(value)]() {
            core->writeFile(JsonCoding::serialize(Codec::encode(value)));
        });
    }

    QString filePath() const { return m_core->filePath(); }
    QString backupPath() const { return m_core->backupPath(); }
    bool waitForIdle(int msecs) { return m_core->waitForIdle(msecs); }

private:
    std::shared_ptr<JSONFileStoreCore> m_core;
};
