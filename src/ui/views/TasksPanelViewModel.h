#pragma once

#include "TasksPanelStoreSyncModifier.h"
#include "core/SettingsStore.h"
#include "features/tasks/QuickTask.h"
#include "features/tasks/QuickTaskDuePreset.h"
#include "features/tasks/QuickTaskSelectionCaptureNotice.h"
#include "features/tasks/QuickTaskStore.h"
#include "features/tasks/TaskDetailLandingSource.h"
#include "platform/Scheduler.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QUuid>
#include <QtQml/qqmlregistration.h>
#include <list>
#include <memory>
#include <optional>

class Clock;
class DueTimeFollower;

// The Tasks tab's coordinator: everything the tab decides, while TasksPanelView.qml only draws.
// It holds the tab's own state (the detail being shown and its fade, the composer's fields, the
// rows running a completion, highlights, the delete question), mirrors its presentation into
// the store's flags, and answers the store's requests through its sync modifier.
//
// It lives exactly as long as the tab is shown (the island builds the tab in a Loader). Steps
// that only touch the tab's state are bound to this object and end with it; steps that write the
// store (a delayed completion, the store half of the create sequence) are bound to the store and
// still run after the tab has gone.
class TasksPanelViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // Inputs.
    Q_PROPERTY(QuickTaskStore* store READ store WRITE setStore NOTIFY storeChanged)
    Q_PROPERTY(SettingsStore* settings READ settings WRITE setSettings NOTIFY settingsChanged)
    Q_PROPERTY(bool isEnabled READ isEnabled WRITE setEnabled NOTIFY isEnabledChanged)
    Q_PROPERTY(bool isPanelSettled READ isPanelSettled WRITE setPanelSettled NOTIFY isPanelSettledChanged)
    Q_PROPERTY(bool reduceMotion READ reduceMotion WRITE setReduceMotion NOTIFY reduceMotionChanged)
    // Whether the tab can be seen at all: false while the island is closed over the kept tab.
    Q_PROPERTY(bool isOnScreen READ isOnScreen WRITE setOnScreen NOTIFY isOnScreenChanged)
    Q_PROPERTY(QString quickAddShortcutText READ quickAddShortcutText WRITE setQuickAddShortcutText NOTIFY quickAddShortcutTextChanged)
    // Which surface the tab shows: "disabled", "composer" or "list".
    Q_PROPERTY(QString surface READ surface NOTIFY surfaceChanged)
    // Composer fields.
    Q_PROPERTY(QString createTitle READ createTitle WRITE setCreateTitle NOTIFY createTitleChanged)
    Q_PROPERTY(QString createNotes READ createNotes WRITE setCreateNotes NOTIFY createNotesChanged)
    Q_PROPERTY(QString createDuePreset READ createDuePresetRawValue WRITE setCreateDuePresetRawValue NOTIFY createDuePresetChanged)
    Q_PROPERTY(QDateTime createCustomDueDate READ createCustomDueDate WRITE setCreateCustomDueDate NOTIFY createCustomDueDateChanged)
    Q_PROPERTY(QString createCaptureNoticeTitle READ createCaptureNoticeTitle NOTIFY createCaptureNoticeChanged)
    Q_PROPERTY(QString createCaptureNoticeMessage READ createCaptureNoticeMessage NOTIFY createCaptureNoticeChanged)
    // The notice's raw value ("" without one) and whether it offers to open a settings page.
    Q_PROPERTY(QString createCaptureNotice READ createCaptureNoticeRawValue NOTIFY createCaptureNoticeChanged)
    Q_PROPERTY(bool createCaptureNoticeShowsSettingsAction READ createCaptureNoticeShowsSettingsAction NOTIFY createCaptureNoticeChanged)
    // Create confirmation.
    Q_PROPERTY(bool hasCreateConfirmation READ hasCreateConfirmation NOTIFY createConfirmationChanged)
    Q_PROPERTY(QString createConfirmationTitle READ createConfirmationTitle NOTIFY createConfirmationChanged)
    Q_PROPERTY(QString createConfirmationTaskID READ createConfirmationTaskID NOTIFY createConfirmationChanged)
    Q_PROPERTY(bool isCreateConfirmationExiting READ isCreateConfirmationExiting NOTIFY isCreateConfirmationExitingChanged)
    Q_PROPERTY(bool isLandingTaskListAfterCreate READ isLandingTaskListAfterCreate NOTIFY isLandingTaskListAfterCreateChanged)
    // Detail.
    Q_PROPERTY(QString editingTaskID READ editingTaskIDText NOTIFY editingTaskChanged)
    Q_PROPERTY(QString presentedDetailTaskID READ presentedDetailTaskIDText NOTIFY presentedDetailTaskChanged)
    Q_PROPERTY(QString presentedDetailTitle READ presentedDetailTitle NOTIFY presentedDetailTaskChanged)
    Q_PROPERTY(bool isTaskListVisible READ isTaskListVisible NOTIFY isTaskListVisibleChanged)
    Q_PROPERTY(bool isTaskDetailDismissing READ isTaskDetailDismissing NOTIFY isTaskDetailDismissingChanged)
    Q_PROPERTY(double detailOverlayOpacity READ detailOverlayOpacity NOTIFY detailOverlayOpacityChanged)
    // How the last change of detailOverlayOpacity is animated: "fadeIn", "fadeOut" or "none".
    Q_PROPERTY(QString detailOpacityAnimation READ detailOpacityAnimation NOTIFY detailOverlayOpacityChanged)
    // -1 while no landing focus shows, else the TaskDetailLandingSource.
    Q_PROPERTY(int detailLandingFocusSource READ detailLandingFocusSourceValue NOTIFY detailLandingFocusSourceChanged)
    // Delete confirmation.
    Q_PROPERTY(bool showsDeleteConfirmation READ showsDeleteConfirmation NOTIFY deleteConfirmationChanged)
    Q_PROPERTY(QString taskPendingDeletionTitle READ taskPendingDeletionTitle NOTIFY deleteConfirmationChanged)
    // Focus of the search field and of the list, mirrored both ways with the views.
    Q_PROPERTY(bool isSearchFocused READ isSearchFocused WRITE setSearchFocused NOTIFY isSearchFocusedChanged)
    Q_PROPERTY(bool isListFocused READ isListFocused WRITE setListFocused NOTIFY isListFocusedChanged)
    // Changes whenever a row's completing, reopening or highlighted state changes.
    Q_PROPERTY(int rowStateRevision READ rowStateRevision NOTIFY rowStateRevisionChanged)
    // The empty state's day count (-1: none, completed tasks are never archived).
    Q_PROPERTY(int emptyStateAutoArchiveDays READ emptyStateAutoArchiveDays NOTIFY emptyStateChanged)
    // Whether the store holds any task: all the empty state reads of the count, so adding a task
    // to a list that has some re-evaluates nothing there.
    Q_PROPERTY(bool hasTasks READ hasTasks NOTIFY hasTasksChanged)

