#include "SettingsFileStore.h"

#include "utilities/Logger.h"

#include <QStandardPaths>

QString SettingsFileStore::defaultFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/Kalvor/Kalvor.conf");
}

SettingsFileStore::SettingsFileStore() : SettingsFileStore(defaultFilePath()) {}

SettingsFileStore::SettingsFileStore(const QString& filePath)
    : m_settings(filePath, QSettings::IniFormat)
{
}

bool SettingsFileStore::contains(const QString& key) const { return m_settings.contains(key); }

QVariant SettingsFileStore::value(const QString& key) const { return m_settings.value(key); }

void SettingsFileStore::setValue(const QString& key, const QVariant& value)
{
    m_settings.setValue(key, value);
}

void SettingsFileStore::remove(const QString& key) { m_settings.remove(key); }

QStringList SettingsFileStore::keys() const { return m_settings.allKeys(); }

void SettingsFileStore::sync()
{
    m_settings.sync();
    if (m_settings.status() != QSettings::NoError) {
        static const Logger log("SettingsStore");
        log.error(QStringLiteral("Failed to save settings to %1; keeping them in memory").arg(m_settings.fileName()));
    }
}
