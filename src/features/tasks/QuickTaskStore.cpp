#include "QuickTaskStore.h"

#include "core/FutureWatch.h"
#include "core/PanelKeyEvent.h"

#include "QuickTaskListSections.h"
#include "QuickTaskOrdering.h"
#include "QuickTaskPersistence.h"
#include "QuickTaskTextPolicy.h"
#include "QuickTaskFilterKeyboardPolicy.h"
#include "platform/Clock.h"
#include "utilities/Logger.h"

#include <QFuture>
#include <algorithm>
#include <cmath>

namespace {
const Logger& log()
{
    static const Logger logger("QuickTaskStore");
    return logger;
}

template <typename T>
bool assign(T& field, const T& value)
{
    if (field == value)
        return false;
    field = value;
    return true;
}

void renew(QUuid& token)
{
    token = QUuid::createUuid();
}

constexpr qint64 secondsPerDay = 86400;

qsizetype indexIn(const QList<QuickTask>& tasks, const QUuid& id)
{
    for (qsizetype i = 0; i < tasks.size(); ++i) {
        if (tasks.at(i).id == id)
            return i;
    }
    return -1;
}

std::optional<QUuid> firstID(const QList<QuickTask>& tasks)
{
    return tasks.isEmpty() ? std::nullopt : std::optional<QUuid>(tasks.first().id);
}
}

QuickTaskStore::QuickTaskStore(std::shared_ptr<QuickTaskPersistence> persistence, std::optional<qint64> autoArchiveCompletedAfterDays,
                               bool automaticallyLoad, Clock& clock, QObject* parent)
    : QObject(parent)
    , m_persistence(std::move(persistence))
    , m_clock(clock)
{
    // Every token starts as a fresh value, so no request is outstanding after construction.
    for (QUuid* token : {&m_searchFocusRequestID, &m_searchBlurRequestID, &m_tasksListFocusRequestID, &m_createTaskRequestID,
                         &m_createTaskDraftTitleRequestID, &m_createTaskNoticeUpdateID, &m_openDetailRequestID,
                         &m_liveHandoffLandingRequestID, &m_closeDetailRequestID, &m_closeCreateRequestID,
                         &m_deleteConfirmationRequestID, &m_animatedCompletionRequestID})
        renew(*token);
    setAutoArchiveCompletedAfterDays(autoArchiveCompletedAfterDays);
    if (automaticallyLoad)
        load();
}

QuickTaskStore::~QuickTaskStore() = default;

std::optional<qint64> QuickTaskStore::autoArchiveDaysFromSetting(double days)
{
    if (!std::isfinite(days))
        return std::nullopt;
    const double whole = std::trunc(days);
    if (whole <= 0)
        return 0;
    if (whole >= double(maximumAutoArchiveDays))
        return maximumAutoArchiveDays;
    return qint64(whole);
}

// ---- Task list, loading and saving ----

std::optional<QuickTask> QuickTaskStore::task(const QUuid& id) const
{
    const qsizetype index = indexOf(id);
    return index < 0 ? std::nullopt : std::optional<QuickTask>(m_tasks.at(index));
}

qsizetype QuickTaskStore::indexOf(const QUuid& id) const
{
    return indexIn(m_tasks, id);
}

QuickTaskCalendar QuickTaskStore::calendar() const
{
    return m_calendarOverride ? *m_calendarOverride : QuickTaskCalendar::current();
}

void QuickTaskStore::setCalendarOverride(std::optional<QuickTaskCalendar> calendar)
{
    m_calendarOverride = std::move(calendar);
    m_listSectionsCache.reset();
}

void QuickTaskStore::load()
{
    m_loadState = LoadState::Loading;
    FutureWatch::whenFinished(
        this, m_persistence->load({}), [this](QList<QuickTask> loaded) { finishLoad(std::move(loaded)); },
        [this] { finishLoad({}); });
}

