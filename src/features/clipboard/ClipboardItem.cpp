/*
 * Writes a clipboard item as a JSON object, reads it back and hashes it. Reading goes through a
 * small reader that remembers the first error; after that its lookups return nothing, so the
 * remaining fields are skipped and the half-filled item is dropped at the end. The raw value
 * functions supply the strings for both directions, so changing one makes items stored with the
 * old string unreadable. Optional fields without a value are left out of the object, and the
 * reader treats a missing key and null alike.
 */
#include "ClipboardItem.h"

#include "core/JsonCoding.h"

#include <QHashFunctions>
#include <QRegularExpression>

namespace {
// T is deduced from both the value and the form function, so the function must take exactly the
// type the optional holds.
template<typename T>
void put(QJsonObject& object, const char* key, const std::optional<T>& value, QJsonValue (*form)(const T&))
{
    if (value)
        object.insert(QLatin1String(key), form(*value));
}

QJsonValue textForm(const QString& text) { return text; }
// Base64 is pure ASCII, so the Latin-1 conversion loses nothing.
QJsonValue bytesForm(const QByteArray& bytes) { return QString::fromLatin1(bytes.toBase64()); }
// Written percent-encoded, which is the form Reader::url() parses strictly.
QJsonValue urlForm(const QUrl& url) { return QString::fromUtf8(url.toEncoded()); }

// Reads one key in order; the first failing key ends decoding with its message.
class Reader {
public:
    explicit Reader(const QJsonObject& object)
        : m_object(object)
    { }

    // Empty means no failure, so a message stored here must never be empty. fromJson() also sets
    // it directly for the nested representation.
    QString error;
    bool failed() const { return !error.isEmpty(); }

    // Value of a required key (not missing, not null).
    std::optional<QJsonValue> required(const char* key)
    {
        if (failed())
            return std::nullopt;
        const QJsonValue value = m_object.value(QLatin1String(key));
        if (value.isUndefined() || value.isNull()) {
            error = QStringLiteral("The key \"%1\" is missing.").arg(QLatin1String(key));
            return std::nullopt;
        }
        return value;
    }
    // Value of an optional key; nothing for missing or null.
    std::optional<QJsonValue> optional(const char* key)
    {
        if (failed())
            return std::nullopt;
        const QJsonValue value = m_object.value(QLatin1String(key));
        if (value.isUndefined() || value.isNull())
            return std::nullopt;
        return value;
    }
    // Keeps an earlier message, so the error reported is the first one in reading order.
    void wrongForm(const char* key)
    {
        if (!failed())
            error = QStringLiteral("The value of \"%1\" has the wrong form.").arg(QLatin1String(key));
    }

    // Takes the result of required() or optional(). No value passes through as nothing without an
    // error; only a value of the wrong type is one. The caller therefore tells absent from wrong
    // by failed(), not by the result.
    std::optional<QString> text(const std::optional<QJsonValue>& value, const char* key)
    {
        if (!value)
            return std::nullopt;
        if (!value->isString()) {
            wrongForm(key);
            return std::nullopt;
        }
        return value->toString();
    }
    std::optional<QByteArray> bytes(const std::optional<QJsonValue>& value, const char* key)
    {
        if (!value)
            return std::nullopt;
        if (value->isString()) {
            // Text that does not decode falls through to the same error as a value that is no
            // string.
            if (std::optional<QByteArray> decoded = JsonCoding::decodeBase64(value->toString()))
                return decoded;
        }
        wrongForm(key);
        return std::nullopt;
    }
    std::optional<QUrl> url(const std::optional<QJsonValue>& value, const char* key)
    {
        if (!value)
            return std::nullopt;
        // An empty string counts as a wrong form, unlike null or a missing key, which mean no URL.
        if (value->isString() && !value->toString().isEmpty()) {
            const QUrl parsed = QUrl::fromEncoded(value->toString().toUtf8(), QUrl::StrictMode);
            if (parsed.isValid())
                return parsed;
        }
        wrongForm(key);
        return std::nullopt;
    }

private:
    // Held by value because fromJson() passes a temporary; the copy is cheap, as QJsonObject
    // shares its data.
    QJsonObject m_object;
};

std::optional<QUuid> parseUuid(const QString& text)
{
    // QUuid::fromString() also takes other spellings, such as one in braces, and reports failure
    // only as a null UUID. The pattern admits just the plain 8-4-4-4-12 form, in either case.
    static const QRegularExpression form(QStringLiteral("^[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}$"));
    if (!form.match(text).hasMatch())
        return std::nullopt;
    return QUuid::fromString(text);
}
}

QString ClipboardItem::kindRawValue(Kind kind)
{
    switch (kind) {
    case Kind::Text:
        return QStringLiteral("text");
    case Kind::Image:
        return QStringLiteral("image");
    case Kind::File:
        return QStringLiteral("file");
    case Kind::Link:
        return QStringLiteral("link");
    case Kind::Unknown:
        return QStringLiteral("unknown");
    }
    // Reached only by a value outside the enumerators. The switch has no default, so compilers can
    // warn when a kind is added without a string.
    return QStringLiteral("unknown");
}

