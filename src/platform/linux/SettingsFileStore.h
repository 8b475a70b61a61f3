#pragma once

#include "platform/KeyValueStore.h"

#include <QSettings>

// The user's preferences in an INI file under the XDG config folder
// (~/.config/Kalvor/Kalvor.conf), written through QSettings.
class SettingsFileStore final : public KeyValueStore {
public:
    // The standard file of the application.
    SettingsFileStore();
    // A specific file (tests, scratch settings).
    explicit SettingsFileStore(const QString& filePath);

    bool contains(const QString& key) const override;
    QVariant value(const QString& key) const override;
    void setValue(const QString& key, const QVariant& value) override;
    void remove(const QString& key) override;
    QStringList keys() const override;
    void sync() override;

    QString fileName() const { return m_settings.fileName(); }
    // True when the last sync could not write the file (read-only or full folder).
    bool lastSyncFailed() const { return m_settings.status() != QSettings::NoError; }

    static QString defaultFilePath();

private:
    QSettings m_settings;
};
