#include "ClipboardItemBuilder.h"

#include "features/clipboard/ClipboardContentClassifier.h"
#include "features/clipboard/ClipboardFileAccess.h"
#include "features/clipboard/ClipboardFileThumbnail.h"
#include "features/clipboard/ClipboardImageData.h"
#include "features/clipboard/ClipboardPasteboardPolicy.h"
#include "features/clipboard/ClipboardPasteboardRepresentation.h"
#include "platform/PasteboardTypes.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QTextBoundaryFinder>
#include <array>

namespace {
QString type(const char* identifier) { return QString::fromLatin1(identifier); }

ClipboardItem blank(ClipboardItem::Kind kind, const QDateTime& now, const QUuid& id)
{
    ClipboardItem item;
    item.id = id;
    item.kind = kind;
    item.createdAt = now;
    return item;
}

QList<QUrl> localFileURLs(const PasteboardContents& contents)
{
    QList<QUrl> urls;
    for (const QUrl& url : contents.fileURLs()) {
        if (url.isLocalFile() && !url.toLocalFile().isEmpty())
            urls.append(url);
    }
    return urls;
}

// The type a picture is pasted as when it comes from a file.
QString imageFileContentType(const QString& path, bool bytesOpen)
{
    const QString extension = QFileInfo(path).suffix().toLower();
    const std::optional<QString> extensionType = PasteboardTypes::identifierForExtension(extension);
    if (bytesOpen) {
        if (extensionType == type(PasteboardTypes::jpeg))
            return type(PasteboardTypes::jpeg);
        if (extension == QLatin1String("png"))
            return type(PasteboardTypes::png);
        if (extensionType)
            return *extensionType;
    }
    return type(PasteboardTypes::png);
}
}

std::optional<ClipboardItem> ClipboardItemBuilder::make(const PasteboardContents& contents, bool preferRemoteImages, const QDateTime& now, const QUuid& id)
{
    const QStringList types = contents.types();
    const bool remote = ClipboardPasteboardPolicy::isRemoteClipboard(types);

    // 1. Remote content often carries its picture beside placeholders: images first there.
    if (preferRemoteImages || remote) {
        if (auto image = makeImageItem(contents, now, id))
            return image;
    }

    // 2. Files, before any text that comes with them (file managers also offer the path as text).
    const QList<QUrl> urls = localFileURLs(contents);
    if (!urls.isEmpty()) {
        const QUrl& url = urls.first();
        const QString path = url.toLocalFile();
        const bool readable = ClipboardFileAccess::isReadable(path);
        const bool image = ClipboardFileThumbnail::isImageFileName(path);
        if (!remote)
            return makeFileItem(url, now, id);
        if (image) {
            if (auto item = makeImageItem(contents, now, id))
                return item;
        } else if (readable) {
            return makeFileItem(url, now, id);
        }
    }

    // 3. Text, or a link when the whole text is a URL with a scheme.
    const std::optional<QString> string = contents.string();
    if (string && !string->isEmpty()) {
        const QString trimmed = string->trimmed();
        const QUrl url(trimmed, QUrl::StrictMode);
        const bool link = !trimmed.isEmpty() && url.isValid() && !url.scheme().isEmpty();
        ClipboardItem item = blank(link ? ClipboardItem::Kind::Link : ClipboardItem::Kind::Text, now, id);
        item.contentUTI = preferredStringContentUTI(types).value_or(type(PasteboardTypes::utf8PlainText));
        item.title = firstLine(trimmed, 80);
        if (link) {
            const QString host = url.host(QUrl::FullyDecoded);
            item.subtitle = host.isEmpty() ? QStringLiteral("Link") : host;
        } else {
            item.subtitle = QStringLiteral("%1 characters").arg(ClipboardContentClassifier::characterCount(trimmed));
        }
        item.preview = trimmed;
        if (!link)
            applyClassification(item);
        return item;
    }

    // 4. Pictures.
    if (auto image = makeImageItem(contents, now, id))
        return image;
    for (const QString& candidate : types) {
        if (!PasteboardTypes::isImageIdentifier(candidate))
            continue;
        const std::optional<QByteArray> bytes = contents.dataForType(candidate);
        const std::optional<QSize> size = bytes ? ClipboardImageData::pixelSize(*bytes) : std::nullopt;
        if (!size || ClipboardPasteboardRepresentation::isLikelyFileTypeIcon(*size))
            continue;
        ClipboardItem item = blank(ClipboardItem::Kind::Image, now, id);
        item.title = QStringLiteral("Image");
        item.subtitle = QStringLiteral("Image");
        item.contentUTI = preferredImageContentUTI(types).value_or(type(PasteboardTypes::png));
        item.thumbnailData = ClipboardImageData::thumbnailFromBytes(*bytes);
        item.thumbnailUTI = type(PasteboardTypes::png);
        return item;
    }

    // 5. Anything else, named after its first type that is not a marker.
    if (types.isEmpty())
        return std::nullopt;
    QString naming = types.first();
    for (const QString& candidate : types) {
        if (!ClipboardPasteboardPolicy::isMarkerType(candidate)) {
            naming = candidate;
            break;
        }
    }
    ClipboardItem item = blank(ClipboardItem::Kind::Unknown, now, id);
    item.title = capitalizedWords(QString(naming).remove(QStringLiteral("public.")));
    item.subtitle = QStringLiteral("Clipboard content");
    item.preview = types.join(QLatin1Char('\n'));
    item.contentUTI = naming;
    applyClassification(item);
    return item;
}