public:
    explicit TasksPanelViewModel(QObject* parent = nullptr);
    ~TasksPanelViewModel() override;

    // The clock and scheduler of the deferred steps: by default the store's clock and the GUI
    // thread's scheduler; tests hand in virtual time. Call before the store is set.
    void setTimeSources(Clock* clock, Scheduler* scheduler);

    QuickTaskStore* store() const { return m_store; }
    void setStore(QuickTaskStore* store);
    SettingsStore* settings() const { return m_settings; }
    void setSettings(SettingsStore* settings);
    bool isEnabled() const { return m_isEnabled; }
    void setEnabled(bool enabled);
    bool isPanelSettled() const { return m_isPanelSettled; }
    void setPanelSettled(bool settled);
    bool reduceMotion() const { return m_reduceMotion; }
    void setReduceMotion(bool reduceMotion);
    bool isOnScreen() const { return m_isOnScreen; }
    void setOnScreen(bool onScreen);
    QString quickAddShortcutText() const { return m_quickAddShortcutText; }
    void setQuickAddShortcutText(const QString& text);

    QString surface() const;
    QString createTitle() const { return m_createTitle; }
    void setCreateTitle(const QString& title);
    QString createNotes() const { return m_createNotes; }
    void setCreateNotes(const QString& notes);
    QuickTaskDuePreset createDuePreset() const { return m_createDuePreset; }
    void setCreateDuePreset(QuickTaskDuePreset preset);
    QString createDuePresetRawValue() const;
    void setCreateDuePresetRawValue(const QString& raw);
    QDateTime createCustomDueDate() const { return m_createCustomDueDate; }
    void setCreateCustomDueDate(const QDateTime& date);
    std::optional<QuickTaskSelectionCaptureNotice> createCaptureNotice() const { return m_createCaptureNotice; }
    QString createCaptureNoticeTitle() const;
    QString createCaptureNoticeMessage() const;
    QString createCaptureNoticeRawValue() const;
    bool createCaptureNoticeShowsSettingsAction() const;
    bool hasCreateConfirmation() const { return m_createConfirmationTask.has_value(); }
    std::optional<QuickTask> createConfirmationTask() const { return m_createConfirmationTask; }
    QString createConfirmationTitle() const;
    QString createConfirmationTaskID() const;
    bool isCreateConfirmationExiting() const { return m_isCreateConfirmationExiting; }
    bool isLandingTaskListAfterCreate() const { return m_isLandingTaskListAfterCreate; }
    std::optional<QuickTask> editingTask() const { return m_editingTask; }
    std::optional<QuickTask> presentedDetailTask() const { return m_presentedDetailTask; }
    QString editingTaskIDText() const;
    QString presentedDetailTaskIDText() const;
    QString presentedDetailTitle() const;
    bool isTaskListVisible() const { return m_isTaskListVisible; }
    bool isTaskDetailDismissing() const { return m_isTaskDetailDismissing; }
    double detailOverlayOpacity() const { return m_detailOverlayOpacity; }
    QString detailOpacityAnimation() const { return m_detailOpacityAnimation; }
    std::optional<TaskDetailLandingSource> detailLandingFocusSource() const { return m_detailLandingFocusSource; }
    int detailLandingFocusSourceValue() const { return m_detailLandingFocusSource ? int(*m_detailLandingFocusSource) : -1; }
    bool showsDeleteConfirmation() const { return m_showsDeleteConfirmation; }
    std::optional<QuickTask> taskPendingDeletion() const { return m_taskPendingDeletion; }
    QString taskPendingDeletionTitle() const;
    bool isSearchFocused() const { return m_isSearchFocused; }
    void setSearchFocused(bool focused);
    bool isListFocused() const { return m_isListFocused; }
    void setListFocused(bool focused);
    int rowStateRevision() const { return m_rowStateRevision; }
    int emptyStateAutoArchiveDays() const;
    bool hasTasks() const;
    const QSet<QUuid>& completingTaskIDs() const { return m_completingTaskIDs; }
    const QSet<QUuid>& reopeningTaskIDs() const { return m_reopeningTaskIDs; }
    const QSet<QUuid>& highlightedCreateTaskIDs() const { return m_highlightedCreateTaskIDs; }
    const QSet<QUuid>& highlightedLandingTaskIDs() const { return m_highlightedLandingTaskIDs; }
    TasksPanelStoreSyncModifier* syncModifier() const { return m_sync.get(); }

    // The tab came on screen (once per showing): observation starts and the appear setup runs.
    Q_INVOKABLE void appear();
    // The tab was hidden (the island keeps the view): observation stops, pending steps end and
    // the view's own state returns to that of a fresh tab, so the next appear starts anew. The
    // store is left as it is; its list rows are held until the tab appears again (also when the
    // view is made hidden, before its first showing).
    Q_INVOKABLE void disappear();

    // ---- The tab's operations ----
    Q_INVOKABLE void syncPresentationFlags();
    Q_INVOKABLE void activateTasksList();
    void handleFilterChange();
    void deleteTaskFromList(const QuickTask& task);
    // Detail.
    void presentTaskDetail(const QuickTask& task, TaskDetailLandingSource source);
    void openSelectedTaskDetail();
    Q_INVOKABLE void closeTaskDetail();
    QuickTask currentTask(const QuickTask& task) const;
    void handleLiveHandoffLandingIfNeeded();
    // Completion.
    void completeFromList(const QuickTask& task);
    // Create mode.
    void presentCreateTaskIfRequested(bool animated);
    Q_INVOKABLE void createTask();
    Q_INVOKABLE void syncCreateComposerDraft();
    void completeCreateSuccess(const QuickTask& task);
    Q_INVOKABLE void resetCreateView();
    Q_INVOKABLE void resetCreateFields();
    // The composer reports its keyboard focus ("title", "notes", "due", "customDate",
    // "customTime"); the store keeps it for the island's key chain.
    Q_INVOKABLE void storeComposerFocus(const QString& focusRawValue);

    // ---- What the view's controls call ----
    // A click on a row: select it, drop the search focus and open its detail.
    Q_INVOKABLE void selectRow(const QString& taskID);
    // A click on a row's checkbox.
    Q_INVOKABLE void completeRow(const QString& taskID);
    Q_INVOKABLE void chooseFilter(const QString& filterRawValue);
    Q_INVOKABLE void clearSearchFromButton();
    Q_INVOKABLE void addNewTask();
    Q_INVOKABLE void confirmDelete();
    Q_INVOKABLE void cancelDelete();
    // A key pressed on the focused list; returns whether it was handled.
    Q_INVOKABLE bool handleListKeyPress(int key, int modifiers, bool isAutoRepeat);
    Q_INVOKABLE bool isCompleting(const QString& taskID) const;
    Q_INVOKABLE bool isReopening(const QString& taskID) const;
    Q_INVOKABLE bool isHighlighted(const QString& taskID) const;

