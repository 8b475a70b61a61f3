#pragma once

#include "platform/KeyValueStore.h"

#include <QByteArray>
#include <QThread>
#include <QVariantMap>
#include <memory>

// The user's preferences in an INI file under the XDG config folder
// (~/.config/Kalvor/Kalvor.conf), written through QSettings.
//
// Reads and writes are answered at once from the values in memory; the file is rewritten on a
// thread of its own, a burst of changes in one write. Every write of the whole file waits for the
// disk, which on a busy machine takes hundreds of milliseconds: the thread that handles keys and
// draws never waits for it, except in sync(), which returns once the file holds every change.
//
// The preferences are private and kept: opening makes the folder 0700 and the file 0600 (an
// existing folder or file included). A settings file that is a symbolic link, not a regular file,
// larger than maxFileSize, or not readable as settings text is moved aside as
// `<name>.corrupt-<UTC time>` with one log line before anything is written, and the settings start
// from their defaults. When it cannot be moved aside it is never overwritten: the settings then
// live in memory for this run.
class SettingsFileStore final : public KeyValueStore {
public:
    static constexpr qint64 maxFileSize = 1024 * 1024;

    // The standard file of the application.
    SettingsFileStore();
    // A specific file (tests, scratch settings).
    explicit SettingsFileStore(const QString& filePath);
    ~SettingsFileStore() override;

    bool contains(const QString& key) const override;
    QVariant value(const QString& key) const override;
    void setValue(const QString& key, const QVariant& value) override;
    void remove(const QString& key) override;
    QStringList keys() const override;
    void sync() override;

    QString fileName() const { return m_filePath; }
    // True when the last sync could not write the file (read-only or full folder, or a file that
    // could not be kept aside).
    bool lastSyncFailed() const { return m_syncFailed; }
    // Where an unusable settings file was moved at opening; empty when none was.
    QString keptAsidePath() const { return m_keptAside; }

    // Whether `bytes` reads as an INI settings text: UTF-8 without control characters, each line
    // blank, a comment, a [section] or a key=value (or the continuation of a value).
    static bool isSettingsText(const QByteArray& bytes);

    static QString defaultFilePath();

private:
    class Writer;

    void open();
    // Moves the file aside and logs; false (logged too) when it could not be moved.
    bool keepAside(const QString& reason);
    // Hands one change to the writer; nothing when the settings live in memory only.
    void write(const QString& key, const std::optional<QVariant>& value);

    QString m_filePath;
    // The file's values and this run's changes. Without a writer (an unusable file that could not
    // be moved aside) they are all there is.
    QVariantMap m_values;
    QThread m_writerThread;
    // Lives on m_writerThread; none when the settings live in memory only.
    Writer* m_writer = nullptr;
    QString m_keptAside;
    bool m_syncFailed = false;
};
