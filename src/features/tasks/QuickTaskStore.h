#pragma once

#include "LiveTaskHandoffPresentation.h"
#include "QuickTask.h"
#include "QuickTaskCalendar.h"
#include "QuickTaskDuePreset.h"
#include "QuickTaskFilter.h"
#include "QuickTaskListItem.h"
#include "QuickTaskListSection.h"
#include "QuickTaskSelectionCaptureNotice.h"
#include "TaskCreateComposerFocus.h"
#include "TaskCreateComposerKeyboardAction.h"

#include <QObject>
#include <QSet>
#include <QUuid>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class Clock;
class QuickTaskPersistence;

// The single owner of the quick tasks and of the Tasks tab's interaction state. Lives on the GUI
// thread for the life of the process. Views read it and send every change back through its
// operations; nobody else keeps a copy of the list.
//
// Every change of the list raises the list revision, drops the sections cache, runs the change
// hook and saves the whole list. The list is loaded once, right after construction; changes made
// before that load has finished are kept, replayed onto the loaded list and saved with it, so
// nothing typed during start-up is lost and the file is never written from a half-known list.
//
// Interaction state follows one convention: observable fields notify only when their value
// changes; a request token (a field named ...RequestID or ...UpdateID) gets a fresh random UUID
// for every request, so its watchers always hear of it; a request's payload travels in a pending
// field set before the token changes and taken with the matching consumePending... operation.
class QuickTaskStore final : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isLoaded READ isLoaded NOTIFY loadedChanged)
    Q_PROPERTY(int taskCount READ taskCount NOTIFY tasksChanged)
    Q_PROPERTY(QString filterRawValue READ filterRawValue NOTIFY filterChanged)
    Q_PROPERTY(QString searchQuery READ searchQuery WRITE setSearchQuery NOTIFY searchQueryChanged)
    Q_PROPERTY(bool isSearchFocused READ isSearchFocused WRITE setSearchFocused NOTIFY isSearchFocusedChanged)
    Q_PROPERTY(bool isTasksListSurfaceActive READ isTasksListSurfaceActive WRITE setTasksListSurfaceActive NOTIFY isTasksListSurfaceActiveChanged)
    Q_PROPERTY(bool isDetailVisible READ isDetailVisible WRITE setDetailVisible NOTIFY isDetailVisibleChanged)
    Q_PROPERTY(bool isTaskDetailOpen READ isTaskDetailOpen WRITE setTaskDetailOpen NOTIFY isTaskDetailOpenChanged)
    Q_PROPERTY(bool isTaskCreateOpen READ isTaskCreateOpen WRITE setTaskCreateOpen NOTIFY isTaskCreateOpenChanged)
    Q_PROPERTY(bool isPanelDismissing READ isPanelDismissing WRITE setPanelDismissing NOTIFY isPanelDismissingChanged)
    Q_PROPERTY(QString createComposerDraftTitle READ createComposerDraftTitle NOTIFY createComposerDraftTitleChanged)
    Q_PROPERTY(QString createComposerDraftNotes READ createComposerDraftNotes NOTIFY createComposerDraftNotesChanged)
    Q_PROPERTY(bool hasPendingCreateTaskRequest READ hasPendingCreateTaskRequest NOTIFY hasPendingCreateTaskRequestChanged)
    Q_PROPERTY(bool shouldScrollToSelection READ shouldScrollToSelection WRITE setShouldScrollToSelection NOTIFY shouldScrollToSelectionChanged)
    Q_PROPERTY(bool shouldAnimateSelectionScroll READ shouldAnimateSelectionScroll WRITE setShouldAnimateSelectionScroll NOTIFY shouldAnimateSelectionScrollChanged)
    Q_PROPERTY(QUuid searchFocusRequestID READ searchFocusRequestID NOTIFY searchFocusRequestIDChanged)
    Q_PROPERTY(QUuid searchBlurRequestID READ searchBlurRequestID NOTIFY searchBlurRequestIDChanged)
    Q_PROPERTY(QUuid tasksListFocusRequestID READ tasksListFocusRequestID NOTIFY tasksListFocusRequestIDChanged)
    Q_PROPERTY(QUuid createTaskRequestID READ createTaskRequestID NOTIFY createTaskRequestIDChanged)
    Q_PROPERTY(QUuid createTaskDraftTitleRequestID READ createTaskDraftTitleRequestID NOTIFY createTaskDraftTitleRequestIDChanged)
    Q_PROPERTY(QUuid createTaskNoticeUpdateID READ createTaskNoticeUpdateID NOTIFY createTaskNoticeUpdateIDChanged)
    Q_PROPERTY(QUuid openDetailRequestID READ openDetailRequestID NOTIFY openDetailRequestIDChanged)
    Q_PROPERTY(QUuid liveHandoffLandingRequestID READ liveHandoffLandingRequestID NOTIFY liveHandoffLandingRequestIDChanged)
    Q_PROPERTY(QUuid closeDetailRequestID READ closeDetailRequestID NOTIFY closeDetailRequestIDChanged)
    Q_PROPERTY(QUuid closeCreateRequestID READ closeCreateRequestID NOTIFY closeCreateRequestIDChanged)
    Q_PROPERTY(QUuid deleteConfirmationRequestID READ deleteConfirmationRequestID NOTIFY deleteConfirmationRequestIDChanged)
    Q_PROPERTY(QUuid animatedCompletionRequestID READ animatedCompletionRequestID NOTIFY animatedCompletionRequestIDChanged)

