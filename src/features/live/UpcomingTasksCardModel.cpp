/*
 * Ranks the open tasks, cuts them to the visible rows and tracks which of them is completing,
 * snoozing or open in detail. Store signals, a new time and layout changes lead to evaluate(),
 * which rebuilds the ranked list, the rows and the texts and then emits cardChanged; plain inputs
 * such as the height only emit it. While the card is held, evaluate() just notes that it is due.
 * Actions write to the store or to the card's own state, and a completion is written by a delayed
 * step that calls evaluate() itself.
 */
#include "UpcomingTasksCardModel.h"

#include "UpcomingTasksCardTexts.h"
#include "UpcomingTasksLiveMetrics.h"
#include "core/SettingsStore.h"
#include "features/tasks/LiveTaskDetailTransition.h"
#include "features/tasks/LiveTaskPriorityPolicy.h"
#include "features/tasks/QuickTaskCompletionAnimationPolicy.h"
#include "features/tasks/QuickTaskDueFormatter.h"
#include "features/tasks/QuickTaskListEmptyState.h"
#include "features/tasks/QuickTaskSnoozeConfiguration.h"
#include "features/tasks/QuickTaskStore.h"
#include "features/tasks/QuickTaskStoreBoundJobs.h"
#include "platform/Clock.h"

namespace {
QString bounded(const QString& text)
{
    // Counts QChar units: a text of 2500 is cut to its first 2000, and one of exactly 2000 passes
    // unchanged.
    return text.size() > UpcomingTasksCardModel::maximumTextLength ? text.left(UpcomingTasksCardModel::maximumTextLength) : text;
}
QString idText(const QUuid& id)
{
    // The rows carry ids in this form, and findTask() and toggleSnooze() parse them back with
    // QUuid::fromString, which accepts text without braces.
    return id.toString(QUuid::WithoutBraces);
}
} // namespace

UpcomingTasksCardModel::UpcomingTasksCardModel(QuickTaskStore& store, SettingsStore& settings, Clock& clock, Scheduler& scheduler,
                                               QObject* parent)
    : QAbstractListModel(parent)
    , m_store(&store)
    , m_settings(settings)
    , m_clock(clock)
    , m_scheduler(scheduler)
    , m_now(clock.now())
    , m_quickAddShortcutText(QuickTaskListEmptyState::defaultQuickAddShortcutText())
{
    for (auto signal : {&QuickTaskList::tasksChanged, &QuickTaskList::loadedChanged, &QuickTaskList::calendarChanged})
        connect(&store.list(), signal, this, &UpcomingTasksCardModel::onTasksChanged);
    connect(&store.browser(), &QuickTaskBrowserState::liveSelectedTaskIDChanged, this, &UpcomingTasksCardModel::onSelectionChanged);
    // These settings only change snoozeOptions(), which reads them afresh on each call, so a
    // notification is enough and no ranking is needed.
    for (auto signal : {&SettingsStore::taskSnoozeTwentyMinutesEnabledChanged, &SettingsStore::taskSnoozeOneHourEnabledChanged,
                        &SettingsStore::taskSnoozeTwoHoursEnabledChanged, &SettingsStore::taskSnoozeTomorrowEnabledChanged})
        connect(&m_settings, signal, this, &UpcomingTasksCardModel::cardChanged);
    // Taken before the first evaluate(), whose onSelectionChanged() would otherwise treat a task
    // that is already selected as a newly opened detail.
    m_hadSelection = selectedTask().has_value();
    evaluate();
}

UpcomingTasksCardModel::~UpcomingTasksCardModel() = default;

// ---- List model ----

int UpcomingTasksCardModel::rowCount(const QModelIndex& parent) const
{
    // The list is flat: a valid parent is a row, and rows have no children.
    return parent.isValid() ? 0 : int(m_shown.size());
}

QVariant UpcomingTasksCardModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid) || !m_store)
        return {};
    const QuickTask& task = m_shown.at(index.row());
    const QuickTaskCalendar calendar = m_store->list().calendar();
    switch (role) {
    case TaskIDRole:
        return idText(task.id);
    case Qt::DisplayRole:
    case TitleRole:
        return bounded(task.title);
    case NotesRole:
        return bounded(task.notes.value_or(QString()).trimmed());
    case DueTextRole:
        return QuickTaskDueFormatter::displayText(task, m_now, calendar);
    case UrgencyRole:
        return QuickTaskUrgencies::rawValue(task.urgency(m_now, calendar, QuickTask::dueSoonThresholdSeconds));
    case IsCompletingRole:
        return m_completing.contains(task.id);
    case IsSnoozeOpenRole:
        return m_snoozingTaskID == task.id;
    }
    return {};
}

