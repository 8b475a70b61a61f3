/*
 * Holds the task list in memory, loads it asynchronously through a persistence object and hands it
 * back for saving after changes. Edits are written as functions over a list: commit() runs one on
 * the current list and, during the load, also keeps it so that finishLoad() can run it again on
 * what was read. The operations then call the change hook and persist(), in that order. The
 * revision counter links writing to reading: it rises with a change, and the derived lists sort
 * again only when their cached order belongs to another revision.
 */
#include "QuickTaskList.h"

#include "core/FutureWatch.h"

#include "QuickTaskOrdering.h"
#include "QuickTaskPersistence.h"
#include "QuickTaskTextPolicy.h"
#include "platform/Clock.h"
#include "utilities/Logger.h"

#include "utilities/PropertyAssign.h"
#include <QElapsedTimer>
#include <QFuture>
#include <algorithm>

namespace {
const Logger& log()
{
    static const Logger logger("QuickTaskStore");
    return logger;
}

constexpr qint64 secondsPerDay = 86400;

// Takes the list as a parameter because a replayed change must search the list it is given, not
// m_tasks. Returns -1 when the id is absent.
qsizetype indexIn(const QList<QuickTask>& tasks, const QUuid& id)
{
    for (qsizetype i = 0; i < tasks.size(); ++i) {
        if (tasks.at(i).id == id)
            return i;
    }
    return -1;
}

// The completed tasks of `tasks` taken in `order`, archived or not, in their own order.
QList<QuickTask> completedOf(const QList<QuickTask>& tasks, const std::vector<qsizetype>& order, bool archived)
{
    QList<QuickTask> result;
    // The positions in `order` index straight into `tasks`, so both must come from the same state
    // of the list.
    for (const qsizetype index : order) {
        const QuickTask& task = tasks.at(index);
        if (task.isCompleted() && task.isArchived() == archived)
            result.append(task);
    }
    return archived ? QuickTaskOrdering::byArchive(result) : QuickTaskOrdering::byCompletion(result);
}
}

QuickTaskList::QuickTaskList(std::shared_ptr<QuickTaskPersistence> persistence, std::optional<qint64> autoArchiveCompletedAfterDays,
                             Clock& clock, QObject* parent)
    : QObject(parent)
    , m_persistence(std::move(persistence))
    , m_clock(clock)
{
    setAutoArchiveCompletedAfterDays(autoArchiveCompletedAfterDays);
}

QuickTaskList::~QuickTaskList() = default;

std::optional<QuickTask> QuickTaskList::task(const QUuid& id) const
{
    const qsizetype index = indexOf(id);
    return index < 0 ? std::nullopt : std::optional<QuickTask>(m_tasks.at(index));
}

qsizetype QuickTaskList::indexOf(const QUuid& id) const
{
    return indexIn(m_tasks, id);
}

QuickTaskCalendar QuickTaskList::calendar() const
{
    if (m_calendarOverride)
        return *m_calendarOverride;
    // Asking the system for its zone checks files, and the list model asks for every row it
    // draws: the answer is kept for a second (a zone the user changes shows a moment later).
    thread_local std::optional<QuickTaskCalendar> current;
    thread_local QElapsedTimer age;
    // The cached calendar belongs to the thread, not to one list, and a pinned calendar bypasses
    // it. After 999 ms the kept answer still serves; from 1000 ms on it is fetched again.
    if (!current || !age.isValid() || age.elapsed() >= 1000) {
        current = QuickTaskCalendar::current();
        age.start();
    }
    return *current;
}

void QuickTaskList::setCalendarOverride(std::optional<QuickTaskCalendar> calendar)
{
    m_calendarOverride = std::move(calendar);
    emit calendarChanged();
}

// ---- Loading and saving ----

