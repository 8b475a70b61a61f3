/*
 * Picks the wording for a Tasks list that has no rows to show. Both functions ask the same
 * questions in the same order, first whether a search is active and then whether the total task
 * count is zero, so an active search wins even when there are no tasks at all. Title and subtitle
 * fit together only when the caller passes both the same filter, count and query.
 */
#include "QuickTaskListEmptyState.h"

#include "QuickTaskListSections.h"

QString QuickTaskListEmptyState::title(QuickTaskFilter filter, qsizetype totalTaskCount, const QString& searchQuery)
{
    // A query of blanks alone is no search, so it goes on to the count test below.
    if (QuickTaskListSections::isSearch(searchQuery)) {
        switch (filter) {
        case QuickTaskFilter::Today:
            return QStringLiteral("No matches today");
        case QuickTaskFilter::Upcoming:
            return QStringLiteral("No matches in Upcoming");
        case QuickTaskFilter::Completed:
            return QStringLiteral("No matches in Completed");
        }
    }
    if (totalTaskCount != 0) {
        switch (filter) {
        case QuickTaskFilter::Today:
            return QStringLiteral("Nothing due today");
        case QuickTaskFilter::Upcoming:
            return QStringLiteral("No upcoming tasks");
        case QuickTaskFilter::Completed:
            return QStringLiteral("No completed tasks");
        }
    }
    return QStringLiteral("No tasks yet");
}

QString QuickTaskListEmptyState::subtitle(QuickTaskFilter filter, qsizetype totalTaskCount, const QString& searchQuery,
                                          std::optional<qint64> autoArchiveAfterDays, const QString& quickAddShortcutText)
{
    if (QuickTaskListSections::isSearch(searchQuery))
        return QStringLiteral("Try a different search or clear the query");
    if (totalTaskCount != 0) {
        switch (filter) {
        case QuickTaskFilter::Today:
            return QStringLiteral("Switch to Upcoming to see later tasks");
        case QuickTaskFilter::Upcoming:
            return QStringLiteral("Press %1 anywhere to add a task").arg(quickAddShortcutText);
        case QuickTaskFilter::Completed:
            // Tests whether a number is present, not what it is: 30 gives "after 30 days", and
            // only an absent value gives the first text.
            if (!autoArchiveAfterDays)
                return QStringLiteral("Completed tasks appear here after you check them off");
            return QStringLiteral("Completed tasks stay here until they auto-archive after %1 days").arg(*autoArchiveAfterDays);
        }
    }
    return QStringLiteral("Press %1 anywhere to quickly add your first task").arg(quickAddShortcutText);
}
