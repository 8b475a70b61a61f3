/*
 * Answers queries on a finished pasteboard read by walking its items in order on each call, with
 * nothing cached. The text and file-URL getters build on the per-item lookup, where a type listed
 * without bytes counts as absent, so a later item can still supply it.
 */
#include "PasteboardContents.h"

#include "PasteboardTypes.h"

std::optional<QByteArray> PasteboardContents::Item::dataForType(const QString& type) const
{
    // An empty payload that was read comes back as an empty array, distinct from nullopt.
    const auto it = data.constFind(type);
    if (it == data.constEnd())
        return std::nullopt;
    return *it;
}

QStringList PasteboardContents::types() const
{
    QStringList result;
    for (const Item& item : items) {
        for (const QString& type : item.types) {
            if (!result.contains(type))
                result.append(type);
        }
    }
    return result;
}

bool PasteboardContents::hasType(const QString& type) const
{
    // Checks the offered types, not the bytes, so this can be true while `dataForType` returns
    // nullopt.
    for (const Item& item : items) {
        if (item.types.contains(type))
            return true;
    }
    return false;
}

std::optional<QByteArray> PasteboardContents::dataForType(const QString& type) const
{
    for (const Item& item : items) {
        if (auto bytes = item.dataForType(type))
            return bytes;
    }
    return std::nullopt;
}

std::optional<QString> PasteboardContents::string() const
{
    if (auto bytes = dataForType(QString::fromLatin1(PasteboardTypes::utf8PlainText)))
        return QString::fromUtf8(*bytes);
    // Reached only when no item has bytes for the UTF-8 type; an empty UTF-8 payload still wins.
    if (auto bytes = dataForType(QString::fromLatin1(PasteboardTypes::plainText)))
        return QString::fromUtf8(*bytes);
    return std::nullopt;
}

QList<QUrl> PasteboardContents::fileURLs() const
{
    QList<QUrl> urls;
    const QString fileURLType = QString::fromLatin1(PasteboardTypes::fileURL);
    for (const Item& item : items) {
        if (auto bytes = item.dataForType(fileURLType))
            urls.append(parseURIList(*bytes));
    }
    return urls;
}

qint64 PasteboardContents::byteSize() const
{
    qint64 total = 0;
    for (const Item& item : items) {
        for (const QByteArray& bytes : item.data)
            total += bytes.size();
    }
    return total;
}

QList<QUrl> PasteboardContents::parseURIList(const QByteArray& bytes)
{
    QList<QUrl> urls;
    for (QByteArray line : bytes.split('\n')) {
        // Trimming also removes the '\r' that CRLF line ends leave after the split.
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        const QUrl url = QUrl::fromEncoded(line, QUrl::StrictMode);
        if (url.isValid() && !url.scheme().isEmpty())
            urls.append(url);
    }
    return urls;
}
