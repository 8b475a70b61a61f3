#include "ClipboardListModel.h"

#include "ClipboardCardBadgePolicy.h"
#include "ClipboardStore.h"

#include <QSet>

namespace {

// Runs of consecutive positions, as (first, last) pairs in ascending order.
QList<std::pair<qsizetype, qsizetype>> runsOf(const QList<qsizetype>& positions)
{
    QList<std::pair<qsizetype, qsizetype>> runs;
    for (const qsizetype position : positions) {
        if (!runs.isEmpty() && runs.last().second + 1 == position)
            runs.last().second = position;
        else
            runs.append({position, position});
    }
    return runs;
}

} // namespace

ClipboardListModel::ClipboardListModel(ClipboardStore& store, QObject* parent)
    : QAbstractListModel(parent)
    , m_store(&store)
{
    m_rowIDs = store.visibleIDs();
    // Every change of the history announces the catalog; a search announces its text.
    connect(&store, &ClipboardStore::catalogChanged, this, &ClipboardListModel::scheduleSync);
    connect(&store, &ClipboardStore::searchQueryChanged, this, &ClipboardListModel::scheduleSync);
}

int ClipboardListModel::rowOf(const QUuid& id) const { return int(m_rowIDs.indexOf(id)); }

const ClipboardCatalogEntry* ClipboardListModel::entryAt(qsizetype row) const
{
    if (!m_store)
        return nullptr;
    const QUuid& id = m_rowIDs.at(row);
    // In step with the store (the usual case): the same position holds the same clip.
    if (const ClipboardCatalogEntry* entry = m_store->filteredEntryAt(row); entry && entry->id == id)
        return entry;
    return m_store->historyEntry(id);
}

void ClipboardListModel::scheduleSync()
{
    if (m_syncQueued)
        return;
    m_syncQueued = true;
    QMetaObject::invokeMethod(
        this, [this] {
            if (m_syncQueued)
                sync();
        },
        Qt::QueuedConnection);
}

int ClipboardListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_rowIDs.size()); }

QHash<int, QByteArray> ClipboardListModel::roleNames() const
{
    return {
        {IdRole, "clipId"},
        {KindRole, "kind"},
        {TitleRole, "title"},
        {SubtitleRole, "subtitle"},
        {PreviewRole, "preview"},
        {PreviewStyleRole, "previewStyle"},
        {PinnedRole, "pinned"},
        {SourceAppNameRole, "sourceAppName"},
        {SourceBundleIdentifierRole, "sourceBundleIdentifier"},
        {CreatedAtRole, "createdAt"},
        {FileURLRole, "fileURL"},
        {HasThumbnailRole, "hasThumbnail"},
        {QuickCopyLabelRole, "quickCopyLabel"},
    };
}

QVariant ClipboardListModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const qsizetype row = index.row();
    if (role == IdRole)
        return m_rowIDs.at(row);
    if (role == QuickCopyLabelRole)
        return ClipboardCardBadgePolicy::quickCopyLabel(row).value_or(QString());
    static const ClipboardCatalogEntry left;
    const ClipboardCatalogEntry* entry = entryAt(row);
    if (!entry)
        entry = &left;
    const auto optionalText = [](const std::optional<QString>& text) { return text ? QVariant(*text) : QVariant(QString()); };
    switch (role) {
    case Qt::DisplayRole:
    case TitleRole:
        return entry->title;
    case KindRole:
        return ClipboardItem::kindRawValue(entry->kind);
    case SubtitleRole:
        return optionalText(entry->subtitle);
    case PreviewRole:
        return optionalText(entry->searchPreview);
    case PreviewStyleRole:
        return ClipboardItem::previewStyleRawValue(entry->previewStyle);
    case PinnedRole:
        return entry->isPinned;
    case SourceAppNameRole:
        return optionalText(entry->sourceAppName);
    case SourceBundleIdentifierRole:
        return optionalText(entry->sourceBundleIdentifier);
    case CreatedAtRole:
        return entry->createdAt;
    case FileURLRole:
        return entry->fileURL ? QVariant(*entry->fileURL) : QVariant(QUrl());
    case HasThumbnailRole:
        return entry->hasThumbnail;
    default:
        return {};
    }
}

