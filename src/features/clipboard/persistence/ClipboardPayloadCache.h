#pragma once

#include "ClipboardItemPayload.h"
#include "features/clipboard/ClipboardItem.h"

#include <QHash>
#include <QList>
#include <QUuid>
#include <optional>

// The heavy payloads of at most 64 recently used clips, keyed by clip id, forgetting the least
// recently used. It never loads anything itself: the store fills it from captures and from the
// history. GUI thread only.
class ClipboardPayloadCache {
public:
    static constexpr int capacity = 64;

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

    // Least to most recently used.
    QList<QUuid> accessOrder() const { return m_accessOrder; }

private:
    void touch(const QUuid& itemID);

    QHash<QUuid, ClipboardItemPayload> m_payloads;
    QList<QUuid> m_accessOrder;
};
