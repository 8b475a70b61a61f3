/*
 * Turns the manifest into JSON bytes and back. Writing goes from serialize() through toJson();
 * reading goes from parse() to a dedicated reader first and, if that gives nothing, through the
 * general parser and fromJson(), which explains what is wrong.
 */
#include "ClipboardHistoryManifest.h"

#include "ClipboardHistoryJson.h"
#include "ClipboardHistoryManifestReader.h"
#include "core/JsonCoding.h"

#include <QJsonArray>

QJsonObject ClipboardHistoryManifest::toJson() const
{
    QJsonArray list;
    for (const ClipboardCatalogEntry& entry : entries)
        list.append(entry.toJson());
    QJsonObject object;
    object.insert(QLatin1String("chunkSize"), chunkSize);
    object.insert(QLatin1String("entries"), list);
    // An empty token is left out, and fromJson() turns a missing key back into an empty one.
    if (!journal.isEmpty())
        object.insert(QLatin1String("journal"), journal);
    object.insert(QLatin1String("version"), version);
    return object;
}

std::optional<ClipboardHistoryManifest> ClipboardHistoryManifest::fromJson(const QJsonValue& json, QString* error)
{
    auto failed = [error](const QString& message) -> std::optional<ClipboardHistoryManifest> {
        if (error)
            *error = message;
        return std::nullopt;
    };
    if (!json.isObject())
        return failed(QStringLiteral("the manifest is not a JSON object"));
    // Needs a name of its own: the reader keeps a reference to it, and a temporary would be gone
    // before the first read.
    const QJsonObject object = json.toObject();
    ClipboardHistoryJson::Reader reader(object);
    ClipboardHistoryManifest manifest;
    manifest.version = reader.requiredInteger("version");
    manifest.chunkSize = reader.requiredInteger("chunkSize");
    manifest.journal = reader.optionalText("journal").value_or(QString());
    const std::optional<QJsonValue> entries = reader.optionalValue("entries");
    // Setting the failure here makes ok() false, which keeps the next test from looking into an
    // empty optional.
    if (reader.ok() && !entries)
        reader.setFailure(QStringLiteral("the key \"entries\" is missing"));
    if (reader.ok() && !entries->isArray())
        reader.setFailure(QStringLiteral("\"entries\" is not a list"));
    if (!reader.ok())
        return failed(reader.failure());
    const QJsonArray list = entries->toArray();
    manifest.entries.reserve(list.size());
    for (qsizetype i = 0; i < list.size(); ++i) {
        QString entryError;
        std::optional<ClipboardCatalogEntry> entry = ClipboardCatalogEntry::fromJson(list.at(i), &entryError);
        // The index counts from 0, so "entry 2" is the third in the list.
        if (!entry)
            return failed(QStringLiteral("entry %1: %2").arg(i).arg(entryError));
        manifest.entries.append(std::move(*entry));
    }
    return manifest;
}

QByteArray ClipboardHistoryManifest::serialize() const
{
    return JsonCoding::serialize(toJson());
}

std::optional<ClipboardHistoryManifest> ClipboardHistoryManifest::parse(const QByteArray& bytes, QString* error)
{
    // A refusal here is not final and sets no `error`; the message comes from the second way.
    if (std::optional<ClipboardHistoryManifest> manifest = ClipboardHistoryManifestReader::read(bytes))
        return manifest;
    const std::optional<QJsonValue> json = JsonCoding::parse(bytes, error);
    if (!json)
        return std::nullopt;
    return fromJson(*json, error);
}
