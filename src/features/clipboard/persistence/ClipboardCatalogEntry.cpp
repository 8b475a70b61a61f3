/*
 * Converts between a full clip, the light record kept in memory and that record's JSON form. A
 * clip is split by make(), which copies the light fields and cuts the preview, and by payload(),
 * which takes the heavy ones; materializedItem() joins the two halves again. The JSON pair must
 * agree on key names and value forms, so a field added to one side needs the other side too.
 * Entries made from a clip and entries read from JSON both end with the same step that lets title
 * and preview share memory.
 */
#include "ClipboardCatalogEntry.h"

#include "ClipboardHistoryJson.h"
#include "core/JsonCoding.h"

#include <QHashFunctions>
#include <QTextBoundaryFinder>

std::optional<QString> ClipboardCatalogEntry::truncatedPreview(const std::optional<QString>& preview)
{
    // An absent preview stays absent and does not turn into an empty text.
    if (!preview)
        return std::nullopt;
    // A character is at least one UTF-16 unit, so a short text needs no counting.
    if (preview->size() <= searchPreviewLimit)
        return preview;
    // Counting by grapheme clusters keeps the cut from splitting a surrogate pair or a base letter
    // from its combining marks. With 700 emoji of two UTF-16 units each, the loop stops after 600
    // clusters at position 1200, and the first 1200 units are kept.
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, *preview);
    int count = 0;
    qsizetype position = 0;
    while (count < searchPreviewLimit) {
        const qsizetype next = graphemes.toNextBoundary();
        // The finder returns -1 once the text has no further boundary, so there were fewer than
        // 600 characters after all: 400 emoji of two units pass the size check above with 800
        // units but come back whole.
        if (next < 0)
            return preview;
        position = next;
        ++count;
    }
    if (position >= preview->size())
        return preview;
    return preview->left(position);
}

namespace {
// A title equal to the preview (a one-line text) shares the preview's characters.
void shareEqualTexts(ClipboardCatalogEntry& entry)
{
    // QString shares its data on assignment, so the title keeps its value and only gives up its
    // own buffer. The comparison is with the cut preview, so a title equal to a longer full
    // preview does not match here.
    if (entry.searchPreview && entry.title == *entry.searchPreview)
        entry.title = *entry.searchPreview;
}
} // namespace

ClipboardCatalogEntry ClipboardCatalogEntry::make(const ClipboardItem& item, qint64 chunkIndex)
{
    ClipboardCatalogEntry entry;
    entry.id = item.id;
    entry.kind = item.kind;
    entry.title = item.title;
    entry.subtitle = item.subtitle;
    entry.searchPreview = truncatedPreview(item.preview);
    entry.fileURL = item.fileURL;
    entry.fileBookmarkData = item.fileBookmarkData;
    entry.sourceAppName = item.sourceAppName;
    entry.sourceBundleIdentifier = item.sourceBundleIdentifier;
    entry.contentUTI = item.contentUTI;
    entry.previewStyle = item.previewStyle;
    entry.detectedLanguage = item.detectedLanguage;
    entry.createdAt = item.createdAt;
    entry.isPinned = item.isPinned;
    entry.chunkIndex = chunkIndex;
    // Only the presence of the image data is noted; the bytes themselves travel through payload().
    entry.hasThumbnail = item.thumbnailData.has_value();
    entry.hasSourceIcon = item.sourceIconData.has_value();
    shareEqualTexts(entry);
    return entry;
}

ClipboardItemPayload ClipboardCatalogEntry::payload(const ClipboardItem& item)
{
    // The values are matched by position, so their order has to follow ClipboardItemPayload.
    return ClipboardItemPayload{item.preview, item.thumbnailData, item.thumbnailUTI, item.sourceIconData, item.pasteboardRepresentation};
}

ClipboardItem ClipboardCatalogEntry::materializedItem(const std::optional<ClipboardItemPayload>& payload) const
{
    ClipboardItem item;
    item.id = id;
    item.kind = kind;
    item.title = title;
    item.subtitle = subtitle;
    // An item that fell back to searchPreview looks like any other: passing it to payload() would
    // take the cut text as the full preview.
    item.preview = (payload && payload->preview) ? payload->preview : searchPreview;
    item.fileURL = fileURL;
    item.fileBookmarkData = fileBookmarkData;
    item.sourceAppName = sourceAppName;
    item.sourceBundleIdentifier = sourceBundleIdentifier;
    item.contentUTI = contentUTI;
    item.previewStyle = previewStyle;
    item.detectedLanguage = detectedLanguage;
    item.createdAt = createdAt;
    item.isPinned = isPinned;
    // Without a payload these fields keep the defaults of a new ClipboardItem, even when
    // hasThumbnail or hasSourceIcon is true.
    if (payload) {
        item.thumbnailData = payload->thumbnailData;
        item.thumbnailUTI = payload->thumbnailUTI;
        item.sourceIconData = payload->sourceIconData;
        item.pasteboardRepresentation = payload->pasteboardRepresentation;
    }
    return item;
}