std::optional<ClipboardItem::Kind> ClipboardItem::kindFromRawValue(const QString& raw)
{
    // Searches by the strings kindRawValue() writes, so the two directions agree. A new kind must
    // be added to this list too, or items of that kind are written but refused when read. The
    // comparison is case-sensitive.
    for (Kind kind : {Kind::Text, Kind::Image, Kind::File, Kind::Link, Kind::Unknown}) {
        if (kindRawValue(kind) == raw)
            return kind;
    }
    return std::nullopt;
}

QString ClipboardItem::kindSearchLabel(Kind kind)
{
    QString label = kindRawValue(kind);
    // "image" becomes "Image". Indexing the first character relies on no raw value being empty.
    label[0] = label[0].toUpper();
    return label;
}

QString ClipboardItem::previewStyleRawValue(PreviewStyle style)
{
    return style == PreviewStyle::Code ? QStringLiteral("code") : QStringLiteral("plainText");
}

std::optional<ClipboardItem::PreviewStyle> ClipboardItem::previewStyleFromRawValue(const QString& raw)
{
    if (raw == QLatin1String("plainText"))
        return PreviewStyle::PlainText;
    if (raw == QLatin1String("code"))
        return PreviewStyle::Code;
    return std::nullopt;
}

QJsonObject ClipboardItem::toJson() const
{
    QJsonObject object;
    // The UUID's canonical upper-case text, as older history files hold it.
    object.insert(QStringLiteral("id"), id.toString(QUuid::WithoutBraces).toUpper());
    object.insert(QStringLiteral("kind"), kindRawValue(kind));
    object.insert(QStringLiteral("title"), title);
    put(object, "subtitle", subtitle, textForm);
    put(object, "preview", preview, textForm);
    put(object, "fileURL", fileURL, urlForm);
    put(object, "fileBookmarkData", fileBookmarkData, bytesForm);
    put(object, "sourceAppName", sourceAppName, textForm);
    put(object, "sourceBundleIdentifier", sourceBundleIdentifier, textForm);
    put(object, "sourceIconData", sourceIconData, bytesForm);
    put(object, "thumbnailData", thumbnailData, bytesForm);
    put(object, "thumbnailUTI", thumbnailUTI, textForm);
    put(object, "contentUTI", contentUTI, textForm);
    // Written for every item, although fromJson() accepts objects without it and then keeps the
    // member's default.
    object.insert(QStringLiteral("previewStyle"), previewStyleRawValue(previewStyle));
    if (detectedLanguage)
        object.insert(QStringLiteral("detectedLanguage"), ClipboardCodeLanguages::rawValue(*detectedLanguage));
    if (pasteboardRepresentation)
        object.insert(QStringLiteral("pasteboardRepresentation"), pasteboardRepresentation->toJson());
    object.insert(QStringLiteral("createdAt"), JsonCoding::encodeDate(createdAt));
    object.insert(QStringLiteral("isPinned"), isPinned);
    return object;
}

