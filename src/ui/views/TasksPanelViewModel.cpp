/*
 * Holds the state of the Tasks tab and turns store requests, settings and user input into changes
 * of it. setStore() lets the store's signals mark a sync object dirty; a scheduler turn later the
 * observers from attachObservers() run the matching handlers. That path works from appear() until
 * disappear(), which also resets the tab's passing state. Delayed steps go two ways: jobs kept in
 * m_tabJobs end with the tab, while those that must still write the store are bound to the store.
 */
#include "TasksPanelViewModel.h"

#include "DueTimeFollower.h"
#include "IslandEngineServices.h"
#include "core/SettingsStore.h"
#include "features/tasks/QuickTaskCoding.h"
#include "features/tasks/QuickTaskCompletionAnimationPolicy.h"
#include "features/tasks/QuickTaskListEmptyState.h"
#include "features/tasks/QuickTaskListKeyPolicy.h"
#include "features/tasks/QuickTaskStore.h"
#include "features/tasks/QuickTaskStoreBoundJobs.h"
#include "features/tasks/QuickTaskTextPolicy.h"
#include "features/tasks/TaskCreateConfirmationPolicy.h"
#include "features/tasks/TaskDetailLandingPolicy.h"
#include "features/tasks/TaskDetailPanelTransition.h"
#include "platform/Clock.h"
#include "platform/Scheduler.h"

#include "utilities/PropertyAssign.h"
#include <limits>
#include <utility>

namespace {
// The wait between the tab's appearance and the list's activation.
constexpr int appearActivationDelayMilliseconds = 260;

// No id becomes an invalid QVariant, so an observer can tell "none" from an id with isValid().
QVariant variantOf(const std::optional<QUuid>& id)
{
    return id ? QVariant::fromValue(*id) : QVariant();
}

// Whitespace alone counts as blank, so a title of spaces gives way to a stored draft.
bool isBlank(const QString& text)
{
    return text.trimmed().isEmpty();
}
} // namespace

// The follower gets functions rather than a clock and a scheduler, because setTimeSources() can
// replace both later and clock() has nothing to return before a store or a clock is set.
TasksPanelViewModel::TasksPanelViewModel(QObject* parent)
    : QObject(parent)
    , m_quickAddShortcutText(QuickTaskListEmptyState::defaultQuickAddShortcutText())
    , m_rowTimes(new DueTimeFollower([this]() -> Clock& { return clock(); }, [this]() -> Scheduler& { return scheduler(); }, this))
{
    connect(m_rowTimes, &DueTimeFollower::ticked, this, [this] {
        if (m_store)
            m_store->listModel().refreshTimes();
    });
}

TasksPanelViewModel::~TasksPanelViewModel()
{
    for (const QMetaObject::Connection& connection : m_storeConnections)
        disconnect(connection);
    // Balances the hold taken by disappear(); without it, a store that outlives the tab would keep
    // its list model held.
    holdListRows(false);
}

// Keeps at most one hold, remembered in m_listRowsHeldIn. Asking twice for the same state does
// nothing. Asking to hold after the store changed first releases the old store's model, then holds
// the new one's, so each hold gets one release.
void TasksPanelViewModel::holdListRows(bool hold)
{
    if (m_listRowsHeldIn && (!hold || m_listRowsHeldIn != m_store)) {
        // The member is cleared before release() runs, so a call back into this method meanwhile
        // can't release a second time.
        QPointer<QuickTaskStore> held = std::exchange(m_listRowsHeldIn, nullptr);
        held->listModel().release();
    }
    if (hold && m_store && !m_listRowsHeldIn) {
        m_listRowsHeldIn = m_store;
        m_store->listModel().hold();
    }
}

// Null for either source brings back the fallback: the store list's clock, or the scheduler from
// IslandEngineServices. The row times are followed anew afterwards, so they run on the sources
// just set.
void TasksPanelViewModel::setTimeSources(Clock* clock, Scheduler* scheduler)
{
    m_clock = clock;
    m_scheduler = scheduler;
    m_rowTimes->forgetTimeSources();
    followRowTimes();
}

// Apart from appear(): a tab that has appeared may still be off screen, and followRowTimes() wants
// both.
void TasksPanelViewModel::setOnScreen(bool onScreen)
{
    if (m_isOnScreen == onScreen)
        return;
    m_isOnScreen = onScreen;
    emit isOnScreenChanged();
    followRowTimes();
}

// The rows' due texts are read again at each instant one of them changes, only while the list can
// be seen; coming back on screen reads them all anew (a task may have fallen due meanwhile).
void TasksPanelViewModel::followRowTimes()
{
    // Before appear(), off screen or without a store the follower gets false and an empty list.
    // Otherwise only open tasks with a due date count: of one completed task, one undated and one
    // due at 15:00, just 15:00 is passed on.
    const bool shown = m_hasAppeared && m_isOnScreen && m_store;
    QList<QDateTime> dues;
    if (shown)
        for (const QuickTask& task : m_store->list().tasks())
            if (!task.isCompleted())
                if (const auto due = task.effectiveDueDate())
                    dues.append(*due);
    m_rowTimes->follow(shown, dues);
}

// A clock set through setTimeSources() wins over the store list's own. Precondition: at least one
// of the two exists.
Clock& TasksPanelViewModel::clock() const
{
    Q_ASSERT(m_clock || m_store);
    return m_clock ? *m_clock : m_store->list().clock();
}

Scheduler& TasksPanelViewModel::scheduler() const
{
    return m_scheduler ? *m_scheduler : IslandEngineServices::schedulerFor(this);
}

QDateTime TasksPanelViewModel::now() const
{
    return clock().now();
}

// Finished jobs are pruned at each call, so the list doesn't grow with every detail opened or task
// created. disappear() clears the rest, and with it the steps still waiting.
void TasksPanelViewModel::afterInTab(int milliseconds, std::function<void()> step)
{
    // Kept by the tab: the steps end with it.
    m_tabJobs.remove_if([](const ScheduledTask& task) { return !task.isActive(); });
    // The scheduler counts in seconds: 260 ms becomes 0.26. Dividing by 1000.0 keeps the fraction
    // that an integer division would lose.
    m_tabJobs.push_back(scheduler().after(milliseconds / 1000.0, this, std::move(step)));
}

// Gives the task as the store has it now, or nothing without a store or for a null id. Callers
// that hold an older copy come here for current values.
std::optional<QuickTask> TasksPanelViewModel::storedTask(const QUuid& id) const
{
    if (!m_store || id.isNull())
        return std::nullopt;
    return m_store->list().task(id);
}

// A text that doesn't decode to an id ends as "no task", so row calls made with it do nothing.
std::optional<QuickTask> TasksPanelViewModel::storedTask(const QString& taskID) const
{
    const auto id = QuickTaskCoding::decodeID(taskID);
    return id ? storedTask(*id) : std::nullopt;
}

// ---- Inputs ----

