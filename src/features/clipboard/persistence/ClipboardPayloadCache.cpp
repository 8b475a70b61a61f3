#include "ClipboardPayloadCache.h"

#include "ClipboardCatalogEntry.h"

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
    for (const ClipboardItem& item : items)
        store(item);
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