QHash<int, QByteArray> UpcomingTasksCardModel::roleNames() const
{
    // Replaces the default role names, so QML delegates see these seven; Qt::DisplayRole still
    // answers in data() for C++ callers.
    return {{TaskIDRole, "taskID"}, {TitleRole, "title"}, {NotesRole, "notes"}, {DueTextRole, "dueText"}, {UrgencyRole, "urgency"}, {IsCompletingRole, "isCompleting"}, {IsSnoozeOpenRole, "isSnoozeOpen"}};
}

// ---- Inputs ----

void UpcomingTasksCardModel::setVisibleRowCount(int rows)
{
    // evaluate() hands this count to QList::mid, where a length of -1 would mean the whole list
    // instead of no rows.
    rows = std::max(0, rows);
    if (rows == m_visibleRowCount)
        return;
    m_visibleRowCount = rows;
    evaluate();
}

void UpcomingTasksCardModel::setExpandedLayout(bool expanded)
{
    if (expanded == m_expanded)
        return;
    m_expanded = expanded;
    evaluate();
}

void UpcomingTasksCardModel::setHeight(double height)
{
    // qFuzzyCompare is unreliable when one side is 0, so both sides are shifted by 1: an unchanged
    // height of 0 compares 1 with 1 and returns early.
    if (qFuzzyCompare(height + 1, m_height + 1))
        return;
    m_height = height;
    emit cardChanged();
}

void UpcomingTasksCardModel::setAvailableHeight(double height)
{
    if (qFuzzyCompare(height + 1, m_availableHeight + 1))
        return;
    m_availableHeight = height;
    emit cardChanged();
}

void UpcomingTasksCardModel::setNow(const QDateTime& now)
{
    if (now == m_now)
        return;
    m_now = now;
    evaluate();
}

void UpcomingTasksCardModel::setQuickAddShortcutText(const QString& text)
{
    if (text == m_quickAddShortcutText)
        return;
    m_quickAddShortcutText = text;
    emit cardChanged();
}

// ---- Derived ----

void UpcomingTasksCardModel::setHeldWhileHidden(bool held)
{
    if (held == m_held)
        return;
    m_held = held;
    // The pending flag is read and cleared only on release, so several changes made while held
    // cost a single evaluation, and a release with nothing pending costs none.
    if (!held && std::exchange(m_evaluationPending, false))
        evaluate();
}

void UpcomingTasksCardModel::onTasksChanged()
{
    // Set before evaluate() and left set if the card is held, so the evaluation after release
    // still reads the tasks again.
    m_upcomingStale = true;
    evaluate();
}

void UpcomingTasksCardModel::evaluate()
{
    if (!m_store)
        return;
    // Hidden, the card only notes that it is out of date; it catches up as it shows.
    if (m_held) {
        m_evaluationPending = true;
        return;
    }
    ++m_evaluations;
    const QuickTaskCalendar calendar = m_store->list().calendar();
    // The open tasks are read again only after the store changed; a new "now" (every second while
    // Live shows) re-ranks the same list. One sort per evaluation; the rows only read the result.
    if (std::exchange(m_upcomingStale, false))
        m_upcoming = m_store->list().upcomingTasks();
    m_prioritized = LiveTaskPriorityPolicy::prioritizedTasks(m_upcoming, m_now, calendar);
    const QList<QuickTask> shown = m_prioritized.mid(0, m_visibleRowCount);
    QList<QUuid> oldIDs, newIDs;
    for (const QuickTask& task : m_shown)
        oldIDs << task.id;
    for (const QuickTask& task : shown)
        newIDs << task.id;
    // The ids are compared in order. Going from A, B, C to A, C, B resets the model, while a
    // changed title under the same ids only emits dataChanged, which lets a view keep its
    // delegates.
    if (oldIDs != newIDs) {
        beginResetModel();
        m_shown = shown;
        endResetModel();
    } else {
        // The copies are replaced even when the ids match, because the title, notes or due date
        // inside them may have changed.
        m_shown = shown;
        emitRowsChanged();
    }
    // The texts get the whole ranked list, not the cut rows, because they also describe the tasks
    // that did not fit.
    m_headerActionText = UpcomingTasksCardTexts::headerActionText(m_prioritized, m_visibleRowCount, layoutMode(), m_now, calendar);
    m_handoffHelpText = UpcomingTasksCardTexts::handoffHelpText(m_prioritized, m_visibleRowCount, m_now, calendar);
    m_handoffHint = UpcomingTasksCardTexts::handoffAccessibilityHint(m_prioritized, m_visibleRowCount, m_now, calendar);
    m_footerText = LiveTaskPriorityPolicy::expandedOverflowLabel(m_prioritized, m_visibleRowCount, m_now, calendar,
                                                                 LiveTaskPriorityPolicy::Order::Prioritized);
    // A snooze strip of a task that is no longer shown closes.
    if (m_snoozingTaskID && !newIDs.contains(*m_snoozingTaskID))
        m_snoozingTaskID.reset();
    // selectedTask() ignores completed and archived tasks, so the selection can end through a task
    // change without the browser's own signal.
    onSelectionChanged();
    emit cardChanged();
}