void QuickTaskList::load()
{
    // Only the first call starts a load; the state never returns to NotLoaded.
    if (m_loadState != LoadState::NotLoaded)
        return;
    m_loadState = LoadState::Loading;
    // The second callback finishes with an empty list, so the state still reaches Loaded and the
    // changes held back meanwhile are still applied and saved.
    FutureWatch::whenFinished(
        this, m_persistence->load({}), [this](QList<QuickTask> loaded) { finishLoad(std::move(loaded)); },
        [this] { finishLoad({}); });
}

void QuickTaskList::finishLoad(QList<QuickTask> loaded)
{
    if (m_loadState != LoadState::Loading)
        return;
    QuickTaskTextPolicy::NormalizedTasks normalized = QuickTaskTextPolicy::normalizeTasks(loaded);
    QList<QuickTask> list = std::move(normalized.tasks);
    // What was changed while the file was still being read is applied to what was read, in the
    // order it happened, and goes out with the first save.
    const bool replayed = !m_changesDuringLoad.empty();
    // Each change already ran once on the in-memory list and now runs on the loaded one. If A was
    // added during the load and the file held B and C, the result is A, B, C.
    for (const Change& change : m_changesDuringLoad)
        change(list);
    m_changesDuringLoad.clear();
    // Must come before the persist() calls below, which return without saving while the state is
    // Loading.
    m_loadState = LoadState::Loaded;
    if (replayed)
        log().info(QStringLiteral("Applied changes made while loading to %1 loaded tasks").arg(loaded.size()));

    // Compared before the move, which leaves `list` without its contents.
    const bool differs = m_tasks != list;
    m_tasks = std::move(list);
    // The list may now differ from what cached sections were built from: derived views must not
    // keep showing the empty list of before the load.
    ++m_taskListRevision;
    if (differs)
        emit tasksChanged();
    // A list that was read unchanged is not written back; only normalisation or replayed changes
    // call for a save.
    if (normalized.didChange || replayed)
        persist();

    // Runs on the merged list, so tasks completed during the load count too. It is a second change
    // with its own revision, signal and save.
    if (m_autoArchiveCompletedAfterDays && archiveCompletedInMemory(m_tasks, *m_autoArchiveCompletedAfterDays, m_clock.now())) {
        ++m_taskListRevision;
        emit tasksChanged();
        persist();
    }
    // Emitted last, so a listener finds the list normalised, merged and already archived.
    emit loadedChanged();
}

// A change may run twice, on two different lists, so it must capture its data by value, find tasks
// by id and cope with a missing id. The revision rises before the signal so that a slot asking for
// a derived list gets a fresh order. Callers run the hook and persist() themselves afterwards.
void QuickTaskList::commit(const Change& change)
{
    change(m_tasks);
    if (m_loadState == LoadState::Loading)
        m_changesDuringLoad.push_back(change);
    ++m_taskListRevision;
    emit tasksChanged();
}

void QuickTaskList::notifyTasksChanged()
{
    if (m_onTasksChanged)
        m_onTasksChanged();
}

void QuickTaskList::persist()
{
    if (m_fixtureMode)
        return;
    // Held back while the first load runs; the load saves the merged list once it has it.
    if (m_loadState == LoadState::Loading)
        return;
    // The persistence carries out saves one at a time in the order they are asked for, so the
    // latest list is the one that stays.
    m_persistence->save(m_tasks);
}

bool QuickTaskList::archiveCompletedInMemory(QList<QuickTask>& tasks, qint64 olderThanDays, const QDateTime& now)
{
    // The clamp turns negative days into 0 and keeps the product within 64 bits: 1,000,000 days
    // are 86,400,000,000,000 ms. Seven days give 604,800,000 ms.
    const qint64 days = std::clamp<qint64>(olderThanDays, 0, maximumAutoArchiveDays);
    const qint64 thresholdMs = days * secondsPerDay * 1000;
    bool archived = false;
    for (QuickTask& task : tasks) {
        // The limit is inclusive, and a task already archived keeps its first archive time. A
        // completion time later than `now` gives a negative age, so it does not qualify even at 0
        // days.
        if (task.completedAt && !task.archivedAt && task.completedAt->msecsTo(now) >= thresholdMs) {
            task.archivedAt = now;
            archived = true;
        }
    }
    return archived;
}