void QuickTaskStore::finishLoad(QList<QuickTask> loaded)
{
    if (m_loadState != LoadState::Loading)
        return;
    QuickTaskTextPolicy::NormalizedTasks normalized = QuickTaskTextPolicy::normalizeTasks(loaded);
    QList<QuickTask> list = std::move(normalized.tasks);
    // What was changed while the file was still being read is applied to what was read, in the
    // order it happened, and goes out with the first save.
    const bool replayed = !m_changesDuringLoad.empty();
    for (const Change& change : m_changesDuringLoad)
        change(list);
    m_changesDuringLoad.clear();
    m_loadState = LoadState::Loaded;
    if (replayed)
        log().info(QStringLiteral("Applied changes made while loading to %1 loaded tasks").arg(loaded.size()));

    if (assign(m_tasks, list))
        emit tasksChanged();
    // The list may now differ from what cached sections were built from: derived views must not
    // keep showing the empty list of before the load.
    ++m_taskListRevision;
    m_listSectionsCache.reset();
    if (normalized.didChange || replayed)
        persist();

    if (m_autoArchiveCompletedAfterDays && archiveCompletedInMemory(m_tasks, *m_autoArchiveCompletedAfterDays, m_clock.now())) {
        emit tasksChanged();
        ++m_taskListRevision;
        m_listSectionsCache.reset();
        persist();
    }
    setSelectedTaskID(firstID(visibleTasks()));
    emit loadedChanged();
}

void QuickTaskStore::commit(const Change& change)
{
    change(m_tasks);
    if (m_loadState == LoadState::Loading)
        m_changesDuringLoad.push_back(change);
    emit tasksChanged();
}

void QuickTaskStore::notifyTasksChanged()
{
    ++m_taskListRevision;
    m_listSectionsCache.reset();
    if (m_onTasksChanged)
        m_onTasksChanged();
}

void QuickTaskStore::persist()
{
    // Held back while the first load runs; the load saves the merged list once it has it.
    if (m_loadState == LoadState::Loading)
        return;
    // The persistence carries out saves one at a time in the order they are asked for, so the
    // latest list is the one that stays.
    m_persistence->save(m_tasks);
}

bool QuickTaskStore::archiveCompletedInMemory(QList<QuickTask>& tasks, qint64 olderThanDays, const QDateTime& now)
{
    const qint64 days = std::clamp<qint64>(olderThanDays, 0, maximumAutoArchiveDays);
    const qint64 thresholdMs = days * secondsPerDay * 1000;
    bool archived = false;
    for (QuickTask& task : tasks) {
        if (task.completedAt && !task.archivedAt && task.completedAt->msecsTo(now) >= thresholdMs) {
            task.archivedAt = now;
            archived = true;
        }
    }
    return archived;
}

void QuickTaskStore::archiveCompleted(qint64 olderThanDays, const QDateTime& now)
{
    QList<QuickTask> probe = m_tasks;
    if (!archiveCompletedInMemory(probe, olderThanDays, now))
        return;
    commit([olderThanDays, now](QList<QuickTask>& tasks) { archiveCompletedInMemory(tasks, olderThanDays, now); });
    notifyTasksChanged();
    persist();
}

void QuickTaskStore::updateAutoArchivePolicy(qint64 days, const QDateTime& now)
{
    setAutoArchiveCompletedAfterDays(days);
    archiveCompleted(days, now);
}

void QuickTaskStore::setAutoArchiveCompletedAfterDays(std::optional<qint64> days)
{
    if (assign(m_autoArchiveCompletedAfterDays, days))
        emit autoArchiveCompletedAfterDaysChanged();
}

// ---- Task operations ----

std::optional<QuickTask> QuickTaskStore::add(const QString& title, const std::optional<QString>& notes,
                                             const std::optional<QDateTime>& dueDate, const QDateTime& now)
{
    const std::optional<QString> normalizedTitle = QuickTaskTextPolicy::normalizedTitle(title);
    if (!normalizedTitle)
        return std::nullopt;
    QuickTask task;
    task.id = QUuid::createUuid();
    task.title = *normalizedTitle;
    task.notes = QuickTaskTextPolicy::normalizedNotes(notes);
    task.dueDate = dueDate;
    task.createdAt = now;
    commit([task](QList<QuickTask>& tasks) { tasks.prepend(task); });
    setSelectedTaskID(task.id);
    setLiveSelectedTaskID(std::nullopt);
    notifyTasksChanged();
    persist();
    return task;
}

void QuickTaskStore::update(const QuickTask& task, const QString& title, const std::optional<QString>& notes,
                            const std::optional<QDateTime>& dueDate)
{
    const qsizetype index = indexOf(task.id);
    if (index < 0)
        return;
    const std::optional<QString> newTitle = QuickTaskTextPolicy::normalizedTitle(title);
    if (!newTitle)
        return;
    const std::optional<QString> newNotes = QuickTaskTextPolicy::normalizedNotes(notes);
    const QuickTask& stored = m_tasks.at(index);
    if (stored.title == *newTitle && stored.notes == newNotes && stored.dueDate == dueDate)
        return;
    const QUuid id = task.id;
    commit([id, title = *newTitle, newNotes, dueDate](QList<QuickTask>& tasks) {
        const qsizetype i = indexIn(tasks, id);
        if (i < 0)
            return;
        QuickTask& t = tasks[i];
        const bool dueMoved = t.dueDate != dueDate;
        t.title = title;
        t.notes = newNotes;
        t.dueDate = dueDate;
        // Picking a new due date lifts an earlier snooze; removing the date keeps it.
        if (dueMoved && dueDate)
            t.snoozedUntil.reset();
    });
    notifyTasksChanged();
    persist();
}

