/*
 * Provides an append for file systems without one of their own, by reading the whole file, cutting
 * it to `offset`, adding the bytes and replacing it atomically.
 */
#include "ClipboardHistoryFileSystem.h"

#include <QFileInfo>
#include <limits>

bool ClipboardHistoryFileSystem::appendToFile(const QString& path, qint64 offset, const QByteArray& bytes, QString* error)
{
    if (entryType(path) != EntryType::File) {
        if (error)
            *error = QStringLiteral("%1 is not a regular file").arg(QFileInfo(path).fileName());
        return false;
    }
    QByteArray content;
    if (!readFile(path, std::numeric_limits<qint64>::max(), &content, error))
        return false;
    if (content.size() < offset) {
        if (error)
            *error = QStringLiteral("%1 is shorter than expected").arg(QFileInfo(path).fileName());
        return false;
    }
    // Anything past `offset` is dropped: 130 bytes with offset 100 keep 100.
    content.truncate(offset);
    content += bytes;
    return writeFileAtomically(path, content, error);
}
