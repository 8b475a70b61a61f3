#pragma once

#include "features/clipboard/ClipboardItem.h"
#include "features/clipboard/persistence/ClipboardCatalogEntry.h"
#include "features/clipboard/persistence/ClipboardItemPayload.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QUuid>
#include <functional>
#include <optional>

class QThreadPool;

// The rules of the clipboard history that do not depend on the store's state: display order,
// what makes two clips the same, how far the history is trimmed, and how text entries are
// re-classified when the history is loaded.
struct ClipboardHistoryPolicy {
    // Unpinned clips kept; pinned clips are never trimmed and do not count.
    static constexpr qsizetype unpinnedLimit = 10000;
    // Full records per chunk file of the paged history.
    static constexpr qsizetype chunkSize = 250;

    // Display order: pinned before unpinned, then the later `createdAt` first.
    static bool sortEntries(const ClipboardCatalogEntry& left, const ClipboardCatalogEntry& right);
    // The catalog's positions in display order; entries that compare equal keep their catalog
    // order.
    static QList<qint32> displayOrder(const QList<ClipboardCatalogEntry>& catalog);
    // The catalog in display order.
    static QList<ClipboardCatalogEntry> sortedEntries(const QList<ClipboardCatalogEntry>& catalog);
    // Where a new entry goes in a sorted list of `count` entries (`entryAt(i)` gives the i-th):
    // before the first entry it precedes, so after the entries with the same pin state and the
    // same `createdAt`.
    template<typename EntryAt>
    static qsizetype sortedInsertIndex(qsizetype count, EntryAt entryAt, const ClipboardCatalogEntry& entry)
    {
        // The entries it precedes are the list's tail: the first of them by halving.
        qsizetype low = 0;
        qsizetype high = count;
        while (low < high) {
            const qsizetype middle = low + (high - low) / 2;
            if (sortEntries(entry, entryAt(middle)))
                high = middle;
            else
                low = middle + 1;
        }
        return low;
    }
    static qsizetype sortedInsertIndex(const QList<ClipboardCatalogEntry>& sorted, const ClipboardCatalogEntry& entry)
    {
        return sortedInsertIndex(
            sorted.size(), [&sorted](qsizetype i) -> const ClipboardCatalogEntry& { return sorted.at(i); }, entry);
    }

    // What decides that two clips are the same: the kind, then the first of their whole preview,
    // their whole list of file paths (a copy of several files matches only the same files in the
    // same order, never a clip of its first file alone), a hash of their thumbnail bytes, or their
    // title and subtitle. The parts are compared one by one, so no text can pose as another rule's
    // key.
    struct DuplicateKey {
        enum class Rule { Preview,
                          File,
                          Thumbnail,
                          Title };
        ClipboardItem::Kind kind = ClipboardItem::Kind::Text;
        Rule rule = Rule::Title;
        QString text;
        QString secondText;
        QStringList paths;
        size_t thumbnailHash = 0;
        bool operator==(const DuplicateKey&) const = default;
    };
    static DuplicateKey duplicateKey(const ClipboardItem& item);
    // The decoded paths of every file a clip names, in order: the file URLs of its pasteboard
    // snapshot when it holds any, else its one file URL; empty for a clip of no file.
    static QStringList filePaths(
        const std::optional<ClipboardPasteboardRepresentation>& snapshot, const std::optional<QUrl>& fileURL);
    // Whether a stored clip has `key`, judged from its entry and its payload when that is in
    // memory (null otherwise). When the entry alone cannot tell the clip's real key (its preview
    // may have been cut at 600 characters, its thumbnail or its list of files is only on disk) the
    // answer is no, so a new clip never replaces a different, longer one.
    static bool isDuplicate(const DuplicateKey& key, const ClipboardCatalogEntry& entry, const ClipboardItemPayload* payload);

    // The payload held in memory for a clip, if any; never loads from disk.
    using PayloadPeek = std::function<std::optional<ClipboardItemPayload>(const QUuid&)>;
    // The catalog position of the clip a capture with `key` replaces, or -1.
    static qsizetype duplicateIndex(
        const QList<ClipboardCatalogEntry>& catalog, const DuplicateKey& key, const PayloadPeek& peek);
    // The captured clip as it enters the history: copying a pinned clip again keeps its pin.
    static ClipboardItem intakeItem(ClipboardItem captured, const std::optional<ClipboardCatalogEntry>& replaced);
    // Where undo puts a deleted clip back: where it was, or last when the history has shrunk since.
    static qsizetype restorePosition(qsizetype catalogSize, qsizetype deletedIndex);
    // The clips a remote clip with real content clears: the unbroken run of remote placeholders
    // at the head of the history (at most `scanLimit` of them). `resolve` gives the clip an entry
    // stands for, with what of its payload is in memory.
    static QList<QUuid> remotePlaceholders(const ClipboardItem& arriving, const QList<ClipboardCatalogEntry>& catalog,
                                           const std::function<ClipboardItem(const ClipboardCatalogEntry&)>& resolve);

    // What writing a clip back to the pasteboard does with what could be loaded of it.
    enum class CopyBack { Write,
                          // The clip left the history.
                          Missing,
                          // Only its light record is available and that record may be shorter
                          // than the clip: nothing is written rather than a stand-in.
                          ContentUnavailable,
                          NoWriter };
    static CopyBack copyBack(const ClipboardCatalogEntry* entry, bool loaded, bool complete, bool hasWriter);

    // Puts the pinned entries first (each group keeps its order) and drops the unpinned entries
    // beyond `limit`; returns the dropped ids in catalog order.
    static QList<QUuid> trim(QList<ClipboardCatalogEntry>& catalog, qsizetype limit = unpinnedLimit);

    // Text and unknown entries get their preview style and language again from the content
    // classifier (judging the preview, else the title); other entries are returned unchanged.
    static ClipboardCatalogEntry reclassified(const ClipboardCatalogEntry& entry);
    static ClipboardItem reclassified(const ClipboardItem& item);
    // Re-classifies every entry (or clip) in place; true when any of them changed. With a pool, a
    // long list is classified in pieces on the pool and the calling thread at once (each record is
    // judged alone, so the result is the same); only the records that changed are written, on the
    // calling thread.
    static bool reclassifyAll(QList<ClipboardCatalogEntry>& entries, QThreadPool* pool = nullptr);
    static bool reclassifyAll(QList<ClipboardItem>& items, QThreadPool* pool = nullptr);
    // Shorter lists are classified on the calling thread alone.
    static constexpr qsizetype parallelReclassificationMinimum = 512;
    // Whether re-classification changed a pair (style or language).
    static bool classificationDiffers(ClipboardItem::PreviewStyle leftStyle,
                                      const std::optional<ClipboardCodeLanguage>& leftLanguage, ClipboardItem::PreviewStyle rightStyle,
                                      const std::optional<ClipboardCodeLanguage>& rightLanguage);

    // The preview may have been shortened when the entry was made (it reached the limit).
    static bool searchPreviewMayBeCut(const ClipboardCatalogEntry& entry);
};