void QuickTaskStore::toggleCompleted(const QuickTask& task, const QDateTime& now)
{
    if (indexOf(task.id) < 0)
        return;
    const QUuid id = task.id;
    commit([id, now](QList<QuickTask>& tasks) {
        const qsizetype i = indexIn(tasks, id);
        if (i < 0)
            return;
        QuickTask& t = tasks[i];
        if (!t.completedAt) {
            t.completedAt = now;
            t.snoozedUntil.reset();
        } else {
            t.completedAt.reset();
            t.archivedAt.reset();
        }
    });
    notifyTasksChanged();
    persist();
}

bool QuickTaskStore::completeIfOpen(const QuickTask& task, const QDateTime& now)
{
    const qsizetype index = indexOf(task.id);
    if (index < 0)
        return false;
    if (!m_tasks.at(index).isCompleted())
        toggleCompleted(task, now);
    return true;
}

void QuickTaskStore::snooze(const QuickTask& task, const QDateTime& until)
{
    if (indexOf(task.id) < 0)
        return;
    const QUuid id = task.id;
    commit([id, until](QList<QuickTask>& tasks) {
        const qsizetype i = indexIn(tasks, id);
        if (i < 0)
            return;
        QuickTask& t = tasks[i];
        t.snoozedUntil = until;
        // A snoozed task is an open task again. Leaving the archive time would strand it outside
        // every list (neither open, completed nor archived by the list rules).
        t.completedAt.reset();
        t.archivedAt.reset();
    });
    notifyTasksChanged();
    persist();
}

void QuickTaskStore::restoreArchived(const QuickTask& task)
{
    const qsizetype index = indexOf(task.id);
    if (index < 0 || !m_tasks.at(index).isArchived())
        return;
    const QUuid id = task.id;
    commit([id](QList<QuickTask>& tasks) {
        const qsizetype i = indexIn(tasks, id);
        if (i >= 0)
            tasks[i].archivedAt.reset();
    });
    notifyTasksChanged();
    persist();
}

void QuickTaskStore::remove(const QuickTask& task)
{
    const QUuid id = task.id;
    commit([id](QList<QuickTask>& tasks) { tasks.removeIf([&id](const QuickTask& t) { return t.id == id; }); });
    if (m_selectedTaskID == id)
        setSelectedTaskID(firstID(visibleTasks()));
    if (m_liveSelectedTaskID == id)
        setLiveSelectedTaskID(std::nullopt);
    notifyTasksChanged();
    persist();
}

// ---- Derived lists ----

QList<QuickTask> QuickTaskStore::sortedTasks(const QList<QuickTask>& tasks)
{
    return QuickTaskOrdering::displayOrder(tasks);
}

QList<QuickTask> QuickTaskStore::activeTasks() const
{
    QList<QuickTask> result;
    for (const QuickTask& task : sortedTasks(m_tasks)) {
        if (!task.isCompleted() && !task.isArchived())
            result.append(task);
    }
    return result;
}

QList<QuickTask> QuickTaskStore::upcomingTasks() const
{
    // Every active task is open, so the due-date keys of the main order already decide.
    return activeTasks();
}

namespace {
QList<QuickTask> completedOf(const QList<QuickTask>& sorted, bool archived)
{
    QList<QuickTask> result;
    for (const QuickTask& task : sorted) {
        if (task.isCompleted() && task.isArchived() == archived)
            result.append(task);
    }
    return archived ? QuickTaskOrdering::byArchive(result) : QuickTaskOrdering::byCompletion(result);
}
}

QList<QuickTask> QuickTaskStore::completedTasks() const
{
    return completedOf(sortedTasks(m_tasks), false);
}

QList<QuickTask> QuickTaskStore::archivedTasks() const
{
    return completedOf(sortedTasks(m_tasks), true);
}

QList<QuickTask> QuickTaskStore::completedHistoryTasks() const
{
    const QList<QuickTask> sorted = sortedTasks(m_tasks);
    return completedOf(sorted, false) + completedOf(sorted, true);
}

