#include "QuickTaskListModel.h"

#include "QuickTaskBrowserState.h"
#include "QuickTaskCoding.h"

QuickTaskListModel::QuickTaskListModel(QuickTaskBrowserState& browser, QObject* parent)
    : QAbstractListModel(parent)
    , m_browser(browser)
    , m_items(browser.listItems())
{
    connect(&m_browser, &QuickTaskBrowserState::listSectionsChanged, this, &QuickTaskListModel::rebuild);
    connect(&m_browser, &QuickTaskBrowserState::selectedTaskIDChanged, this, &QuickTaskListModel::selectionChanged);
}

QuickTaskListModel::~QuickTaskListModel() = default;

void QuickTaskListModel::rebuild()
{
    QList<QuickTaskListItem> items = m_browser.listItems();
    if (items == m_items)
        return;
    beginResetModel();
    m_items = std::move(items);
    endResetModel();
}

void QuickTaskListModel::selectionChanged()
{
    if (!m_items.isEmpty())
        emit dataChanged(index(0), index(int(m_items.size()) - 1), {IsSelectedRole});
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
    };
}
