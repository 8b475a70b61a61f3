/*
 * Keeps the state of the task browser (filter, search, selections, view flags) and derives from
 * the task list what the tab shows. Tasks pass from the list through the current filter into
 * cached sections, and the search then narrows those sections; keyboard movement and selection
 * repair read the same result, so they follow the displayed order. Setters emit their signal only
 * on a change. Actions that a view must carry out are posted as requests, some with a pending task
 * id that the view collects through the matching consume method.
 */
#include "QuickTaskBrowserState.h"

#include "core/PanelKeyEvent.h"
#include "utilities/PropertyAssign.h"

#include "QuickTaskFilterKeyboardPolicy.h"
#include "QuickTaskList.h"
#include "QuickTaskListSections.h"
#include "QuickTaskTextPolicy.h"
#include "platform/Clock.h"

#include <algorithm>

namespace {
// The setters below use the result to decide whether to emit, which keeps signal handlers that
// call back into a setter with the same value from looping.
template<typename T>
bool assign(T& field, const T& value)
{
    return assignIfChanged(field, value);
}

// Gives -1 when the id is absent, so callers must test for >= 0 before using the result as a
// position.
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

std::optional<QUuid> idOf(const std::optional<QuickTask>& task)
{
    return task ? std::optional<QUuid>(task->id) : std::nullopt;
}
}

QuickTaskBrowserState::QuickTaskBrowserState(QuickTaskList& list, QObject* parent)
    : QObject(parent)
    , m_list(list)
    , m_searchFocus(notifierFor(this, &QuickTaskBrowserState::searchFocusRequestIDChanged))
    , m_searchBlur(notifierFor(this, &QuickTaskBrowserState::searchBlurRequestIDChanged))
    , m_tasksListFocus(notifierFor(this, &QuickTaskBrowserState::tasksListFocusRequestIDChanged))
    , m_openDetail(notifierFor(this, &QuickTaskBrowserState::openDetailRequestIDChanged),
                   notifierFor(this, &QuickTaskBrowserState::pendingOpenDetailTaskIDChanged))
    , m_closeDetail(notifierFor(this, &QuickTaskBrowserState::closeDetailRequestIDChanged))
    , m_deleteConfirmation(notifierFor(this, &QuickTaskBrowserState::deleteConfirmationRequestIDChanged),
                           notifierFor(this, &QuickTaskBrowserState::pendingDeleteTaskIDChanged))
    , m_animatedCompletion(notifierFor(this, &QuickTaskBrowserState::animatedCompletionRequestIDChanged),
                           notifierFor(this, &QuickTaskBrowserState::pendingAnimatedCompletionTaskIDChanged))
{
    // A new task becomes the selection even if the current filter or search does not show it;
    // ensureSelectionIsVisible() is what later moves the selection back to a shown task.
    connect(&m_list, &QuickTaskList::taskAdded, this, [this](const QuickTask& task) {
        setSelectedTaskID(task.id);
        setLiveSelectedTaskID(std::nullopt);
    });
    connect(&m_list, &QuickTaskList::taskRemoved, this, &QuickTaskBrowserState::taskWasRemoved);
    // Once the stored list is in, the first visible task is selected.
    connect(&m_list, &QuickTaskList::loadedChanged, this, [this] { setSelectedTaskID(firstID(visibleTasks())); });
    // No cache is dropped here: the task list revision is part of the key that baseSections()
    // compares, so the next read decides whether to build the sections again.
    connect(&m_list, &QuickTaskList::tasksChanged, this, &QuickTaskBrowserState::listSectionsChanged);
    // The calendar is not part of the cache key, so a change of calendar has to drop the sections
    // of every filter by hand, before the signal makes readers ask for them again.
    connect(&m_list, &QuickTaskList::calendarChanged, this, [this] {
        for (std::optional<BaseSections>& base : m_baseSections)
            base.reset();
        m_listSectionsCache.reset();
        emit listSectionsChanged();
    });
    connect(this, &QuickTaskBrowserState::filterChanged, this, &QuickTaskBrowserState::listSectionsChanged);
    connect(this, &QuickTaskBrowserState::searchQueryChanged, this, &QuickTaskBrowserState::listSectionsChanged);
}

QuickTaskBrowserState::~QuickTaskBrowserState() = default;