QList<QuickTask> QuickTaskStore::visibleTasks() const
{
    QList<QuickTask> tasks;
    const QuickTaskCalendar cal = calendar();
    switch (m_filter) {
    case QuickTaskFilter::Today: {
        const QDateTime now = m_clock.now();
        for (const QuickTask& task : activeTasks()) {
            const std::optional<QDateTime> due = task.effectiveDueDate();
            if (due && (cal.isSameDay(*due, now) || task.isOverdue(now)))
                tasks.append(task);
        }
        break;
    }
    case QuickTaskFilter::Upcoming:
        tasks = upcomingTasks();
        break;
    case QuickTaskFilter::Completed:
        tasks = completedHistoryTasks();
        break;
    }
    return QuickTaskListSections::applySearch(tasks, m_searchQuery, cal.locale);
}

const QList<QuickTaskListSection>& QuickTaskStore::listSections() const
{
    const ListSectionsCacheKey key{m_filter, m_searchQuery, m_taskListRevision};
    if (m_listSectionsCache && m_listSectionsCacheKey == key)
        return *m_listSectionsCache;
    m_listSectionsCache = QuickTaskListSections::make(m_filter, visibleTasks(), QString(), m_clock.now(), calendar());
    m_listSectionsCacheKey = key;
    return *m_listSectionsCache;
}

QList<QuickTask> QuickTaskStore::navigableTasks() const
{
    QList<QuickTask> tasks;
    for (const QuickTaskListSection& section : listSections())
        tasks.append(section.tasks);
    return tasks;
}

QList<QuickTaskListItem> QuickTaskStore::listItems() const
{
    return QuickTaskListSections::flattenedItems(listSections());
}

// ---- Create composer ----

void QuickTaskStore::setTaskCreateOpen(bool open)
{
    if (assign(m_isTaskCreateOpen, open))
        emit isTaskCreateOpenChanged();
}

void QuickTaskStore::setDetailVisible(bool visible)
{
    if (assign(m_isDetailVisible, visible))
        emit isDetailVisibleChanged();
}

void QuickTaskStore::setPanelDismissing(bool dismissing)
{
    if (assign(m_isPanelDismissing, dismissing))
        emit isPanelDismissingChanged();
}

void QuickTaskStore::setCreateComposerConfirmationTitle(const std::optional<QString>& title)
{
    if (assign(m_createComposerConfirmationTitle, title))
        emit createComposerConfirmationTitleChanged();
}

void QuickTaskStore::setCreateComposerDraftTitle(const QString& title)
{
    if (assign(m_createComposerDraftTitle, title))
        emit createComposerDraftTitleChanged();
}

void QuickTaskStore::setCreateComposerDraftNotes(const QString& notes)
{
    if (assign(m_createComposerDraftNotes, notes))
        emit createComposerDraftNotesChanged();
}

void QuickTaskStore::setHasPendingCreateTaskRequest(bool value)
{
    if (assign(m_hasPendingCreateTaskRequest, value))
        emit hasPendingCreateTaskRequestChanged();
}

void QuickTaskStore::setPendingCreateTaskCaptureNotice(std::optional<QuickTaskSelectionCaptureNotice> notice)
{
    if (assign(m_pendingCreateTaskCaptureNotice, notice))
        emit pendingCreateTaskCaptureNoticeChanged();
}

void QuickTaskStore::setActiveCreateTaskCaptureNotice(std::optional<QuickTaskSelectionCaptureNotice> notice)
{
    if (assign(m_activeCreateTaskCaptureNotice, notice))
        emit activeCreateTaskCaptureNoticeChanged();
}

void QuickTaskStore::setPendingCreateTaskDraftTitle(const std::optional<QString>& title)
{
    if (assign(m_pendingCreateTaskDraftTitle, title))
        emit pendingCreateTaskDraftTitleChanged();
}

void QuickTaskStore::setPendingCreateComposerKeyboardAction(std::optional<TaskCreateComposerKeyboardAction> action)
{
    if (assign(m_pendingCreateComposerKeyboardAction, action))
        emit pendingCreateComposerKeyboardActionChanged();
}

void QuickTaskStore::requestCreateTask(std::optional<QuickTaskSelectionCaptureNotice> captureNotice)
{
    setSearchQuery(QString());
    setSelectedTaskID(std::nullopt);
    setLiveSelectedTaskID(std::nullopt);
    setDetailVisible(true);
    setTaskCreateOpen(true);
    setHasPendingCreateTaskRequest(true);
    setPendingCreateTaskCaptureNotice(captureNotice);
    setActiveCreateTaskCaptureNotice(captureNotice);
    renew(m_searchBlurRequestID);
    emit searchBlurRequestIDChanged();
    renew(m_createTaskRequestID);
    emit createTaskRequestIDChanged();
    resetCreateComposerState();
}

