/*
 * Moves clipboard content between the live pasteboard, an in-memory snapshot of items with typed
 * bytes, and JSON. Snapshots come from capture, from captureMaterializedForRemote, which looks for
 * an image first and falls back to capture, from makeFallback, which builds one payload out of a
 * clip's own fields, or from fromJson. pasteboardItems and toJson lead out again. The image
 * decisions share one test: the pixel size must be readable and must not look like a file-type
 * icon. Where nothing usable is found, the capturing functions return nullopt and not an empty
 * snapshot.
 */
#include "ClipboardPasteboardRepresentation.h"

#include "ClipboardFileAccess.h"
#include "ClipboardImageData.h"
#include "ClipboardItem.h"
#include "ClipboardPasteboardPolicy.h"
#include "core/JsonCoding.h"
#include "platform/PasteboardTypes.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <array>
#include <cmath>

namespace {
QString type(const char* identifier) { return QString::fromLatin1(identifier); }

bool isStringType(const QString& identifier)
{
    return identifier == type(PasteboardTypes::utf8PlainText) || identifier == type(PasteboardTypes::plainText);
}

// An image type alone is not enough: bytes whose pixel size cannot be read, or that have icon
// proportions, do not count as a bitmap.
bool isPasteableBitmap(const ClipboardPasteboardRepresentation::TypePayload& payload)
{
    if (!PasteboardTypes::isImageIdentifier(payload.typeIdentifier))
        return false;
    const std::optional<QSize> size = ClipboardImageData::pixelSize(payload.data);
    return size && !ClipboardPasteboardRepresentation::isLikelyFileTypeIcon(*size);
}

// The order is the preference: materializedImagePayload takes the first usable entry, so PNG wins
// over TIFF when both are offered.
const std::array<const char*, 6>& preferredImagePasteboardTypes()
{
    static const std::array<const char*, 6> types{PasteboardTypes::png, PasteboardTypes::jpeg, PasteboardTypes::heic,
                                                  PasteboardTypes::webp, PasteboardTypes::gif, PasteboardTypes::tiff};
    return types;
}

bool isImageFileName(const QString& path)
{
    static const QStringList extensions{"png", "jpg", "jpeg", "gif", "webp", "heic", "tif", "tiff", "bmp"};
    const QString extension = QFileInfo(path).suffix().toLower();
    if (extensions.contains(extension))
        return true;
    // Extensions outside the fixed list still count when they map to an image type.
    const std::optional<QString> identifier = PasteboardTypes::identifierForExtension(extension);
    return identifier && PasteboardTypes::isImageIdentifier(*identifier);
}

// The file's own bytes under the type its extension names, when they open as an image.
std::optional<ClipboardPasteboardRepresentation::TypePayload> nativeImageFilePayload(const QString& path)
{
    const std::optional<QString> identifier = PasteboardTypes::identifierForExtension(QFileInfo(path).suffix());
    if (!identifier)
        return std::nullopt;
    // The extension only names the type; the bytes must also open as an image, so a text file
    // renamed to .png is not passed on as a picture. The size limit makes the read fail for larger
    // files, which sends the caller to its PNG fallback.
    const std::optional<QByteArray> bytes = ClipboardFileAccess::readRegularFile(path, ClipboardImageData::maxImageFileBytes);
    if (!bytes || bytes->isEmpty() || !ClipboardImageData::opensAsImage(*bytes))
        return std::nullopt;
    return ClipboardPasteboardRepresentation::TypePayload{*identifier, *bytes};
}

// Finds one real image for a snapshot, trying the bytes on the pasteboard before the files it
// names, so no file is read when a usable bitmap is already there.
std::optional<ClipboardPasteboardRepresentation::TypePayload> materializedImagePayload(const PasteboardContents& contents)
{
    for (const char* candidate : preferredImagePasteboardTypes()) {
        const std::optional<QByteArray> bytes = contents.dataForType(type(candidate));
        if (!bytes)
            continue;
        // Unreadable or icon-sized data only rules out this format; the next preferred type is
        // still tried.
        const std::optional<QSize> size = ClipboardImageData::pixelSize(*bytes);
        if (size && !ClipboardPasteboardRepresentation::isLikelyFileTypeIcon(*size))
            return ClipboardPasteboardRepresentation::TypePayload{type(candidate), *bytes};
    }
    for (const QUrl& url : contents.fileURLs()) {
        if (!url.isLocalFile())
            continue;
        const QString path = url.toLocalFile();
        if (!isImageFileName(path))
            continue;
        const std::optional<QSize> size = ClipboardImageData::pixelSizeOfFile(path);
        if (!size || ClipboardPasteboardRepresentation::isLikelyFileTypeIcon(*size))
            continue;
        // The file's original bytes come first, which keeps its format. Decoding and re-encoding
        // as PNG covers files that this step refuses, such as those whose extension has no known
        // type; if that fails too, the next URL is tried.
        if (auto payload = nativeImageFilePayload(path))
            return payload;
        if (auto png = ClipboardImageData::pngData(ClipboardImageData::decodeFile(path)))
            return ClipboardPasteboardRepresentation::TypePayload{type(PasteboardTypes::png), *png};
    }
    return std::nullopt;
}

// Records the message if the caller gave a place for it. The result is always false, and fromJson
// ignores it and returns nullopt itself.
bool fail(QString* error, const QString& message)
{
    if (error)
        *error = message;
    return false;
}
}

