#pragma once

#include "ClipboardItemPayload.h"
#include "features/clipboard/ClipboardItem.h"

#include <QHash>
#include <QList>
#include <QUuid>
#include <optional>

// The heavy payloads of at most 64 recently used clips, keyed by clip id, forgetting the least
// recently used. Pictures are large (a screenshot's payload holds its PNG and a thumbnail, a few
// megabytes), so beyond `byteBudget` the oldest go too, down to `minimumKept`: the most a single
// card preload asks for, so a preload never pushes out what it has just read. It never loads
// anything itself: the store fills it from captures and from the history. GUI thread only.
class ClipboardPayloadCache {
public:
    static constexpr int capacity = 64;
    static constexpr qint64 byteBudget = qint64(64) * 1024 * 1024;
    static constexpr int minimumKept = 24;

    // What a payload holds in memory, as counted against the budget.
    static qint64 byteSize(const ClipboardItemPayload& payload);

    // The cached payload, which becomes the most recently used; nothing (and no change) on a miss.
    std::optional<ClipboardItemPayload> payload(const QUuid& itemID);
    // The cached payload without counting as a use, for scans over the whole history (which would
    // otherwise leave the oldest clips as the most recently used).
    std::optional<ClipboardItemPayload> peek(const QUuid& itemID) const;
    // Caches the clip's heavy fields under its id.
    void store(const ClipboardItem& item);
    // Caches (or replaces) a payload; it becomes the most recently used and the oldest beyond the
    // capacity are dropped.
    void store(const QUuid& itemID, const ClipboardItemPayload& payload);
    void remove(const QUuid& itemID);
    // Empties the cache and stores every clip in order (only the last 64 stay).
    void replaceAll(const QList<ClipboardItem>& items);
    void clear();
    int cacheCount() const { return int(m_payloads.size()); }
    qint64 cachedBytes() const { return m_bytes; }

    // Least to most recently used.
    QList<QUuid> accessOrder() const { return m_accessOrder; }

private:
    void touch(const QUuid& itemID);
    // Drops the least recently used while over the count or over the budget (down to the minimum).
    void trim();
    // Drops the payload and its bytes, not its place in the order; false when none was held.
    bool forget(const QUuid& itemID);

    QHash<QUuid, ClipboardItemPayload> m_payloads;
    QList<QUuid> m_accessOrder;
    qint64 m_bytes = 0;
};
