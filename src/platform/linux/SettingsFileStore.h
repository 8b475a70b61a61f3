#pragma once

#include "platform/KeyValueStore.h"

#include <QByteArray>
#include <QSettings>
#include <QVariantMap>
#include <memory>

// The user's preferences in an INI file under the XDG config folder
// (~/.config/Kalvor/Kalvor.conf), written through QSettings.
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
    void open();
    // Moves the file aside and logs; false (logged too) when it could not be moved.
    bool keepAside(const QString& reason);
    void restrictFileMode() const;

    QString m_filePath;
    std::unique_ptr<QSettings> m_settings;
    // Used instead of the file when an unusable file could not be moved aside.
    QVariantMap m_memoryOnly;
    QString m_keptAside;
    bool m_syncFailed = false;
};