// Touches only a selection that pointed at the removed task. The tab's selection moves to the
// first visible task, while the Live selection becomes empty.
void QuickTaskBrowserState::taskWasRemoved(const QUuid& id)
{
    if (m_selectedTaskID == id)
        setSelectedTaskID(firstID(visibleTasks()));
    if (m_liveSelectedTaskID == id)
        setLiveSelectedTaskID(std::nullopt);
}

// ---- Derived lists of the tab ----

// Whether an active task is listed under Today: overdue or due today.
QuickTaskBrowserState::TodayTest::TodayTest(const QuickTaskList& list)
    : calendar(list.calendar())
    , now(list.clock().now())
    // A due date from the start of the day after tomorrow on cannot fall today (a clock set back
    // at midnight moves the date back by one day at most), so only the nearer ones are turned
    // into the calendar's day: with thousands of tasks that is most of the Today list's work.
    , horizon(calendar.startOfDay(calendar.day(now).addDays(2)))
{
}

// A task without a due time is not listed, and an overdue one is listed whatever its day. With now
// on Monday 10:00 the horizon is Wednesday 00:00: a task due Thursday is refused by comparing
// instants, while one due Tuesday 09:00 still goes to the calendar and is refused there. The
// moment is read once, in the constructor, so one test object judges a whole list by the same now.
bool QuickTaskBrowserState::TodayTest::operator()(const QuickTask& task) const
{
    const std::optional<QDateTime> due = task.effectiveDueDate();
    return due && (task.isOverdue(now) || (*due < horizon && calendar.isSameDay(*due, now)));
}

// Finds a filter under which the task can be shown, preferring the current one so that the tab
// does not switch without need. With Today selected, an open task that has no due time gives
// Upcoming.
QuickTaskFilter QuickTaskBrowserState::filterListing(const QuickTask& task) const
{
    const bool active = !task.isCompleted() && !task.isArchived();
    const auto lists = [&](QuickTaskFilter filter) {
        switch (filter) {
        case QuickTaskFilter::Today:
            return active && TodayTest(m_list)(task);
        case QuickTaskFilter::Upcoming:
            return active;
        case QuickTaskFilter::Completed:
            return task.isCompleted();
        }
        return false;
    };
    if (lists(m_filter))
        return m_filter;
    for (const QuickTaskFilter filter : QuickTaskFilters::all) {
        if (lists(filter))
            return filter;
    }
    // Reached by a task that is archived but not completed, which none of the filters lists; the
    // current filter is kept.
    return m_filter;
}

QList<QuickTask> QuickTaskBrowserState::filteredTasks() const
{
    QList<QuickTask> tasks;
    switch (m_filter) {
    case QuickTaskFilter::Today:
        tasks = m_list.activeTasksWhere(TodayTest(m_list));
        break;
    case QuickTaskFilter::Upcoming:
        tasks = m_list.upcomingTasks();
        break;
    case QuickTaskFilter::Completed:
        tasks = m_list.completedHistoryTasks();
        break;
    }
    return tasks;
}

// Filters and searches the list anew on each call and returns copies, so code that runs on each
// key press reads listSections() instead.
QList<QuickTask> QuickTaskBrowserState::visibleTasks() const
{
    return searched(filteredTasks(), m_list.calendar().locale);
}

// Folding is costly over a long list, so the result is kept by task id together with the source
// text, and an edited title or note is noticed by comparing the two. Use the returned reference
// before the next call, which may clear the whole cache.
const QuickTaskBrowserState::FoldedTexts& QuickTaskBrowserState::foldedTexts(const QuickTask& task, const QLocale& locale) const
{
    // Entries of removed tasks are not taken out one by one; the cache is emptied once it outgrows
    // the list. With 10 tasks that happens above 128 entries, with 1000 tasks above 2000. A new
    // locale empties it too, because folding depends on the locale.
    if (m_foldedTextsLocale != locale.bcp47Name() || m_foldedTexts.size() > 2 * std::max<qsizetype>(m_list.taskCount(), 64)) {
        m_foldedTexts.clear();
        m_foldedTextsLocale = locale.bcp47Name();
    }
    FoldedTexts& texts = m_foldedTexts[task.id];
    // A fresh entry has an empty title, which equals the title of an untitled task, so the null
    // test is needed to see that nothing has been folded yet.
    if (texts.title != task.title || texts.foldedTitle.isNull()) {
        texts.title = task.title;
        texts.foldedTitle = QuickTaskListSections::foldedForSearch(task.title, locale);
    }
    if (texts.notes != task.notes) {
        texts.notes = task.notes;
        texts.foldedNotes = task.notes ? QuickTaskListSections::foldedForSearch(*task.notes, locale) : QString();
    }
    return texts;
}

