#include "QuickTaskFilePersistence.h"

QuickTaskFilePersistence::QuickTaskFilePersistence(const QString& base)
    : m_store(QString::fromLatin1(fileName), loggerCategory, base, /*backupBeforeSave=*/false)
{
}
