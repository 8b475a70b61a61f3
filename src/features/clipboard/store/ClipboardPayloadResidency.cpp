/*
 * Answers payload lookups from a recency cache and, when whole records are kept, from a second map
 * that holds each stored clip. Stores write both and removals clear both, so a forgotten clip
 * cannot come back from the other one.
 */
#include "ClipboardPayloadResidency.h"

#include "features/clipboard/persistence/ClipboardCatalogEntry.h"

ClipboardPayloadResidency::ClipboardPayloadResidency(bool keepsAllPayloads, QObject* parent)
    : QObject(parent)
    , m_keepsAllPayloads(keepsAllPayloads)
{
}

std::optional<ClipboardItemPayload> ClipboardPayloadResidency::payload(const QUuid& id, Use use)
{
    if (std::optional<ClipboardItemPayload> cached = use == Use::Touch ? m_cache.payload(id) : m_cache.peek(id))
        return cached;
    // Finds a clip that has already left the recency cache. The hit is returned as it is and not
    // put back into that cache.
    if (m_keepsAllPayloads) {
        const auto found = m_allPayloads.constFind(id);
        if (found != m_allPayloads.cend())
            return *found;
    }
    return std::nullopt;
}

void ClipboardPayloadResidency::store(const QUuid& id, const ClipboardItemPayload& payload)
{
    m_cache.store(id, payload);
    if (m_keepsAllPayloads)
        m_allPayloads.insert(id, payload);
}

void ClipboardPayloadResidency::store(const ClipboardItem& item) { store(item.id, ClipboardCatalogEntry::payload(item)); }

void ClipboardPayloadResidency::forget(const QUuid& id)
{
    m_cache.remove(id);
    m_allPayloads.remove(id);
}

void ClipboardPayloadResidency::replaceAll(const QList<ClipboardItem>& items, bool retains)
{
    // Emptied before either branch, so clips missing from the new list do not linger in the map.
    m_allPayloads.clear();
    if (!retains) {
        m_cache.clear();
        return;
    }
    m_cache.replaceAll(items);
    if (m_keepsAllPayloads) {
        for (const ClipboardItem& item : items)
            m_allPayloads.insert(item.id, ClipboardCatalogEntry::payload(item));
    }
}

void ClipboardPayloadResidency::clear()
{
    m_cache.clear();
    m_allPayloads.clear();
}