public:
    // `persistence`: where the list lives. `autoArchiveCompletedAfterDays`: completed tasks older
    // than this many days are archived at load and whenever the policy changes; nothing: never.
    // `automaticallyLoad`: start loading right after construction (the application always does).
    QuickTaskStore(std::shared_ptr<QuickTaskPersistence> persistence, std::optional<qint64> autoArchiveCompletedAfterDays,
                   bool automaticallyLoad, Clock& clock, QObject* parent = nullptr);
    ~QuickTaskStore() override;

    // The auto-archive days for a settings value: the fraction dropped, at least 0, at most a
    // bound that keeps days * 86400 s far inside 64 bits; nothing (never archive) for a value that
    // is not finite, so a corrupt setting can never archive the user's completed tasks.
    static std::optional<qint64> autoArchiveDaysFromSetting(double days);
    static constexpr qint64 maximumAutoArchiveDays = 1'000'000;

    // ---- Task list, loading and saving ----
    const QList<QuickTask>& tasks() const { return m_tasks; }
    int taskCount() const { return int(m_tasks.size()); }
    std::optional<QuickTask> task(const QUuid& id) const;
    bool isLoaded() const { return m_loadState == LoadState::Loaded; }
    std::optional<qint64> autoArchiveCompletedAfterDays() const { return m_autoArchiveCompletedAfterDays; }
    quint64 taskListRevision() const { return m_taskListRevision; }
    // Called on the GUI thread after every change of the list (not after the initial load).
    void setOnTasksChanged(std::function<void()> hook) { m_onTasksChanged = std::move(hook); }
    void updateAutoArchivePolicy(qint64 days, const QDateTime& now);
    void archiveCompleted(qint64 olderThanDays, const QDateTime& now);

    // The calendar that "today" and the sections use; the user's current one unless a test pins one.
    QuickTaskCalendar calendar() const;
    void setCalendarOverride(std::optional<QuickTaskCalendar> calendar);

    // ---- Task operations ----
    // Adds a task at the front (normalised title and notes; nothing when the title is blank),
    // selects it and clears the Live selection.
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
    // Sets the snooze and reopens the task: a completed or archived task comes back as an open one.
    void snooze(const QuickTask& task, const QDateTime& until);
    // Clears the archive time (the task stays completed); nothing for a task that is not archived.
    void restoreArchived(const QuickTask& task);
    // Removes every task with that id. Always counts as a change, even when none matched.
    void remove(const QuickTask& task);

    // ---- Derived lists ----
    QList<QuickTask> activeTasks() const;
    QList<QuickTask> upcomingTasks() const;
    QList<QuickTask> completedTasks() const;
    QList<QuickTask> archivedTasks() const;
    QList<QuickTask> completedHistoryTasks() const;
    QList<QuickTask> visibleTasks() const;
    const QList<QuickTaskListSection>& listSections() const;
    QList<QuickTask> navigableTasks() const;
    QList<QuickTaskListItem> listItems() const;

    // ---- Create composer ----
    bool isTaskCreateOpen() const { return m_isTaskCreateOpen; }
    void setTaskCreateOpen(bool open);
    bool isDetailVisible() const { return m_isDetailVisible; }
    void setDetailVisible(bool visible);
    bool isPanelDismissing() const { return m_isPanelDismissing; }
    void setPanelDismissing(bool dismissing);
    QString createComposerDraftTitle() const { return m_createComposerDraftTitle; }
    QString createComposerDraftNotes() const { return m_createComposerDraftNotes; }
    QuickTaskDuePreset createComposerDuePreset() const { return m_createComposerDuePreset; }
    void setCreateComposerDuePreset(QuickTaskDuePreset preset) { m_createComposerDuePreset = preset; }
    TaskCreateComposerFocus createComposerFocus() const { return m_createComposerFocus; }
    void setCreateComposerFocus(TaskCreateComposerFocus focus) { m_createComposerFocus = focus; }
    bool createComposerNeedsPanelFocusHandoff() const { return m_createComposerNeedsPanelFocusHandoff; }
    void setCreateComposerNeedsPanelFocusHandoff(bool needs) { m_createComposerNeedsPanelFocusHandoff = needs; }
    std::optional<QString> createComposerConfirmationTitle() const { return m_createComposerConfirmationTitle; }
    void setCreateComposerConfirmationTitle(const std::optional<QString>& title);
    std::optional<TaskCreateComposerKeyboardAction> pendingCreateComposerKeyboardAction() const { return m_pendingCreateComposerKeyboardAction; }
    bool hasPendingCreateTaskRequest() const { return m_hasPendingCreateTaskRequest; }
    std::optional<QuickTaskSelectionCaptureNotice> pendingCreateTaskCaptureNotice() const { return m_pendingCreateTaskCaptureNotice; }
    std::optional<QuickTaskSelectionCaptureNotice> activeCreateTaskCaptureNotice() const { return m_activeCreateTaskCaptureNotice; }
    std::optional<QString> pendingCreateTaskDraftTitle() const { return m_pendingCreateTaskDraftTitle; }
    QUuid createTaskRequestID() const { return m_createTaskRequestID; }
    QUuid createTaskNoticeUpdateID() const { return m_createTaskNoticeUpdateID; }
    QUuid createTaskDraftTitleRequestID() const { return m_createTaskDraftTitleRequestID; }
    QUuid closeCreateRequestID() const { return m_closeCreateRequestID; }

    void requestCreateTask(std::optional<QuickTaskSelectionCaptureNotice> captureNotice);
    void updateCreateTaskCaptureNotice(std::optional<QuickTaskSelectionCaptureNotice> notice);
    void updateCreateTaskDraftTitle(const QString& title);
    void resetCreateComposerState();
    void closeCreateComposerForPanelDismiss();
    void requestCreateComposerKeyboardAction(TaskCreateComposerKeyboardAction action);
    void requestCreateComposerTitleFocus();
    void syncCreateComposerDraft(const QString& title, const QString& notes);
    void requestCloseCreate();
    bool hasValidCreateComposerTitle() const;
    bool consumePendingCreateTaskRequest();
    std::optional<QuickTaskSelectionCaptureNotice> consumePendingCreateTaskCaptureNotice();
    std::optional<TaskCreateComposerKeyboardAction> consumePendingCreateComposerKeyboardAction();
    std::optional<QString> consumePendingCreateTaskDraftTitle();

    // ---- Filters, search, selection and list keys ----
    QuickTaskFilter filter() const { return m_filter; }
    QString filterRawValue() const { return QuickTaskFilters::rawValue(m_filter); }
    QString searchQuery() const { return m_searchQuery; }
    void setSearchQuery(const QString& query);
    bool isSearchFocused() const { return m_isSearchFocused; }
    void setSearchFocused(bool focused);
    bool isTasksListSurfaceActive() const { return m_isTasksListSurfaceActive; }
    void setTasksListSurfaceActive(bool active);
    bool isTaskDetailOpen() const { return m_isTaskDetailOpen; }
    void setTaskDetailOpen(bool open);
    std::optional<QUuid> selectedTaskID() const { return m_selectedTaskID; }
    std::optional<QUuid> liveSelectedTaskID() const { return m_liveSelectedTaskID; }
    bool shouldScrollToSelection() const { return m_shouldScrollToSelection; }
    void setShouldScrollToSelection(bool value);
    bool shouldAnimateSelectionScroll() const { return m_shouldAnimateSelectionScroll; }
    void setShouldAnimateSelectionScroll(bool value);
    bool shouldPreserveSelectionOnNextTasksActivation() const { return m_shouldPreserveSelectionOnNextTasksActivation; }
    std::optional<QUuid> pendingOpenDetailTaskID() const { return m_pendingOpenDetailTaskID; }
    std::optional<QUuid> pendingDeleteTaskID() const { return m_pendingDeleteTaskID; }
    std::optional<QUuid> pendingAnimatedCompletionTaskID() const { return m_pendingAnimatedCompletionTaskID; }
    QUuid searchFocusRequestID() const { return m_searchFocusRequestID; }
    QUuid searchBlurRequestID() const { return m_searchBlurRequestID; }
    QUuid tasksListFocusRequestID() const { return m_tasksListFocusRequestID; }
    QUuid openDetailRequestID() const { return m_openDetailRequestID; }
    QUuid closeDetailRequestID() const { return m_closeDetailRequestID; }
    QUuid deleteConfirmationRequestID() const { return m_deleteConfirmationRequestID; }
    QUuid animatedCompletionRequestID() const { return m_animatedCompletionRequestID; }

    std::optional<QuickTask> selectedTask() const;
    std::optional<QuickTask> liveSelectedTask() const;
    std::optional<QuickTask> taskForKeyboardShortcuts() const;
    bool hasActionableTaskForKeyboardShortcuts() const { return taskForKeyboardShortcuts().has_value(); }

    void selectFilter(QuickTaskFilter filter);
    void moveFilter(int delta);
    void select(const std::optional<QuickTask>& task);
    void selectLiveTask(const std::optional<QuickTask>& task);
    void moveSelection(int delta);
    void resetSelectionToFirst();
    void ensureSelectionIsVisible();
    void activateTasksListNavigation();
    void requestTasksListFocus();
    void requestSearchFocus();
    void dismissSearchInteraction();
    void clearSearch();
    void clearSearchAndBlur();
    void requestOpenSelectedTaskDetail();
    std::optional<QUuid> consumePendingOpenDetailTaskID();
    void requestCloseDetail();
    void requestDeleteSelectedTask();
    std::optional<QuickTask> consumePendingDeleteTask();
    void requestAnimatedCompleteSelectedTask();
    std::optional<QuickTask> consumePendingAnimatedCompletionTask();
    // Handles one key of the Tasks list (portable key codes: Return 36, Space 49, arrows 123 to
    // 126, digits 1 to 3 as 18 to 20); returns whether it did.
    bool applyListKeyboardNavigation(quint16 keyCode);

    // ---- Live hand-off ----
    std::optional<QUuid> pendingLiveHandoffDetailTaskID() const { return m_pendingLiveHandoffDetailTaskID; }
    std::optional<QSet<QUuid>> pendingLiveHandoffHighlightTaskIDs() const { return m_pendingLiveHandoffHighlightTaskIDs; }
    QUuid liveHandoffLandingRequestID() const { return m_liveHandoffLandingRequestID; }
    void prepareSelectionForTasksHandoff(const std::optional<QuickTask>& task);
    void prepareLiveTasksHandoff(const LiveTaskHandoffPresentation& presentation);
    std::optional<QUuid> consumePendingLiveHandoffDetailTaskID();
    QSet<QUuid> consumePendingLiveHandoffHighlightTaskIDs();

    // ---- Regression hooks (used only by the regression channel) ----
    void loadRegressionTasks(const QList<QuickTask>& tasks);
    void prepareRegressionCompletedFilter(const std::optional<QuickTask>& selectionTask);
    void prepareRegressionDetailOpen(const QuickTask& task);