signals:
    void storeChanged();
    void settingsChanged();
    void isEnabledChanged();
    void isPanelSettledChanged();
    void reduceMotionChanged();
    void isOnScreenChanged();
    void quickAddShortcutTextChanged();
    void surfaceChanged();
    void createTitleChanged();
    void createNotesChanged();
    void createDuePresetChanged();
    void createCustomDueDateChanged();
    void createCaptureNoticeChanged();
    void createConfirmationChanged();
    void isCreateConfirmationExitingChanged();
    void isLandingTaskListAfterCreateChanged();
    void editingTaskChanged();
    void presentedDetailTaskChanged();
    void isTaskListVisibleChanged();
    void isTaskDetailDismissingChanged();
    void detailOverlayOpacityChanged();
    void detailLandingFocusSourceChanged();
    void deleteConfirmationChanged();
    void isSearchFocusedChanged();
    void isListFocusedChanged();
    void rowStateRevisionChanged();
    void emptyStateChanged();
    void hasTasksChanged();
    // The island's callbacks.
    void composerStateChanged();
    void createFlowEnded();
    void createComposerPresented();
    void prepareManualCreateComposer();
    // The list should bring the task's row to its top, with or without animation.
    void scrollToTaskRequested(const QString& taskID, bool animated);

private:
    Clock& clock() const;
    Scheduler& scheduler() const;
    QDateTime now() const;
    std::optional<QuickTask> storedTask(const QUuid& id) const;
    std::optional<QuickTask> storedTask(const QString& taskID) const;
    void attachObservers();
    void activateListHeldByDeleteQuestion();
    // The list is what the tab shows: no detail over it, no composer in its place.
    bool listShows() const;
    // The search field lets go and the list takes the keys, the selection as it is.
    void giveListTheKeys();
    void appearSetup();
    // Holds the store's list rows while the tab is hidden, or releases them.
    void holdListRows(bool hold);
    void selectedTaskIDChanged();

    void setEditingTask(const std::optional<QuickTask>& task);
    void setPresentedDetailTask(const std::optional<QuickTask>& task);
    void setTaskListVisible(bool visible);
    void setTaskDetailDismissing(bool dismissing);
    void setDetailOverlayOpacity(double opacity, const QString& animation);
    void setDetailLandingFocusSource(std::optional<TaskDetailLandingSource> source);
    void setCreateConfirmationTask(const std::optional<QuickTask>& task);
    void setCreateConfirmationExiting(bool exiting);
    void setLandingTaskListAfterCreate(bool landing);
    void setCreateCaptureNotice(std::optional<QuickTaskSelectionCaptureNotice> notice);
    void dropDetailAtOnce();
    void beginDetailLandingFocus(TaskDetailLandingSource source);
    void reopenFromList(const QuickTask& task);
    void startCompletionWrite(const QuickTask& task, bool completed, int delayMilliseconds, QSet<QUuid> TasksPanelViewModel::*set);
    void rowStateChanged();
    // Runs `step` after `milliseconds` while this tab exists.
    void afterInTab(int milliseconds, std::function<void()> step);
    // While the tab is on screen, the rows' due texts are read again each time one would change.
    void followRowTimes();

    Clock* m_clock = nullptr;
    Scheduler* m_scheduler = nullptr;
    QPointer<QuickTaskStore> m_store;
    // The store whose list rows this hidden tab holds.
    QPointer<QuickTaskStore> m_listRowsHeldIn;
    // Whether there were tasks when the empty state last heard.
    bool m_shownHasTasks = false;
    QPointer<SettingsStore> m_settings;
    bool m_isEnabled = true;
    bool m_isPanelSettled = false;
    bool m_reduceMotion = false;
    bool m_isOnScreen = true;
    QString m_quickAddShortcutText;
    bool m_hasAppeared = false;
    std::unique_ptr<TasksPanelStoreSyncModifier> m_sync;
    DueTimeFollower* m_rowTimes;
    std::vector<QMetaObject::Connection> m_storeConnections;
    std::list<ScheduledTask> m_tabJobs;

    QString m_createTitle;
    QString m_createNotes;
    QuickTaskDuePreset m_createDuePreset = QuickTaskDuePreset::None;
    QDateTime m_createCustomDueDate;
    std::optional<QuickTaskSelectionCaptureNotice> m_createCaptureNotice;
    std::optional<QuickTask> m_editingTask;
    std::optional<QuickTask> m_presentedDetailTask;
    bool m_isTaskListVisible = true;
    bool m_isTaskDetailDismissing = false;
    double m_detailOverlayOpacity = 1.0;
    QString m_detailOpacityAnimation = QStringLiteral("none");
    // Renewed by every presentTaskDetail: a close's deferred step applies only to the detail it
    // closed.
    quint64 m_detailPresentationGeneration = 0;
    std::optional<TaskDetailLandingSource> m_detailLandingFocusSource;
    QSet<QUuid> m_completingTaskIDs;
    QSet<QUuid> m_reopeningTaskIDs;
    QSet<QUuid> m_highlightedCreateTaskIDs;
    QSet<QUuid> m_highlightedLandingTaskIDs;
    int m_rowStateRevision = 0;
    std::optional<QuickTask> m_createConfirmationTask;
    bool m_isCreateConfirmationExiting = false;
    bool m_isLandingTaskListAfterCreate = false;
    std::optional<QuickTask> m_taskPendingDeletion;
    bool m_showsDeleteConfirmation = false;
    // The list was to take the keys while the delete question held them: it takes them when the
    // question closes.
    bool m_activatesListAfterDeleteQuestion = false;
    bool m_isSearchFocused = false;
    // Whether the store's last search request was a blur (not a focus).
    bool m_searchBlurRequestedLast = false;
    bool m_isListFocused = false;
};
