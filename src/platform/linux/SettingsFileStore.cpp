#include "SettingsFileStore.h"

#include "platform/AppFolder.h"
#include "platform/BoundedRead.h"
#include "utilities/Logger.h"

#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringDecoder>

KALVOR_DECLARE_LOGGER(log, "SettingsStore")

QString SettingsFileStore::defaultFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
           + QStringLiteral("/Kalvor/Kalvor.conf");
}

SettingsFileStore::SettingsFileStore()
    : SettingsFileStore(defaultFilePath())
{ }

SettingsFileStore::SettingsFileStore(const QString& filePath)
    : m_filePath(filePath)
{
    open();
}

SettingsFileStore::~SettingsFileStore()
{
    if (m_settings) {
        m_settings->sync();
        restrictFileMode();
    }
}

bool SettingsFileStore::isSettingsText(const QByteArray& bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return false;
    bool continued = false;
    for (QStringView line : QStringView(text).split(QLatin1Char('\n'))) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        for (const QChar c : line) {
            if (c.unicode() < 0x20 && c != QLatin1Char('\t'))
                return false;
        }
        const QStringView trimmed = line.trimmed();
        const bool wasContinued = continued;
        continued = trimmed.endsWith(QLatin1Char('\\'));
        if (wasContinued || trimmed.isEmpty() || trimmed.startsWith(QLatin1Char(';'))
            || trimmed.startsWith(QLatin1Char('#')))
            continue;
        if (trimmed.startsWith(QLatin1Char('['))) {
            if (!trimmed.endsWith(QLatin1Char(']')))
                return false;
            continue;
        }
        if (!trimmed.contains(QLatin1Char('=')) || trimmed.startsWith(QLatin1Char('=')))
            return false;
    }
    return true;
}

void SettingsFileStore::open()
{
    const QFileInfo info(m_filePath);
    QString error;
    if (!AppFolder::ensurePrivateFolder(info.absolutePath(), &error))
        log().warning(QStringLiteral("The settings folder is not private: %1").arg(error));

    QString problem;
    if (info.isSymLink()) {
        problem = QStringLiteral("it is a symbolic link");
    } else if (info.exists() && !info.isFile()) {
        problem = QStringLiteral("it is not a regular file");
    } else if (info.exists() && info.size() > maxFileSize) {
        problem = QStringLiteral("it is larger than %1 bytes").arg(maxFileSize);
    } else if (info.exists()) {
        QFile file(m_filePath);
        if (file.open(QIODevice::ReadOnly) && !isSettingsText(readAtMost(file, maxFileSize).value_or(QByteArray())))
            problem = QStringLiteral("it cannot be read as settings");
    }
    if (!problem.isEmpty() && !keepAside(problem))
        return; // left in place, never overwritten: memory only for this run
    m_settings = std::make_unique<QSettings>(m_filePath, QSettings::IniFormat);
    if (m_settings->status() == QSettings::FormatError) {
        m_settings.reset();
        if (!keepAside(QStringLiteral("it cannot be read as settings")))
            return;
        m_settings = std::make_unique<QSettings>(m_filePath, QSettings::IniFormat);
    }
    restrictFileMode();
}

bool SettingsFileStore::keepAside(const QString& reason)
{
    const QString name = QFileInfo(m_filePath).fileName();
    const QString aside = AppFolder::keepAside(m_filePath);
    if (aside.isEmpty()) {
        log().error(QStringLiteral("Refused the settings file %1: %2; it could not be kept aside, so it is left as it "
                                   "is and settings are not saved")
                        .arg(name, reason));
        return false;
    }
    m_keptAside = aside;
    log().error(QStringLiteral("Refused the settings file %1: %2; kept aside as %3, settings start from their defaults")
                    .arg(name, reason, QFileInfo(aside).fileName()));
    return true;
}

void SettingsFileStore::restrictFileMode() const
{
    const QFileInfo info(m_filePath);
    const auto notPrivate = QFileDevice::ExeOwner | QFileDevice::ReadGroup | QFileDevice::WriteGroup
                            | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    if (info.isFile() && !info.isSymLink() && (info.permissions() & notPrivate))
        AppFolder::makePrivateFile(m_filePath);
}

bool SettingsFileStore::contains(const QString& key) const
{
    return m_settings ? m_settings->contains(key) : m_memoryOnly.contains(key);
}

QVariant SettingsFileStore::value(const QString& key) const
{
    return m_settings ? m_settings->value(key) : m_memoryOnly.value(key);
}

namespace {
// Whether the file already holds `value` under a key that reads `stored`: read back from the file a
// value is text, so plain values are compared as the file writes them.
bool holdsAlready(const QVariant& stored, const QVariant& value)
{
    if (!stored.isValid())
        return false;
    if (stored == value)
        return true;
    switch (value.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::QString:
        return stored.typeId() == QMetaType::QString && stored.toString() == value.toString();
    default:
        return false;
    }
}
} // namespace

void SettingsFileStore::setValue(const QString& key, const QVariant& value)
{
    if (!m_settings) {
        m_memoryOnly.insert(key, value);
        return;
    }
    // Every change makes the toolkit rewrite the whole file and wait for the disk on this thread;
    // a value written again unchanged (defaults confirmed at each launch) changes nothing.
    if (holdsAlready(m_settings->value(key), value))
        return;
    m_settings->setValue(key, value);
}

void SettingsFileStore::remove(const QString& key)
{
    if (!m_settings) {
        m_memoryOnly.remove(key);
        return;
    }
    if (m_settings->contains(key))
        m_settings->remove(key);
}

QStringList SettingsFileStore::keys() const { return m_settings ? m_settings->allKeys() : m_memoryOnly.keys(); }

void SettingsFileStore::sync()
{
    if (!m_settings) {
        m_syncFailed = true;
        return;
    }
    m_settings->sync();
    restrictFileMode();
    m_syncFailed = m_settings->status() != QSettings::NoError;
    if (m_syncFailed)
        log().error(QStringLiteral("Failed to save settings to %1; keeping them in memory").arg(m_filePath));
}