signals:
    void loadedChanged();
    void tasksChanged();
    void autoArchiveCompletedAfterDaysChanged();
    void filterChanged();
    void searchQueryChanged();
    void isSearchFocusedChanged();
    void isTasksListSurfaceActiveChanged();
    void isDetailVisibleChanged();
    void isTaskDetailOpenChanged();
    void isTaskCreateOpenChanged();
    void isPanelDismissingChanged();
    void createComposerDraftTitleChanged();
    void createComposerDraftNotesChanged();
    void createComposerConfirmationTitleChanged();
    void pendingCreateComposerKeyboardActionChanged();
    void hasPendingCreateTaskRequestChanged();
    void pendingCreateTaskCaptureNoticeChanged();
    void activeCreateTaskCaptureNoticeChanged();
    void pendingCreateTaskDraftTitleChanged();
    void selectedTaskIDChanged();
    void liveSelectedTaskIDChanged();
    void shouldScrollToSelectionChanged();
    void shouldAnimateSelectionScrollChanged();
    void shouldPreserveSelectionOnNextTasksActivationChanged();
    void pendingOpenDetailTaskIDChanged();
    void pendingDeleteTaskIDChanged();
    void pendingAnimatedCompletionTaskIDChanged();
    void pendingLiveHandoffDetailTaskIDChanged();
    void pendingLiveHandoffHighlightTaskIDsChanged();
    void searchFocusRequestIDChanged();
    void searchBlurRequestIDChanged();
    void tasksListFocusRequestIDChanged();
    void createTaskRequestIDChanged();
    void createTaskDraftTitleRequestIDChanged();
    void createTaskNoticeUpdateIDChanged();
    void openDetailRequestIDChanged();
    void liveHandoffLandingRequestIDChanged();
    void closeDetailRequestIDChanged();
    void closeCreateRequestIDChanged();
    void deleteConfirmationRequestIDChanged();
    void animatedCompletionRequestIDChanged();
    // Event streams to the mounted composer: delivered synchronously to whoever is connected at
    // that moment; nothing is buffered.
    void createComposerKeyboardActionRequested(TaskCreateComposerKeyboardAction action);
    void createComposerTitleFocusRequested();

