#pragma once

#include "QuickTask.h"
#include "QuickTaskCalendar.h"
#include "QuickTaskFilter.h"
#include "QuickTaskListItem.h"
#include "QuickTaskListSection.h"
#include "core/PendingRequest.h"

#include <QHash>
#include <QLocale>
#include <QObject>
#include <QUuid>
#include <array>
#include <optional>
#include <vector>

class QuickTaskList;

// The Tasks tab's list state: filter, search, selection (of the Tasks list and of the Live
// card), the list keys, the detail flags and the requests the tab's views answer (focus the
// search field or the list, open or close a detail, confirm a delete, animate a completion).
// Reads the task list and follows its signals: a new task is selected, a deleted selection moves
// to the first visible task, the first visible task is selected once the list has loaded.
//
// Observable fields notify only when their value changes; a request token (a field named
// ...RequestID) changes for every request (see PendingRequest).
class QuickTaskBrowserState final : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString filterRawValue READ filterRawValue NOTIFY filterChanged)
    Q_PROPERTY(QString searchQuery READ searchQuery WRITE setSearchQuery NOTIFY searchQueryChanged)
    Q_PROPERTY(bool isSearchFocused READ isSearchFocused WRITE setSearchFocused NOTIFY isSearchFocusedChanged)
    Q_PROPERTY(bool isTasksListSurfaceActive READ isTasksListSurfaceActive WRITE setTasksListSurfaceActive NOTIFY isTasksListSurfaceActiveChanged)
    Q_PROPERTY(bool isDetailVisible READ isDetailVisible WRITE setDetailVisible NOTIFY isDetailVisibleChanged)
    Q_PROPERTY(bool isTaskDetailOpen READ isTaskDetailOpen WRITE setTaskDetailOpen NOTIFY isTaskDetailOpenChanged)
    Q_PROPERTY(bool isPanelDismissing READ isPanelDismissing WRITE setPanelDismissing NOTIFY isPanelDismissingChanged)
    Q_PROPERTY(bool shouldScrollToSelection READ shouldScrollToSelection WRITE setShouldScrollToSelection NOTIFY shouldScrollToSelectionChanged)
    Q_PROPERTY(bool shouldAnimateSelectionScroll READ shouldAnimateSelectionScroll WRITE setShouldAnimateSelectionScroll NOTIFY shouldAnimateSelectionScrollChanged)
    Q_PROPERTY(QUuid searchFocusRequestID READ searchFocusRequestID NOTIFY searchFocusRequestIDChanged)
    Q_PROPERTY(QUuid searchBlurRequestID READ searchBlurRequestID NOTIFY searchBlurRequestIDChanged)
    Q_PROPERTY(QUuid tasksListFocusRequestID READ tasksListFocusRequestID NOTIFY tasksListFocusRequestIDChanged)
    Q_PROPERTY(QUuid openDetailRequestID READ openDetailRequestID NOTIFY openDetailRequestIDChanged)
    Q_PROPERTY(QUuid closeDetailRequestID READ closeDetailRequestID NOTIFY closeDetailRequestIDChanged)
    Q_PROPERTY(QUuid deleteConfirmationRequestID READ deleteConfirmationRequestID NOTIFY deleteConfirmationRequestIDChanged)
    Q_PROPERTY(QUuid animatedCompletionRequestID READ animatedCompletionRequestID NOTIFY animatedCompletionRequestIDChanged)

