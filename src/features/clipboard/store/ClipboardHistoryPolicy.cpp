#include "ClipboardHistoryPolicy.h"

#include "features/clipboard/ClipboardContentClassifier.h"

#include <QHashFunctions>
#include <QTextBoundaryFinder>
#include <algorithm>

bool ClipboardHistoryPolicy::sortEntries(const ClipboardCatalogEntry& left, const ClipboardCatalogEntry& right)
{
    if (left.isPinned != right.isPinned)
        return left.isPinned;
    return left.createdAt > right.createdAt;
}

QList<ClipboardCatalogEntry> ClipboardHistoryPolicy::sortedEntries(const QList<ClipboardCatalogEntry>& catalog)
{
    QList<ClipboardCatalogEntry> sorted = catalog;
    std::stable_sort(sorted.begin(), sorted.end(), sortEntries);
    return sorted;
}

qsizetype ClipboardHistoryPolicy::sortedInsertIndex(
    const QList<ClipboardCatalogEntry>& sorted, const ClipboardCatalogEntry& entry)
{
    for (qsizetype i = 0; i < sorted.size(); ++i) {
        if (sortEntries(entry, sorted.at(i)))
            return i;
    }
    return sorted.size();
}

ClipboardHistoryPolicy::DuplicateKey ClipboardHistoryPolicy::duplicateKey(const ClipboardItem& item)
{
    DuplicateKey key;
    key.kind = item.kind;
    if (item.preview) {
        key.rule = DuplicateKey::Rule::Preview;
        key.text = *item.preview;
    } else if (item.fileURL) {
        key.rule = DuplicateKey::Rule::File;
        key.text = item.fileURL->path(QUrl::FullyDecoded);
    } else if (item.thumbnailData) {
        // Seeded per process: the key is only ever compared within one run.
        key.rule = DuplicateKey::Rule::Thumbnail;
        key.thumbnailHash = qHash(*item.thumbnailData);
    } else {
        key.rule = DuplicateKey::Rule::Title;
        key.text = item.title;
        key.secondText = item.subtitle.value_or(QString());
    }
    return key;
}

bool ClipboardHistoryPolicy::searchPreviewMayBeCut(const ClipboardCatalogEntry& entry)
{
    if (!entry.searchPreview || entry.searchPreview->size() < ClipboardCatalogEntry::searchPreviewLimit)
        return false;
    // At least 600 UTF-16 units: count the characters.
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, *entry.searchPreview);
    qsizetype count = 0;
    while (graphemes.toNextBoundary() >= 0) {
        if (++count >= ClipboardCatalogEntry::searchPreviewLimit)
            return true;
    }
    return false;
}

std::optional<ClipboardHistoryPolicy::DuplicateKey> ClipboardHistoryPolicy::storedDuplicateKey(
    const ClipboardCatalogEntry& entry, const std::optional<ClipboardItemPayload>& payload)
{
    const ClipboardItem resolved = entry.materializedItem(payload);
    if (!payload) {
        if (resolved.preview && searchPreviewMayBeCut(entry))
            return std::nullopt;
        if (!resolved.preview && !resolved.fileURL && entry.hasThumbnail)
            return std::nullopt;
    }
    return duplicateKey(resolved);
}

ClipboardHistoryPolicy::TrimResult ClipboardHistoryPolicy::trim(const QList<ClipboardCatalogEntry>& catalog, qsizetype limit)
{
    TrimResult result;
    QList<ClipboardCatalogEntry> unpinned;
    for (const ClipboardCatalogEntry& entry : catalog) {
        if (entry.isPinned)
            result.kept.append(entry);
        else if (unpinned.size() < limit)
            unpinned.append(entry);
        else
            result.removed.append(entry.id);
    }
    result.kept.append(unpinned);
    return result;
}

bool ClipboardHistoryPolicy::classificationDiffers(ClipboardItem::PreviewStyle leftStyle,
    const std::optional<ClipboardCodeLanguage>& leftLanguage, ClipboardItem::PreviewStyle rightStyle,
    const std::optional<ClipboardCodeLanguage>& rightLanguage)
{
    return leftStyle != rightStyle || leftLanguage != rightLanguage;
}

ClipboardCatalogEntry ClipboardHistoryPolicy::reclassified(const ClipboardCatalogEntry& entry)
{
    if (entry.kind != ClipboardItem::Kind::Text && entry.kind != ClipboardItem::Kind::Unknown)
        return entry;
    const QString text = entry.searchPreview.value_or(entry.title);
    const ClipboardClassification classification = ClipboardContentClassifier::classify(text, entry.kind, entry.contentUTI);
    ClipboardCatalogEntry updated = entry;
    if (classification.isCode()) {
        updated.previewStyle = ClipboardItem::PreviewStyle::Code;
        updated.detectedLanguage = classification.detectedLanguage.value_or(ClipboardCodeLanguage::Unknown);
    } else {
        updated.previewStyle = ClipboardItem::PreviewStyle::PlainText;
        updated.detectedLanguage = std::nullopt;
    }
    return updated;
}

ClipboardItem ClipboardHistoryPolicy::reclassified(const ClipboardItem& item)
{
    if (item.kind != ClipboardItem::Kind::Text && item.kind != ClipboardItem::Kind::Unknown)
        return item;
    const QString text = item.preview.value_or(item.title);
    ClipboardItem updated = item;
    ClipboardContentClassifier::apply(ClipboardContentClassifier::classify(text, item.kind, item.contentUTI), updated);
    return updated;
}