private:
    enum class LoadState { NotLoaded, Loading, Loaded };
    struct ListSectionsCacheKey {
        QuickTaskFilter filter = QuickTaskFilter::Today;
        QString searchQuery;
        quint64 taskListRevision = 0;
        bool operator==(const ListSectionsCacheKey&) const = default;
    };
    using Change = std::function<void(QList<QuickTask>&)>;

    void load();
    void finishLoad(QList<QuickTask> loaded);
    // Applies `change` to the list, records it for replay while the first load runs, announces
    // it and saves.
    void commit(const Change& change);
    void notifyTasksChanged();
    void persist();
    static bool archiveCompletedInMemory(QList<QuickTask>& tasks, qint64 olderThanDays, const QDateTime& now);
    static QList<QuickTask> sortedTasks(const QList<QuickTask>& tasks);
    qsizetype indexOf(const QUuid& id) const;
    void setSelectedTaskID(const std::optional<QUuid>& id);
    void setLiveSelectedTaskID(const std::optional<QUuid>& id);
    void setFilter(QuickTaskFilter filter);
    void setShouldPreserveSelection(bool value);
    void setAutoArchiveCompletedAfterDays(std::optional<qint64> days);
    void setHasPendingCreateTaskRequest(bool value);
    void setPendingCreateTaskCaptureNotice(std::optional<QuickTaskSelectionCaptureNotice> notice);
    void setActiveCreateTaskCaptureNotice(std::optional<QuickTaskSelectionCaptureNotice> notice);
    void setPendingCreateTaskDraftTitle(const std::optional<QString>& title);
    void setPendingCreateComposerKeyboardAction(std::optional<TaskCreateComposerKeyboardAction> action);
    void setPendingOpenDetailTaskID(const std::optional<QUuid>& id);
    void setPendingDeleteTaskID(const std::optional<QUuid>& id);
    void setPendingAnimatedCompletionTaskID(const std::optional<QUuid>& id);
    void setPendingLiveHandoffDetailTaskID(const std::optional<QUuid>& id);
    void setPendingLiveHandoffHighlightTaskIDs(const std::optional<QSet<QUuid>>& ids);
    void setCreateComposerDraftTitle(const QString& title);
    void setCreateComposerDraftNotes(const QString& notes);

    std::shared_ptr<QuickTaskPersistence> m_persistence;
    Clock& m_clock;
    std::optional<QuickTaskCalendar> m_calendarOverride;
    std::optional<qint64> m_autoArchiveCompletedAfterDays;
    QList<QuickTask> m_tasks;
    LoadState m_loadState = LoadState::NotLoaded;
    std::vector<Change> m_changesDuringLoad;

    QString m_searchQuery;
    bool m_isSearchFocused = false;
    bool m_isTasksListSurfaceActive = false;
    bool m_isDetailVisible = false;
    bool m_isTaskDetailOpen = false;
    bool m_isTaskCreateOpen = false;
    bool m_isPanelDismissing = false;
    QUuid m_searchFocusRequestID;
    QUuid m_searchBlurRequestID;
    QUuid m_tasksListFocusRequestID;
    QUuid m_createTaskRequestID;
    TaskCreateComposerFocus m_createComposerFocus = TaskCreateComposerFocus::Title;
    QuickTaskDuePreset m_createComposerDuePreset = QuickTaskDuePreset::None;
    QString m_createComposerDraftTitle;
    QString m_createComposerDraftNotes;
    bool m_createComposerNeedsPanelFocusHandoff = false;
    std::optional<TaskCreateComposerKeyboardAction> m_pendingCreateComposerKeyboardAction;
    std::optional<QString> m_createComposerConfirmationTitle;
    bool m_hasPendingCreateTaskRequest = false;
    std::optional<QuickTaskSelectionCaptureNotice> m_pendingCreateTaskCaptureNotice;
    QUuid m_createTaskDraftTitleRequestID;
    std::optional<QString> m_pendingCreateTaskDraftTitle;
    QUuid m_createTaskNoticeUpdateID;
    std::optional<QuickTaskSelectionCaptureNotice> m_activeCreateTaskCaptureNotice;
    std::optional<QUuid> m_selectedTaskID;
    std::optional<QUuid> m_liveSelectedTaskID;
    QUuid m_openDetailRequestID;
    std::optional<QUuid> m_pendingOpenDetailTaskID;
    std::optional<QUuid> m_pendingLiveHandoffDetailTaskID;
    std::optional<QSet<QUuid>> m_pendingLiveHandoffHighlightTaskIDs;
    QUuid m_liveHandoffLandingRequestID;
    QUuid m_closeDetailRequestID;
    QUuid m_closeCreateRequestID;
    QUuid m_deleteConfirmationRequestID;
    std::optional<QUuid> m_pendingDeleteTaskID;
    QUuid m_animatedCompletionRequestID;
    std::optional<QUuid> m_pendingAnimatedCompletionTaskID;
    bool m_shouldAnimateSelectionScroll = false;
    bool m_shouldScrollToSelection = false;
    bool m_shouldPreserveSelectionOnNextTasksActivation = false;
    QuickTaskFilter m_filter = QuickTaskFilter::Today;
    std::function<void()> m_onTasksChanged;
    mutable std::optional<QList<QuickTaskListSection>> m_listSectionsCache;
    mutable ListSectionsCacheKey m_listSectionsCacheKey;
    quint64 m_taskListRevision = 0;
};