void QuickTaskStore::updateCreateTaskCaptureNotice(std::optional<QuickTaskSelectionCaptureNotice> notice)
{
    setActiveCreateTaskCaptureNotice(notice);
    renew(m_createTaskNoticeUpdateID);
    emit createTaskNoticeUpdateIDChanged();
}

void QuickTaskStore::updateCreateTaskDraftTitle(const QString& title)
{
    setPendingCreateTaskDraftTitle(title);
    renew(m_createTaskDraftTitleRequestID);
    emit createTaskDraftTitleRequestIDChanged();
}

void QuickTaskStore::resetCreateComposerState()
{
    m_createComposerFocus = TaskCreateComposerFocus::Title;
    m_createComposerDuePreset = QuickTaskDuePreset::None;
    setCreateComposerDraftTitle(QString());
    setCreateComposerDraftNotes(QString());
    setCreateComposerConfirmationTitle(std::nullopt);
    setPendingCreateComposerKeyboardAction(std::nullopt);
}

void QuickTaskStore::closeCreateComposerForPanelDismiss()
{
    if (!m_isTaskCreateOpen)
        return;
    setTaskCreateOpen(false);
    setDetailVisible(m_isTaskDetailOpen);
    resetCreateComposerState();
}

void QuickTaskStore::requestCreateComposerKeyboardAction(TaskCreateComposerKeyboardAction action)
{
    if (!m_isTaskCreateOpen || m_createComposerConfirmationTitle)
        return;
    setPendingCreateComposerKeyboardAction(action);
    emit createComposerKeyboardActionRequested(action);
}

void QuickTaskStore::requestCreateComposerTitleFocus()
{
    if (!m_isTaskCreateOpen || m_createComposerConfirmationTitle)
        return;
    emit createComposerTitleFocusRequested();
}

void QuickTaskStore::syncCreateComposerDraft(const QString& title, const QString& notes)
{
    setCreateComposerDraftTitle(title);
    setCreateComposerDraftNotes(notes);
}

void QuickTaskStore::requestCloseCreate()
{
    renew(m_closeCreateRequestID);
    emit closeCreateRequestIDChanged();
}

bool QuickTaskStore::hasValidCreateComposerTitle() const
{
    for (QChar c : m_createComposerDraftTitle) {
        if (!c.isSpace())
            return true;
    }
    return false;
}

bool QuickTaskStore::consumePendingCreateTaskRequest()
{
    if (!m_hasPendingCreateTaskRequest)
        return false;
    setHasPendingCreateTaskRequest(false);
    return true;
}

std::optional<QuickTaskSelectionCaptureNotice> QuickTaskStore::consumePendingCreateTaskCaptureNotice()
{
    const auto notice = m_pendingCreateTaskCaptureNotice;
    setPendingCreateTaskCaptureNotice(std::nullopt);
    return notice;
}

std::optional<TaskCreateComposerKeyboardAction> QuickTaskStore::consumePendingCreateComposerKeyboardAction()
{
    const auto action = m_pendingCreateComposerKeyboardAction;
    setPendingCreateComposerKeyboardAction(std::nullopt);
    return action;
}

std::optional<QString> QuickTaskStore::consumePendingCreateTaskDraftTitle()
{
    const auto title = m_pendingCreateTaskDraftTitle;
    setPendingCreateTaskDraftTitle(std::nullopt);
    return title;
}

// ---- Filters, search, selection and list keys ----

void QuickTaskStore::setFilter(QuickTaskFilter filter)
{
    if (assign(m_filter, filter))
        emit filterChanged();
}

void QuickTaskStore::setSearchQuery(const QString& query)
{
    if (assign(m_searchQuery, query))
        emit searchQueryChanged();
}

void QuickTaskStore::setSearchFocused(bool focused)
{
    if (assign(m_isSearchFocused, focused))
        emit isSearchFocusedChanged();
}

void QuickTaskStore::setTasksListSurfaceActive(bool active)
{
    if (assign(m_isTasksListSurfaceActive, active))
        emit isTasksListSurfaceActiveChanged();
}

void QuickTaskStore::setTaskDetailOpen(bool open)
{
    if (assign(m_isTaskDetailOpen, open))
        emit isTaskDetailOpenChanged();
}

