/*
 * Keeps payloads in a hash, their ids in a list from least to most recently used, and a running
 * byte total beside them. Storing or reading a payload ends in touch, which moves the id to the
 * back and then trims from the front. The hash, the list and the total must agree: forget updates
 * the hash and the total, and its callers take care of the list.
 */
#include "ClipboardPayloadCache.h"

#include "ClipboardCatalogEntry.h"

#include <QSet>

// A preview counts two bytes per UTF-16 unit, so 1,000 units add 2,000 bytes; absent fields add
// nothing.
qint64 ClipboardPayloadCache::byteSize(const ClipboardItemPayload& payload)
{
    qint64 total = 0;
    if (payload.preview)
        total += payload.preview->size() * qint64(sizeof(QChar));
    if (payload.thumbnailData)
        total += payload.thumbnailData->size();
    if (payload.sourceIconData)
        total += payload.sourceIconData->size();
    if (payload.pasteboardRepresentation)
        total += payload.pasteboardRepresentation->byteSize();
    return total;
}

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
    // The old payload's bytes must leave the total before insert overwrites it, or both versions
    // would stay counted.
    forget(itemID);
    m_payloads.insert(itemID, payload);
    m_bytes += byteSize(payload);
    touch(itemID);
}

void ClipboardPayloadCache::remove(const QUuid& itemID)
{
    if (forget(itemID))
        m_accessOrder.removeAll(itemID);
}

void ClipboardPayloadCache::replaceAll(const QList<ClipboardItem>& items)
{
    clear();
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
    // Walking back restores the order of use: for A, B, A the list kept is A, B, so B is stored
    // first and the last A ends up most recent.
    for (auto it = kept.crbegin(); it != kept.crend(); ++it) {
        const ClipboardItemPayload payload = ClipboardCatalogEntry::payload(**it);
        m_bytes += byteSize(payload);
        m_payloads.insert((*it)->id, payload);
        m_accessOrder.append((*it)->id);
    }
    // The count already fits, so only the byte budget can drop entries here.
    trim();
}

void ClipboardPayloadCache::clear()
{
    m_payloads = {};
    m_accessOrder = {};
    m_bytes = 0;
}

void ClipboardPayloadCache::touch(const QUuid& itemID)
{
    m_accessOrder.removeAll(itemID);
    m_accessOrder.append(itemID);
    trim();
}

void ClipboardPayloadCache::trim()
{
    // With 64 payloads of 2 MiB each, the oldest go until 32 remain, exactly at the budget.
    while (m_accessOrder.size() > capacity || (m_bytes > byteBudget && m_accessOrder.size() > minimumKept))
        forget(m_accessOrder.takeFirst());
}

bool ClipboardPayloadCache::forget(const QUuid& itemID)
{
    const auto found = m_payloads.constFind(itemID);
    if (found == m_payloads.cend())
        return false;
    m_bytes -= byteSize(*found);
    m_payloads.erase(found);
    return true;
}
