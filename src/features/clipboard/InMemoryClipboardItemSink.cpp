#include "InMemoryClipboardItemSink.h"

#include "capture/ClipboardSourceAppMetadata.h"

namespace {
bool sameContent(const ClipboardItem& a, const ClipboardItem& b)
{
    return a.kind == b.kind && a.preview == b.preview && a.fileURL == b.fileURL && a.contentUTI == b.contentUTI
           && a.title == b.title && a.pasteboardRepresentation == b.pasteboardRepresentation;
}

// A remote clip whose content never arrived: it only lists pasteboard types.
bool isIncompletePlaceholder(const ClipboardItem& item)
{
    if (item.kind != ClipboardItem::Kind::Unknown)
        return false;
    if (!item.preview)
        return true;
    const QString trimmed = item.preview->trimmed();
    if (trimmed.isEmpty())
        return true;
    const bool typeNames = trimmed.contains(QLatin1String("public.")) || trimmed.contains(QLatin1String("com.apple."));
    return (trimmed.contains(QLatin1Char('\n')) && typeNames) || trimmed.startsWith(QLatin1String("public."))
           || trimmed.startsWith(QLatin1String("com.apple."));
}
}

InMemoryClipboardItemSink::InMemoryClipboardItemSink(int limit, QObject* parent)
    : QObject(parent)
    , m_limit(std::max(1, limit))
{
}

void InMemoryClipboardItemSink::add(const ClipboardItem& item)
{
    insert(item);
}

void InMemoryClipboardItemSink::addRemoteClipboardItem(const ClipboardItem& item)
{
    if (ClipboardSourceAppMetadata::isRemoteSource(item.sourceBundleIdentifier, item.sourceAppName)) {
        const int window = std::min(24, int(m_items.size()));
        for (int i = window - 1; i >= 0; --i) {
            const ClipboardItem& existing = m_items.at(i);
            if (existing.id != item.id && ClipboardSourceAppMetadata::isRemoteSource(existing.sourceBundleIdentifier, existing.sourceAppName)
                && isIncompletePlaceholder(existing))
                m_items.removeAt(i);
        }
    }
    insert(item);
}

void InMemoryClipboardItemSink::insert(const ClipboardItem& item)
{
    const int before = count();
    m_items.removeIf([&](const ClipboardItem& existing) { return !existing.isPinned && sameContent(existing, item); });
    m_items.prepend(item);
    while (m_items.size() > m_limit) {
        const auto unpinned = std::find_if(m_items.rbegin(), m_items.rend(), [](const ClipboardItem& i) { return !i.isPinned; });
        if (unpinned == m_items.rend())
            break;
        m_items.erase(std::next(unpinned).base());
    }
    emit itemAdded(item);
    if (count() != before)
        emit countChanged();
}

void InMemoryClipboardItemSink::clear()
{
    if (m_items.isEmpty())
        return;
    m_items.clear();
    emit countChanged();
}