void TasksPanelViewModel::setStore(QuickTaskStore* store)
{
    // Setting the same store again must not connect its signals a second time.
    if (m_store == store)
        return;
    // The old store is cut off before m_store changes, so none of its signals reaches a handler
    // that already reads the new store.
    for (const QMetaObject::Connection& connection : m_storeConnections)
        disconnect(connection);
    m_storeConnections.clear();
    // A hold on the rows moves along: it is noted, released while m_store is still the old store,
    // and taken again in the new one below.
    const bool listRowsHeld = m_listRowsHeldIn != nullptr;
    holdListRows(false);
    m_store = store;
    // The baseline for the tasksChanged handler below, which signals only when this answer flips.
    m_shownHasTasks = hasTasks();
    if (listRowsHeld)
        holdListRows(true);
    // The custom due date starts an hour ahead: at 14:20 it becomes 15:20. A set clock decides,
    // otherwise the new store's; with neither, the old date stays.
    if (!m_clock && store)
        m_createCustomDueDate = store->list().clock().now().addSecs(3600);
    else if (m_clock)
        m_createCustomDueDate = m_clock->now().addSecs(3600);
    // Destroying the sync object also ends the connections that have it as their context, among
    // them those from this object's own signals at the end of the block.
    m_sync.reset();
    if (store) {
        m_sync = std::make_unique<TasksPanelStoreSyncModifier>(scheduler());
        // Attached before appear() calls start(), which takes the baseline of the observers
        // present at that moment.
        attachObservers();
        QuickTaskBrowserState& browser = store->browser();
        QuickTaskComposerState& composer = store->composer();
        QuickTaskLiveHandoff& handoff = store->handoff();
        // The lambda may keep a raw pointer because sync is also the context object of each
        // connection that uses it: Qt drops them when sync is destroyed.
        TasksPanelStoreSyncModifier* sync = m_sync.get();
        auto dirty = [sync] { sync->markDirty(); };
        // Which signal fired doesn't matter, since the observers compare the values themselves.
        // The braced list compiles only while its signals share one member function type; a signal
        // with other parameters needs its own connect.
        for (auto signal : {&QuickTaskBrowserState::searchFocusRequestIDChanged, &QuickTaskBrowserState::searchBlurRequestIDChanged,
                            &QuickTaskBrowserState::tasksListFocusRequestIDChanged, &QuickTaskBrowserState::searchQueryChanged,
                            &QuickTaskBrowserState::filterChanged, &QuickTaskBrowserState::openDetailRequestIDChanged,
                            &QuickTaskBrowserState::closeDetailRequestIDChanged,
                            &QuickTaskBrowserState::deleteConfirmationRequestIDChanged,
                            &QuickTaskBrowserState::animatedCompletionRequestIDChanged})
            m_storeConnections.push_back(connect(&browser, signal, sync, dirty));
        // Both search requests can wait for the same step ("/" first blurs, then focuses): the
        // one made last decides.
        m_storeConnections.push_back(connect(&browser, &QuickTaskBrowserState::searchFocusRequestIDChanged, this,
                                             [this] { m_searchBlurRequestedLast = false; }));
        m_storeConnections.push_back(connect(&browser, &QuickTaskBrowserState::searchBlurRequestIDChanged, this,
                                             [this] { m_searchBlurRequestedLast = true; }));
        for (auto signal : {&QuickTaskComposerState::createTaskRequestIDChanged, &QuickTaskComposerState::createTaskDraftTitleRequestIDChanged,
                            &QuickTaskComposerState::createTaskNoticeUpdateIDChanged, &QuickTaskComposerState::isTaskCreateOpenChanged,
                            &QuickTaskComposerState::closeCreateRequestIDChanged})
            m_storeConnections.push_back(connect(&composer, signal, sync, dirty));
        m_storeConnections.push_back(connect(&handoff, &QuickTaskLiveHandoff::liveHandoffLandingRequestIDChanged, sync, dirty));
        // Connected straight to this object, not through sync, so a change of surface() is
        // announced at once and also while observation is stopped.
        m_storeConnections.push_back(connect(&composer, &QuickTaskComposerState::isTaskCreateOpenChanged, this, &TasksPanelViewModel::surfaceChanged));
        m_storeConnections.push_back(connect(&browser, &QuickTaskBrowserState::selectedTaskIDChanged, this, &TasksPanelViewModel::selectedTaskIDChanged));
        m_storeConnections.push_back(connect(&store->list(), &QuickTaskList::tasksChanged, this, [this] {
            // The empty state reads only whether there are tasks: another task in a list that
            // has some, or a change of the tasks' values, leaves it.
            const bool has = hasTasks();
            // The exchange stores the new answer while comparing it with the old: going from 0
            // tasks to 1 signals, going from 1 to 2 doesn't.
            if (has != std::exchange(m_shownHasTasks, has))
                emit hasTasksChanged();
            // presentedDetailTitle() reads the store through currentTask(), so a rename there has
            // to be announced even though the copy held here is unchanged.
            if (m_presentedDetailTask)
                emit presentedDetailTaskChanged();
            // Due dates may have changed along with the tasks, so the follower gets a fresh set of
            // instants.
            if (m_hasAppeared)
                followRowTimes();
        }));
        // The sender is this object, so these three aren't kept in m_storeConnections; they end
        // when sync is destroyed.
        connect(this, &TasksPanelViewModel::editingTaskChanged, sync, dirty);
        connect(this, &TasksPanelViewModel::isSearchFocusedChanged, sync, dirty);
        connect(this, &TasksPanelViewModel::createTitleChanged, sync, dirty);
    }
    // Emitted last, when the store, its observers and its connections are in place for whoever
    // reads them in response.
    emit storeChanged();
    emit surfaceChanged();
    emit hasTasksChanged();
}

void TasksPanelViewModel::setSettings(SettingsStore* settings)
{
    if (m_settings == settings)
        return;
    // Covers both connections made below; otherwise the old settings would go on changing the
    // shortcut text.
    if (m_settings)
        disconnect(m_settings, nullptr, this, nullptr);
    m_settings = settings;
    if (settings) {
        connect(settings, &SettingsStore::autoArchiveCompletedTasksAfterDaysChanged, this, &TasksPanelViewModel::emptyStateChanged);
        // The hints (empty list, add button, composer) name the quick-add key the user chose.
        connect(settings, &SettingsStore::quickAddTaskShortcutKeyChanged, this,
                [this] { setQuickAddShortcutText(m_settings->quickAddShortcutText()); });
        // Read once here, because the signal tells only of later changes.
        setQuickAddShortcutText(settings->quickAddShortcutText());
    }
    emit settingsChanged();
    emit emptyStateChanged();
}

void TasksPanelViewModel::setEnabled(bool enabled)
{
    if (m_isEnabled == enabled)
        return;
    m_isEnabled = enabled;
    emit isEnabledChanged();
    // surface() depends on the flag: turning it off gives "disabled" even while the composer is
    // open.
    emit surfaceChanged();
}

void TasksPanelViewModel::setPanelSettled(bool settled)
{
    if (m_isPanelSettled == settled)
        return;
    m_isPanelSettled = settled;
    emit isPanelSettledChanged();
    // The settle trigger: never for the first value, which the appear setup reads itself.
    if (m_hasAppeared && settled)
        activateTasksList();
}

void TasksPanelViewModel::setReduceMotion(bool reduceMotion)
{
    assignProperty(this, m_reduceMotion, reduceMotion, &TasksPanelViewModel::reduceMotionChanged);
}

void TasksPanelViewModel::setQuickAddShortcutText(const QString& text)
{
    // An empty text stands for the default, so the hints that name the key have no gap.
    const QString value = text.isEmpty() ? QuickTaskListEmptyState::defaultQuickAddShortcutText() : text;
    if (m_quickAddShortcutText == value)
        return;
    m_quickAddShortcutText = value;
    emit quickAddShortcutTextChanged();
    // The notice's message is built with the shortcut text, so it has to be read again as well.
    emit createCaptureNoticeChanged();
}