void QuickTaskStore::setSelectedTaskID(const std::optional<QUuid>& id)
{
    if (assign(m_selectedTaskID, id))
        emit selectedTaskIDChanged();
}

void QuickTaskStore::setLiveSelectedTaskID(const std::optional<QUuid>& id)
{
    if (assign(m_liveSelectedTaskID, id))
        emit liveSelectedTaskIDChanged();
}

void QuickTaskStore::setShouldScrollToSelection(bool value)
{
    if (assign(m_shouldScrollToSelection, value))
        emit shouldScrollToSelectionChanged();
}

void QuickTaskStore::setShouldAnimateSelectionScroll(bool value)
{
    if (assign(m_shouldAnimateSelectionScroll, value))
        emit shouldAnimateSelectionScrollChanged();
}

void QuickTaskStore::setShouldPreserveSelection(bool value)
{
    if (assign(m_shouldPreserveSelectionOnNextTasksActivation, value))
        emit shouldPreserveSelectionOnNextTasksActivationChanged();
}

void QuickTaskStore::setPendingOpenDetailTaskID(const std::optional<QUuid>& id)
{
    if (assign(m_pendingOpenDetailTaskID, id))
        emit pendingOpenDetailTaskIDChanged();
}

void QuickTaskStore::setPendingDeleteTaskID(const std::optional<QUuid>& id)
{
    if (assign(m_pendingDeleteTaskID, id))
        emit pendingDeleteTaskIDChanged();
}

void QuickTaskStore::setPendingAnimatedCompletionTaskID(const std::optional<QUuid>& id)
{
    if (assign(m_pendingAnimatedCompletionTaskID, id))
        emit pendingAnimatedCompletionTaskIDChanged();
}

std::optional<QuickTask> QuickTaskStore::selectedTask() const
{
    if (m_selectedTaskID) {
        if (std::optional<QuickTask> found = task(*m_selectedTaskID))
            return found;
    }
    const QList<QuickTask> visible = visibleTasks();
    return visible.isEmpty() ? std::nullopt : std::optional<QuickTask>(visible.first());
}

std::optional<QuickTask> QuickTaskStore::liveSelectedTask() const
{
    return m_liveSelectedTaskID ? task(*m_liveSelectedTaskID) : std::nullopt;
}

std::optional<QuickTask> QuickTaskStore::taskForKeyboardShortcuts() const
{
    if (m_selectedTaskID) {
        if (std::optional<QuickTask> found = task(*m_selectedTaskID))
            return found;
    }
    const QList<QuickTask> navigable = navigableTasks();
    return navigable.isEmpty() ? std::nullopt : std::optional<QuickTask>(navigable.first());
}

void QuickTaskStore::selectFilter(QuickTaskFilter filter)
{
    if (filter == m_filter)
        return;
    requestTasksListFocus();
    setFilter(filter);
    activateTasksListNavigation();
    setShouldAnimateSelectionScroll(false);
    setShouldScrollToSelection(true);
}

void QuickTaskStore::moveFilter(int delta)
{
    const int current = QuickTaskFilters::index(m_filter);
    const qint64 target = std::clamp<qint64>(qint64(current) + delta, 0, qint64(QuickTaskFilters::all.size()) - 1);
    if (target == current)
        return;
    selectFilter(QuickTaskFilters::all.at(size_t(target)));
}

void QuickTaskStore::select(const std::optional<QuickTask>& task)
{
    setSelectedTaskID(task ? std::optional<QUuid>(task->id) : std::nullopt);
}

void QuickTaskStore::selectLiveTask(const std::optional<QuickTask>& task)
{
    setLiveSelectedTaskID(task ? std::optional<QUuid>(task->id) : std::nullopt);
}

void QuickTaskStore::moveSelection(int delta)
{
    const QList<QuickTask> navigable = navigableTasks();
    if (navigable.isEmpty())
        return;
    const qsizetype start = m_selectedTaskID ? std::max<qsizetype>(indexIn(navigable, *m_selectedTaskID), 0) : 0;
    const qsizetype target = std::clamp<qint64>(qint64(start) + delta, 0, navigable.size() - 1);
    setShouldAnimateSelectionScroll(true);
    setShouldScrollToSelection(true);
    setSelectedTaskID(navigable.at(target).id);
}

void QuickTaskStore::resetSelectionToFirst()
{
    setShouldAnimateSelectionScroll(false);
    setShouldScrollToSelection(false);
    setSelectedTaskID(firstID(navigableTasks()));
}

