/*
 * Forwards loading and saving of the task list to one JSON file store and hands callers a
 * continuation of the store's future, not that future itself.
 */
#include "QuickTaskFilePersistence.h"

QuickTaskFilePersistence::QuickTaskFilePersistence(const QString& base, std::shared_ptr<DataFileSystem> files, JSONFileSaveRetryPolicy retry)
    : m_store(QString::fromLatin1(fileName), loggerCategory, base, /*backupBeforeSave=*/false, std::move(files), retry)
{
}

QFuture<QList<QuickTask>> QuickTaskFilePersistence::load(QList<QuickTask> defaultValue)
{
    return m_store.load(std::move(defaultValue)).then([](QList<QuickTask> tasks) { return tasks; });
}

QFuture<void> QuickTaskFilePersistence::save(QList<QuickTask> tasks)
{
    return m_store.save(std::move(tasks)).then([] {});
}