// ---- State ----

QString TasksPanelViewModel::surface() const
{
    // The order is the priority: "disabled" covers an open composer, and the composer covers the
    // list.
    if (!m_isEnabled)
        return QStringLiteral("disabled");
    if (m_store && m_store->composer().isTaskCreateOpen())
        return QStringLiteral("composer");
    return QStringLiteral("list");
}

void TasksPanelViewModel::setCreateTitle(const QString& title)
{
    assignProperty(this, m_createTitle, title, &TasksPanelViewModel::createTitleChanged);
}

void TasksPanelViewModel::setCreateNotes(const QString& notes)
{
    assignProperty(this, m_createNotes, notes, &TasksPanelViewModel::createNotesChanged);
}

void TasksPanelViewModel::setCreateDuePreset(QuickTaskDuePreset preset)
{
    assignProperty(this, m_createDuePreset, preset, &TasksPanelViewModel::createDuePresetChanged);
}

QString TasksPanelViewModel::createDuePresetRawValue() const
{
    return QuickTaskDuePresets::rawValue(m_createDuePreset);
}

void TasksPanelViewModel::setCreateDuePresetRawValue(const QString& raw)
{
    // An unknown raw value is ignored and the preset stays as it was.
    if (const auto preset = QuickTaskDuePresets::fromRawValue(raw))
        setCreateDuePreset(*preset);
}

void TasksPanelViewModel::setCreateCustomDueDate(const QDateTime& date)
{
    // An invalid date is refused and the previous one stays for createTask() to use.
    if (m_createCustomDueDate == date || !date.isValid())
        return;
    m_createCustomDueDate = date;
    emit createCustomDueDateChanged();
}

void TasksPanelViewModel::setCreateCaptureNotice(std::optional<QuickTaskSelectionCaptureNotice> notice)
{
    assignProperty(this, m_createCaptureNotice, notice, &TasksPanelViewModel::createCaptureNoticeChanged);
}

QString TasksPanelViewModel::createCaptureNoticeTitle() const
{
    return m_createCaptureNotice ? QuickTaskSelectionCaptureNotices::title(*m_createCaptureNotice) : QString();
}

QString TasksPanelViewModel::createCaptureNoticeMessage() const
{
    return m_createCaptureNotice ? QuickTaskSelectionCaptureNotices::message(*m_createCaptureNotice, m_quickAddShortcutText) : QString();
}

QString TasksPanelViewModel::createCaptureNoticeRawValue() const
{
    return m_createCaptureNotice ? QuickTaskSelectionCaptureNotices::rawValue(*m_createCaptureNotice) : QString();
}

bool TasksPanelViewModel::createCaptureNoticeShowsSettingsAction() const
{
    return m_createCaptureNotice && QuickTaskSelectionCaptureNotices::showsSettingsAction(*m_createCaptureNotice);
}

QString TasksPanelViewModel::createConfirmationTitle() const
{
    return m_createConfirmationTask ? m_createConfirmationTask->title : QString();
}

QString TasksPanelViewModel::createConfirmationTaskID() const
{
    return m_createConfirmationTask ? QuickTaskCoding::encodeID(m_createConfirmationTask->id) : QString();
}

QString TasksPanelViewModel::editingTaskIDText() const
{
    return m_editingTask ? QuickTaskCoding::encodeID(m_editingTask->id) : QString();
}

QString TasksPanelViewModel::presentedDetailTaskIDText() const
{
    return m_presentedDetailTask ? QuickTaskCoding::encodeID(m_presentedDetailTask->id) : QString();
}

// The title comes from the store, so a rename shows while the detail is open; the copy held here
// serves once the task has gone.
QString TasksPanelViewModel::presentedDetailTitle() const
{
    return m_presentedDetailTask ? currentTask(*m_presentedDetailTask).title : QString();
}

// Unlike the detail title, this one comes from the copy taken when the question was asked, so the
// question keeps its wording if the task changes meanwhile.
QString TasksPanelViewModel::taskPendingDeletionTitle() const
{
    return m_taskPendingDeletion ? m_taskPendingDeletion->title : QString();
}

void TasksPanelViewModel::setSearchFocused(bool focused)
{
    assignProperty(this, m_isSearchFocused, focused, &TasksPanelViewModel::isSearchFocusedChanged);
}

void TasksPanelViewModel::setListFocused(bool focused)
{
    assignProperty(this, m_isListFocused, focused, &TasksPanelViewModel::isListFocusedChanged);
}

// -1 stands for "no number of days": either there are no settings, or the setting yields none.
int TasksPanelViewModel::emptyStateAutoArchiveDays() const
{
    if (!m_settings)
        return -1;
    const auto days = QuickTaskStore::autoArchiveDaysFromSetting(m_settings->autoArchiveCompletedTasksAfterDays());
    if (!days)
        return -1;
    // Compared in 64 bits before the cast, so a count beyond 2147483647 is capped there instead of
    // wrapping.
    return int(qMin<qint64>(*days, std::numeric_limits<int>::max()));
}

bool TasksPanelViewModel::hasTasks() const
{
    return m_store && m_store->list().taskCount() > 0;
}

// The new copy is stored in each case, but the signal tells only of another id: a newer copy of
// the same task stays silent, while a different task or none is announced.
void TasksPanelViewModel::setEditingTask(const std::optional<QuickTask>& task)
{
    const bool idChanged = (m_editingTask ? std::optional(m_editingTask->id) : std::nullopt)
                           != (task ? std::optional(task->id) : std::nullopt);
    m_editingTask = task;
    if (idChanged)
        emit editingTaskChanged();
}

void TasksPanelViewModel::setPresentedDetailTask(const std::optional<QuickTask>& task)
{
    assignProperty(this, m_presentedDetailTask, task, &TasksPanelViewModel::presentedDetailTaskChanged);
}

void TasksPanelViewModel::setTaskListVisible(bool visible)
{
    assignProperty(this, m_isTaskListVisible, visible, &TasksPanelViewModel::isTaskListVisibleChanged);
}

void TasksPanelViewModel::setTaskDetailDismissing(bool dismissing)
{
    assignProperty(this, m_isTaskDetailDismissing, dismissing, &TasksPanelViewModel::isTaskDetailDismissingChanged);
}

// Opacity and animation form one state with one signal. Both are stored before it is emitted, so a
// reader doesn't see the new opacity with the old animation.
void TasksPanelViewModel::setDetailOverlayOpacity(double opacity, const QString& animation)
{
    if (m_detailOverlayOpacity == opacity && m_detailOpacityAnimation == animation)
        return;
    m_detailOverlayOpacity = opacity;
    m_detailOpacityAnimation = animation;
    emit detailOverlayOpacityChanged();
}

void TasksPanelViewModel::setDetailLandingFocusSource(std::optional<TaskDetailLandingSource> source)
{
    assignProperty(this, m_detailLandingFocusSource, source, &TasksPanelViewModel::detailLandingFocusSourceChanged);
}

void TasksPanelViewModel::setCreateConfirmationTask(const std::optional<QuickTask>& task)
{
    assignProperty(this, m_createConfirmationTask, task, &TasksPanelViewModel::createConfirmationChanged);
}

void TasksPanelViewModel::setCreateConfirmationExiting(bool exiting)
{
    assignProperty(this, m_isCreateConfirmationExiting, exiting, &TasksPanelViewModel::isCreateConfirmationExitingChanged);
}

