#pragma once

#include "QuickTaskListItem.h"

#include <QAbstractListModel>
#include <QList>

class QuickTaskBrowserState;

// The Tasks list as rows for a list view: section headers and tasks, in the order the browser
// state gives them for the current filter and search. Rebuilt when the sections change; the
// selection is a role that follows the browser's selected task.
class QuickTaskListModel final : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role {
        RowIDRole = Qt::UserRole + 1, // the row's list identity (QuickTaskListItem::id)
        IsSectionHeaderRole,
        TitleRole,  // a header's display title ("Today (3)"), or the task's title
        TaskIDRole, // the task's id in canonical form; empty for a header
        NotesRole,
        DueDateRole, // the effective due date; invalid when there is none
        IsCompletedRole,
        IsSelectedRole,
    };
    Q_ENUM(Role)

    explicit QuickTaskListModel(QuickTaskBrowserState& browser, QObject* parent = nullptr);
    ~QuickTaskListModel() override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    const QList<QuickTaskListItem>& items() const { return m_items; }

private:
    void rebuild();
    void selectionChanged();

    QuickTaskBrowserState& m_browser;
    QList<QuickTaskListItem> m_items;
};
