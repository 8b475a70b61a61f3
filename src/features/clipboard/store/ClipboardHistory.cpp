#include "ClipboardHistory.h"

#include "utilities/Logger.h"

#include "ClipboardHistoryPolicy.h"
#include "utilities/PropertyAssign.h"

ClipboardHistory::ClipboardHistory(ClipboardHistoryPersistence& persistence, Clock& clock, Scheduler& scheduler,
                                   ClipboardPersistenceQueue::ItemsProvider currentItems, QObject* parent)
    : QObject(parent)
    , m_scheduler(scheduler)
    , m_queue(persistence, clock, scheduler, std::move(currentItems), this)
{
}

qsizetype ClipboardHistory::indexOf(const QUuid& id) const
{
    for (qsizetype i = 0; i < m_catalog.size(); ++i) {
        if (m_catalog.at(i).id == id)
            return i;
    }
    return -1;
}

void ClipboardHistory::remove(const QSet<QUuid>& ids)
{
    m_catalog.removeIf([&](const ClipboardCatalogEntry& entry) { return ids.contains(entry.id); });
}

QList<QUuid> ClipboardHistory::trim() { return ClipboardHistoryPolicy::trim(m_catalog); }

void ClipboardHistory::bumpRevision()
{
    ++m_revision;
    emit revisionChanged();
}

void ClipboardHistory::setLoading(bool value)
{
    assignProperty(this, m_isLoading, value, &ClipboardHistory::isLoadingChanged);
}

void ClipboardHistory::recordDeletion(
    const ClipboardCatalogEntry& entry, const ClipboardItem& item, qsizetype index, bool complete)
{
    m_lastDeletedEntry = entry;
    m_lastDeletedIsComplete = complete;
    setLastDeletedItem(DeletedClipboardItem{item, index});
    m_undoClearTask = m_scheduler.after(undoWindowSeconds, this, [this] { setLastDeletedItem(std::nullopt); });
}

bool ClipboardHistory::completeDeletion(const QUuid& id, const ClipboardItemPayload& payload)
{
    if (!m_lastDeletedItem || m_lastDeletedItem->item.id != id || !m_lastDeletedEntry || m_lastDeletedIsComplete)
        return false;
    DeletedClipboardItem updated = *m_lastDeletedItem;
    updated.item = m_lastDeletedEntry->materializedItem(payload);
    m_lastDeletedIsComplete = true;
    setLastDeletedItem(updated);
    return true;
}

std::optional<ClipboardHistory::Deletion> ClipboardHistory::pendingDeletion() const
{
    if (!m_lastDeletedItem)
        return std::nullopt;
    return Deletion{*m_lastDeletedItem, m_lastDeletedEntry, m_lastDeletedIsComplete};
}

void ClipboardHistory::endDeletion()
{
    m_undoClearTask.cancel();
    setLastDeletedItem(std::nullopt);
}

void ClipboardHistory::setLastDeletedItem(const std::optional<DeletedClipboardItem>& value)
{
    if (!value) {
        m_lastDeletedEntry.reset();
        m_lastDeletedIsComplete = false;
    }
    assignProperty(this, m_lastDeletedItem, value, &ClipboardHistory::lastDeletedItemChanged);
}

void ClipboardHistory::enterFixtureMode()
{
    if (m_fixtureMode)
        return;
    m_fixtureMode = true;
    Logger("ClipboardStore").info(QStringLiteral("Sample clips loaded: the clipboard history is no longer saved in this run"));
}