void TasksPanelViewModel::setLandingTaskListAfterCreate(bool landing)
{
    assignProperty(this, m_isLandingTaskListAfterCreate, landing, &TasksPanelViewModel::isLandingTaskListAfterCreateChanged);
}

// The row marks live in plain sets, so a growing number tells readers to ask isCompleting(),
// isReopening() and isHighlighted() again. Call it after each change of those sets.
void TasksPanelViewModel::rowStateChanged()
{
    ++m_rowStateRevision;
    emit rowStateRevisionChanged();
}

bool TasksPanelViewModel::isCompleting(const QString& taskID) const
{
    const auto id = QuickTaskCoding::decodeID(taskID);
    return id && m_completingTaskIDs.contains(*id);
}

bool TasksPanelViewModel::isReopening(const QString& taskID) const
{
    const auto id = QuickTaskCoding::decodeID(taskID);
    return id && m_reopeningTaskIDs.contains(*id);
}

bool TasksPanelViewModel::isHighlighted(const QString& taskID) const
{
    const auto id = QuickTaskCoding::decodeID(taskID);
    // Two sets feed one highlight, because a created task and a hand-off end theirs on separate
    // timers; with one set, the earlier timer would end the other's mark too.
    return id && (m_highlightedCreateTaskIDs.contains(*id) || m_highlightedLandingTaskIDs.contains(*id));
}

// ---- Observers ----

void TasksPanelViewModel::attachObservers()
{
    // The captured raw store stays the current one, because setStore() resets m_sync, and these
    // lambdas with it, at each change of store. Request ids only show that something was asked
    // for; their handlers ignore the number and read or consume the pending data instead.
    QuickTaskStore* store = m_store;
    TasksPanelSyncObserverGroup& search = m_sync->search();
    TasksPanelSyncObserverGroup& composer = m_sync->composer();
    TasksPanelSyncObserverGroup& navigation = m_sync->navigation();
    auto editingID = [this] { return m_editingTask ? std::optional(m_editingTask->id) : std::nullopt; };
    auto requestSearchBlur = [this] { setSearchFocused(false); };

    // Search field and list focus.
    search.watch([this] { return QVariant(m_isSearchFocused); },
                 [store](const QVariant&, const QVariant& now) { store->browser().setSearchFocused(now.toBool()); });
    // Does nothing while a detail or the composer covers the list. The list gives up its focus
    // before the field takes it, so this handler doesn't leave both flags set.
    search.watch([store] { return QVariant::fromValue(store->browser().searchFocusRequestID()); }, [this](auto&, auto&) {
        if (!listShows())
            return;
        setListFocused(false);
        setSearchFocused(true); });
    // Runs after the focus observer of the same pass. When "/" has blurred and then focused,
    // m_searchBlurRequestedLast is false and the blur is skipped; otherwise it would undo the
    // focus just given.
    search.watch([store] { return QVariant::fromValue(store->browser().searchBlurRequestID()); },
                 [this, store, requestSearchBlur](auto&, auto&) {
        if (!store->composer().isTaskCreateOpen() && m_searchBlurRequestedLast)
            requestSearchBlur(); });
    search.watch([store] { return QVariant::fromValue(store->browser().tasksListFocusRequestID()); }, [this](auto&, auto&) {
        if (!listShows())
            return;
        giveListTheKeys(); });
    // The selected task may not be listed under the new query.
    search.watch([store] { return QVariant(store->browser().searchQuery()); }, [store](auto&, auto&) { store->browser().ensureSelectionIsVisible(); });

    // The composer.
    composer.watch([store] { return QVariant::fromValue(store->composer().createTaskRequestID()); },
                   [this](auto&, auto&) { presentCreateTaskIfRequested(true); });
    // A draft title fills only an open composer whose title is blank. Text already typed stays,
    // and the pending draft is then not consumed.
    composer.watch([store] { return QVariant::fromValue(store->composer().createTaskDraftTitleRequestID()); }, [this, store](auto&, auto&) {
        if (!store->composer().isTaskCreateOpen() || !isBlank(m_createTitle))
            return;
        if (const auto title = store->composer().consumePendingCreateTaskDraftTitle())
            setCreateTitle(*title); });
    composer.watch([store] { return QVariant::fromValue(store->composer().createTaskNoticeUpdateID()); }, [this, store](auto&, auto&) {
        if (store->composer().isTaskCreateOpen())
            setCreateCaptureNotice(store->composer().activeCreateTaskCaptureNotice()); });
    composer.watch([store] { return QVariant(store->composer().isTaskCreateOpen()); }, [this, store](auto&, const QVariant& now) {
        if (now.toBool()) {
            store->browser().setSearchFocused(false);
            // Only a draft with text replaces the title; opening without one keeps what the field
            // holds.
            if (!store->composer().createComposerDraftTitle().isEmpty())
                setCreateTitle(store->composer().createComposerDraftTitle());
            emit createComposerPresented();
        } else {
            // While observation runs, a closed composer ends here whichever method closed it, so
            // no field carries over to the next task.
            resetCreateFields();
        } });

    // Navigation.
    navigation.watch([editingID] { return variantOf(editingID()); }, [this, store, requestSearchBlur](auto&, const QVariant& now) {
        // The flags follow for an opened as well as a closed detail; only an opened one takes the
        // focus from the search field.
        syncPresentationFlags();
        if (now.isValid()) {
            requestSearchBlur();
            store->browser().setSearchFocused(false);
        } });
    // The same value is watched in the composer group too. That group runs first, so the fields
    // are filled or reset before the flags change.
    navigation.watch([store] { return QVariant(store->composer().isTaskCreateOpen()); }, [this](auto&, auto&) { syncPresentationFlags(); });
    navigation.watch([store] { return QVariant::fromValue(store->handoff().liveHandoffLandingRequestID()); },
                     [this](auto&, auto&) { handleLiveHandoffLandingIfNeeded(); });
    navigation.watch([store] { return QVariant(store->browser().filterRawValue()); }, [this](auto&, auto&) { handleFilterChange(); });
    navigation.watch([store] { return QVariant::fromValue(store->browser().openDetailRequestID()); },
                     [this](auto&, auto&) { openSelectedTaskDetail(); });
    navigation.watch([store] { return QVariant::fromValue(store->browser().closeDetailRequestID()); },
                     [this](auto&, auto&) { closeTaskDetail(); });
    navigation.watch([store] { return QVariant::fromValue(store->composer().closeCreateRequestID()); },
                     [this](auto&, auto&) { resetCreateView(); });
    navigation.watch([store] { return QVariant::fromValue(store->browser().deleteConfirmationRequestID()); }, [this, store](auto&, auto&) {
        // With nothing pending this is empty, and the question is hidden rather than shown without
        // a task.
        m_taskPendingDeletion = store->browser().consumePendingDeleteTask();
        m_showsDeleteConfirmation = m_taskPendingDeletion.has_value();
        emit deleteConfirmationChanged(); });
    navigation.watch([store] { return QVariant::fromValue(store->browser().animatedCompletionRequestID()); }, [this, store](auto&, auto&) {
        if (const auto task = store->browser().consumePendingAnimatedCompletionTask())
            completeFromList(*task); });
}

