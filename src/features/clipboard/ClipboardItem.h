#pragma once

#include "ClipboardCodeLanguage.h"
#include "ClipboardPasteboardRepresentation.h"
#include "core/JSONFileStore.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QUrl>
#include <QUuid>
#include <optional>

// One clip of the clipboard history: what it is, how it is labelled, where it came from and the
// exact pasteboard content needed to copy it back. A plain value; equality covers every field.
// `preview`, `thumbnailData`, `thumbnailUTI`, `sourceIconData` and `pasteboardRepresentation` are
// the heavy payload that the history keeps apart from the light fields.
struct ClipboardItem {
    enum class Kind { Text,
                      Image,
                      File,
                      Link,
                      Unknown };
    enum class PreviewStyle { PlainText,
                              Code };

    QUuid id;
    Kind kind = Kind::Text;
    QString title;
    std::optional<QString> subtitle;
    // The clip's text: shown, searched, and written back as text when there is no snapshot.
    std::optional<QString> preview;
    std::optional<QUrl> fileURL;
    // Identifies the file behind `fileURL` (see ClipboardFileAccess).
    std::optional<QByteArray> fileBookmarkData;
    std::optional<QString> sourceAppName;
    // The source application's desktop-file id.
    std::optional<QString> sourceBundleIdentifier;
    std::optional<QByteArray> sourceIconData;
    std::optional<QByteArray> thumbnailData;
    // Type of `thumbnailData`; absent means PNG.
    std::optional<QString> thumbnailUTI;
    std::optional<QString> contentUTI;
    PreviewStyle previewStyle = PreviewStyle::PlainText;
    // Set with previewStyle by the classifier: code always has a language (Unknown when none was
    // inferred), plain text never has one.
    std::optional<ClipboardCodeLanguage> detectedLanguage;
    std::optional<ClipboardPasteboardRepresentation> pasteboardRepresentation;
    QDateTime createdAt;
    bool isPinned = false;

    bool operator==(const ClipboardItem&) const = default;

    // "text", "image", "file", "link", "unknown".
    static QString kindRawValue(Kind kind);
    static std::optional<Kind> kindFromRawValue(const QString& raw);
    // "Text", "Image", "File", "Link", "Unknown": the kind's word in search corpora.
    static QString kindSearchLabel(Kind kind);
    // "plainText", "code".
    static QString previewStyleRawValue(PreviewStyle style);
    static std::optional<PreviewStyle> previewStyleFromRawValue(const QString& raw);

    // The record's JSON object. Optional fields are written only when present (never as null);
    // bytes as base64, the date in whole UTC seconds, the URL in its encoded form.
    QJsonObject toJson() const;
    // Decodes a record. "id", "kind", "title" and "createdAt" are required; a missing or null
    // optional field is absent, a missing or null previewStyle is plainText and isPinned false.
    // A present value of the wrong form fails the whole record; unknown keys are ignored.
    static std::optional<ClipboardItem> fromJson(const QJsonValue& json, QString* error = nullptr);
};

size_t qHash(const ClipboardItem& item, size_t seed = 0);

template<>
struct JsonCodec<ClipboardItem> {
    static QJsonValue encode(const ClipboardItem& item) { return item.toJson(); }
    static std::optional<ClipboardItem> decode(const QJsonValue& json, QString* error)
    {
        return ClipboardItem::fromJson(json, error);
    }
};