void ClipboardListModel::sync()
{
    m_syncQueued = false;
    if (!m_store)
        return;
    const QList<QUuid> next = m_store->visibleIDs();
    const qsizetype before = m_rowIDs.size();
    const bool removed = applyRemovals(next);
    // Rows left and others come in (a search that swaps the listed clips): the strip can hand the
    // cards of the rows that left to the rows that come in only once it has let them go.
    if (removed && m_rowIDs.size() < before && m_rowIDs.size() < next.size())
        emit rowsRemovedBeforeInsertion();
    if (!removed || !applyInsertions(next) || !applyMove(next)) {
        replaceAllRows(next);
    } else if (!m_rowIDs.isEmpty()) {
        // Whatever stayed may have changed in place (a pin, a flag, the quick-copy labels).
        emit dataChanged(index(0), index(int(m_rowIDs.size()) - 1));
    }
    if (m_rowIDs.size() != before)
        emit countChanged();
    emit synced();
}

void ClipboardListModel::replaceAllRows(const QList<QUuid>& next)
{
    // Every row leaves, then every row of the new list comes in: unlike a reset, this lets the
    // strip hand the cards it shows to the rows that come in.
    if (!m_rowIDs.isEmpty()) {
        beginRemoveRows(QModelIndex(), 0, int(m_rowIDs.size()) - 1);
        m_rowIDs.clear();
        endRemoveRows();
    }
    if (next.isEmpty())
        return;
    emit rowsRemovedBeforeInsertion();
    beginInsertRows(QModelIndex(), 0, int(next.size()) - 1);
    m_rowIDs = next;
    endInsertRows();
}

bool ClipboardListModel::applyRemovals(const QList<QUuid>& next)
{
    const QSet<QUuid> kept(next.cbegin(), next.cend());
    QList<qsizetype> gone;
    for (qsizetype i = 0; i < m_rowIDs.size(); ++i) {
        if (!kept.contains(m_rowIDs.at(i)))
            gone.append(i);
    }
    const auto runs = runsOf(gone);
    if (runs.size() > maximumRunsBeforeReplacingAll)
        return false;
    // From the end, so that earlier rows keep their numbers.
    for (auto run = runs.crbegin(); run != runs.crend(); ++run) {
        beginRemoveRows(QModelIndex(), int(run->first), int(run->second));
        m_rowIDs.remove(run->first, run->second - run->first + 1);
        endRemoveRows();
    }
    return true;
}

bool ClipboardListModel::applyInsertions(const QList<QUuid>& next)
{
    const QSet<QUuid> presentSet(m_rowIDs.cbegin(), m_rowIDs.cend());
    QList<qsizetype> added;
    for (qsizetype i = 0; i < next.size(); ++i) {
        if (!presentSet.contains(next.at(i)))
            added.append(i);
    }
    const auto runs = runsOf(added);
    if (runs.size() > maximumRunsBeforeReplacingAll)
        return false;
    // In ascending order, each run at its final position: the rows before it are final already
    // when the rows that stayed keep their order (otherwise applyMove() or replacing every row
    // follows).
    for (const auto& [first, last] : runs) {
        beginInsertRows(QModelIndex(), int(first), int(last));
        m_rowIDs.insert(first, last - first + 1, QUuid());
        for (qsizetype i = first; i <= last; ++i)
            m_rowIDs[i] = next.at(i);
        endInsertRows();
    }
    return true;
}

bool ClipboardListModel::applyMove(const QList<QUuid>& wanted)
{
    const QList<QUuid>& ids = m_rowIDs;
    if (ids == wanted)
        return true;
    if (ids.size() != wanted.size())
        return false;
    // One clip moved (a pin or an unpin): find it and move its row.
    qsizetype first = 0;
    while (ids.at(first) == wanted.at(first))
        ++first;
    qsizetype last = ids.size() - 1;
    while (ids.at(last) == wanted.at(last))
        --last;
    if (ids.at(first) == wanted.at(last) && ids.mid(first + 1, last - first) == wanted.mid(first, last - first)) {
        // Down: the row at `first` goes to `last`.
        beginMoveRows(QModelIndex(), int(first), int(first), QModelIndex(), int(last + 1));
        m_rowIDs.move(first, last);
        endMoveRows();
        return true;
    }
    if (ids.at(last) == wanted.at(first) && ids.mid(first, last - first) == wanted.mid(first + 1, last - first)) {
        // Up: the row at `last` goes to `first`.
        beginMoveRows(QModelIndex(), int(last), int(last), QModelIndex(), int(first));
        m_rowIDs.move(last, first);
        endMoveRows();
        return true;
    }
    return false;
}
