#pragma once

#include "ClipboardItemPayload.h"
#include "features/clipboard/ClipboardItem.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QUrl>
#include <QUuid>
#include <optional>

// The light record of one clip: everything a card, the search and the list order need, kept in
// memory for every clip of the history and listed in the manifest. Heavy content (full preview,
// thumbnail, source icon, pasteboard snapshot) stays in the ClipboardItemPayload.
struct ClipboardCatalogEntry {
    // Longest preview kept in an entry, in user-perceived characters.
    static constexpr int searchPreviewLimit = 600;

    QUuid id;
    ClipboardItem::Kind kind = ClipboardItem::Kind::Text;
    QString title;
    std::optional<QString> subtitle;
    // The clip's preview cut to its first 600 characters.
    std::optional<QString> searchPreview;
    std::optional<QUrl> fileURL;
    std::optional<QByteArray> fileBookmarkData;
    std::optional<QString> sourceAppName;
    std::optional<QString> sourceBundleIdentifier;
    std::optional<QString> contentUTI;
    ClipboardItem::PreviewStyle previewStyle = ClipboardItem::PreviewStyle::PlainText;
    std::optional<ClipboardCodeLanguage> detectedLanguage;
    QDateTime createdAt;
    bool isPinned = false;
    // The chunk file holding the clip's full record as of the last full save.
    qint64 chunkIndex = 0;
    // Flags taken when the entry was made; not kept in step with the payload afterwards.
    bool hasThumbnail = false;
    bool hasSourceIcon = false;

    bool operator==(const ClipboardCatalogEntry&) const = default;

    static ClipboardCatalogEntry make(const ClipboardItem& item, qint64 chunkIndex);
    // The five heavy fields of a clip, unchanged.
    static ClipboardItemPayload payload(const ClipboardItem& item);
    // The full clip from this entry and, when given, its payload. Without a payload (or with one
    // that has no preview) the preview is the entry's capped searchPreview.
    ClipboardItem materializedItem(const std::optional<ClipboardItemPayload>& payload) const;

    // The first 600 user-perceived characters (grapheme clusters) of a preview.
    static std::optional<QString> truncatedPreview(const std::optional<QString>& preview);

    // One element of the manifest's "entries". Optional fields are left out when absent; every
    // required key must be present with the right JSON type (no defaults), unknown keys are
    // ignored, and a null optional field reads as absent.
    QJsonObject toJson() const;
    static std::optional<ClipboardCatalogEntry> fromJson(const QJsonValue& json, QString* error = nullptr);
};

size_t qHash(const ClipboardCatalogEntry& entry, size_t seed = 0);
