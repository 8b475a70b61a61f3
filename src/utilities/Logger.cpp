/*
 * Keeps one logging category per owner name in a table behind a lock and writes the four severity
 * levels through it. A Logger holds only a pointer into that table, so loggers with the same owner
 * share one category.
 */
#include "Logger.h"

#include <QByteArray>
#include <QHash>
#include <QMutex>
#include <memory>

namespace {
struct CategoryEntry {
    // QLoggingCategory keeps the pointer it is given, not a copy, so the bytes must live as long
    // as the category.
    QByteArray name;
    std::unique_ptr<QLoggingCategory> category;
};
}

const QLoggingCategory& Logger::categoryFor(const char* owner)
{
    static QMutex mutex;
    // Owned here for the life of the process; entries never move once created.
    static QHash<QByteArray, std::shared_ptr<CategoryEntry>> categories;
    QMutexLocker locker(&mutex);
    const QByteArray key(owner);
    auto it = categories.find(key);
    if (it == categories.end()) {
        auto entry = std::make_shared<CategoryEntry>();
        entry->name = QByteArray(subsystem) + '.' + key;
        entry->category = std::make_unique<QLoggingCategory>(entry->name.constData());
        it = categories.insert(key, entry);
    }
    return *it.value()->category;
}

Logger::Logger(const char* owner)
    : m_category(&categoryFor(owner))
{
}

QString Logger::owner() const
{
    // Skips the subsystem and the dot: "kalvor.SettingsStore" is cut at 6 + 1 and gives
    // "SettingsStore".
    return QString::fromLatin1(m_category->categoryName()).mid(int(qstrlen(subsystem)) + 1);
}

void Logger::debug(const QString& message) const { qCDebug((*m_category)).noquote() << message; }
void Logger::info(const QString& message) const { qCInfo((*m_category)).noquote() << message; }
void Logger::warning(const QString& message) const { qCWarning((*m_category)).noquote() << message; }
void Logger::error(const QString& message) const { qCCritical((*m_category)).noquote() << message; }