QList<QuickTask> QuickTaskBrowserState::searched(const QList<QuickTask>& tasks, const QLocale& locale) const
{
    // The same matches as QuickTaskListSections::applySearch, without folding every text again.
    if (!QuickTaskListSections::isSearch(m_searchQuery))
        return tasks;
    const QString query = QuickTaskListSections::foldedForSearch(m_searchQuery, locale);
    QList<QuickTask> result;
    for (const QuickTask& task : tasks) {
        const FoldedTexts& texts = foldedTexts(task, locale);
        if (texts.foldedTitle.contains(query) || (task.notes && texts.foldedNotes.contains(query)))
            result.append(task);
    }
    return result;
}

// Keeps one set of sections per filter, so going back to a filter can reuse its sections. They are
// made again when the task list revision differs or when now has left the day they were made for,
// since sections depend on which day is today.
QuickTaskBrowserState::BaseSections& QuickTaskBrowserState::baseSections() const
{
    const BaseSectionsKey key{m_filter, m_list.taskListRevision()};
    const QDateTime now = m_list.clock().now();
    std::optional<BaseSections>& base = m_baseSections.at(size_t(QuickTaskFilters::index(m_filter)));
    // The calendar is read only to make the sections again: a keystroke asks the system no zone.
    if (!base || !(base->key == key) || !base->isOfTheDayOf(now)) {
        // Sectioning the filter's tasks and then narrowing each section by the search gives the
        // sections of the searched tasks: which section a task joins never depends on the search.
        const QuickTaskCalendar calendar = m_list.calendar();
        BaseSections made;
        made.key = key;
        const QDate today = calendar.day(now);
        // The next day is found by date and not by adding 24 hours, so the bounds also hold on
        // days when the clocks change.
        made.dayStart = calendar.startOfDay(today);
        made.nextDayStart = calendar.startOfDay(today.addDays(1));
        made.locale = calendar.locale;
        made.sections = QuickTaskListSections::make(m_filter, filteredTasks(), QString(), now, calendar);
        base = std::move(made);
        // The search result was narrowed from the replaced sections and must go with them. The new
        // base also starts without a last query, so old match positions are not applied to the new
        // tasks.
        m_listSectionsCache.reset();
    }
    return *base;
}

// Only compares and rebuilds nothing. It is false when the current filter has no cached sections,
// because then nothing out of date can be on show.
bool QuickTaskBrowserState::sectionsAreFromAnotherDay() const
{
    const std::optional<BaseSections>& base = m_baseSections.at(size_t(QuickTaskFilters::index(m_filter)));
    return base && !base->isOfTheDayOf(m_list.clock().now());
}

const QList<QuickTaskListSection>& QuickTaskBrowserState::listSections() const
{
    // This call must come before the cache test, because it drops the search result when the
    // sections beneath it are made again. The returned reference points into the cache and lasts
    // only until that is refilled or dropped.
    BaseSections& base = baseSections();
    if (m_listSectionsCache && m_listSectionsFilter == m_filter && m_listSectionsQuery == m_searchQuery)
        return *m_listSectionsCache;
    m_listSectionsCache = searchedSections(base);
    m_listSectionsFilter = m_filter;
    m_listSectionsQuery = m_searchQuery;
    return *m_listSectionsCache;
}

// Lays the folded texts out as two parallel arrays in section order, so one running index names a
// task across all sections. Searching then needs no lookup by id for each task. Arrays that are
// already filled belong to these same sections and are kept.
void QuickTaskBrowserState::foldSearchTexts(BaseSections& base) const
{
    if (!base.foldedTitles.empty())
        return;
    for (const QuickTaskListSection& section : std::as_const(base.sections)) {
        for (const QuickTask& task : section.tasks) {
            const FoldedTexts& texts = foldedTexts(task, base.locale);
            base.foldedTitles.push_back(texts.foldedTitle);
            // A task without notes still adds an empty string; skipping it would shift the notes
            // of every later task against the titles.
            base.foldedNotes.push_back(task.notes ? texts.foldedNotes : QString());
        }
    }
}

