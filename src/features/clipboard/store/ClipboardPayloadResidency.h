#pragma once

#include "features/clipboard/persistence/ClipboardItemPayload.h"
#include "features/clipboard/persistence/ClipboardPayloadCache.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QUuid>
#include <optional>

struct ClipboardItem;

// Which clips' heavy content (full preview, thumbnail, source icon, pasteboard snapshot) is held
// in memory: the 64 most recently used, and every clip when the history backend keeps whole
// records (it is then saved from memory, so no save may write a shortened record). The rest is
// read from disk by the history when a card, a preview or a copy needs it. GUI thread only.
class ClipboardPayloadResidency final : public QObject {
    Q_OBJECT

public:
    // Scans over the whole history look payloads up without counting a use; otherwise the last
    // clips scanned (the oldest) would become the most recently used and the newest would lose
    // their content first.
    enum class Use { Touch,
                     Peek };

    explicit ClipboardPayloadResidency(bool keepsAllPayloads, QObject* parent = nullptr);

    bool keepsAllPayloads() const { return m_keepsAllPayloads; }
    // The clip's payload held in memory, if any.
    std::optional<ClipboardItemPayload> payload(const QUuid& id, Use use = Use::Touch);
    // Whether the recently used clips hold the clip's payload (without counting a use).
    bool isCached(const QUuid& id) const { return m_cache.peek(id).has_value(); }
    void store(const QUuid& id, const ClipboardItemPayload& payload);
    void store(const ClipboardItem& item);
    void forget(const QUuid& id);
    // The payloads of a whole new history (none when `retains` is false).
    void replaceAll(const QList<ClipboardItem>& items, bool retains);
    void clear();

    int cacheCount() const { return m_cache.cacheCount(); }
    const ClipboardPayloadCache& cache() const { return m_cache; }

private:
    bool m_keepsAllPayloads = false;
    ClipboardPayloadCache m_cache;
    QHash<QUuid, ClipboardItemPayload> m_allPayloads;
};
