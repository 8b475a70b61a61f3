#pragma once

// Small builders shared by the clipboard history tests.

#include "features/clipboard/ClipboardItem.h"
#include "features/clipboard/persistence/ClipboardCatalogEntry.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUuid>
#include <QMetaType>

Q_DECLARE_METATYPE(ClipboardItem)

namespace HistoryFixtures {

inline QDateTime at(int minutes)
{
    return QDateTime(QDate(2026, 3, 1), QTime(8, 0), Qt::UTC).addSecs(qint64(minutes) * 60);
}

inline QUuid idFor(int n)
{
    return QUuid(QStringLiteral("{00000000-0000-4000-8000-%1}").arg(n, 12, 16, QLatin1Char('0')));
}

// A text clip without heavy content apart from its preview.
inline ClipboardItem text(int n, const QString& content = QString())
{
    ClipboardItem item;
    item.id = idFor(n);
    item.kind = ClipboardItem::Kind::Text;
    item.title = QStringLiteral("Clip %1").arg(n);
    item.preview = content.isNull() ? QStringLiteral("content of clip %1").arg(n) : content;
    item.createdAt = at(n);
    return item;
}

// A clip with every heavy field: preview, thumbnail (with its type), source icon and snapshot.
inline ClipboardItem heavy(int n)
{
    ClipboardItem item = text(n);
    item.kind = ClipboardItem::Kind::Image;
    item.title = QStringLiteral("Image %1").arg(n);
    item.subtitle = QStringLiteral("64 x 64");
    item.thumbnailData = QByteArray("\x89PNG thumb ") + QByteArray::number(n);
    item.thumbnailUTI = QStringLiteral("public.png");
    item.sourceIconData = QByteArray("icon ") + QByteArray::number(n);
    item.sourceAppName = QStringLiteral("Editor");
    item.sourceBundleIdentifier = QStringLiteral("org.example.editor");
    ClipboardPasteboardRepresentation snapshot;
    snapshot.items.append({{{QStringLiteral("public.png"), QByteArray("png bytes ") + QByteArray::number(n)},
        {QStringLiteral("public.utf8-plain-text"), QByteArray("alt text")}}});
    item.pasteboardRepresentation = snapshot;
    return item;
}

// A clip with no heavy content at all (no preview, thumbnail, icon or snapshot).
inline ClipboardItem bare(int n)
{
    ClipboardItem item;
    item.id = idFor(n);
    item.kind = ClipboardItem::Kind::File;
    item.title = QStringLiteral("file-%1.txt").arg(n);
    item.fileURL = QUrl::fromLocalFile(QStringLiteral("/home/someone/file-%1.txt").arg(n));
    item.createdAt = at(n);
    return item;
}

// What the store would have after a launch: the light part only.
inline ClipboardItem light(const ClipboardItem& item)
{
    return ClipboardCatalogEntry::make(item, 0).materializedItem(std::nullopt);
}

inline QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline bool writeAll(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

inline QString testData(const QString& name)
{
    return qEnvironmentVariable("KALVOR_TEST_SOURCE_DIR") + QStringLiteral("/clipboard/tst_history_data/") + name;
}

} // namespace HistoryFixtures
