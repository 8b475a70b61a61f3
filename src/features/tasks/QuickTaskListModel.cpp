#include "QuickTaskListModel.h"

#include "QuickTaskBrowserState.h"
#include "QuickTaskCoding.h"
#include "QuickTaskDueFormatter.h"
#include "QuickTaskList.h"
#include "platform/Clock.h"

#include <QHash>
#include <QSet>
#include <utility>
#include <vector>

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
// A row's identity without formatting any text: the task's id, or the header's section id.
struct RowKey {
    QUuid task;
    QString section;
    bool isHeader = false;
    bool operator==(const RowKey&) const = default;
};

size_t qHash(const RowKey& key, size_t seed = 0)
{
    return key.isHeader ? qHash(key.section, seed) : qHash(key.task, seed);
}

QList<RowKey> keysOf(const QList<QuickTaskListItem>& items)
{
    QList<RowKey> keys;
    keys.reserve(items.size());
    for (const QuickTaskListItem& item : items) {
        if (const QuickTask* task = item.taskValue())
            keys.append({task->id, {}, false});
        else
            keys.append({{}, item.section()->id, true});
    }
    return keys;
}

// Whether a row shows the same: a task by its value, a header by its title and count (not by
// comparing every task of its section again).
bool showsSame(const QuickTaskListItem& a, const QuickTaskListItem& b)
{
    const QuickTask* taskA = a.taskValue();
    const QuickTask* taskB = b.taskValue();
    if (taskA || taskB)
        return taskA && taskB && *taskA == *taskB;
    return a.section()->id == b.section()->id && a.section()->showsHeader() == b.section()->showsHeader()
           && a.section()->displayTitle() == b.section()->displayTitle();
}

// Whether `longer` holds every row of `shorter` in the same order; `kept` then marks the rows of
// `longer` that `shorter` holds.
bool keepsEveryRowOf(const QList<RowKey>& longer, const QList<RowKey>& shorter, std::vector<char>& kept)
{
    if (shorter.size() > longer.size())
        return false;
    kept.assign(size_t(longer.size()), 0);
    qsizetype next = 0;
    for (qsizetype i = 0; i < longer.size() && next < shorter.size(); ++i) {
        if (longer.at(i) == shorter.at(next)) {
            kept[size_t(i)] = 1;
            ++next;
        }
    }
    return next == shorter.size();
}

bool allShowSame(const QList<QuickTaskListItem>& a, const QList<QuickTaskListItem>& b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (!showsSame(a.at(i), b.at(i)))
            return false;
    return true;
}
} // namespace

void QuickTaskListModel::hold()
{
    ++m_holds;
}

void QuickTaskListModel::release()
{
    if (m_holds == 0 || --m_holds > 0)
        return;
    if (std::exchange(m_rowsStale, false))
        rebuild();
    if (std::exchange(m_selectionStale, false))
        selectionChanged();
    if (std::exchange(m_timesStale, false))
        refreshTimes();
}

void QuickTaskListModel::refreshTimes()
{
    if (m_holds > 0) {
        m_timesStale = true;
        return;
    }
    // A new day puts tasks in other sections (tomorrow's become today's).
    if (m_browser.sectionsAreFromAnotherDay())
        rebuild();
    if (!m_items.isEmpty())
        emit dataChanged(index(0), index(int(m_items.size()) - 1), {UrgencyRole, AccessoryTextRole});
}