void QuickTaskList::archiveCompleted(qint64 olderThanDays, const QDateTime& now)
{
    // Tried on a copy first, so that when nothing qualifies there is no new revision, signal, hook
    // call or save.
    QList<QuickTask> probe = m_tasks;
    if (!archiveCompletedInMemory(probe, olderThanDays, now))
        return;
    commit([olderThanDays, now](QList<QuickTask>& tasks) { archiveCompletedInMemory(tasks, olderThanDays, now); });
    notifyTasksChanged();
    persist();
}

void QuickTaskList::updateAutoArchivePolicy(qint64 days, const QDateTime& now)
{
    // The policy is stored first, so a load still running applies the new number of days when it
    // finishes.
    setAutoArchiveCompletedAfterDays(days);
    archiveCompleted(days, now);
}

void QuickTaskList::setAutoArchiveCompletedAfterDays(std::optional<qint64> days)
{
    assignProperty(this, m_autoArchiveCompletedAfterDays, days, &QuickTaskList::autoArchiveCompletedAfterDaysChanged);
}

// ---- Task operations ----

std::optional<QuickTask> QuickTaskList::add(const QString& title, const std::optional<QString>& notes,
                                            const std::optional<QDateTime>& dueDate, const QDateTime& now)
{
    const std::optional<QString> normalizedTitle = QuickTaskTextPolicy::normalizedTitle(title);
    if (!normalizedTitle)
        return std::nullopt;
    QuickTask task;
    // The id and creation time are fixed here, outside the change, so a replay inserts the
    // identical task and not a second one with a new id.
    task.id = QUuid::createUuid();
    task.title = *normalizedTitle;
    task.notes = QuickTaskTextPolicy::normalizedNotes(notes);
    task.dueDate = dueDate;
    task.createdAt = now;
    commit([task](QList<QuickTask>& tasks) { tasks.prepend(task); });
    emit taskAdded(task);
    notifyTasksChanged();
    persist();
    return task;
}