QList<QuickTaskListSection> QuickTaskBrowserState::searchedSections(BaseSections& base) const
{
    if (!QuickTaskListSections::isSearch(m_searchQuery)) {
        // Forgetting the last query makes the next search start from all tasks and not from
        // matches of an earlier search.
        base.lastQuery.clear();
        base.lastMatches.clear();
        return base.sections;
    }
    // Usually folded already when the search field took the focus.
    foldSearchTexts(base);
    const QString query = QuickTaskListSections::foldedForSearch(m_searchQuery, base.locale);
    const auto matches = [&](qsizetype i) { return base.foldedTitles[size_t(i)].contains(query) || base.foldedNotes[size_t(i)].contains(query); };
    std::vector<qsizetype> found;
    // After "mi", the query "mil" tests only the tasks that "mi" matched. Going back from "mil" to
    // "mi" fails this condition and scans everything, since the shorter text can match tasks that
    // the longer one left out.
    if (!base.lastQuery.isEmpty() && query.contains(base.lastQuery)) {
        // Typing on: whatever the longer text matches, the shorter one matched too.
        for (const qsizetype i : base.lastMatches)
            if (matches(i))
                found.push_back(i);
    } else {
        for (qsizetype i = 0; i < qsizetype(base.foldedTitles.size()); ++i)
            if (matches(i))
                found.push_back(i);
    }
    QList<QuickTaskListSection> sections;
    // The found positions are in ascending order, so one pass deals them out to the sections. With
    // sections of 3 and 2 tasks and found positions 1 and 4, the first section takes its task 1;
    // the second starts at offset 3 and takes its task 4 - 3 = 1.
    auto next = found.cbegin();
    qsizetype offset = 0;
    for (const QuickTaskListSection& section : std::as_const(base.sections)) {
        const qsizetype end = offset + section.tasks.size();
        QList<QuickTask> tasks;
        for (; next != found.cend() && *next < end; ++next)
            tasks.append(section.tasks.at(*next - offset));
        // Sections left without a match are dropped, so no title stands above an empty group.
        if (!tasks.isEmpty())
            sections.append(QuickTaskListSection{section.id, section.title, std::move(tasks)});
        offset = end;
    }
    base.lastQuery = query;
    base.lastMatches = std::move(found);
    return sections;
}

// Joins the sections in display order into one list of copies; moveSelection() avoids this cost by
// walking the sections themselves.
QList<QuickTask> QuickTaskBrowserState::navigableTasks() const
{
    QList<QuickTask> tasks;
    for (const QuickTaskListSection& section : listSections())
        tasks.append(section.tasks);
    return tasks;
}

QList<QuickTaskListItem> QuickTaskBrowserState::listItems() const
{
    return QuickTaskListSections::flattenedItems(listSections());
}

// ---- Filter, search and flags ----

void QuickTaskBrowserState::setFilter(QuickTaskFilter filter)
{
    if (assign(m_filter, filter))
        emit filterChanged();
}

void QuickTaskBrowserState::setSearchQuery(const QString& query)
{
    // The text is shortened before it is compared, so typing past the limit changes nothing and
    // emits nothing.
    if (assign(m_searchQuery, QuickTaskTextPolicy::prefix(query, searchQueryLimit)))
        emit searchQueryChanged();
}

void QuickTaskBrowserState::setSearchFocused(bool focused)
{
    if (!assign(m_isSearchFocused, focused))
        return;
    // The shown tasks' texts are folded for the search now, while the user is about to type, so
    // the first key (the one that hides most rows) does not fold thousands of texts as well.
    if (focused)
        foldSearchTexts(baseSections());
    emit isSearchFocusedChanged();
}

void QuickTaskBrowserState::setTasksListSurfaceActive(bool active)
{
    if (assign(m_isTasksListSurfaceActive, active))
        emit isTasksListSurfaceActiveChanged();
}

void QuickTaskBrowserState::setDetailVisible(bool visible)
{
    if (assign(m_isDetailVisible, visible))
        emit isDetailVisibleChanged();
}

