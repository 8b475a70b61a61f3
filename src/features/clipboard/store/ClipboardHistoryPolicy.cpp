/*
 * Holds the rules for ordering, matching, trimming and reclassifying clips as functions that keep
 * no state between calls. A capture is reduced to a DuplicateKey once, then compared with each
 * light entry and whatever payload is in memory until one matches. Where the light entry cannot
 * settle a question, the answer leans to caution: no duplicate is reported, and copy-back is
 * refused. Reclassification may spread its reading over a thread pool, but the records are written
 * by the calling thread alone.
 */
#include "ClipboardHistoryPolicy.h"

#include "ClipboardRemoteCapturePolicy.h"

#include "features/clipboard/ClipboardContentClassifier.h"
#include "platform/PasteboardContents.h"
#include "platform/PasteboardTypes.h"

#include <QHashFunctions>
#include <QTextBoundaryFinder>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <numeric>
#include <utility>

bool ClipboardHistoryPolicy::sortEntries(const ClipboardCatalogEntry& left, const ClipboardCatalogEntry& right)
{
    // Pinned entries come first, and within each group the newest leads. Equal entries compare
    // false both ways, as std::stable_sort requires.
    if (left.isPinned != right.isPinned)
        return left.isPinned;
    return left.createdAt > right.createdAt;
}

QList<qint32> ClipboardHistoryPolicy::displayOrder(const QList<ClipboardCatalogEntry>& catalog)
{
    QList<qint32> order(catalog.size());
    std::iota(order.begin(), order.end(), qint32(0));
    // Sorts positions instead of entries, so no entry is moved or copied. With an unpinned clip of
    // 9:00, a pinned one of 8:00 and an unpinned one of 10:00, the result is 1, 2, 0. Entries that
    // tie keep their catalog order.
    std::stable_sort(order.begin(), order.end(), [&](qint32 left, qint32 right) { return sortEntries(catalog.at(left), catalog.at(right)); });
    return order;
}

QList<ClipboardCatalogEntry> ClipboardHistoryPolicy::sortedEntries(const QList<ClipboardCatalogEntry>& catalog)
{
    QList<ClipboardCatalogEntry> sorted;
    sorted.reserve(catalog.size());
    for (const qint32 index : displayOrder(catalog))
        sorted.append(catalog.at(index));
    return sorted;
}