void TasksPanelViewModel::appear()
{
    // The rows come in step before anything of the appearing reads them.
    holdListRows(false);
    // A second appear, or one without a store, stops here with the rows already released.
    if (m_hasAppeared || !m_store)
        return;
    m_hasAppeared = true;
    // Started before the setup, so watched values changed by the setup run their observers on the
    // next turn. Requests made earlier now count as seen, which is why appearSetup() has to pick
    // them up itself.
    m_sync->start();
    followRowTimes();
    appearSetup();
}

void TasksPanelViewModel::disappear()
{
    // Also done for a tab that never appeared; appear() releases the rows again.
    holdListRows(true);
    if (!m_hasAppeared)
        return;
    m_hasAppeared = false;
    // With m_hasAppeared already false, this stops the follower.
    followRowTimes();
    // Observation stops before the resets below, so emptying the fields and flags runs no
    // observers.
    if (m_sync)
        m_sync->stop();
    // The waiting steps go, so everything they would have finished is reset by hand below: the
    // fading detail, the landing focus, the confirmation and the highlights.
    m_tabJobs.clear();
    ++m_detailPresentationGeneration;
    dropDetailAtOnce();
    setDetailLandingFocusSource(std::nullopt);
    setCreateTitle(QString());
    setCreateNotes(QString());
    setCreateDuePreset(QuickTaskDuePreset::None);
    setCreateCustomDueDate(now().addSecs(3600));
    setCreateCaptureNotice(std::nullopt);
    setCreateConfirmationTask(std::nullopt);
    setCreateConfirmationExiting(false);
    setLandingTaskListAfterCreate(false);
    m_activatesListAfterDeleteQuestion = false;
    // Signalled only if there was a question to take away.
    if (m_taskPendingDeletion || m_showsDeleteConfirmation) {
        m_taskPendingDeletion.reset();
        m_showsDeleteConfirmation = false;
        emit deleteConfirmationChanged();
    }
    setSearchFocused(false);
    setListFocused(false);
    // Completion writes under way are bound to the store and still happen; only the row marks go.
    // Their later removal of an id that is no longer in the set has no effect.
    m_completingTaskIDs.clear();
    m_reopeningTaskIDs.clear();
    m_highlightedCreateTaskIDs.clear();
    m_highlightedLandingTaskIDs.clear();
    rowStateChanged();
}

void TasksPanelViewModel::appearSetup()
{
    // Takes up, in this order, a create request, a detail to open and a hand-off, all made before
    // observation started. A detail or a hand-off ends the setup, so the delayed activation
    // doesn't pull the focus back to the list.
    presentCreateTaskIfRequested(false);
    // A composer opened before the tab first appeared shows the draft it was opened with.
    QuickTaskComposerState& composer = m_store->composer();
    if (composer.isTaskCreateOpen() && isBlank(m_createTitle) && !composer.createComposerDraftTitle().isEmpty())
        setCreateTitle(composer.createComposerDraftTitle());
    // Written here rather than left to the observers, because start() has just taken the current
    // state as seen.
    syncPresentationFlags();
    if (m_store->browser().pendingOpenDetailTaskID()) {
        openSelectedTaskDetail();
        return;
    }
    if (m_store->handoff().pendingLiveHandoffDetailTaskID() || m_store->handoff().pendingLiveHandoffHighlightTaskIDs()) {
        handleLiveHandoffLandingIfNeeded();
        return;
    }
    // Only a settled panel starts the wait. Otherwise setPanelSettled(true) activates the list
    // later.
    if (m_isPanelSettled)
        afterInTab(appearActivationDelayMilliseconds, [this] {
            // The search field was focused during the wait (the user pressed "/" and is typing):
            // taking the focus to the list now would send the rest of the word to the list keys.
            if (m_isSearchFocused)
                return;
            activateTasksList();
        });
}

void TasksPanelViewModel::selectedTaskIDChanged()
{
    // The list reads the one-shot scroll flags after the change that moved the selection, so the
    // flags its author raises right after selecting still count.
    scheduler().post(this, [this] {
        // The store may have been taken away between the post and this turn.
        if (!m_store)
            return;
        QuickTaskBrowserState& browser = m_store->browser();
        const auto selected = browser.selectedTaskID();
        // Without a selection the scroll flag stays set and counts for the next one.
        if (!browser.shouldScrollToSelection() || !selected)
            return;
        // Cleared before the signal, so the scroll happens once and the next selection doesn't
        // scroll unasked.
        browser.setShouldScrollToSelection(false);
        const bool animated = browser.shouldAnimateSelectionScroll();
        if (animated)
            browser.setShouldAnimateSelectionScroll(false);
        // Reduced motion still scrolls, only without the animation.
        emit scrollToTaskRequested(QuickTaskCoding::encodeID(*selected), animated && !m_reduceMotion);
    });
}

// ---- Presentation flags and list activation ----

void TasksPanelViewModel::syncPresentationFlags()
{
    if (!m_store)
        return;
    QuickTaskBrowserState& browser = m_store->browser();
    // Three cases: the plain list gives active, not visible, not open; a detail gives inactive,
    // visible, open; the composer alone gives inactive, visible, not open.
    const bool listActive = listShows();
    const bool detailOpen = m_editingTask.has_value();
    // The store's setters notify only on change, so a flag that already holds its value is
    // written without waking anyone.
    browser.setTasksListSurfaceActive(listActive);
    browser.setDetailVisible(!listActive);
    browser.setTaskDetailOpen(detailOpen);
}

void TasksPanelViewModel::activateTasksList()
{
    if (!listShows())
        return;
    // The delete question holds every key while it shows (a settle or the appear step may come
    // late on a busy machine, after it opened): the list takes them once it closes.
    if (m_showsDeleteConfirmation) {
        m_activatesListAfterDeleteQuestion = true;
        return;
    }
    // Both search flags are cleared, the tab's and the browser's, because the observer that copies
    // the first into the second runs only a turn later.
    setSearchFocused(false);
    m_store->browser().setSearchFocused(false);
    m_store->browser().activateTasksListNavigation();
    setListFocused(true);
}

void TasksPanelViewModel::handleFilterChange()
{
    syncPresentationFlags();
    // Has no effect while a detail or the composer is open, since listShows() is then false.
    activateTasksList();
    if (!m_editingTask)
        return;
    // An open detail may stay only if its task is listed under the new filter. The match goes by
    // id, because the copy held here can be older than the listed one.
    const QUuid id = m_editingTask->id;
    for (const QuickTask& task : m_store->browser().visibleTasks())
        if (task.id == id)
            return;
    closeTaskDetail();
}

// Ends the detail without a fade, for a close whose fade is over, a deleted task or a tab that
// disappears. It leaves the browser's flags alone, so callers that stay on screen call
// syncPresentationFlags() afterwards.
void TasksPanelViewModel::dropDetailAtOnce()
{
    setPresentedDetailTask(std::nullopt);
    setEditingTask(std::nullopt);
    setTaskListVisible(true);
    setTaskDetailDismissing(false);
    setDetailOverlayOpacity(1.0, QStringLiteral("none"));
}

void TasksPanelViewModel::deleteTaskFromList(const QuickTask& task)
{
    if (!m_store)
        return;
    // The detail goes before its task, so nothing that reacts to the removal finds a detail of a
    // task no longer in the list.
    if (m_editingTask && m_editingTask->id == task.id) {
        dropDetailAtOnce();
        syncPresentationFlags();
    }
    m_store->list().remove(task);
}