void UpcomingTasksCardModel::emitRowsChanged()
{
    // An empty list has no first or last index to report.
    if (!m_shown.isEmpty())
        emit dataChanged(index(0), index(int(m_shown.size()) - 1));
}

double UpcomingTasksCardModel::effectiveHeight() const
{
    // An open in-card detail takes all the available height; the list alone, or any card in the
    // standard layout, keeps the height it was given.
    return m_expanded && selectedTask() ? m_availableHeight : m_height;
}

QString UpcomingTasksCardModel::emptyTitle() const
{
    const qsizetype total = m_store ? m_store->list().taskCount() : 0;
    return QuickTaskListEmptyState::title(QuickTaskFilter::Upcoming, total, QString());
}

QString UpcomingTasksCardModel::emptySubtitle() const
{
    const qsizetype total = m_store ? m_store->list().taskCount() : 0;
    return QuickTaskListEmptyState::subtitle(QuickTaskFilter::Upcoming, total, QString(), std::nullopt, m_quickAddShortcutText);
}

bool UpcomingTasksCardModel::usesTightEmptyDensity() const
{
    return UpcomingTasksLiveMetrics::usesTightEmptyDensity(m_height);
}

QStringList UpcomingTasksCardModel::snoozeOptions() const
{
    QStringList options;
    for (const QuickTaskSnoozeOption option : QuickTaskSnoozeConfiguration::enabledOptions(m_settings))
        options << QuickTaskSnoozeOptions::rawValue(option);
    return options;
}

std::optional<QuickTask> UpcomingTasksCardModel::selectedTask() const
{
    if (!m_store)
        return std::nullopt;
    const auto task = m_store->browser().liveSelectedTask();
    // A completed or archived task counts as no selection, which is how onSelectionChanged()
    // notices a detail that ended without being closed.
    if (!task || task->isCompleted() || task->isArchived())
        return std::nullopt;
    return task;
}

QString UpcomingTasksCardModel::selectedTaskIDText() const
{
    const auto task = selectedTask();
    return task ? idText(task->id) : QString();
}

QString UpcomingTasksCardModel::selectedTaskTitle() const
{
    const auto task = selectedTask();
    if (!task || !m_store)
        return {};
    // The selection may hold an older copy, so the title comes from the list by id and falls back
    // to the selected copy if the list no longer has the task.
    const auto fresh = m_store->list().task(task->id);
    return bounded(fresh ? fresh->title : task->title);
}

std::optional<QuickTask> UpcomingTasksCardModel::findTask(const QString& taskID) const
{
    if (!m_store)
        return std::nullopt;
    return m_store->list().task(QUuid::fromString(taskID));
}

void UpcomingTasksCardModel::setSnoozingTaskID(const std::optional<QUuid>& id)
{
    if (id == m_snoozingTaskID)
        return;
    m_snoozingTaskID = id;
    emitRowsChanged();
    emit cardChanged();
}

// The in-card detail went away. Its own close restores the list after the defer; a detail that
// went without it (completed inside the detail, archived or removed elsewhere, the section
// switched off) restores it the same way, so the list never stays hidden.
void UpcomingTasksCardModel::onSelectionChanged()
{
    const bool hasSelection = selectedTask().has_value();
    // Reached from both the browser signal and every evaluation, so only a real change between
    // selected and not selected goes further.
    if (hasSelection == m_hadSelection)
        return;
    m_hadSelection = hasSelection;
    if (hasSelection) {
        ++m_detailGeneration;
    } else if (!m_revealsLiveTaskList) {
        const quint64 generation = m_detailGeneration;
        m_isDetailDismissing = true;
        const double delay = LiveTaskDetailTransition::listRevealDeferMilliseconds(m_reduceMotion) / 1000.0;
        m_cardJobs.push_back(m_scheduler.after(delay, this, [this, generation] {
            // If the detail closes at generation 1 and another opens before the delay ends, the
            // count is 2 and this older step leaves the list hidden under the new detail.
            if (generation != m_detailGeneration)
                return;
            m_revealsLiveTaskList = true;
            m_isDetailDismissing = false;
            emit cardChanged();
        }));
    }
    emit cardChanged();
}