void QuickTaskStore::ensureSelectionIsVisible()
{
    const QList<QuickTask> navigable = navigableTasks();
    if (navigable.isEmpty()) {
        setSelectedTaskID(std::nullopt);
        return;
    }
    if (m_selectedTaskID && indexIn(navigable, *m_selectedTaskID) >= 0)
        return;
    resetSelectionToFirst();
}

void QuickTaskStore::activateTasksListNavigation()
{
    setSearchFocused(false);
    if (m_shouldPreserveSelectionOnNextTasksActivation) {
        setShouldPreserveSelection(false);
        if (m_selectedTaskID) {
            setShouldAnimateSelectionScroll(false);
            setShouldScrollToSelection(true);
        } else {
            resetSelectionToFirst();
        }
        return;
    }
    resetSelectionToFirst();
}

void QuickTaskStore::requestTasksListFocus()
{
    setSearchFocused(false);
    renew(m_searchBlurRequestID);
    emit searchBlurRequestIDChanged();
    renew(m_tasksListFocusRequestID);
    emit tasksListFocusRequestIDChanged();
}

void QuickTaskStore::requestSearchFocus()
{
    renew(m_searchFocusRequestID);
    emit searchFocusRequestIDChanged();
}

void QuickTaskStore::dismissSearchInteraction()
{
    const bool hasQuery = !m_searchQuery.isEmpty();
    if (hasQuery && m_isSearchFocused) {
        setSearchQuery(QString());
        requestSearchFocus();
    } else if (hasQuery) {
        setSearchQuery(QString());
        requestTasksListFocus();
    } else if (m_isSearchFocused) {
        requestTasksListFocus();
    }
}

void QuickTaskStore::clearSearch()
{
    setSearchQuery(QString());
}

void QuickTaskStore::clearSearchAndBlur()
{
    setSearchQuery(QString());
    requestTasksListFocus();
}

void QuickTaskStore::requestOpenSelectedTaskDetail()
{
    ensureSelectionIsVisible();
    if (!m_selectedTaskID)
        return;
    setPendingOpenDetailTaskID(m_selectedTaskID);
    renew(m_openDetailRequestID);
    emit openDetailRequestIDChanged();
}

std::optional<QUuid> QuickTaskStore::consumePendingOpenDetailTaskID()
{
    const auto id = m_pendingOpenDetailTaskID;
    setPendingOpenDetailTaskID(std::nullopt);
    return id;
}

void QuickTaskStore::requestCloseDetail()
{
    renew(m_closeDetailRequestID);
    emit closeDetailRequestIDChanged();
}

void QuickTaskStore::requestDeleteSelectedTask()
{
    ensureSelectionIsVisible();
    const std::optional<QuickTask> target = taskForKeyboardShortcuts();
    if (!target)
        return;
    setPendingDeleteTaskID(target->id);
    renew(m_deleteConfirmationRequestID);
    emit deleteConfirmationRequestIDChanged();
}

std::optional<QuickTask> QuickTaskStore::consumePendingDeleteTask()
{
    const auto id = m_pendingDeleteTaskID;
    setPendingDeleteTaskID(std::nullopt);
    return id ? task(*id) : std::nullopt;
}

void QuickTaskStore::requestAnimatedCompleteSelectedTask()
{
    const std::optional<QuickTask> target = taskForKeyboardShortcuts();
    if (!target || target->isCompleted())
        return;
    setPendingAnimatedCompletionTaskID(target->id);
    renew(m_animatedCompletionRequestID);
    emit animatedCompletionRequestIDChanged();
}

std::optional<QuickTask> QuickTaskStore::consumePendingAnimatedCompletionTask()
{
    const auto id = m_pendingAnimatedCompletionTaskID;
    setPendingAnimatedCompletionTaskID(std::nullopt);
    return id ? task(*id) : std::nullopt;
}

bool QuickTaskStore::applyListKeyboardNavigation(quint16 keyCode)
{
    if (!m_isTasksListSurfaceActive || m_isSearchFocused)
        return false;
    switch (keyCode) {
    case PanelKeyCode::Return:
        requestOpenSelectedTaskDetail();
        return true;
    case PanelKeyCode::Space:
        requestAnimatedCompleteSelectedTask();
        return m_pendingAnimatedCompletionTaskID.has_value();
    case PanelKeyCode::LeftArrow:
        moveFilter(-1);
        return true;
    case PanelKeyCode::RightArrow:
        moveFilter(1);
        return true;
    case PanelKeyCode::DownArrow:
        moveSelection(1);
        return true;
    case PanelKeyCode::UpArrow:
        moveSelection(-1);
        return true;
    default:
        break;
    }
    if (const std::optional<QuickTaskFilter> target = QuickTaskFilterKeyboardPolicy::filterForKeyCode(keyCode)) {
        selectFilter(*target);
        return true;
    }
    return false;
}