ClipboardHistoryPolicy::DuplicateKey ClipboardHistoryPolicy::duplicateKey(const ClipboardItem& item)
{
    DuplicateKey key;
    key.kind = item.kind;
    // The first part present decides the rule: preview, then file, then thumbnail, then title.
    // isDuplicate() tests in the same order, and the two have to change together, or a clip would
    // stop matching its own copy.
    if (item.preview) {
        key.rule = DuplicateKey::Rule::Preview;
        key.text = *item.preview;
    } else if (item.fileURL) {
        key.rule = DuplicateKey::Rule::File;
        key.paths = filePaths(item.pasteboardRepresentation, item.fileURL);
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

QStringList ClipboardHistoryPolicy::filePaths(
    const std::optional<ClipboardPasteboardRepresentation>& snapshot, const std::optional<QUrl>& fileURL)
{
    QStringList paths;
    if (snapshot) {
        const QString fileURLType = QString::fromLatin1(PasteboardTypes::fileURL);
        for (const ClipboardPasteboardRepresentation::Item& item : snapshot->items) {
            for (const ClipboardPasteboardRepresentation::TypePayload& payload : item.types) {
                if (payload.typeIdentifier != fileURLType)
                    continue;
                for (const QUrl& url : PasteboardContents::parseURIList(payload.data))
                    paths.append(url.path(QUrl::FullyDecoded));
            }
        }
    }
    // The snapshot can list several files, so the single URL is only a fallback. The order of the
    // paths is kept and counts when two lists are compared.
    if (paths.isEmpty() && fileURL)
        paths.append(fileURL->path(QUrl::FullyDecoded));
    return paths;
}

bool ClipboardHistoryPolicy::searchPreviewMayBeCut(const ClipboardCatalogEntry& entry)
{
    // A character takes at least one UTF-16 unit, so a text with fewer units than the limit cannot
    // reach it in characters, and the slower count is skipped.
    if (!entry.searchPreview || entry.searchPreview->size() < ClipboardCatalogEntry::searchPreviewLimit)
        return false;
    // At least 600 UTF-16 units: count the characters.
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, *entry.searchPreview);
    qsizetype count = 0;
    while (graphemes.toNextBoundary() >= 0) {
        // Units alone would overstate the length: 400 emoji of two units each make 800 units but
        // only 400 characters, which is below the limit of 600. Counting stops as soon as the
        // limit is reached.
        if (++count >= ClipboardCatalogEntry::searchPreviewLimit)
            return true;
    }
    return false;
}

bool ClipboardHistoryPolicy::isDuplicate(
    const DuplicateKey& key, const ClipboardCatalogEntry& entry, const ClipboardItemPayload* payload)
{
    // The rules of duplicateKey(), applied to the clip the entry and payload stand for, without
    // building it: this runs over the whole history for every capture.
    if (entry.kind != key.kind)
        return false;
    // The full preview is used when it is in memory, otherwise the entry's search preview, which
    // may be shortened.
    const std::optional<QString>& preview = payload && payload->preview ? payload->preview : entry.searchPreview;
    if (preview) {
        if (key.rule != DuplicateKey::Rule::Preview || *preview != key.text)
            return false;
        // Without the payload, equal text proves a match only if the search preview cannot have
        // been cut; two long clips may share their beginning and differ later.
        return payload || !searchPreviewMayBeCut(entry);
    }
    if (entry.fileURL) {
        // Comparing the first path is cheap and rules out most entries before the whole snapshot
        // has to be parsed.
        if (key.rule != DuplicateKey::Rule::File || key.paths.isEmpty()
            || entry.fileURL->path(QUrl::FullyDecoded) != key.paths.first())
            return false;
        // The entry names only its first file; the others are in its snapshot. A clip whose
        // snapshot is on disk may hold more files than the new one: not known here, so no.
        if (!payload)
            return false;
        return filePaths(payload->pasteboardRepresentation, entry.fileURL) == key.paths;
    }
    if (payload && payload->thumbnailData)
        return key.rule == DuplicateKey::Rule::Thumbnail && qHash(*payload->thumbnailData) == key.thumbnailHash;
    if (!payload && entry.hasThumbnail)
        return false; // its thumbnail is on disk: its key is not known here
    return key.rule == DuplicateKey::Rule::Title && entry.title == key.text
           && entry.subtitle.value_or(QString()) == key.secondText;
}

qsizetype ClipboardHistoryPolicy::duplicateIndex(
    const QList<ClipboardCatalogEntry>& catalog, const DuplicateKey& key, const PayloadPeek& peek)
{
    for (qsizetype i = 0; i < catalog.size(); ++i) {
        const ClipboardCatalogEntry& entry = catalog.at(i);
        // With no peek function, or no payload in memory, the entry is judged by its light fields
        // alone.
        const std::optional<ClipboardItemPayload> payload = peek ? peek(entry.id) : std::nullopt;
        if (isDuplicate(key, entry, payload ? &*payload : nullptr))
            return i;
    }
    return -1;
}

ClipboardItem ClipboardHistoryPolicy::intakeItem(ClipboardItem captured, const std::optional<ClipboardCatalogEntry>& replaced)
{
    // Only the pin passes from the replaced entry; everything else, the time included, is the new
    // capture's.
    if (replaced && replaced->isPinned)
        captured.isPinned = true;
    return captured;
}

qsizetype ClipboardHistoryPolicy::restorePosition(qsizetype catalogSize, qsizetype deletedIndex)
{
    // The catalog may have shrunk since the deletion: index 5 in a catalog of 3 gives 3, which
    // puts the clip at the end. The upper bound is the size itself because inserting there is
    // valid.
    return std::clamp(deletedIndex, qsizetype(0), catalogSize);
}

QList<QUuid> ClipboardHistoryPolicy::remotePlaceholders(const ClipboardItem& arriving, const QList<ClipboardCatalogEntry>& catalog,
                                                        const std::function<ClipboardItem(const ClipboardCatalogEntry&)>& resolve)
{
    QList<QUuid> collected;
    if (!ClipboardRemoteCapturePolicy::isRemoteSource(arriving.sourceBundleIdentifier, arriving.sourceAppName))
        return collected;
    const qsizetype scan = std::min(catalog.size(), ClipboardRemoteCapturePolicy::placeholderScanLimit);
    for (qsizetype i = 0; i < scan; ++i) {
        const ClipboardItem candidate = resolve(catalog.at(i));
        // Stops at the first entry that is not a remote placeholder instead of skipping it, so
        // only an unbroken run at the front of the catalog is collected.
        if (!ClipboardRemoteCapturePolicy::isRemoteSource(candidate.sourceBundleIdentifier, candidate.sourceAppName)
            || !ClipboardRemoteCapturePolicy::isIncompletePlaceholder(candidate))
            break;
        collected.append(candidate.id);
    }
    return collected;
}

ClipboardHistoryPolicy::CopyBack ClipboardHistoryPolicy::copyBack(
    const ClipboardCatalogEntry* entry, bool loaded, bool complete, bool hasWriter)
{
    if (!entry || !loaded)
        return CopyBack::Missing;
    // A light record may be copied back only if nothing is known to be absent from it: no
    // thumbnail, no source icon and no preview that may be cut. This is tested before the writer,
    // so missing content is the reason reported when both apply.
    if (!complete && (entry->hasThumbnail || entry->hasSourceIcon || searchPreviewMayBeCut(*entry)))
        return CopyBack::ContentUnavailable;
    if (!hasWriter)
        return CopyBack::NoWriter;
    return CopyBack::Write;
}

QList<QUuid> ClipboardHistoryPolicy::trim(QList<ClipboardCatalogEntry>& catalog, qsizetype limit)
{
    const auto pinned = [](const ClipboardCatalogEntry& entry) { return entry.isPinned; };
    // The check reads through const iterators, so a shared list that is already in order is not
    // detached. The stable partition keeps the order within both groups, and partition_point below
    // relies on the pinned entries coming first.
    if (!std::is_partitioned(catalog.cbegin(), catalog.cend(), pinned))
        std::stable_partition(catalog.begin(), catalog.end(), pinned);
    const qsizetype pinnedCount = std::partition_point(catalog.cbegin(), catalog.cend(), pinned) - catalog.cbegin();
    // The limit counts unpinned entries only. With a limit of 2 and the order A, pinned P, B, C,
    // partitioning gives P, A, B, C; one pinned plus two others are kept, and C is removed.
    const qsizetype kept = pinnedCount + std::min(limit, catalog.size() - pinnedCount);
    QList<QUuid> removed;
    if (kept == catalog.size())
        return removed;
    removed.reserve(catalog.size() - kept);
    for (qsizetype i = kept; i < catalog.size(); ++i)
        removed.append(catalog.at(i).id);
    catalog.resize(kept);
    return removed;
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
        // Code whose language was not detected gets Unknown, while plain text gets no language at
        // all. classificationDiffers() sees these as different values.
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

namespace {
template<typename Record>
bool reclassifyEach(QList<Record>& records, QThreadPool* pool)
{
    // The records are read through a const view (from several threads when pooled) and only the
    // ones whose class changed are written, here: a list shared with its loader (a whole history)
    // is then not copied when nothing changes.
    using Changes = QList<std::pair<qsizetype, Record>>;
    const QList<Record>& view = std::as_const(records);
    const auto classify = [&view](qsizetype begin, qsizetype end) {
        Changes changes;
        for (qsizetype i = begin; i < end; ++i) {
            const Record& record = view.at(i);
            Record updated = ClipboardHistoryPolicy::reclassified(record);
            if (ClipboardHistoryPolicy::classificationDiffers(record.previewStyle, record.detectedLanguage,
                                                              updated.previewStyle, updated.detectedLanguage))
                changes.append({i, std::move(updated)});
        }
        return changes;
    };
    const qsizetype count = view.size();
    // A pool of one thread is left alone: this thread may be its only one.
    const qsizetype pieces = pool && pool->maxThreadCount() > 1 && count >= ClipboardHistoryPolicy::parallelReclassificationMinimum
                                 ? std::min<qsizetype>(pool->maxThreadCount(), 16)
                                 : 1;
    // Rounded up so that the pieces cover every record: 1001 records in 4 pieces give a step of
    // 251, and the last piece holds the remaining 248. An empty list gives a step of 0, and the
    // loop below does not run.
    const qsizetype step = (count + pieces - 1) / std::max<qsizetype>(pieces, 1);
    QList<QFuture<Changes>> others;
    // Starts at the second piece, because the calling thread classifies the first one itself.
    for (qsizetype begin = step; begin < count; begin += step)
        others.append(QtConcurrent::run(pool, classify, begin, std::min(count, begin + step)));
    Changes changes = classify(0, std::min(count, step));
    // result() waits for its piece. The workers read the list by reference, so all of them have to
    // finish before the first write below and before this function returns.
    for (QFuture<Changes>& piece : others)
        changes.append(piece.result());
    // The indexes stay valid because records are replaced in place, never inserted or removed.
    for (auto& [index, updated] : changes)
        records[index] = std::move(updated);
    return !changes.isEmpty();
}
} // namespace

bool ClipboardHistoryPolicy::reclassifyAll(QList<ClipboardCatalogEntry>& entries, QThreadPool* pool)
{
    return reclassifyEach(entries, pool);
}

bool ClipboardHistoryPolicy::reclassifyAll(QList<ClipboardItem>& items, QThreadPool* pool) { return reclassifyEach(items, pool); }