void QuickTaskBrowserState::setTaskDetailOpen(bool open)
{
    if (assign(m_isTaskDetailOpen, open))
        emit isTaskDetailOpenChanged();
}

void QuickTaskBrowserState::setPanelDismissing(bool dismissing)
{
    if (assign(m_isPanelDismissing, dismissing))
        emit isPanelDismissingChanged();
}

// ---- Selection ----

void QuickTaskBrowserState::setSelectedTaskID(const std::optional<QUuid>& id)
{
    if (assign(m_selectedTaskID, id))
        emit selectedTaskIDChanged();
}

void QuickTaskBrowserState::setLiveSelectedTaskID(const std::optional<QUuid>& id)
{
    if (assign(m_liveSelectedTaskID, id))
        emit liveSelectedTaskIDChanged();
}

void QuickTaskBrowserState::setShouldScrollToSelection(bool value)
{
    if (assign(m_shouldScrollToSelection, value))
        emit shouldScrollToSelectionChanged();
}

void QuickTaskBrowserState::setShouldAnimateSelectionScroll(bool value)
{
    if (assign(m_shouldAnimateSelectionScroll, value))
        emit shouldAnimateSelectionScrollChanged();
}

void QuickTaskBrowserState::setShouldPreserveSelection(bool value)
{
    if (assign(m_shouldPreserveSelectionOnNextTasksActivation, value))
        emit shouldPreserveSelectionOnNextTasksActivationChanged();
}

// A selected task that still exists is returned even when the filter or search hides it. The first
// visible task stands in when there is no selection or its task is gone.
std::optional<QuickTask> QuickTaskBrowserState::selectedTask() const
{
    if (m_selectedTaskID) {
        if (std::optional<QuickTask> found = m_list.task(*m_selectedTaskID))
            return found;
    }
    const QList<QuickTask> visible = visibleTasks();
    return visible.isEmpty() ? std::nullopt : std::optional<QuickTask>(visible.first());
}

// The id is looked up on each call, so a selection whose task no longer exists gives no task;
// unlike the tab's selection, it has no fallback.
std::optional<QuickTask> QuickTaskBrowserState::liveSelectedTask() const
{
    return m_liveSelectedTaskID ? m_list.task(*m_liveSelectedTaskID) : std::nullopt;
}

// Falls back to the first task of the displayed sections, so a shortcut pressed without a
// selection acts on the top row.
std::optional<QuickTask> QuickTaskBrowserState::taskForKeyboardShortcuts() const
{
    if (m_selectedTaskID) {
        if (std::optional<QuickTask> found = m_list.task(*m_selectedTaskID))
            return found;
    }
    const QList<QuickTask> navigable = navigableTasks();
    return navigable.isEmpty() ? std::nullopt : std::optional<QuickTask>(navigable.first());
}

void QuickTaskBrowserState::selectFilter(QuickTaskFilter filter)
{
    // Choosing the current filter again returns early and so keeps the selection and the focus as
    // they are.
    if (filter == m_filter)
        return;
    requestTasksListFocus();
    setFilter(filter);
    // Must follow setFilter(), because it picks the first task from the sections of the filter now
    // in force. It can also switch scrolling off, which is why the two scroll flags are set after
    // it.
    activateTasksListNavigation();
    setShouldAnimateSelectionScroll(false);
    setShouldScrollToSelection(true);
}

void QuickTaskBrowserState::moveFilter(int delta)
{
    const int current = QuickTaskFilters::index(m_filter);
    // Stops at both ends without wrapping: a step of -1 at index 0 stays at 0 and returns below.
    // The sum is made in 64 bits so that a large delta cannot overflow before it is clamped.
    const qint64 target = std::clamp<qint64>(qint64(current) + delta, 0, qint64(QuickTaskFilters::all.size()) - 1);
    if (target == current)
        return;
    selectFilter(QuickTaskFilters::all.at(size_t(target)));
}

void QuickTaskBrowserState::select(const std::optional<QuickTask>& task)
{
    setSelectedTaskID(idOf(task));
}

void QuickTaskBrowserState::selectLiveTask(const std::optional<QuickTask>& task)
{
    setLiveSelectedTaskID(idOf(task));
}