QJsonObject ClipboardCatalogEntry::toJson() const
{
    QJsonObject object;
    object.insert(QLatin1String("id"), ClipboardHistoryJson::uuidText(id));
    object.insert(QLatin1String("kind"), ClipboardItem::kindRawValue(kind));
    object.insert(QLatin1String("title"), title);
    ClipboardHistoryJson::putOptional(object, "subtitle", subtitle);
    ClipboardHistoryJson::putOptional(object, "searchPreview", searchPreview);
    ClipboardHistoryJson::putOptional(object, "fileURL", fileURL);
    ClipboardHistoryJson::putOptional(object, "fileBookmarkData", fileBookmarkData);
    ClipboardHistoryJson::putOptional(object, "sourceAppName", sourceAppName);
    ClipboardHistoryJson::putOptional(object, "sourceBundleIdentifier", sourceBundleIdentifier);
    ClipboardHistoryJson::putOptional(object, "contentUTI", contentUTI);
    object.insert(QLatin1String("previewStyle"), ClipboardItem::previewStyleRawValue(previewStyle));
    // Leaving the key out is how "no language" is stored; fromJson() rejects a text it does not
    // know.
    if (detectedLanguage)
        object.insert(QLatin1String("detectedLanguage"), ClipboardCodeLanguages::rawValue(*detectedLanguage));
    object.insert(QLatin1String("createdAt"), JsonCoding::encodeDate(createdAt));
    object.insert(QLatin1String("isPinned"), isPinned);
    object.insert(QLatin1String("chunkIndex"), chunkIndex);
    object.insert(QLatin1String("hasThumbnail"), hasThumbnail);
    object.insert(QLatin1String("hasSourceIcon"), hasSourceIcon);
    return object;
}

std::optional<ClipboardCatalogEntry> ClipboardCatalogEntry::fromJson(const QJsonValue& json, QString* error)
{
    if (!json.isObject()) {
        if (error)
            *error = QStringLiteral("a catalog entry is not a JSON object");
        return std::nullopt;
    }
    const QJsonObject object = json.toObject();
    ClipboardHistoryJson::Reader reader(object);
    ClipboardCatalogEntry entry;
    entry.id = reader.requiredUUID("id");
    const QString kind = reader.requiredText("kind");
    // The raw value is looked up only while the reader is still ok, so a missing or mistyped
    // "kind" keeps its own failure message and is not reported as an unknown kind.
    if (reader.ok()) {
        if (const auto value = ClipboardItem::kindFromRawValue(kind))
            entry.kind = *value;
        else
            reader.setFailure(QStringLiteral("\"kind\" is not a known kind"));
    }
    entry.title = reader.requiredText("title");
    entry.subtitle = reader.optionalText("subtitle");
    entry.searchPreview = reader.optionalText("searchPreview");
    entry.fileURL = reader.optionalURL("fileURL");
    entry.fileBookmarkData = reader.optionalBytes("fileBookmarkData");
    entry.sourceAppName = reader.optionalText("sourceAppName");
    entry.sourceBundleIdentifier = reader.optionalText("sourceBundleIdentifier");
    entry.contentUTI = reader.optionalText("contentUTI");
    const QString style = reader.requiredText("previewStyle");
    if (reader.ok()) {
        if (const auto value = ClipboardItem::previewStyleFromRawValue(style))
            entry.previewStyle = *value;
        else
            reader.setFailure(QStringLiteral("\"previewStyle\" is not a known style"));
    }
    if (const std::optional<QString> language = reader.optionalText("detectedLanguage")) {
        entry.detectedLanguage = ClipboardCodeLanguages::fromRawValue(*language);
        // An unknown language fails the whole entry instead of being dropped, unlike an absent
        // one.
        if (!entry.detectedLanguage)
            reader.setFailure(QStringLiteral("\"detectedLanguage\" is not a known language"));
    }
    entry.createdAt = reader.requiredDate("createdAt");
    entry.isPinned = reader.requiredBool("isPinned");
    entry.chunkIndex = reader.requiredInteger("chunkIndex");
    entry.hasThumbnail = reader.requiredBool("hasThumbnail");
    entry.hasSourceIcon = reader.requiredBool("hasSourceIcon");
    // Fields are read to the end even after a failure, and this single check discards the partly
    // filled entry, so a caller gets a complete entry or none.
    if (!reader.ok()) {
        if (error)
            *error = reader.failure();
        return std::nullopt;
    }
    // The reader delivered title and preview as separate texts, so they are made to share again as
    // in make().
    shareEqualTexts(entry);
    return entry;
}

// Hashes only some of the fields that operator== compares. Equal entries still get equal hashes;
// entries that differ only in another field, such as fileURL, collide and are told apart by the
// comparison. An absent subtitle hashes like an empty one for the same reason.
size_t qHash(const ClipboardCatalogEntry& entry, size_t seed)
{
    QtPrivate::QHashCombine combine;
    seed = combine(seed, entry.id);
    seed = combine(seed, int(entry.kind));
    seed = combine(seed, entry.title);
    seed = combine(seed, entry.subtitle.value_or(QString()));
    seed = combine(seed, entry.searchPreview.value_or(QString()));
    seed = combine(seed, entry.createdAt.toMSecsSinceEpoch());
    seed = combine(seed, entry.isPinned);
    seed = combine(seed, entry.chunkIndex);
    return seed;
}