void QuickTaskList::update(const QuickTask& task, const QString& title, const std::optional<QString>& notes,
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
    // Compares the normalised values, so an edit that differs only in what normalisation removes
    // ends here without a save.
    if (stored.title == *newTitle && stored.notes == newNotes && stored.dueDate == dueDate)
        return;
    const QUuid id = task.id;
    commit([id, title = *newTitle, newNotes, dueDate](QList<QuickTask>& tasks) {
        const qsizetype i = indexIn(tasks, id);
        if (i < 0)
            return;
        QuickTask& t = tasks[i];
        // Must be read before dueDate is overwritten below, or the move would go unnoticed and an
        // old snooze would stay.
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

void QuickTaskList::toggleCompleted(const QuickTask& task, const QDateTime& now)
{
    if (indexOf(task.id) < 0)
        return;
    const QUuid id = task.id;
    commit([id, now](QList<QuickTask>& tasks) {
        const qsizetype i = indexIn(tasks, id);
        if (i < 0)
            return;
        QuickTask& t = tasks[i];
        // The direction is decided from the list being changed, so a replay follows the completion
        // state found in that list.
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

bool QuickTaskList::completeIfOpen(const QuickTask& task, const QDateTime& now)
{
    if (indexOf(task.id) < 0)
        return false;
    setCompleted(task, true, now);
    // Also true for a task that was already completed; setCompleted() then changed nothing.
    return true;
}

void QuickTaskList::setCompleted(const QuickTask& task, bool completed, const QDateTime& now)
{
    const qsizetype index = indexOf(task.id);
    // Makes repeated calls harmless: toggleCompleted() is reached only when the stored state
    // differs from the wanted one.
    if (index < 0 || m_tasks.at(index).isCompleted() == completed)
        return;
    toggleCompleted(task, now);
}

void QuickTaskList::snooze(const QuickTask& task, const QDateTime& until)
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

void QuickTaskList::restoreArchived(const QuickTask& task)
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

void QuickTaskList::remove(const QuickTask& task)
{
    const QUuid id = task.id;
    // There is no lookup beforehand, so a removal made while loading is recorded even if the task
    // is so far only in the stored list.
    commit([id](QList<QuickTask>& tasks) { tasks.removeIf([&id](const QuickTask& t) { return t.id == id; }); });
    emit taskRemoved(id);
    notifyTasksChanged();
    persist();
}

void QuickTaskList::enterFixtureMode()
{
    if (m_fixtureMode)
        return;
    m_fixtureMode = true;
    log().info(QStringLiteral("Sample tasks loaded: the task list is no longer saved in this run"));
}

void QuickTaskList::assignWithoutSaving(const QList<QuickTask>& tasks)
{
    enterFixtureMode();
    // Recorded before the equality check, because a list equal to the current one must still
    // replace what the load brings. On replay it discards the loaded tasks and earlier changes;
    // later changes apply on top.
    if (m_loadState == LoadState::Loading)
        m_changesDuringLoad.push_back([tasks](QList<QuickTask>& list) { list = tasks; });
    if (m_tasks == tasks)
        return;
    m_tasks = tasks;
    ++m_taskListRevision;
    emit tasksChanged();
    notifyTasksChanged();
}

void QuickTaskList::replaceWithoutSaving(const QList<QuickTask>& tasks)
{
    enterFixtureMode();
    if (m_loadState == LoadState::Loading)
        m_changesDuringLoad.push_back([tasks](QList<QuickTask>& list) { list = tasks; });
    // Unlike assignWithoutSaving(), an equal list still raises the revision and runs the hook;
    // only the signal depends on a difference.
    const bool differs = m_tasks != tasks;
    m_tasks = tasks;
    ++m_taskListRevision;
    if (differs)
        emit tasksChanged();
    notifyTasksChanged();
}

// ---- Derived lists ----

const std::vector<qsizetype>& QuickTaskList::displayOrderIndexes() const
{
    // Every change raises the revision, so an order sorted at this revision is still right.
    if (m_displayOrderRevision != m_taskListRevision) {
        // The stored revision starts empty, so the first call sorts too. The returned reference
        // shows the new order after the next re-sort, so callers should not hold it across a
        // change.
        m_displayOrder = QuickTaskOrdering::displayOrderIndexes(m_tasks);
        m_displayOrderRevision = m_taskListRevision;
    }
    return m_displayOrder;
}

QList<QuickTask> QuickTaskList::activeTasks() const { return activeTasksWhere({}); }

QList<QuickTask> QuickTaskList::activeTasksWhere(const std::function<bool(const QuickTask&)>& keep) const
{
    QList<QuickTask> result;
    // Room for the whole list is set aside only without a filter, since a filter may keep just a
    // few tasks.
    if (!keep)
        result.reserve(m_tasks.size());
    for (const qsizetype index : displayOrderIndexes()) {
        const QuickTask& task = m_tasks.at(index);
        if (!task.isCompleted() && !task.isArchived() && (!keep || keep(task)))
            result.append(task);
    }
    return result;
}

QList<QuickTask> QuickTaskList::upcomingTasks() const
{
    // Every active task is open, so the due-date keys of the main order already decide.
    return activeTasks();
}

QList<QuickTask> QuickTaskList::completedTasks() const
{
    return completedOf(m_tasks, displayOrderIndexes(), false);
}

QList<QuickTask> QuickTaskList::archivedTasks() const
{
    return completedOf(m_tasks, displayOrderIndexes(), true);
}

QList<QuickTask> QuickTaskList::completedHistoryTasks() const
{
    const std::vector<qsizetype>& order = displayOrderIndexes();
    // Two sorted groups are joined, not one merged sort: tasks not yet archived come first, then
    // the archived ones, whatever their dates.
    return completedOf(m_tasks, order, false) + completedOf(m_tasks, order, true);
}