bool ClipboardPasteboardRepresentation::containsReadableString() const
{
    for (const Item& item : items) {
        for (const TypePayload& payload : item.types) {
            if (isStringType(payload.typeIdentifier))
                return true;
        }
    }
    return false;
}

bool ClipboardPasteboardRepresentation::containsPasteableImageBitmap() const
{
    for (const Item& item : items) {
        for (const TypePayload& payload : item.types) {
            if (isPasteableBitmap(payload))
                return true;
        }
    }
    return false;
}

// Counts payload bytes only, not the type identifiers or the growth from base64: 300 bytes count
// as 300 here but take 400 characters in the JSON.
qint64 ClipboardPasteboardRepresentation::byteSize() const
{
    qint64 total = 0;
    for (const Item& item : items) {
        for (const TypePayload& payload : item.types)
            total += payload.data.size();
    }
    return total;
}

std::optional<ClipboardPasteboardRepresentation> ClipboardPasteboardRepresentation::capture(const PasteboardContents& contents)
{
    ClipboardPasteboardRepresentation snapshot;
    for (const PasteboardContents::Item& source : contents.items) {
        Item item;
        for (const QString& identifier : source.types) {
            // Markers are skipped one type at a time, so the item's other types are still
            // captured.
            if (ClipboardPasteboardPolicy::isMarkerType(identifier))
                continue;
            const std::optional<QByteArray> bytes = source.dataForType(identifier);
            if (!bytes || bytes->isEmpty())
                continue;
            item.types.append({identifier, *bytes});
        }
        if (!item.types.isEmpty())
            snapshot.items.append(item);
    }
    if (snapshot.items.isEmpty())
        return std::nullopt;
    return snapshot;
}

std::optional<ClipboardPasteboardRepresentation> ClipboardPasteboardRepresentation::captureMaterializedForRemote(const PasteboardContents& contents)
{
    // With an image found, the result is a single item of at most two payloads, text before image;
    // further items and other types of the source are left out.
    if (const std::optional<TypePayload> image = materializedImagePayload(contents)) {
        Item item;
        const std::optional<QByteArray> text = contents.dataForType(type(PasteboardTypes::utf8PlainText));
        if (text && !text->isEmpty())
            item.types.append({type(PasteboardTypes::utf8PlainText), *text});
        item.types.append(*image);
        return ClipboardPasteboardRepresentation{{item}};
    }
    const std::optional<ClipboardPasteboardRepresentation> captured = capture(contents);
    if (!captured)
        return std::nullopt;
    // A bitmap can still be present here: the search above knows six formats, while the stripping
    // accepts any image type that passes the size test.
    ClipboardPasteboardRepresentation stripped = captured->strippingRemoteImageFileURLPlaceholders();
    if (stripped.isEmpty())
        return std::nullopt;
    return stripped;
}