std::optional<ClipboardItem> ClipboardItem::fromJson(const QJsonValue& json, QString* error)
{
    // `error` may be null when the caller does not want the message. It is written only on failure
    // and left untouched on success.
    const auto failWith = [error](const QString& message) -> std::optional<ClipboardItem> {
        if (error)
            *error = message;
        return std::nullopt;
    };
    if (!json.isObject())
        return failWith(QStringLiteral("The clipboard item is not an object."));

    // The order of the reads below decides which message is reported when several fields are
    // wrong.
    Reader in(json.toObject());
    ClipboardItem item;

    // No else branch is needed: when required() returns nothing, the error is already recorded.
    if (auto value = in.required("id")) {
        std::optional<QUuid> id = value->isString() ? parseUuid(value->toString()) : std::nullopt;
        if (id)
            item.id = *id;
        else
            in.wrongForm("id");
    }
    if (auto value = in.required("kind")) {
        std::optional<Kind> kind = value->isString() ? kindFromRawValue(value->toString()) : std::nullopt;
        if (kind)
            item.kind = *kind;
        else
            in.wrongForm("kind");
    }
    if (auto value = in.required("title")) {
        if (value->isString())
            item.title = value->toString();
        else
            in.wrongForm("title");
    }
    // The key is passed twice: once to look the value up, once for the error message.
    item.subtitle = in.text(in.optional("subtitle"), "subtitle");
    item.preview = in.text(in.optional("preview"), "preview");
    item.fileURL = in.url(in.optional("fileURL"), "fileURL");
    item.fileBookmarkData = in.bytes(in.optional("fileBookmarkData"), "fileBookmarkData");
    item.sourceAppName = in.text(in.optional("sourceAppName"), "sourceAppName");
    item.sourceBundleIdentifier = in.text(in.optional("sourceBundleIdentifier"), "sourceBundleIdentifier");
    item.sourceIconData = in.bytes(in.optional("sourceIconData"), "sourceIconData");
    item.thumbnailData = in.bytes(in.optional("thumbnailData"), "thumbnailData");
    item.thumbnailUTI = in.text(in.optional("thumbnailUTI"), "thumbnailUTI");
    item.contentUTI = in.text(in.optional("contentUTI"), "contentUTI");
    if (auto value = in.optional("previewStyle")) {
        std::optional<PreviewStyle> style = value->isString() ? previewStyleFromRawValue(value->toString()) : std::nullopt;
        if (style)
            item.previewStyle = *style;
        else
            in.wrongForm("previewStyle");
    }
    // A language string that is not known fails the whole item; it is not read as an item without
    // a language.
    if (auto value = in.optional("detectedLanguage")) {
        std::optional<ClipboardCodeLanguage> language =
            value->isString() ? ClipboardCodeLanguages::fromRawValue(value->toString()) : std::nullopt;
        if (language)
            item.detectedLanguage = language;
        else
            in.wrongForm("detectedLanguage");
    }
    if (auto value = in.optional("pasteboardRepresentation")) {
        QString snapshotError;
        // Nothing here means the nested object is invalid, since a missing one never enters this
        // block. Its own message is wrapped so that the report names both the key and the cause.
        item.pasteboardRepresentation = ClipboardPasteboardRepresentation::fromJson(*value, &snapshotError);
        if (!item.pasteboardRepresentation && !in.failed())
            in.error = QStringLiteral("The value of \"pasteboardRepresentation\" is invalid: %1").arg(snapshotError);
    }
    // Still required although it comes after the optional keys. After an earlier failure this
    // block is skipped and the first message stays.
    if (auto value = in.required("createdAt")) {
        if (auto date = JsonCoding::decodeDate(*value))
            item.createdAt = *date;
        else
            in.wrongForm("createdAt");
    }
    if (auto value = in.optional("isPinned")) {
        // Only a real JSON boolean is taken; 0, 1 or "true" count as a wrong form.
        if (value->isBool())
            item.isPinned = value->toBool();
        else
            in.wrongForm("isPinned");
    }
    // The one check for all the reads above. Before it the item may hold defaults in place of
    // fields that failed, so it must not be returned earlier.
    if (in.failed())
        return failWith(in.error);
    return item;
}

namespace {
// Mixes in presence before the value, so that nothing and an empty string feed the hash
// differently.
template<typename T>
size_t hashOptional(const std::optional<T>& value, size_t seed)
{
    seed = qHash(value.has_value(), seed);
    return value ? qHash(*value, seed) : seed;
}

size_t hashSnapshot(const ClipboardPasteboardRepresentation& snapshot, size_t seed)
{
    for (const auto& item : snapshot.items) {
        // The count marks where one item ends: two items with one type each and one item with both
        // types hold the same payloads but feed the hash differently.
        seed = qHash(item.types.size(), seed);
        for (const auto& payload : item.types)
            seed = qHash(payload.data, qHash(payload.typeIdentifier, seed));
    }
    return seed;
}
}

// Each result seeds the next step, so the order of the fields is part of the hash. Equal items
// must hash equally, so only fields that equality also compares may be mixed in. Icon, thumbnail
// and representation bytes are hashed too, which makes the cost grow with the size of the item.
size_t qHash(const ClipboardItem& item, size_t seed)
{
    seed = qHash(item.id, seed);
    seed = qHash(int(item.kind), seed);
    seed = qHash(item.title, seed);
    seed = hashOptional(item.subtitle, seed);
    seed = hashOptional(item.preview, seed);
    seed = hashOptional(item.fileURL, seed);
    seed = hashOptional(item.fileBookmarkData, seed);
    seed = hashOptional(item.sourceAppName, seed);
    seed = hashOptional(item.sourceBundleIdentifier, seed);
    seed = hashOptional(item.sourceIconData, seed);
    seed = hashOptional(item.thumbnailData, seed);
    seed = hashOptional(item.thumbnailUTI, seed);
    seed = hashOptional(item.contentUTI, seed);
    seed = qHash(int(item.previewStyle), seed);
    // Presence first and then the value, as in hashOptional(), but written out because the enum is
    // hashed as an int.
    seed = qHash(item.detectedLanguage.has_value(), seed);
    if (item.detectedLanguage)
        seed = qHash(int(*item.detectedLanguage), seed);
    seed = qHash(item.pasteboardRepresentation.has_value(), seed);
    if (item.pasteboardRepresentation)
        seed = hashSnapshot(*item.pasteboardRepresentation, seed);
    seed = qHash(item.createdAt, seed);
    seed = qHash(item.isPinned, seed);
    return seed;
}