void TasksPanelViewModel::confirmDelete()
{
    // The task is taken out of the member and the question closed before the removal, so a second
    // confirm arriving meanwhile finds nothing to delete.
    const std::optional<QuickTask> task = std::exchange(m_taskPendingDeletion, std::nullopt);
    m_showsDeleteConfirmation = false;
    emit deleteConfirmationChanged();
    if (task)
        deleteTaskFromList(*task);
    // Comes after the removal, which may have closed the detail and so brought the list back.
    activateListHeldByDeleteQuestion();
}

void TasksPanelViewModel::cancelDelete()
{
    if (!m_taskPendingDeletion && !m_showsDeleteConfirmation)
        return;
    m_taskPendingDeletion.reset();
    m_showsDeleteConfirmation = false;
    emit deleteConfirmationChanged();
    activateListHeldByDeleteQuestion();
}

void TasksPanelViewModel::activateListHeldByDeleteQuestion()
{
    // The exchange stands first so that the note is used up even when the tab has gone or the list
    // doesn't show; left set, it would activate the list after some later question.
    if (!std::exchange(m_activatesListAfterDeleteQuestion, false) || !m_hasAppeared || !listShows())
        return;
    // Only the keys go back to the list: the selection the user made before asking stays.
    giveListTheKeys();
}

// True only with a store, no detail held and the composer closed. Callers take a true result as
// proof that m_store is set.
bool TasksPanelViewModel::listShows() const
{
    return m_store && !m_editingTask && !m_store->composer().isTaskCreateOpen();
}

// Needs a store. Moves the focus only: unlike activateTasksList(), it doesn't call the browser's
// activateTasksListNavigation().
void TasksPanelViewModel::giveListTheKeys()
{
    setSearchFocused(false);
    m_store->browser().setSearchFocused(false);
    setListFocused(true);
}

// ---- Detail ----

void TasksPanelViewModel::presentTaskDetail(const QuickTask& task, TaskDetailLandingSource source)
{
    // Voids a close still waiting in closeTaskDetail(): opening another detail during the fade
    // must not let the old close end it.
    ++m_detailPresentationGeneration;
    setTaskDetailDismissing(false);
    setTaskListVisible(false);
    setEditingTask(task);
    // Opacity drops to 0 without an animation before the detail is set, then goes to 1 with
    // "fadeIn". Without this first step the detail would start at full opacity and have nothing to
    // fade from.
    setDetailOverlayOpacity(0.0, QStringLiteral("none"));
    setPresentedDetailTask(task);
    setDetailOverlayOpacity(1.0, QStringLiteral("fadeIn"));
    // The observer of the held id would do this a turn later; here the flags are right at once.
    syncPresentationFlags();
    beginDetailLandingFocus(source);
}

void TasksPanelViewModel::beginDetailLandingFocus(TaskDetailLandingSource source)
{
    setDetailLandingFocusSource(source);
    afterInTab(TaskDetailLandingPolicy::focusPulseDurationMilliseconds(m_reduceMotion), [this, source] {
        // If another source has taken over during the pulse, its focus stays: a step begun for
        // Keyboard doesn't clear LiveHandoff.
        if (m_detailLandingFocusSource == source)
            setDetailLandingFocusSource(std::nullopt);
    });
}

void TasksPanelViewModel::openSelectedTaskDetail()
{
    if (!m_store || m_store->composer().isTaskCreateOpen())
        return;
    std::optional<QuickTask> task;
    // The pending id is used up even if its task has gone; the current selection then takes its
    // place.
    if (const auto pending = m_store->browser().consumePendingOpenDetailTaskID())
        task = storedTask(*pending);
    if (!task)
        task = m_store->browser().selectedTask();
    if (!task)
        return;
    // Already open: presenting it again would restart the fade.
    if (m_editingTask && m_editingTask->id == task->id) {
        syncPresentationFlags();
        return;
    }
    presentTaskDetail(*task, TaskDetailLandingSource::Keyboard);
}

void TasksPanelViewModel::closeTaskDetail()
{
    // Nothing is presented, so there is no fade to wait for and the state is put right at once.
    if (!m_presentedDetailTask) {
        setTaskDetailDismissing(false);
        setDetailOverlayOpacity(1.0, QStringLiteral("none"));
        setEditingTask(std::nullopt);
        setTaskListVisible(true);
        syncPresentationFlags();
        return;
    }
    // The held task stays set during the fade and goes only in the delayed step. Until then
    // listShows() is false, so the list isn't activated under a detail still fading out.
    setTaskDetailDismissing(true);
    setDetailLandingFocusSource(std::nullopt);
    setDetailOverlayOpacity(0.0, QStringLiteral("fadeOut"));
    syncPresentationFlags();
    // Closing at generation 4 and then presenting another detail makes the member 5; the step
    // compares 4 with 5 and leaves the new detail alone.
    const quint64 generation = m_detailPresentationGeneration;
    afterInTab(TaskDetailPanelTransition::listNavigationDeferMilliseconds(m_reduceMotion), [this, generation] {
        // A detail presented since this close began is not this close's to end.
        if (generation != m_detailPresentationGeneration)
            return;
        dropDetailAtOnce();
        syncPresentationFlags();
        // The composer may have been opened during the fade; the list then stays inactive.
        if (m_store && !m_store->composer().isTaskCreateOpen())
            m_store->browser().activateTasksListNavigation();
    });
}

QuickTask TasksPanelViewModel::currentTask(const QuickTask& task) const
{
    return storedTask(task.id).value_or(task);
}

void TasksPanelViewModel::handleLiveHandoffLandingIfNeeded()
{
    // Returns before anything is consumed, so the hand-off stays pending while a detail or the
    // composer covers the list.
    if (!listShows())
        return;
    QuickTaskBrowserState& browser = m_store->browser();
    QuickTaskLiveHandoff& handoff = m_store->handoff();
    if (const auto detailID = handoff.consumePendingLiveHandoffDetailTaskID()) {
        // A detail whose task has gone falls through to the group of highlights below.
        if (const auto task = storedTask(*detailID)) {
            browser.select(*task);
            browser.setShouldAnimateSelectionScroll(true);
            browser.setShouldScrollToSelection(true);
            m_highlightedLandingTaskIDs.insert(task->id);
            rowStateChanged();
            const QuickTask landed = *task;
            // The second wait is nested so that it counts from the end of the pulse. The list is
            // checked again before opening, since the user may have opened a detail or the
            // composer in between.
            afterInTab(TaskDetailLandingPolicy::listPulseDurationMilliseconds(m_reduceMotion), [this, landed] {
                m_highlightedLandingTaskIDs.remove(landed.id);
                rowStateChanged();
                afterInTab(TaskDetailLandingPolicy::handoffDetailOpenDelayMilliseconds(m_reduceMotion), [this, landed] {
                    if (listShows())
                        presentTaskDetail(landed, TaskDetailLandingSource::LiveHandoff);
                });
            });
            return;
        }
    }
    const QSet<QUuid> ids = handoff.consumePendingLiveHandoffHighlightTaskIDs();
    if (ids.isEmpty())
        return;
    // The first task of the list's own order that the group names: the task the store selected
    // when it prepared the hand-off, whatever order the set iterates in.
    std::optional<QuickTask> first;
    for (const QuickTask& task : browser.visibleTasks())
        if (ids.contains(task.id)) {
            first = task;
            break;
        }
    // The current filter lists none of the group, so the first match among all tasks is selected
    // instead.
    if (!first)
        for (const QuickTask& task : m_store->list().tasks())
            if (ids.contains(task.id)) {
                first = task;
                break;
            }
    if (first) {
        browser.select(*first);
        browser.setShouldAnimateSelectionScroll(true);
        browser.setShouldScrollToSelection(true);
    }
    m_highlightedLandingTaskIDs.unite(ids);
    rowStateChanged();
    afterInTab(TaskDetailLandingPolicy::listHighlightDurationMilliseconds(m_reduceMotion), [this, ids] {
        // Subtracting the captured group, rather than clearing the set, keeps the marks of another
        // hand-off that landed meanwhile, apart from ids both name.
        m_highlightedLandingTaskIDs.subtract(ids);
        rowStateChanged();
    });
}

