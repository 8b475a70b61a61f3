#pragma once

#include "QuickTaskCalendar.h"
#include "QuickTaskFilter.h"
#include "QuickTaskListItem.h"
#include "QuickTaskListSection.h"

#include <QList>
#include <QLocale>

// Groups the tasks of one filter into the Tasks list's sections. The caller passes the tasks that
// belong to the filter, already in display order; nothing here selects by completion or archive
// state. Days are compared in the given calendar.
struct QuickTaskListSections {
    static QList<QuickTaskListSection> make(QuickTaskFilter filter, const QList<QuickTask>& tasks, const QString& searchQuery,
                                            const QDateTime& now, const QuickTaskCalendar& calendar);
    // A header row for every titled section, then its task rows.
    static QList<QuickTaskListItem> flattenedItems(const QList<QuickTaskListSection>& sections);

    // Whether a query searches at all: one of blanks only does not (titles hold single spaces
    // only, so it would hide tasks at random).
    static bool isSearch(const QString& searchQuery);
    // A query that is no search keeps every task; otherwise a task passes when its title, or its
    // notes, contain the query as typed (not trimmed) ignoring letter case only (accents still
    // count) under the locale's case rules. Order is kept.
    static QList<QuickTask> applySearch(const QList<QuickTask>& tasks, const QString& searchQuery, const QLocale& locale = QLocale());
    static bool matchesSearch(const QuickTask& task, const QString& searchQuery, const QLocale& locale = QLocale());
    // The case-folded form used by the search (computed once per query).
    static QString foldedForSearch(const QString& text, const QLocale& locale);

    static QList<QuickTaskListSection> makeDateSections(const QList<QuickTask>& tasks, const QString& searchQuery, const QDateTime& now,
                                                        const QuickTaskCalendar& calendar);
    static QList<QuickTaskListSection> makeCompletedSections(const QList<QuickTask>& tasks, const QString& searchQuery,
                                                             const QDateTime& now, const QuickTaskCalendar& calendar);
    static QList<QuickTaskListSection> makeCompletedHistorySections(const QList<QuickTask>& tasks, const QDateTime& now,
                                                                    const QuickTaskCalendar& calendar);
    static QList<QuickTaskListSection> makeArchivedSections(const QList<QuickTask>& tasks);

    static bool isTomorrow(const QDateTime& date, const QDateTime& now, const QuickTaskCalendar& calendar);
    static bool isYesterday(const QDateTime& date, const QDateTime& now, const QuickTaskCalendar& calendar);
};