public:
    explicit QuickTaskBrowserState(QuickTaskList& list, QObject* parent = nullptr);
    ~QuickTaskBrowserState() override;

    // ---- Derived lists of the tab ----
    // The current filter's tasks, narrowed by the search text.
    QList<QuickTask> visibleTasks() const;
    // Sections of the visible tasks, cached by filter, search text, list revision, calendar and day.
    const QList<QuickTaskListSection>& listSections() const;
    QList<QuickTask> navigableTasks() const;
    QList<QuickTaskListItem> listItems() const;
    // Whether the current filter's sections were made on another day than today (a list left open
    // across midnight): the next read makes them again.
    bool sectionsAreFromAnotherDay() const;

    // ---- Filter, search and flags ----
    QuickTaskFilter filter() const { return m_filter; }
    QString filterRawValue() const { return QuickTaskFilters::rawValue(m_filter); }
    // Sets the filter and nothing else (selectFilter is the user's way, with focus and selection).
    void setFilter(QuickTaskFilter filter);
    // Where a task is to be found: the current filter when it lists the task (search aside),
    // else the first filter that does (an undated task is in Upcoming only, a completed one in
    // Completed only); the current filter for a task no filter lists.
    QuickTaskFilter filterListing(const QuickTask& task) const;
    // A search is at most this many characters (grapheme clusters): a pasted page is cut once,
    // and the list filters once, by the cut query.
    static constexpr int searchQueryLimit = 256;
    QString searchQuery() const { return m_searchQuery; }
    void setSearchQuery(const QString& query);
    bool isSearchFocused() const { return m_isSearchFocused; }
    void setSearchFocused(bool focused);
    bool isTasksListSurfaceActive() const { return m_isTasksListSurfaceActive; }
    void setTasksListSurfaceActive(bool active);
    bool isDetailVisible() const { return m_isDetailVisible; }
    void setDetailVisible(bool visible);
    bool isTaskDetailOpen() const { return m_isTaskDetailOpen; }
    void setTaskDetailOpen(bool open);
    bool isPanelDismissing() const { return m_isPanelDismissing; }
    void setPanelDismissing(bool dismissing);

    // ---- Selection ----
    std::optional<QUuid> selectedTaskID() const { return m_selectedTaskID; }
    void setSelectedTaskID(const std::optional<QUuid>& id);
    std::optional<QUuid> liveSelectedTaskID() const { return m_liveSelectedTaskID; }
    bool shouldScrollToSelection() const { return m_shouldScrollToSelection; }
    void setShouldScrollToSelection(bool value);
    bool shouldAnimateSelectionScroll() const { return m_shouldAnimateSelectionScroll; }
    void setShouldAnimateSelectionScroll(bool value);
    bool shouldPreserveSelectionOnNextTasksActivation() const { return m_shouldPreserveSelectionOnNextTasksActivation; }
    void setShouldPreserveSelection(bool value);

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
    // Hands the selection to the Tasks list for a jump from elsewhere (the Live card): blurs the
    // search, selects `task` (or the first visible task), scrolls to it without animation and
    // keeps it through the next activation of the list.
    void prepareSelectionForTasksHandoff(const std::optional<QuickTask>& task);
    // What a request to open the create composer does to the list: no search text, no selection
    // in either list, the search field blurred, and the detail area covering the list.
    void prepareForCreateComposer();

    // ---- Requests to the views ----
    QUuid searchFocusRequestID() const { return m_searchFocus.token(); }
    QUuid searchBlurRequestID() const { return m_searchBlur.token(); }
    QUuid tasksListFocusRequestID() const { return m_tasksListFocus.token(); }
    QUuid openDetailRequestID() const { return m_openDetail.token(); }
    QUuid closeDetailRequestID() const { return m_closeDetail.token(); }
    QUuid deleteConfirmationRequestID() const { return m_deleteConfirmation.token(); }
    QUuid animatedCompletionRequestID() const { return m_animatedCompletion.token(); }
    std::optional<QUuid> pendingOpenDetailTaskID() const { return m_openDetail.pending(); }
    std::optional<QUuid> pendingDeleteTaskID() const { return m_deleteConfirmation.pending(); }
    std::optional<QUuid> pendingAnimatedCompletionTaskID() const { return m_animatedCompletion.pending(); }

    void requestTasksListFocus();
    void requestSearchFocus();
    void requestSearchBlur();
    void dismissSearchInteraction();
    void clearSearch();
    void clearSearchAndBlur();
    void requestOpenSelectedTaskDetail();
    // Asks to open the detail of `task` (selecting it) whatever the list shows.
    void requestOpenDetail(const QuickTask& task);
    std::optional<QUuid> consumePendingOpenDetailTaskID();
    void requestCloseDetail();
    void requestDeleteSelectedTask();
    std::optional<QuickTask> consumePendingDeleteTask();
    void requestAnimatedCompleteSelectedTask();
    std::optional<QuickTask> consumePendingAnimatedCompletionTask();
    // Handles one key of the Tasks list (portable key codes: Return 36, Space 49, arrows 123 to
    // 126, digits 1 to 3 as 18 to 20); returns whether it did.
    bool applyListKeyboardNavigation(quint16 keyCode);

signals:
    void filterChanged();
    void searchQueryChanged();
    void isSearchFocusedChanged();
    void isTasksListSurfaceActiveChanged();
    void isDetailVisibleChanged();
    void isTaskDetailOpenChanged();
    void isPanelDismissingChanged();
    void selectedTaskIDChanged();
    void liveSelectedTaskIDChanged();
    void shouldScrollToSelectionChanged();
    void shouldAnimateSelectionScrollChanged();
    void shouldPreserveSelectionOnNextTasksActivationChanged();
    void pendingOpenDetailTaskIDChanged();
    void pendingDeleteTaskIDChanged();
    void pendingAnimatedCompletionTaskIDChanged();
    void searchFocusRequestIDChanged();
    void searchBlurRequestIDChanged();
    void tasksListFocusRequestIDChanged();
    void openDetailRequestIDChanged();
    void closeDetailRequestIDChanged();
    void deleteConfirmationRequestIDChanged();
    void animatedCompletionRequestIDChanged();
    // The sections may differ from the last ones read (filter, search, list or calendar changed).
    void listSectionsChanged();

