#include "SettingsFileStore.h"

#include "platform/AppFolder.h"
#include "platform/BoundedRead.h"
#include "utilities/Logger.h"

#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QStringDecoder>

KALVOR_DECLARE_LOGGER(log, "SettingsStore")

namespace {
void restrictFileMode(const QString& path)
{
    const QFileInfo info(path);
    const auto notPrivate = QFileDevice::ExeOwner | QFileDevice::ReadGroup | QFileDevice::WriteGroup
                            | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    if (info.isFile() && !info.isSymLink() && (info.permissions() & notPrivate))
        AppFolder::makePrivateFile(path);
}
} // namespace

// Owns the QSettings that writes the file, on the store's writer thread. Changes arrive as queued
// calls in the order they were made; the write they lead to is queued behind them, so the changes
// that arrive together are written together.
class SettingsFileStore::Writer final : public QObject {
public:
    explicit Writer(QString filePath)
        : m_filePath(std::move(filePath))
    { }

    void apply(const QString& key, const std::optional<QVariant>& value)
    {
        if (value)
            settings().setValue(key, *value);
        else
            settings().remove(key);
        if (m_writeQueued)
            return;
        m_writeQueued = true;
        QMetaObject::invokeMethod(
            this, [this] { flush(); }, Qt::QueuedConnection);
    }

    // Writes what has changed; false when the file could not be written.
    bool flush()
    {
        m_writeQueued = false;
        QSettings& file = settings();
        file.sync();
        restrictFileMode(m_filePath);
        const bool failed = file.status() != QSettings::NoError;
        if (failed && !m_failed)
            log().error(QStringLiteral("Failed to save settings to %1; keeping them in memory").arg(m_filePath));
        m_failed = failed;
        return !failed;
    }

    // The last write, then the QSettings goes with the thread it was made on.
    void close()
    {
        if (m_settings)
            flush();
        m_settings.reset();
    }

private:
    QSettings& settings()
    {
        if (!m_settings)
            m_settings = std::make_unique<QSettings>(m_filePath, QSettings::IniFormat);
        return *m_settings;
    }

    const QString m_filePath;
    std::unique_ptr<QSettings> m_settings;
    bool m_writeQueued = false;
    bool m_failed = false;
};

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
    if (m_writer) {
        QMetaObject::invokeMethod(
            m_writer, [writer = m_writer] { writer->close(); }, Qt::BlockingQueuedConnection);
        m_writerThread.quit();
        m_writerThread.wait();
        delete m_writer;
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
    {
        QSettings file(m_filePath, QSettings::IniFormat);
        if (file.status() == QSettings::FormatError) {
            if (!keepAside(QStringLiteral("it cannot be read as settings")))
                return;
        } else {
            const QStringList keys = file.allKeys();
            for (const QString& key : keys)
                m_values.insert(key, file.value(key));
        }
    }
    restrictFileMode(m_filePath);
    // A first write would create the file with the process's default mode and make it private only
    // afterwards; made empty and private here, it keeps its mode, since every write replaces it
    // with a file of the same permissions.
    if (!QFileInfo::exists(m_filePath)) {
        QFile file(m_filePath);
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
            log().warning(QStringLiteral("Could not create %1: %2").arg(m_filePath, file.errorString()));
    }
    m_writer = new Writer(m_filePath);
    m_writer->moveToThread(&m_writerThread);
    m_writerThread.setObjectName(QStringLiteral("SettingsFileWriter"));
    m_writerThread.start(QThread::LowPriority);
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

bool SettingsFileStore::contains(const QString& key) const { return m_values.contains(key); }

QVariant SettingsFileStore::value(const QString& key) const { return m_values.value(key); }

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
    // Every change rewrites the whole file; a value written again unchanged (defaults confirmed at
    // each launch) changes nothing.
    if (holdsAlready(m_values.value(key), value))
        return;
    m_values.insert(key, value);
    write(key, value);
}

void SettingsFileStore::remove(const QString& key)
{
    // As in the file: a key takes the keys of its group with it, and the empty key is every key.
    const QString group = key + QLatin1Char('/');
    bool removed = false;
    for (auto it = m_values.begin(); it != m_values.end();) {
        if (key.isEmpty() || it.key() == key || it.key().startsWith(group)) {
            it = m_values.erase(it);
            removed = true;
        } else {
            ++it;
        }
    }
    if (removed)
        write(key, std::nullopt);
}

QStringList SettingsFileStore::keys() const { return m_values.keys(); }

void SettingsFileStore::write(const QString& key, const std::optional<QVariant>& value)
{
    if (m_writer)
        QMetaObject::invokeMethod(
            m_writer, [writer = m_writer, key, value] { writer->apply(key, value); },
            Qt::QueuedConnection);
}

void SettingsFileStore::sync()
{
    if (!m_writer) {
        m_syncFailed = true;
        return;
    }
    bool written = false;
    QMetaObject::invokeMethod(
        m_writer, [writer = m_writer] { return writer->flush(); }, Qt::BlockingQueuedConnection,
        &written);
    m_syncFailed = !written;
}