// ---- Live hand-off ----

void QuickTaskStore::setPendingLiveHandoffDetailTaskID(const std::optional<QUuid>& id)
{
    if (assign(m_pendingLiveHandoffDetailTaskID, id))
        emit pendingLiveHandoffDetailTaskIDChanged();
}

void QuickTaskStore::setPendingLiveHandoffHighlightTaskIDs(const std::optional<QSet<QUuid>>& ids)
{
    if (assign(m_pendingLiveHandoffHighlightTaskIDs, ids))
        emit pendingLiveHandoffHighlightTaskIDsChanged();
}

void QuickTaskStore::prepareSelectionForTasksHandoff(const std::optional<QuickTask>& task)
{
    setSearchFocused(false);
    renew(m_searchBlurRequestID);
    emit searchBlurRequestIDChanged();
    setSelectedTaskID(task ? std::optional<QUuid>(task->id) : firstID(visibleTasks()));
    setShouldAnimateSelectionScroll(false);
    setShouldScrollToSelection(m_selectedTaskID.has_value());
    setShouldPreserveSelection(true);
}

void QuickTaskStore::prepareLiveTasksHandoff(const LiveTaskHandoffPresentation& presentation)
{
    switch (presentation.kind) {
    case LiveTaskHandoffPresentation::Kind::OpenDetail: {
        const QUuid id = presentation.taskIDs.value(0);
        prepareSelectionForTasksHandoff(task(id));
        setPendingLiveHandoffDetailTaskID(id);
        setPendingLiveHandoffHighlightTaskIDs(std::nullopt);
        break;
    }
    case LiveTaskHandoffPresentation::Kind::HighlightList: {
        const std::optional<QuickTask> first = presentation.taskIDs.isEmpty() ? std::nullopt : task(presentation.taskIDs.first());
        prepareSelectionForTasksHandoff(first);
        setPendingLiveHandoffDetailTaskID(std::nullopt);
        setPendingLiveHandoffHighlightTaskIDs(QSet<QUuid>(presentation.taskIDs.begin(), presentation.taskIDs.end()));
        break;
    }
    }
    renew(m_liveHandoffLandingRequestID);
    emit liveHandoffLandingRequestIDChanged();
}

std::optional<QUuid> QuickTaskStore::consumePendingLiveHandoffDetailTaskID()
{
    const auto id = m_pendingLiveHandoffDetailTaskID;
    setPendingLiveHandoffDetailTaskID(std::nullopt);
    return id;
}

QSet<QUuid> QuickTaskStore::consumePendingLiveHandoffHighlightTaskIDs()
{
    const QSet<QUuid> ids = m_pendingLiveHandoffHighlightTaskIDs.value_or(QSet<QUuid>());
    setPendingLiveHandoffHighlightTaskIDs(std::nullopt);
    return ids;
}

// ---- Regression hooks ----

void QuickTaskStore::loadRegressionTasks(const QList<QuickTask>& tasks)
{
    if (m_loadState == LoadState::Loading)
        m_changesDuringLoad.push_back([tasks](QList<QuickTask>& list) { list = tasks; });
    if (assign(m_tasks, tasks))
        emit tasksChanged();
    setSelectedTaskID(std::nullopt);
    setLiveSelectedTaskID(std::nullopt);
    setShouldAnimateSelectionScroll(false);
    setShouldScrollToSelection(false);
    notifyTasksChanged();
}

void QuickTaskStore::prepareRegressionCompletedFilter(const std::optional<QuickTask>& selectionTask)
{
    setSearchFocused(false);
    setSearchQuery(QString());
    setFilter(QuickTaskFilter::Completed);
    setShouldPreserveSelection(true);
    setSelectedTaskID(selectionTask ? std::optional<QUuid>(selectionTask->id) : std::nullopt);
    setShouldAnimateSelectionScroll(false);
    setShouldScrollToSelection(selectionTask.has_value());
}

void QuickTaskStore::prepareRegressionDetailOpen(const QuickTask& task)
{
    setPendingOpenDetailTaskID(task.id);
    setSelectedTaskID(task.id);
    renew(m_openDetailRequestID);
    emit openDetailRequestIDChanged();
}