// ---- Completion ----

void TasksPanelViewModel::startCompletionWrite(const QuickTask& task, bool completed, int delayMilliseconds,
                                               QSet<QUuid> TasksPanelViewModel::*set)
{
    (this->*set).insert(task.id);
    // The row is marked at once and the task written after the delay, so the row can animate while
    // the task still has its old state. The set parameter names the member to mark: the completing
    // or the reopening ids.
    rowStateChanged();
    QPointer<QuickTaskStore> store = m_store;
    QPointer<TasksPanelViewModel> self = this;
    // Taken now, because the tab may have gone when the job runs. The clock therefore has to
    // outlive the job.
    Clock* clockSource = &clock();
    // A copy, since the caller's reference may have ended long before the delay is over.
    const QuickTask captured = task;
    // Bound to the store: the change is stored even when the tab or the island has gone.
    QuickTaskStoreBoundJobs::of(*m_store).after(scheduler(), delayMilliseconds / 1000.0, [store, self, clockSource, captured, completed, set] {
        // The time is read when the write happens, so it includes the delay and isn't the moment
        // of the click.
        if (store)
            store->list().setCompleted(captured, completed, clockSource->now());
        // Without the tab only the row mark is skipped; the write above is done either way.
        if (self) {
            ((*self).*set).remove(captured.id);
            self->rowStateChanged();
        }
    });
}

void TasksPanelViewModel::completeFromList(const QuickTask& task)
{
    if (!m_store)
        return;
    // Rows, the keyboard and store requests all come through here, so a completed task is reopened
    // and one call serves as a toggle.
    if (task.isCompleted()) {
        reopenFromList(task);
        return;
    }
    // An id in either set has a write on its way; a second click during the animation would queue
    // another.
    if (m_completingTaskIDs.contains(task.id) || m_reopeningTaskIDs.contains(task.id))
        return;
    startCompletionWrite(task, true, QuickTaskCompletionAnimationPolicy::exitDelayMilliseconds(m_reduceMotion),
                         &TasksPanelViewModel::m_completingTaskIDs);
}

void TasksPanelViewModel::reopenFromList(const QuickTask& task)
{
    // Tested here as well, because completeFromList() hands over completed tasks before it reaches
    // its own test.
    if (m_reopeningTaskIDs.contains(task.id) || m_completingTaskIDs.contains(task.id))
        return;
    startCompletionWrite(task, false, QuickTaskCompletionAnimationPolicy::reopenDelayMilliseconds(m_reduceMotion),
                         &TasksPanelViewModel::m_reopeningTaskIDs);
}

// ---- Create mode ----

void TasksPanelViewModel::presentCreateTaskIfRequested(bool animated)
{
    Q_UNUSED(animated);
    // The observer and appearSetup() both call this; the request is consumed by whichever comes
    // first, so it opens the composer once.
    if (!m_store || !m_store->composer().consumePendingCreateTaskRequest())
        return;
    setCreateCaptureNotice(m_store->composer().consumePendingCreateTaskCaptureNotice());
    // An open detail gives way to the composer without a fade.
    setPresentedDetailTask(std::nullopt);
    setTaskListVisible(true);
    setDetailOverlayOpacity(1.0, QStringLiteral("none"));
    setEditingTask(std::nullopt);
    setSearchFocused(false);
    setListFocused(false);
    // The title isn't set here: the observer of this flag fills it from the draft and then
    // announces the composer.
    m_store->composer().setTaskCreateOpen(true);
    m_store->browser().setDetailVisible(true);
}

void TasksPanelViewModel::syncCreateComposerDraft()
{
    if (!m_store)
        return;
    QuickTaskComposerState& composer = m_store->composer();
    // A blank title doesn't overwrite a stored one: with spaces in the field and the draft "Buy
    // milk", "Buy milk" is written back. Notes have no such rule and are written as they stand.
    const QString title = isBlank(m_createTitle) && !composer.createComposerDraftTitle().isEmpty() ? composer.createComposerDraftTitle()
                                                                                                   : m_createTitle;
    composer.syncCreateComposerDraft(title, m_createNotes);
}

void TasksPanelViewModel::createTask()
{
    // A confirmation still showing belongs to the task just added, so pressing create again
    // meanwhile adds no second one.
    if (!m_store || m_createConfirmationTask)
        return;
    QuickTaskComposerState& composer = m_store->composer();
    // Blank fields take the stored draft before the sync below writes them back; blank notes would
    // otherwise erase the draft's notes.
    if (isBlank(m_createTitle) && !composer.createComposerDraftTitle().isEmpty())
        setCreateTitle(composer.createComposerDraftTitle());
    if (isBlank(m_createNotes) && !composer.createComposerDraftNotes().isEmpty())
        setCreateNotes(composer.createComposerDraftNotes());
    syncCreateComposerDraft();
    // One reading of the clock serves both the due date and the new task, so a preset counted from
    // now agrees with the time handed to the list.
    const QDateTime at = now();
    const auto due = QuickTaskDuePresets::date(m_createDuePreset, at, m_store->list().calendar(), m_createCustomDueDate);
    // An empty result leaves the composer open with its text.
    const auto task = m_store->list().add(m_createTitle, m_createNotes, due, at);
    if (task)
        completeCreateSuccess(*task);
}