// ---- Actions ----

void UpcomingTasksCardModel::openTaskDetail(const QString& taskID)
{
    const auto task = findTask(taskID);
    if (!task || !m_store)
        return;
    m_isDetailDismissing = false;
    // Set before the task is selected, because selecting it can run onSelectionChanged() at once,
    // and whoever hears cardChanged then should already find the list hidden.
    if (m_expanded)
        m_revealsLiveTaskList = false;
    setSnoozingTaskID(std::nullopt);
    m_store->browser().selectLiveTask(*task);
    emit cardChanged();
}

void UpcomingTasksCardModel::closeLiveTaskDetail()
{
    if (!m_store)
        return;
    m_isDetailDismissing = true;
    setSnoozingTaskID(std::nullopt);
    // The restore itself follows from the selection turning nil (onSelectionChanged).
    m_store->browser().selectLiveTask(std::nullopt);
    emit cardChanged();
}

void UpcomingTasksCardModel::complete(const QString& taskID)
{
    const auto task = findTask(taskID);
    // A second request for the same task during its exit delay is dropped, so one completion is
    // scheduled per task.
    if (!task || !m_store || m_completing.contains(task->id))
        return;
    m_completing.insert(task->id);
    // Cleared directly instead of through setSnoozingTaskID(), as the two signals that method
    // would send follow here anyway.
    m_snoozingTaskID.reset();
    emitRowsChanged();
    emit cardChanged();

    const QUuid id = task->id;
    const double delay = QuickTaskCompletionAnimationPolicy::exitDelayMilliseconds(m_reduceMotion) / 1000.0;
    QPointer<QuickTaskStore> store = m_store;
    QPointer<UpcomingTasksCardModel> self = this;
    Clock* clock = &m_clock;
    // Bound to the store: the write happens even when the card has gone.
    QuickTaskStoreBoundJobs::of(*m_store).after(m_scheduler, delay, [store, self, clock, id] {
        if (!store)
            return;
        // Read before the task is completed, since that change can end the selection as
        // selectedTask() sees it.
        const auto selected = store->browser().liveSelectedTask();
        const bool wasSelected = selected && selected->id == id;
        // The store's current copy, completed only while it is still open: a task completed
        // elsewhere during the delay stays completed.
        if (const auto current = store->list().task(id); current && !current->isCompleted())
            store->list().setCompleted(*current, true, clock->now());
        if (wasSelected)
            store->browser().selectLiveTask(std::nullopt);
        if (!self)
            return;
        // Clearing the selection may just have scheduled a delayed reveal. Here the list shows at
        // once instead, and raising the generation makes that delayed step return without effect.
        if (wasSelected && self->m_expanded) {
            self->m_revealsLiveTaskList = true;
            self->m_isDetailDismissing = false;
            ++self->m_detailGeneration;
        }
        // Removed before evaluate(), so the rows it announces no longer report the task as
        // completing, even if it is still listed.
        self->m_completing.remove(id);
        self->evaluate();
    });
}

void UpcomingTasksCardModel::snooze(const QString& taskID, const QString& optionRawValue)
{
    const auto task = findTask(taskID);
    const auto option = QuickTaskSnoozeOptions::fromRawValue(optionRawValue);
    if (!task || !option || !m_store)
        return;
    const auto until = QuickTaskSnoozeOptions::date(*option, m_clock.now(), m_store->list().calendar());
    // An option that yields no date changes nothing, and the snooze strip stays open.
    if (!until)
        return;
    m_store->list().snooze(*task, *until);
    setSnoozingTaskID(std::nullopt);
}

void UpcomingTasksCardModel::toggleSnooze(const QString& taskID)
{
    const QUuid id = QUuid::fromString(taskID);
    if (id.isNull())
        return;
    // One id is held at a time: toggling A opens its strip, toggling B moves it to B, and toggling
    // B again closes it.
    setSnoozingTaskID(m_snoozingTaskID == id ? std::nullopt : std::optional<QUuid>(id));
}