std::optional<ClipboardItem> ClipboardItemBuilder::makeImageItem(const PasteboardContents& contents, const QDateTime& now, const QUuid& id)
{
    static const std::array<const char*, 6> order{PasteboardTypes::png, PasteboardTypes::jpeg, PasteboardTypes::heic,
                                                  PasteboardTypes::webp, PasteboardTypes::gif, PasteboardTypes::tiff};
    for (const char* candidate : order) {
        const std::optional<QByteArray> bytes = contents.dataForType(type(candidate));
        if (!bytes)
            continue;
        const std::optional<QSize> size = ClipboardImageData::pixelSize(*bytes);
        if (!size || ClipboardPasteboardRepresentation::isLikelyFileTypeIcon(*size))
            continue;
        ClipboardItem item = blank(ClipboardItem::Kind::Image, now, id);
        item.title = QStringLiteral("Image");
        item.subtitle = QStringLiteral("Image");
        item.thumbnailData = ClipboardImageData::thumbnailFromBytes(*bytes);
        item.thumbnailUTI = type(PasteboardTypes::png);
        item.contentUTI = type(candidate);
        return item;
    }
    for (const QUrl& url : localFileURLs(contents)) {
        const QString path = url.toLocalFile();
        if (!ClipboardFileThumbnail::isImageFileName(path))
            continue;
        const std::optional<QByteArray> bytes = ClipboardFileAccess::readRegularFile(path, ClipboardImageData::maxImageFileBytes);
        if (!bytes)
            continue;
        const std::optional<QSize> size = ClipboardImageData::pixelSize(*bytes);
        if (!size || ClipboardPasteboardRepresentation::isLikelyFileTypeIcon(*size))
            continue;
        ClipboardItem item = blank(ClipboardItem::Kind::Image, now, id);
        item.title = QFileInfo(path).fileName();
        item.subtitle = QStringLiteral("Image");
        item.thumbnailData = ClipboardImageData::thumbnailFromBytes(*bytes);
        item.thumbnailUTI = type(PasteboardTypes::png);
        item.contentUTI = imageFileContentType(path, true);
        return item;
    }
    return std::nullopt;
}

std::optional<ClipboardItem> ClipboardItemBuilder::makeFileItem(const QUrl& url, const QDateTime& now, const QUuid& id)
{
    const QString path = url.toLocalFile();
    ClipboardItem item = blank(ClipboardItem::Kind::File, now, id);
    const QString name = QFileInfo(path).fileName();
    item.title = name.isEmpty() ? path : name;
    item.subtitle = ClipboardFileThumbnail::contentTypeDescription(path).value_or(QFileInfo(path).suffix().toUpper());
    item.fileURL = url;
    item.fileBookmarkData = ClipboardFileAccess::bookmarkData(url);
    item.thumbnailData = ClipboardFileThumbnail::thumbnailData(path);
    item.thumbnailUTI = type(PasteboardTypes::png);
    item.contentUTI = ClipboardFileThumbnail::contentType(path).value_or(type(PasteboardTypes::fileURL));
    return item;
}

std::optional<QString> ClipboardItemBuilder::preferredStringContentUTI(const QStringList& types)
{
    for (const char* token : {"swift", "source-code", "json", "shell", "bash", "python", "script", "css", "yaml"}) {
        for (const QString& candidate : types) {
            if (candidate.toLower().contains(QLatin1String(token)))
                return candidate;
        }
    }
    return std::nullopt;
}

std::optional<QString> ClipboardItemBuilder::preferredImageContentUTI(const QStringList& types)
{
    for (const QString& candidate : types) {
        if (PasteboardTypes::isImageIdentifier(candidate))
            return candidate;
    }
    return std::nullopt;
}

QString ClipboardItemBuilder::firstLine(const QString& text, int maxLength)
{
    static const QRegularExpression lineBreak(QStringLiteral("\\r\\n|[\\n\\r\\x{2028}\\x{2029}\\x{0085}\\x{000B}\\x{000C}]"));
    const qsizetype end = text.indexOf(lineBreak);
    const QString line = end < 0 ? text : text.left(end);
    if (ClipboardContentClassifier::characterCount(line) <= maxLength)
        return line;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, line);
    qsizetype position = 0;
    for (int i = 0; i < maxLength - 1; ++i)
        position = finder.toNextBoundary();
    return line.left(position) + QChar(0x2026);
}

QString ClipboardItemBuilder::capitalizedWords(const QString& text)
{
    QString result;
    result.reserve(text.size());
    bool wordStart = true;
    for (QChar c : text) {
        if (c.isLetterOrNumber()) {
            result += wordStart ? c.toUpper() : c.toLower();
            wordStart = false;
        } else {
            result += c;
            wordStart = true;
        }
    }
    return result;
}

void ClipboardItemBuilder::applyClassification(ClipboardItem& item)
{
    const QString text = item.preview.value_or(item.title);
    const QString sample = text.size() > maxClassifiedCharacters ? text.left(maxClassifiedCharacters) : text;
    ClipboardContentClassifier::apply(ClipboardContentClassifier::classify(sample, item.kind, item.contentUTI), item);
}
