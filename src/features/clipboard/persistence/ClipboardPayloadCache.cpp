#include "ClipboardPayloadCache.h"

#include "ClipboardCatalogEntry.h"

#include <QSet>

std::optional<ClipboardItemPayload> ClipboardPayloadCache::payload(const QUuid& itemID)
{
    const auto found = m_payloads.constFind(itemID);
    if (found == m_payloads.cend())
        return std::nullopt;
    ClipboardItemPayload result = *found;
    touch(itemID);
    return result;
}

std::optional<ClipboardItemPayload> ClipboardPayloadCache::peek(const QUuid& itemID) const
{
    const auto found = m_payloads.constFind(itemID);
    if (found == m_payloads.cend())
        return std::nullopt;
    return *found;
}

void ClipboardPayloadCache::store(const ClipboardItem& item)
{
    store(item.id, ClipboardCatalogEntry::payload(item));
}

void ClipboardPayloadCache::store(const QUuid& itemID, const ClipboardItemPayload& payload)
{
    m_payloads.insert(itemID, payload);
    touch(itemID);
}

void ClipboardPayloadCache::remove(const QUuid& itemID)
{
    if (m_payloads.remove(itemID))
        m_accessOrder.removeAll(itemID);
}

void ClipboardPayloadCache::replaceAll(const QList<ClipboardItem>& items)
{
    m_payloads.clear();
    m_accessOrder.clear();
    // Storing every clip in turn would leave the last `capacity` distinct ones, each with the
    // payload of its last occurrence, in the order of those occurrences: pick those from the end
    // and store them alone, so a long list costs no more than the capacity.
    QList<const ClipboardItem*> kept;
    kept.reserve(capacity);
    QSet<QUuid> seen;
    for (auto it = items.crbegin(); it != items.crend() && kept.size() < capacity; ++it) {
        if (!seen.contains(it->id)) {
            seen.insert(it->id);
            kept.append(&*it);
        }
    }
    for (auto it = kept.crbegin(); it != kept.crend(); ++it) {
        m_payloads.insert((*it)->id, ClipboardCatalogEntry::payload(**it));
        m_accessOrder.append((*it)->id);
    }
}

void ClipboardPayloadCache::clear()
{
    m_payloads = {};
    m_accessOrder = {};
}

void ClipboardPayloadCache::touch(const QUuid& itemID)
{
    m_accessOrder.removeAll(itemID);
    m_accessOrder.append(itemID);
    while (m_accessOrder.size() > capacity)
        m_payloads.remove(m_accessOrder.takeFirst());
}