private:
    // The Today list's test of an active task, read once for a whole list.
    struct TodayTest {
        explicit TodayTest(const QuickTaskList& list);
        bool operator()(const QuickTask& task) const;
        QuickTaskCalendar calendar;
        QDateTime now;
        QDateTime horizon;
    };
    // The current filter's tasks before the search, in list order.
    QList<QuickTask> filteredTasks() const;
    // A search's matches among `tasks`, from the folded titles and notes kept between searches.
    QList<QuickTask> searched(const QList<QuickTask>& tasks, const QLocale& locale) const;
    // A task's title and notes folded for the search, folded again only once they change.
    struct FoldedTexts;
    const FoldedTexts& foldedTexts(const QuickTask& task, const QLocale& locale) const;
    struct BaseSections;
    // The current filter's sections before the search, made again when the list, the calendar
    // or the day changed.
    BaseSections& baseSections() const;
    // Gathers the folded title and notes of every task of `base` (once per made sections; a
    // filter shown without a search needs none).
    void foldSearchTexts(BaseSections& base) const;
    // The sections of `base` narrowed to the tasks the search text matches.
    QList<QuickTaskListSection> searchedSections(BaseSections& base) const;

    void setLiveSelectedTaskID(const std::optional<QUuid>& id);
    void taskWasRemoved(const QUuid& id);

    QuickTaskList& m_list;
    QuickTaskFilter m_filter = QuickTaskFilter::Today;
    QString m_searchQuery;
    bool m_isSearchFocused = false;
    bool m_isTasksListSurfaceActive = false;
    bool m_isDetailVisible = false;
    bool m_isTaskDetailOpen = false;
    bool m_isPanelDismissing = false;
    std::optional<QUuid> m_selectedTaskID;
    std::optional<QUuid> m_liveSelectedTaskID;
    bool m_shouldAnimateSelectionScroll = false;
    bool m_shouldScrollToSelection = false;
    bool m_shouldPreserveSelectionOnNextTasksActivation = false;
    RequestToken m_searchFocus;
    RequestToken m_searchBlur;
    RequestToken m_tasksListFocus;
    PendingRequest<QUuid> m_openDetail;
    RequestToken m_closeDetail;
    PendingRequest<QUuid> m_deleteConfirmation;
    PendingRequest<QUuid> m_animatedCompletion;
    // Each filter's sections before the search, made again only when the list, the calendar or
    // the day changed (a section's tasks depend on the day, never on the time of day), so going
    // back to a filter shown before sorts nothing. A search only picks from them: it narrows each
    // section and keeps its order.
    struct BaseSectionsKey {
        QuickTaskFilter filter = QuickTaskFilter::Today;
        quint64 taskListRevision = 0;
        bool operator==(const BaseSectionsKey&) const = default;
    };
    struct BaseSections {
        BaseSectionsKey key;
        // The day they were made for, as instants (its first one and the next day's), and the
        // calendar's locale for the folded texts.
        QDateTime dayStart;
        QDateTime nextDayStart;
        QLocale locale;
        bool isOfTheDayOf(const QDateTime& now) const { return now >= dayStart && now < nextDayStart; }
        QList<QuickTaskListSection> sections;
        // The folded title and notes of every task of the sections, in their order.
        std::vector<QString> foldedTitles;
        std::vector<QString> foldedNotes;
        // The last search over these sections: its folded text and the positions it matched. A
        // longer search text that contains it matches among those positions only.
        QString lastQuery;
        std::vector<qsizetype> lastMatches;
    };
    mutable std::array<std::optional<BaseSections>, 3> m_baseSections;
    // The sections last read: the base of `m_listSectionsFilter` narrowed by `m_listSectionsQuery`.
    mutable std::optional<QList<QuickTaskListSection>> m_listSectionsCache;
    mutable QuickTaskFilter m_listSectionsFilter = QuickTaskFilter::Today;
    mutable QString m_listSectionsQuery;
    struct FoldedTexts {
        QString title;
        std::optional<QString> notes;
        QString foldedTitle;
        QString foldedNotes;
    };
    mutable QHash<QUuid, FoldedTexts> m_foldedTexts;
    mutable QString m_foldedTextsLocale;
};