void QuickTaskListModel::rebuild()
{
    if (m_holds > 0) {
        m_rowsStale = true;
        return;
    }
    QList<QuickTaskListItem> items = m_browser.listItems();
    const QString filterKey = m_browser.filterRawValue();
    const QString searchKey = m_browser.searchQuery();
    const bool filterChanged = filterKey != m_filterKey;
    m_filterKey = filterKey;
    m_searchKey = searchKey;
    if (allShowSame(items, m_items)) {
        // Headers keep their sections' current tasks.
        m_items = std::move(items);
        return;
    }
    if (filterChanged) {
        rewriteRows(std::move(items));
        return;
    }

    const QList<RowKey> oldKeys = keysOf(m_items);
    const QList<RowKey> newKeys = keysOf(items);
    // Which old rows stay and which new rows were there before. A search narrows or widens the
    // same ordered list, so one list holds the other in order and one walk over both tells,
    // without hashing a key; any other change is matched up through sets.
    std::vector<char> oldStays;
    std::vector<char> newWasThere;
    if (keepsEveryRowOf(oldKeys, newKeys, oldStays)) {
        newWasThere.assign(size_t(newKeys.size()), 1);
    } else if (keepsEveryRowOf(newKeys, oldKeys, newWasThere)) {
        oldStays.assign(size_t(oldKeys.size()), 1);
    } else {
        const QSet<RowKey> oldSet(oldKeys.cbegin(), oldKeys.cend());
        const QSet<RowKey> newSet(newKeys.cbegin(), newKeys.cend());
        // The rows both lists hold must keep their order; otherwise the rows are replaced.
        bool keepsOrder = oldSet.size() == oldKeys.size() && newSet.size() == newKeys.size();
        if (keepsOrder) {
            qsizetype next = 0;
            for (const RowKey& key : oldKeys) {
                if (!newSet.contains(key))
                    continue;
                while (next < newKeys.size() && !oldSet.contains(newKeys.at(next)))
                    ++next;
                if (next == newKeys.size() || !(newKeys.at(next) == key)) {
                    keepsOrder = false;
                    break;
                }
                ++next;
            }
        }
        if (!keepsOrder) {
            beginResetModel();
            m_items = std::move(items);
            endResetModel();
            emit rowsReplaced();
            return;
        }
        // A failed walk above may have marked rows already.
        oldStays.clear();
        newWasThere.clear();
        oldStays.reserve(size_t(oldKeys.size()));
        for (const RowKey& key : oldKeys)
            oldStays.push_back(newSet.contains(key) ? 1 : 0);
        newWasThere.reserve(size_t(newKeys.size()));
        for (const RowKey& key : newKeys)
            newWasThere.push_back(oldSet.contains(key) ? 1 : 0);
    }

    // One pass from the front: the rows shown so far are the new list's first rows (`m_diff`)
    // followed by the old rows not reached yet, so each run of rows that left or arrived is
    // removed or inserted where it is, and no row is moved more than once.
    QList<QuickTaskListItem> old = std::move(m_items);
    m_items.clear();
    m_items.reserve(items.size());
    m_diff = Diff{&old, 0};
    std::vector<int> changedRows;
    qsizetype next = 0;
    const auto shown = [this] { return int(m_items.size()); };
    while (m_diff->restAt < old.size() || next < items.size()) {
        qsizetype last = m_diff->restAt;
        while (last < old.size() && !oldStays[size_t(last)])
            ++last;
        if (last > m_diff->restAt) {
            beginRemoveRows({}, shown(), shown() + int(last - m_diff->restAt) - 1);
            m_diff->restAt = last;
            endRemoveRows();
            continue;
        }
        last = next;
        while (last < items.size() && !newWasThere[size_t(last)])
            ++last;
        if (last > next) {
            beginInsertRows({}, shown(), shown() + int(last - next) - 1);
            m_items.append(items.mid(next, last - next));
            endInsertRows();
            next = last;
            continue;
        }
        // The same row in both lists (the order was checked above); its data follows below.
        Q_ASSERT(m_diff->restAt < old.size() && next < items.size() && oldKeys.at(m_diff->restAt) == newKeys.at(next));
        if (!showsSame(old.at(m_diff->restAt), items.at(next)))
            changedRows.push_back(shown());
        m_items.append(old.at(m_diff->restAt));
        ++m_diff->restAt;
        ++next;
    }
    m_diff.reset();
    m_items = std::move(items);
    for (const int row : changedRows)
        emit dataChanged(index(row), index(row));
}

void QuickTaskListModel::rewriteRows(QList<QuickTaskListItem> items)
{
    // Another filter shows other rows, so there is nothing to match up. Each place keeps its row
    // and takes the new row's data (a view keeps its delegates and only their data changes, where
    // a reset would make every delegate again); the places beyond are removed or inserted.
    emit rowsAboutToBeReplaced();
    const qsizetype common = std::min(m_items.size(), items.size());
    if (m_items.size() > common) {
        beginRemoveRows({}, int(common), int(m_items.size()) - 1);
        m_items.resize(common);
        endRemoveRows();
    }
    for (qsizetype row = 0; row < common; ++row)
        m_items[row] = items.at(row);
    if (common > 0)
        emit dataChanged(index(0), index(int(common) - 1));
    if (items.size() > common) {
        beginInsertRows({}, int(common), int(items.size()) - 1);
        m_items.append(items.mid(common));
        endInsertRows();
    }
    emit rowsReplaced();
}

void QuickTaskListModel::emitRowChanged(const QString& taskID, const QList<int>& roles)
{
    const int row = rowOfTask(taskID);
    if (row >= 0)
        emit dataChanged(index(row), index(row), roles);
}

void QuickTaskListModel::selectionChanged()
{
    if (m_holds > 0) {
        m_selectionStale = true;
        return;
    }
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
    for (int row = 0; row < rowCount(); ++row) {
        const QuickTask* task = itemAt(row).taskValue();
        if (task && task->id == *id)
            return row;
    }
    return -1;
}

int QuickTaskListModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid())
        return 0;
    return int(m_diff ? m_items.size() + m_diff->rest->size() - m_diff->restAt : m_items.size());
}

const QuickTaskListItem& QuickTaskListModel::itemAt(int row) const
{
    if (m_diff && row >= m_items.size())
        return m_diff->rest->at(m_diff->restAt + row - m_items.size());
    return m_items.at(row);
}

QVariant QuickTaskListModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const QuickTaskListItem& item = itemAt(index.row());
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