void TasksPanelViewModel::completeCreateSuccess(const QuickTask& task)
{
    const bool reduceMotion = m_reduceMotion;
    setCreateConfirmationExiting(false);
    setLandingTaskListAfterCreate(true);
    setCreateConfirmationTask(task);
    m_store->composer().setCreateComposerConfirmationTitle(task.title);
    m_store->composer().setTaskCreateOpen(false);
    QuickTaskBrowserState& browser = m_store->browser();
    browser.setDetailVisible(false);
    // The list lands on the new row: under a filter that lists it (an undated task made under
    // Today is in Upcoming), whose activation keeps the row selected, and scrolled to it.
    if (const QuickTaskFilter landing = browser.filterListing(task); landing != browser.filter()) {
        // Raised before the filter changes, so whoever reacts to the change finds it set.
        browser.setShouldPreserveSelection(true);
        browser.setFilter(landing);
    }
    // Both scroll flags are in place before select(), whose change of selection posts the turn
    // that reads them.
    browser.setShouldAnimateSelectionScroll(false);
    browser.setShouldScrollToSelection(true);
    browser.select(task);
    setPresentedDetailTask(std::nullopt);
    setTaskListVisible(true);
    setDetailOverlayOpacity(1.0, QStringLiteral("none"));
    setEditingTask(std::nullopt);
    syncPresentationFlags();
    emit createFlowEnded();
    emit composerStateChanged();

    // The timed sequence. Steps that write the store run even when the tab has gone (a
    // confirmation title left behind would block the composer's keys); steps that only touch the
    // tab end with it. Waits add up on the monotonic clock of the scheduler.
    const int a = reduceMotion ? 0 : 32;
    // Each letter is a point in time counted from now, not a wait: were the display 1000 ms, b
    // would be 32 + 1000 = 1032. That way all jobs are posted here and none has to start the next.
    const int b = a + TaskCreateConfirmationPolicy::displayDurationMilliseconds(reduceMotion);
    const int c = b + TaskCreateConfirmationPolicy::exitDurationMilliseconds(reduceMotion);
    const int d = c + TaskCreateConfirmationPolicy::listHighlightDurationMilliseconds(reduceMotion);
    const int e = d + TaskCreateConfirmationPolicy::listLandingSettleDelayMilliseconds(reduceMotion);
    QPointer<QuickTaskStore> store = m_store;
    QPointer<TasksPanelViewModel> self = this;
    QuickTaskStoreBoundJobs& jobs = QuickTaskStoreBoundJobs::of(*m_store);
    jobs.after(scheduler(), a / 1000.0, [store, self] {
        if (self)
            self->resetCreateFields();
        else if (store) {
            // The same three store steps that end resetCreateFields(), done directly because there
            // is no tab to call it on.
            store->composer().syncCreateComposerDraft(QString(), QString());
            store->composer().setCreateComposerDuePreset(QuickTaskDuePreset::None);
            store->composer().resetCreateComposerState();
        }
    });
    afterInTab(b, [this] { setCreateConfirmationExiting(true); });
    const QUuid id = task.id;
    jobs.after(scheduler(), c / 1000.0, [store, self, id] {
        // The store's part comes before the test for the tab, which returns early.
        if (store)
            store->composer().setCreateComposerConfirmationTitle(std::nullopt);
        if (!self)
            return;
        self->setCreateConfirmationTask(std::nullopt);
        self->setCreateConfirmationExiting(false);
        // The row lights up as the confirmation goes; the step at d takes the mark away.
        self->m_highlightedCreateTaskIDs.insert(id);
        self->rowStateChanged();
        emit self->composerStateChanged();
    });
    afterInTab(d, [this, id] {
        m_highlightedCreateTaskIDs.remove(id);
        rowStateChanged();
    });
    // Comes last, once the highlight is over and the settle delay has passed.
    afterInTab(e, [this] { setLandingTaskListAfterCreate(false); });
}

void TasksPanelViewModel::resetCreateView()
{
    if (!m_store)
        return;
    setCreateConfirmationTask(std::nullopt);
    setCreateConfirmationExiting(false);
    setLandingTaskListAfterCreate(false);
    m_store->composer().setCreateComposerConfirmationTitle(std::nullopt);
    // The fields are emptied before the composer closes, so the reset that the observer runs on
    // closing finds nothing left to clear.
    resetCreateFields();
    m_store->composer().setTaskCreateOpen(false);
    // A detail still held counts as visible after the composer has gone.
    m_store->browser().setDetailVisible(m_editingTask.has_value());
    m_store->composer().resetCreateComposerState();
    emit createFlowEnded();
}

void TasksPanelViewModel::storeComposerFocus(const QString& focusRawValue)
{
    const auto focus = TaskCreateComposerFocuses::fromRawValue(focusRawValue);
    // An unknown focus name is ignored and the stored focus stays.
    if (!m_store || !focus)
        return;
    m_store->composer().setCreateComposerFocus(*focus);
}

// Empties the fields and the store's draft together, since a draft left behind would be filled
// into the next blank title.
void TasksPanelViewModel::resetCreateFields()
{
    setCreateTitle(QString());
    setCreateNotes(QString());
    setCreateDuePreset(QuickTaskDuePreset::None);
    // The hour counts from this reset: at 9:30 the custom date becomes 10:30.
    setCreateCustomDueDate(now().addSecs(3600));
    setCreateCaptureNotice(std::nullopt);
    if (!m_store)
        return;
    m_store->composer().syncCreateComposerDraft(QString(), QString());
    m_store->composer().setCreateComposerDuePreset(QuickTaskDuePreset::None);
    m_store->composer().resetCreateComposerState();
}

// ---- Controls ----

void TasksPanelViewModel::selectRow(const QString& taskID)
{
    const auto task = storedTask(taskID);
    // A row whose task has gone since it was drawn does nothing.
    if (!task || !m_store)
        return;
    // Selected before the detail opens, so this row is the browser's selected task while the
    // detail covers the list.
    m_store->browser().select(*task);
    setSearchFocused(false);
    m_store->browser().setSearchFocused(false);
    presentTaskDetail(*task, TaskDetailLandingSource::ListSelection);
}

void TasksPanelViewModel::completeRow(const QString& taskID)
{
    if (const auto task = storedTask(taskID))
        completeFromList(*task);
}

void TasksPanelViewModel::chooseFilter(const QString& filterRawValue)
{
    const auto filter = QuickTaskFilters::fromRawValue(filterRawValue);
    if (!filter || !m_store)
        return;
    setSearchFocused(false);
    // The rest follows from the change: the filter's observer calls handleFilterChange() on the
    // next turn.
    m_store->browser().selectFilter(*filter);
}

void TasksPanelViewModel::clearSearchFromButton()
{
    if (!m_store)
        return;
    m_store->browser().clearSearchAndBlur();
    activateTasksList();
}

void TasksPanelViewModel::addNewTask()
{
    if (!m_store)
        return;
    setSearchFocused(false);
    setListFocused(false);
    // Has to come before the composer opens, because the observer of the open flag fills the title
    // from the stored draft; with the draft emptied, a task added by hand starts blank.
    resetCreateFields();
    m_store->browser().clearSearch();
    m_store->composer().setTaskCreateOpen(true);
    m_store->browser().setDetailVisible(true);
    emit prepareManualCreateComposer();
}

// True means that the key was used. The policy makes the choice from the key and the current focus
// and selection; here it is only carried out.
bool TasksPanelViewModel::handleListKeyPress(int key, int modifiers, bool isAutoRepeat)
{
    if (!m_store)
        return false;
    QuickTaskBrowserState& browser = m_store->browser();
    // Read once, so the task the policy was told about is the one that gets toggled.
    const auto keyboardTask = browser.taskForKeyboardShortcuts();
    using Action = QuickTaskListKeyPolicy::Action;
    switch (QuickTaskListKeyPolicy::action(key, modifiers, isAutoRepeat, browser.isTasksListSurfaceActive(), m_isSearchFocused,
                                           keyboardTask.has_value())) {
    case Action::Ignore:
        return false;
    case Action::MoveSelectionUp:
        browser.moveSelection(-1);
        return true;
    case Action::MoveSelectionDown:
        browser.moveSelection(1);
        return true;
    case Action::PreviousFilter:
        browser.moveFilter(-1);
        return true;
    case Action::NextFilter:
        browser.moveFilter(1);
        return true;
    case Action::OpenDetail:
        // Only raises a request: its observer opens the detail a turn later through
        // openSelectedTaskDetail().
        browser.requestOpenSelectedTaskDetail();
        return true;
    case Action::ToggleCompletion:
        // Requires keyboardTask to hold a task, which is why the policy is told whether it does.
        completeFromList(*keyboardTask);
        return true;
    }
    // Each case above returns, so this is reached only by an Action value without a case here.
    return false;
}
