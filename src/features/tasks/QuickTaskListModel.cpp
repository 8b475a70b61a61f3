#include "QuickTaskListModel.h"

#include "QuickTaskBrowserState.h"
#include "QuickTaskCoding.h"
#include "QuickTaskDueFormatter.h"
#include "QuickTaskList.h"
#include "platform/Clock.h"

#include <QHash>
#include <QSet>

QuickTaskListModel::QuickTaskListModel(QuickTaskBrowserState& browser, const QuickTaskList& list, QObject* parent)
    : QAbstractListModel(parent)
    , m_browser(browser)
    , m_list(list)
    , m_items(browser.listItems())
{
    if (const auto selected = m_browser.selectedTaskID())
        m_selectedRowID = QuickTaskCoding::encodeID(*selected);
    m_filterKey = m_browser.filterRawValue();
    m_searchKey = m_browser.searchQuery();
    connect(&m_browser, &QuickTaskBrowserState::listSectionsChanged, this, &QuickTaskListModel::rebuild);
    connect(&m_browser, &QuickTaskBrowserState::selectedTaskIDChanged, this, &QuickTaskListModel::selectionChanged);
}

QuickTaskListModel::~QuickTaskListModel() = default;

namespace {
QStringList idsOf(const QList<QuickTaskListItem>& items)
{
    QStringList ids;
    ids.reserve(items.size());
    for (const QuickTaskListItem& item : items)
        ids.append(item.id());
    return ids;
}
} // namespace

void QuickTaskListModel::rebuild()
{
    QList<QuickTaskListItem> items = m_browser.listItems();
    const QString filterKey = m_browser.filterRawValue();
    const QString searchKey = m_browser.searchQuery();
    const bool filterChanged = filterKey != m_filterKey;
    m_filterKey = filterKey;
    m_searchKey = searchKey;
    if (items == m_items)
        return;

    const QStringList oldIDs = idsOf(m_items);
    const QStringList newIDs = idsOf(items);
    const QSet<QString> oldSet(oldIDs.cbegin(), oldIDs.cend());
    const QSet<QString> newSet(newIDs.cbegin(), newIDs.cend());

    // The rows both lists hold must keep their order; otherwise (and for another filter) the rows
    // are replaced. A search narrows or widens the same ordered list, so its rows are removed and
    // inserted where they change and the rows that stay keep their delegates.
    bool keepsOrder = !filterChanged && oldSet.size() == oldIDs.size() && newSet.size() == newIDs.size();
    if (keepsOrder) {
        QStringList oldCommon;
        QStringList newCommon;
        for (const QString& id : oldIDs)
            if (newSet.contains(id))
                oldCommon.append(id);
        for (const QString& id : newIDs)
            if (oldSet.contains(id))
                newCommon.append(id);
        keepsOrder = oldCommon == newCommon;
    }
    if (!keepsOrder) {
        beginResetModel();
        m_items = std::move(items);
        endResetModel();
        emit rowsReplaced();
        return;
    }

    // Rows that left, from the back so the indexes stay right; runs are removed together.
    for (int row = int(m_items.size()) - 1; row >= 0;) {
        if (newSet.contains(m_items.at(row).id())) {
            --row;
            continue;
        }
        int first = row;
        while (first > 0 && !newSet.contains(m_items.at(first - 1).id()))
            --first;
        beginRemoveRows({}, first, row);
        m_items.remove(first, row - first + 1);
        endRemoveRows();
        row = first - 1;
    }
    // Rows that arrived, in order, runs together; then the rows whose data changed.
    for (int row = 0; row < int(items.size());) {
        if (oldSet.contains(newIDs.at(row))) {
            ++row;
            continue;
        }
        int last = row;
        while (last + 1 < int(items.size()) && !oldSet.contains(newIDs.at(last + 1)))
            ++last;
        beginInsertRows({}, row, last);
        for (int i = row; i <= last; ++i)
            m_items.insert(i, items.at(i));
        endInsertRows();
        row = last + 1;
    }
    for (int row = 0; row < int(items.size()); ++row) {
        if (m_items.at(row) == items.at(row))
            continue;
        m_items[row] = items.at(row);
        emit dataChanged(index(row), index(row));
    }
}

void QuickTaskListModel::emitRowChanged(const QString& taskID, const QList<int>& roles)
{
    const int row = rowOfTask(taskID);
    if (row >= 0)
        emit dataChanged(index(row), index(row), roles);
}

void QuickTaskListModel::selectionChanged()
{
    const auto selected = m_browser.selectedTaskID();
    const QString selectedRowID = selected ? QuickTaskCoding::encodeID(*selected) : QString();
    if (selectedRowID == m_selectedRowID)
        return;
    const QString previous = std::exchange(m_selectedRowID, selectedRowID);
    if (!previous.isEmpty())
        emitRowChanged(previous, {IsSelectedRole});
    if (!selectedRowID.isEmpty())
        emitRowChanged(selectedRowID, {IsSelectedRole});
}

int QuickTaskListModel::rowOfTask(const QString& taskID) const
{
    if (taskID.isEmpty())
        return -1;
    // The id is decoded once and rows are compared by value: a selection change on a long list
    // formats no text per row.
    const std::optional<QUuid> id = QuickTaskCoding::decodeID(taskID);
    if (!id)
        return -1;
    for (int row = 0; row < int(m_items.size()); ++row) {
        const QuickTask* task = m_items.at(row).taskValue();
        if (task && task->id == *id)
            return row;
    }
    return -1;
}

int QuickTaskListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_items.size());
}

QVariant QuickTaskListModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const QuickTaskListItem& item = m_items.at(index.row());
    const QuickTask* task = item.taskValue();
    switch (role) {
    case RowIDRole:
        return item.id();
    case IsSectionHeaderRole:
        return item.isSectionHeader();
    case Qt::DisplayRole:
    case TitleRole:
        return task ? task->title : item.section()->displayTitle();
    case TaskIDRole:
        return task ? QuickTaskCoding::encodeID(task->id) : QString();
    case NotesRole:
        return task && task->notes ? *task->notes : QString();
    case DueDateRole:
        return task ? task->effectiveDueDate().value_or(QDateTime()) : QDateTime();
    case IsCompletedRole:
        return task && task->isCompleted();
    case IsSelectedRole:
        return task && m_browser.selectedTaskID() == task->id;
    case IsArchivedRole:
        return task && task->isArchived();
    case UrgencyRole:
        if (!task)
            return QString();
        return QuickTaskUrgencies::rawValue(
            task->urgency(m_list.clock().now(), m_list.calendar(), QuickTask::dueSoonThresholdSeconds));
    case AccessoryTextRole:
        if (!task)
            return QString();
        return QuickTaskDueFormatter::listAccessoryText(*task, m_browser.filter(), m_list.clock().now(), m_list.calendar());
    case PositionRole:
        return index.row();
    default:
        return {};
    }
}

QHash<int, QByteArray> QuickTaskListModel::roleNames() const
{
    return {
        {RowIDRole, "rowID"},
        {IsSectionHeaderRole, "isSectionHeader"},
        {TitleRole, "title"},
        {TaskIDRole, "taskID"},
        {NotesRole, "notes"},
        {DueDateRole, "dueDate"},
        {IsCompletedRole, "isCompleted"},
        {IsSelectedRole, "isSelected"},
        {IsArchivedRole, "isArchived"},
        {UrgencyRole, "urgency"},
        {AccessoryTextRole, "accessoryText"},
        {PositionRole, "position"},
    };
}
