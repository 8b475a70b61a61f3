/*
 * Converts a payload to a JSON object and back. Reading collects problems in one Reader and tests
 * it at the end, so the caller gets either a complete payload or nullopt with a reason, if it
 * passed an error string.
 */
#include "ClipboardItemPayload.h"

#include "ClipboardHistoryJson.h"

QJsonObject ClipboardItemPayload::toJson() const
{
    QJsonObject object;
    ClipboardHistoryJson::putOptional(object, "preview", preview);
    ClipboardHistoryJson::putOptional(object, "thumbnailData", thumbnailData);
    ClipboardHistoryJson::putOptional(object, "thumbnailUTI", thumbnailUTI);
    ClipboardHistoryJson::putOptional(object, "sourceIconData", sourceIconData);
    if (pasteboardRepresentation)
        object.insert(QLatin1String("pasteboardRepresentation"), pasteboardRepresentation->toJson());
    return object;
}

std::optional<ClipboardItemPayload> ClipboardItemPayload::fromJson(const QJsonValue& json, QString* error)
{
    if (!json.isObject()) {
        if (error)
            *error = QStringLiteral("a payload is not a JSON object");
        return std::nullopt;
    }
    const QJsonObject object = json.toObject();
    ClipboardHistoryJson::Reader reader(object);
    ClipboardItemPayload payload;
    payload.preview = reader.optionalText("preview");
    payload.thumbnailData = reader.optionalBytes("thumbnailData");
    payload.thumbnailUTI = reader.optionalText("thumbnailUTI");
    payload.sourceIconData = reader.optionalBytes("sourceIconData");
    const QJsonValue snapshot = object.value(QLatin1String("pasteboardRepresentation"));
    // Null counts as absent, like a missing key. The snapshot is not decoded after an earlier
    // failure, so that failure's message is the one reported.
    if (reader.ok() && !snapshot.isUndefined() && !snapshot.isNull()) {
        QString snapshotError;
        payload.pasteboardRepresentation = ClipboardPasteboardRepresentation::fromJson(snapshot, &snapshotError);
        // A snapshot that is present but unreadable fails the whole payload instead of being
        // dropped; its own reason is passed on with the key's name in front.
        if (!payload.pasteboardRepresentation)
            reader.setFailure(QStringLiteral("\"pasteboardRepresentation\": %1").arg(snapshotError));
    }
    if (!reader.ok()) {
        if (error)
            *error = reader.failure();
        return std::nullopt;
    }
    return payload;
}
