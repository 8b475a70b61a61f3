#pragma once

#include "QuickTaskListItem.h"

#include <QAbstractListModel>
#include <QList>
#include <optional>

class QuickTaskBrowserState;
class QuickTaskList;

// The Tasks list as rows for a list view: section headers and tasks, in the order the browser
// state gives them for the current filter and search. Changes are applied by row identity: rows
// whose identity stays keep their place (and their delegates) and only announce changed data;
// rows that leave or arrive are removed or inserted (a search change too); a list with other rows
// in another order is reset. Another filter rewrites the rows in their places (each place takes
// the new row's data; the places beyond are removed or inserted), so a view keeps its delegates. The selection is a role that follows the browser's
// selected task and touches only the two rows it moves between.
//
// While held, the rows stay as they are and a change is only noted; the last release brings them
// in step in one change. The Tasks tab holds its rows while it is hidden (nothing draws them, and
// the tab takes them in step when it shows again), and a step that changes the list, the filter
// and the search in turn holds them so its view follows once.
//
// The time-dependent roles (urgency, accessory text) are computed when a row is read, with the
// list's clock and calendar: a row shows the time of its last drawing. Nothing refreshes rows
// while time passes; a view that shows the list asks for them anew (refreshTimes) when their
// texts change, which also sections the rows again once a new day has begun.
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
        IsArchivedRole,
        UrgencyRole,       // QuickTaskUrgencies::rawValue at the time of reading
        AccessoryTextRole, // the due or history text at the time of reading
        PositionRole,      // the row's position in the list (0 for the first)
    };
    Q_ENUM(Role)

    QuickTaskListModel(QuickTaskBrowserState& browser, const QuickTaskList& list, QObject* parent = nullptr);
    ~QuickTaskListModel() override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    const QList<QuickTaskListItem>& items() const { return m_items; }
    // The row of the task with that id, or -1.
    Q_INVOKABLE int rowOfTask(const QString& taskID) const;

    // Holds and releases the rows (holds nest).
    void hold();
    void release();
    // Every row's urgency and accessory text are read again, after the rows are brought to the
    // current day's sections (a held list does so at its release): for a view that shows the list
    // while time passes.
    Q_INVOKABLE void refreshTimes();
    bool isHeld() const { return m_holds > 0; }
    // Holds the rows for its lifetime.
    class Hold {
    public:
        explicit Hold(QuickTaskListModel& model)
            : m_model(model)
        {
            m_model.hold();
        }
        ~Hold() { m_model.release(); }
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;

    private:
        QuickTaskListModel& m_model;
    };

signals:
    // The rows are about to be rewritten for another filter; rowsReplaced follows.
    void rowsAboutToBeReplaced();
    // The rows were replaced as a whole (a filter change, or rows in another order).
    void rowsReplaced();

private:
    void rebuild();
    void rewriteRows(QList<QuickTaskListItem> items);
    void selectionChanged();
    void emitRowChanged(const QString& taskID, const QList<int>& roles);
    // The row shown at `row`, also while a change is being announced run by run.
    const QuickTaskListItem& itemAt(int row) const;

    QuickTaskBrowserState& m_browser;
    const QuickTaskList& m_list;
    QString m_selectedRowID;
    QString m_filterKey;
    QString m_searchKey;
    QList<QuickTaskListItem> m_items;
    int m_holds = 0;
    // A change noted while held: the rows, or only the selection.
    bool m_rowsStale = false;
    bool m_selectionStale = false;
    bool m_timesStale = false;
    // While a change is announced: the old rows not reached yet (`rest` from `restAt`) follow
    // the rows of m_items.
    struct Diff {
        const QList<QuickTaskListItem>* rest = nullptr;
        qsizetype restAt = 0;
    };
    std::optional<Diff> m_diff;
};