ClipboardPasteboardRepresentation ClipboardPasteboardRepresentation::strippingRemoteImageFileURLPlaceholders() const
{
    ClipboardPasteboardRepresentation result;
    for (const Item& item : items) {
        // The bitmap is looked for in a pass of its own because it may come after the file URL in
        // the list. A file URL beside an 800 x 600 PNG is dropped; beside a 64 x 64 PNG, which
        // counts as an icon, it stays.
        bool hasBitmap = false;
        for (const TypePayload& payload : item.types) {
            if (isPasteableBitmap(payload)) {
                hasBitmap = true;
                break;
            }
        }
        Item kept;
        for (const TypePayload& payload : item.types) {
            if (hasBitmap && payload.typeIdentifier == type(PasteboardTypes::fileURL))
                continue;
            kept.types.append(payload);
        }
        // An item that loses its file URL still has its bitmap, so this drops only items that had
        // no payloads to begin with.
        if (!kept.types.isEmpty())
            result.items.append(kept);
    }
    return result;
}

std::optional<ClipboardPasteboardRepresentation> ClipboardPasteboardRepresentation::makeFallback(const ClipboardItem& clip)
{
    const auto single = [](const QString& identifier, const QByteArray& bytes) {
        return ClipboardPasteboardRepresentation{{Item{{TypePayload{identifier, bytes}}}}};
    };
    // Text is tried first whatever the clip's kind; an empty preview falls through to the next
    // choice.
    if (clip.preview) {
        const QByteArray bytes = clip.preview->toUtf8();
        if (!bytes.isEmpty())
            return single(type(PasteboardTypes::utf8PlainText), bytes);
    }
    if ((clip.kind == ClipboardItem::Kind::Image || clip.kind == ClipboardItem::Kind::File) && clip.thumbnailData
        && !clip.thumbnailData->isEmpty()) {
        // An icon-sized thumbnail is passed over so that pasting does not deliver a file's icon in
        // place of its content.
        const std::optional<QSize> size = ClipboardImageData::pixelSize(*clip.thumbnailData);
        if (size && !isLikelyFileTypeIcon(*size))
            return single(clip.thumbnailUTI.value_or(type(PasteboardTypes::png)), *clip.thumbnailData);
    }
    // A clip that names a file gets no title text, so without a preview or usable thumbnail it
    // yields nothing.
    if (!clip.fileURL) {
        const QByteArray bytes = clip.title.toUtf8();
        if (!bytes.isEmpty())
            return single(type(PasteboardTypes::utf8PlainText), bytes);
    }
    return std::nullopt;
}

QList<PasteboardContents::Item> ClipboardPasteboardRepresentation::pasteboardItems() const
{
    QList<PasteboardContents::Item> result;
    for (const Item& item : items) {
        PasteboardContents::Item out;
        for (const TypePayload& payload : item.types) {
            // A type that occurs twice in an item is listed once, at its first position, which
            // keeps the owner's order without duplicates.
            if (!out.data.contains(payload.typeIdentifier))
                out.types.append(payload.typeIdentifier);
            out.data.insert(payload.typeIdentifier, payload.data);
        }
        result.append(out);
    }
    return result;
}