void QuickTaskBrowserState::moveSelection(int delta)
{
    // Walks the cached sections in place: an arrow press copies no task, however long the list.
    const QList<QuickTaskListSection>& sections = listSections();
    qsizetype count = 0;
    qsizetype start = -1;
    for (const QuickTaskListSection& section : sections) {
        // Once the selected task is found the inner search stops, but the loop goes on, since the
        // total count is needed for clamping.
        if (m_selectedTaskID && start < 0) {
            for (qsizetype i = 0; i < section.tasks.size(); ++i) {
                if (section.tasks.at(i).id == *m_selectedTaskID) {
                    start = count + i;
                    break;
                }
            }
        }
        count += section.tasks.size();
    }
    if (count == 0)
        return;
    // A selection that is missing or not shown counts as the first task, so a step of 1 lands on
    // the second one if there is one. At the last of 3 tasks a step of 1 gives 3, which is clamped
    // back to 2.
    const qsizetype target = std::clamp<qint64>(qint64(std::max<qsizetype>(start, 0)) + delta, 0, count - 1);
    // Both flags are set before the selection, so code reacting to the selection change already
    // reads the right scroll behaviour.
    setShouldAnimateSelectionScroll(true);
    setShouldScrollToSelection(true);
    // Turns the overall position into a place within a section. With sections of 3 and 4 tasks,
    // target 5 passes the first section, becomes 2 and picks the third task of the second.
    qsizetype offset = target;
    for (const QuickTaskListSection& section : sections) {
        if (offset < section.tasks.size()) {
            setSelectedTaskID(section.tasks.at(offset).id);
            return;
        }
        offset -= section.tasks.size();
    }
}

// Leaves no selection when nothing is shown. It also turns scrolling off, so a caller that wants
// the view to move must ask for that afterwards.
void QuickTaskBrowserState::resetSelectionToFirst()
{
    setShouldAnimateSelectionScroll(false);
    setShouldScrollToSelection(false);
    // The first task of the cached sections, read in place: no copy of the whole list.
    std::optional<QUuid> first;
    for (const QuickTaskListSection& section : listSections()) {
        if (!section.tasks.isEmpty()) {
            first = section.tasks.first().id;
            break;
        }
    }
    setSelectedTaskID(first);
}

// Keeps the selection if any displayed section holds it, and otherwise moves it to the first shown
// task. With nothing shown it clears the selection and leaves the scroll flags alone.
void QuickTaskBrowserState::ensureSelectionIsVisible()
{
    // Reads the cached sections in place: a keystroke in the search copies no task.
    bool isEmpty = true;
    for (const QuickTaskListSection& section : listSections()) {
        if (section.tasks.isEmpty())
            continue;
        isEmpty = false;
        if (m_selectedTaskID && indexIn(section.tasks, *m_selectedTaskID) >= 0)
            return;
    }
    if (isEmpty) {
        setSelectedTaskID(std::nullopt);
        return;
    }
    resetSelectionToFirst();
}

