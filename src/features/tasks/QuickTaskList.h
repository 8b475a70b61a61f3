#pragma once

#include "QuickTask.h"
#include "QuickTaskCalendar.h"

#include <QList>
#include <QObject>
#include <QUuid>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class Clock;
class QuickTaskPersistence;

// The quick tasks themselves: the one list, its loading and saving, the automatic archive, the
// operations that change tasks and the lists derived from it. Lives on the GUI thread; nobody
// else keeps a copy of the list.
//
// Every change of the list raises the list revision, runs the change hook and saves the whole
// list. The list is loaded once, right after construction; changes made before that load has
// finished are kept, replayed onto the loaded list and saved with it, so nothing typed during
// start-up is lost and the file is never written from a half-known list.
//
// What the Tasks tab does in answer (select a new task, move the selection off a deleted one)
// it learns from the signals; the list knows nothing of selections.
class QuickTaskList final : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isLoaded READ isLoaded NOTIFY loadedChanged)
    Q_PROPERTY(int taskCount READ taskCount NOTIFY tasksChanged)

public:
    static constexpr qint64 maximumAutoArchiveDays = 1'000'000;

    // `persistence`: where the list lives. `autoArchiveCompletedAfterDays`: completed tasks older
    // than this many days are archived at load and whenever the policy changes; nothing: never.
    QuickTaskList(std::shared_ptr<QuickTaskPersistence> persistence, std::optional<qint64> autoArchiveCompletedAfterDays, Clock& clock,
                  QObject* parent = nullptr);
    ~QuickTaskList() override;

    // Starts the one load of the stored list (the store does it right after construction).
    void load();

    const QList<QuickTask>& tasks() const { return m_tasks; }
    int taskCount() const { return int(m_tasks.size()); }
    std::optional<QuickTask> task(const QUuid& id) const;
    bool isLoaded() const { return m_loadState == LoadState::Loaded; }
    std::optional<qint64> autoArchiveCompletedAfterDays() const { return m_autoArchiveCompletedAfterDays; }
    quint64 taskListRevision() const { return m_taskListRevision; }
    Clock& clock() const { return m_clock; }
    // Called on the GUI thread after every change of the list (not after the initial load).
    void setOnTasksChanged(std::function<void()> hook) { m_onTasksChanged = std::move(hook); }
    void updateAutoArchivePolicy(qint64 days, const QDateTime& now);
    void archiveCompleted(qint64 olderThanDays, const QDateTime& now);

    // The calendar that "today" and the sections use; the user's current one unless a test pins one.
    QuickTaskCalendar calendar() const;
    void setCalendarOverride(std::optional<QuickTaskCalendar> calendar);

    // ---- Task operations ----
    // Adds a task at the front (normalised title and notes; nothing when the title is blank).
    std::optional<QuickTask> add(const QString& title, const std::optional<QString>& notes, const std::optional<QDateTime>& dueDate,
                                 const QDateTime& now);
    // Writes the normalised title and notes and the due date; a moved (not removed) due date lifts
    // a snooze. A blank title or an unchanged task changes nothing.
    void update(const QuickTask& task, const QString& title, const std::optional<QString>& notes, const std::optional<QDateTime>& dueDate);
    // Completes an open task (clearing its snooze) or reopens a completed one (clearing its archive).
    void toggleCompleted(const QuickTask& task, const QDateTime& now);
    // Completes the task only when it is open; a completed task is left as it is. Returns whether
    // the task exists. For actions that mean "done", never "undo" (the reminder pill's Complete).
    bool completeIfOpen(const QuickTask& task, const QDateTime& now);
    // Brings the task to the wanted state: completes an open task (clearing its snooze) or reopens
    // a completed one (clearing its archive); a task already in that state, or gone, is left
    // alone. For delayed writes that must store what was asked, never flip a later change back.
    void setCompleted(const QuickTask& task, bool completed, const QDateTime& now);
    // Sets the snooze and reopens the task: a completed or archived task comes back as an open one.
    void snooze(const QuickTask& task, const QDateTime& until);
    // Clears the archive time (the task stays completed); nothing for a task that is not archived.
    void restoreArchived(const QuickTask& task);
    // Removes every task with that id. Always counts as a change, even when none matched.
    void remove(const QuickTask& task);
    // Replaces the whole list in memory and announces the change without saving it (sample
    // lists of the regression channel, which must never reach the user's file). Puts the list
    // into fixture mode.
    void replaceWithoutSaving(const QList<QuickTask>& tasks);
    // The plain assignment: the list becomes `tasks` in memory, announced only when it differs,
    // never saved. Puts the list into fixture mode.
    void assignWithoutSaving(const QList<QuickTask>& tasks);
    // Fixture mode: once sample tasks were loaded, nothing is written any more for the rest of
    // the process (later completions, edits and archives change memory only), so a sample list
    // can never be saved over a task file. One log line says so.
    bool isInFixtureMode() const { return m_fixtureMode; }

    // ---- Derived lists ----
    QList<QuickTask> activeTasks() const;
    // The active tasks `keep` accepts (all of them when it is empty), in the same order; only
    // those are copied.
    QList<QuickTask> activeTasksWhere(const std::function<bool(const QuickTask&)>& keep) const;
    QList<QuickTask> upcomingTasks() const;
    QList<QuickTask> completedTasks() const;
    QList<QuickTask> archivedTasks() const;
    QList<QuickTask> completedHistoryTasks() const;

signals:
    void loadedChanged();
    void tasksChanged();
    void autoArchiveCompletedAfterDaysChanged();
    void calendarChanged();
    // Raised inside add() and remove(), after the list changed and before the change hook runs.
    void taskAdded(const QuickTask& task);
    void taskRemoved(const QUuid& id);

private:
    enum class LoadState { NotLoaded,
                           Loading,
                           Loaded };
    using Change = std::function<void(QList<QuickTask>&)>;

    void finishLoad(QList<QuickTask> loaded);
    // Applies `change` to the list, records it for replay while the first load runs, announces
    // it and saves.
    void commit(const Change& change);
    void notifyTasksChanged();
    void persist();
    void enterFixtureMode();
    static bool archiveCompletedInMemory(QList<QuickTask>& tasks, qint64 olderThanDays, const QDateTime& now);
    qsizetype indexOf(const QUuid& id) const;
    void setAutoArchiveCompletedAfterDays(std::optional<qint64> days);
    // The tasks' positions in display order, sorted again only after the list changed.
    const std::vector<qsizetype>& displayOrderIndexes() const;

    std::shared_ptr<QuickTaskPersistence> m_persistence;
    Clock& m_clock;
    std::optional<QuickTaskCalendar> m_calendarOverride;
    std::optional<qint64> m_autoArchiveCompletedAfterDays;
    QList<QuickTask> m_tasks;
    LoadState m_loadState = LoadState::NotLoaded;
    std::vector<Change> m_changesDuringLoad;
    std::function<void()> m_onTasksChanged;
    quint64 m_taskListRevision = 0;
    bool m_fixtureMode = false;
    mutable std::vector<qsizetype> m_displayOrder;
    mutable std::optional<quint64> m_displayOrderRevision;
};