bool ClipboardPasteboardRepresentation::isLikelyFileTypeIcon(QSize pixelSize)
{
    const double longest = std::max(pixelSize.width(), pixelSize.height());
    const double shortest = std::min(pixelSize.width(), pixelSize.height());
    // Must come before the division below, which needs a shortest edge above zero.
    if (longest <= 0 || shortest <= 0)
        return true;
    // The ratio test is independent of orientation: 110 x 100 and 100 x 110 both give 1.10 and are
    // rejected as not square, while 105 x 100 gives 1.05 and goes on.
    if (std::abs(longest / shortest - 1.0) > 0.08)
        return false;
    // Only the longer edge is compared: 510 x 510 is 2 away from 512 and counts as an icon, while
    // 500 x 500 is 12 away and goes on to the last test.
    for (int edge : {16, 32, 64, 128, 256, 512, 1024}) {
        if (std::abs(longest - edge) <= 2)
            return true;
    }
    // Squarish images between the standard edges: 105 x 100 is an icon by this limit, 500 x 500 is
    // not.
    return longest <= 160;
}

// Types are written as a list and not as keys of an object, because QJsonObject sorts its keys and
// the owner's order would be lost.
QJsonObject ClipboardPasteboardRepresentation::toJson() const
{
    QJsonArray itemArray;
    for (const Item& item : items) {
        QJsonArray typeArray;
        for (const TypePayload& payload : item.types) {
            typeArray.append(QJsonObject{
                {QStringLiteral("typeIdentifier"), payload.typeIdentifier},
                {QStringLiteral("data"), QString::fromLatin1(payload.data.toBase64())},
            });
        }
        itemArray.append(QJsonObject{{QStringLiteral("types"), typeArray}});
    }
    return QJsonObject{{QStringLiteral("items"), itemArray}};
}

std::optional<ClipboardPasteboardRepresentation> ClipboardPasteboardRepresentation::fromJson(const QJsonValue& json, QString* error)
{
    if (!json.isObject()) {
        fail(error, QStringLiteral("The pasteboard representation is not an object."));
        return std::nullopt;
    }
    // A missing key gives an undefined value, so the list check rejects it just as it rejects
    // null.
    const QJsonValue itemsValue = json.toObject().value(QStringLiteral("items"));
    if (!itemsValue.isArray()) {
        fail(error, QStringLiteral("The pasteboard representation has no \"items\" list."));
        return std::nullopt;
    }
    ClipboardPasteboardRepresentation snapshot;
    for (const QJsonValue& itemValue : itemsValue.toArray()) {
        // An entry that is not an object is turned into a null value here, so the one check below
        // covers both that case and a missing list.
        const QJsonValue typesValue = itemValue.isObject() ? itemValue.toObject().value(QStringLiteral("types")) : QJsonValue();
        if (!typesValue.isArray()) {
            fail(error, QStringLiteral("A pasteboard item has no \"types\" list."));
            return std::nullopt;
        }
        Item item;
        for (const QJsonValue& payloadValue : typesValue.toArray()) {
            // toObject gives an empty object for any other value, so the two lookups can run
            // before the form is checked.
            const QJsonObject payload = payloadValue.toObject();
            const QJsonValue identifier = payload.value(QStringLiteral("typeIdentifier"));
            const QJsonValue data = payload.value(QStringLiteral("data"));
            if (!payloadValue.isObject() || !identifier.isString() || !data.isString()) {
                fail(error, QStringLiteral("A pasteboard payload lacks \"typeIdentifier\" or \"data\"."));
                return std::nullopt;
            }
            std::optional<QByteArray> decoded = JsonCoding::decodeBase64(data.toString());
            if (!decoded) {
                fail(error, QStringLiteral("A pasteboard payload's data is not valid base64."));
                return std::nullopt;
            }
            item.types.append({identifier.toString(), std::move(*decoded)});
        }
        // Empty lists are accepted: an item without types is kept, and an empty \"items\" list
        // decodes to an empty snapshot, not to nullopt, so a caller that needs content must check
        // isEmpty.
        snapshot.items.append(item);
    }
    return snapshot;
}