void QuickTaskBrowserState::activateTasksListNavigation()
{
    setSearchFocused(false);
    // The request to preserve the selection holds for one activation: it is cleared before use, so
    // the next activation starts at the first task again.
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

// Prepares the landing on the Tasks tab with the given task, or the first visible one, selected.
// The preserve flag set at the end is what stops the following activateTasksListNavigation() from
// resetting that choice.
void QuickTaskBrowserState::prepareSelectionForTasksHandoff(const std::optional<QuickTask>& task)
{
    setSearchFocused(false);
    m_searchBlur.renew();
    setSelectedTaskID(task ? std::optional<QUuid>(task->id) : firstID(visibleTasks()));
    setShouldAnimateSelectionScroll(false);
    // Read back after the assignment above, because the selection is empty when no task was given
    // and none is visible.
    setShouldScrollToSelection(m_selectedTaskID.has_value());
    setShouldPreserveSelection(true);
}

// Clears both selections, so no existing task stays selected while the detail area is shown for a
// new one.
void QuickTaskBrowserState::prepareForCreateComposer()
{
    setSearchQuery(QString());
    setSelectedTaskID(std::nullopt);
    setLiveSelectedTaskID(std::nullopt);
    setDetailVisible(true);
    m_searchBlur.renew();
}

// ---- Requests to the views ----

void QuickTaskBrowserState::requestTasksListFocus()
{
    // The flag is cleared here without waiting for the view to report the blur, because
    // applyListKeyboardNavigation() refuses keys while it is set.
    setSearchFocused(false);
    m_searchBlur.renew();
    m_tasksListFocus.renew();
}

void QuickTaskBrowserState::requestSearchFocus()
{
    m_searchFocus.renew();
}

void QuickTaskBrowserState::requestSearchBlur()
{
    m_searchBlur.renew();
}

// Backs out one step per call. With text in a focused field, the first call clears the text and
// keeps the focus, and the second moves the focus to the list. Text in an unfocused field is
// cleared and the list focused at once; with neither text nor focus nothing happens.
void QuickTaskBrowserState::dismissSearchInteraction()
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

void QuickTaskBrowserState::clearSearch()
{
    setSearchQuery(QString());
}

void QuickTaskBrowserState::clearSearchAndBlur()
{
    setSearchQuery(QString());
    requestTasksListFocus();
}

void QuickTaskBrowserState::requestOpenSelectedTaskDetail()
{
    // Moves the selection to a shown task first, so the detail does not open for one hidden by the
    // filter or search.
    ensureSelectionIsVisible();
    if (!m_selectedTaskID)
        return;
    m_openDetail.request(*m_selectedTaskID);
}

void QuickTaskBrowserState::requestOpenDetail(const QuickTask& task)
{
    // The id is made pending before the selection changes, so code that reacts to the new
    // selection can already see that a detail is about to open.
    m_openDetail.setPending(task.id);
    setSelectedTaskID(task.id);
    m_openDetail.request(task.id);
}

std::optional<QUuid> QuickTaskBrowserState::consumePendingOpenDetailTaskID()
{
    return m_openDetail.take();
}

void QuickTaskBrowserState::requestCloseDetail()
{
    m_closeDetail.renew();
}

void QuickTaskBrowserState::requestDeleteSelectedTask()
{
    // Comes before the target is chosen, so the confirmation is asked for a task that is on show;
    // with an empty list there is no target and no request.
    ensureSelectionIsVisible();
    const std::optional<QuickTask> target = taskForKeyboardShortcuts();
    if (!target)
        return;
    m_deleteConfirmation.request(target->id);
}

// The request carries only an id and the task is looked up here, so a task removed in the meantime
// gives no result and an edited one comes back as it is now.
std::optional<QuickTask> QuickTaskBrowserState::consumePendingDeleteTask()
{
    const std::optional<QUuid> id = m_deleteConfirmation.take();
    return id ? m_list.task(*id) : std::nullopt;
}

void QuickTaskBrowserState::requestAnimatedCompleteSelectedTask()
{
    const std::optional<QuickTask> target = taskForKeyboardShortcuts();
    // A completed task posts no request, so repeating the shortcut does not complete it a second
    // time.
    if (!target || target->isCompleted())
        return;
    m_animatedCompletion.request(target->id);
}

std::optional<QuickTask> QuickTaskBrowserState::consumePendingAnimatedCompletionTask()
{
    const std::optional<QUuid> id = m_animatedCompletion.take();
    return id ? m_list.task(*id) : std::nullopt;
}

bool QuickTaskBrowserState::applyListKeyboardNavigation(quint16 keyCode)
{
    // While the search field has the focus or the list is not active, false leaves the key to the
    // caller, so typing a space in a search completes no task.
    if (!m_isTasksListSurfaceActive || m_isSearchFocused)
        return false;
    switch (keyCode) {
    case PanelKeyCode::Return:
        requestOpenSelectedTaskDetail();
        return true;
    case PanelKeyCode::Space:
        requestAnimatedCompleteSelectedTask();
        // Space counts as handled only while a completion is pending. With nothing to complete and
        // no earlier request waiting, the key is reported as unused.
        return m_animatedCompletion.pending().has_value();
    case PanelKeyCode::LeftArrow:
        // The arrow keys count as handled even at an end where nothing moves, so a further press
        // there is not passed on as an unused key.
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
    // Checked after the fixed keys above, so a key listed there would not reach the filter
    // shortcuts.
    if (const std::optional<QuickTaskFilter> target = QuickTaskFilterKeyboardPolicy::filterForKeyCode(keyCode)) {
        selectFilter(*target);
        return true;
    }
    return false;
}
