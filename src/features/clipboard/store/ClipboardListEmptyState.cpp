/*
 * Picks the wording and symbol for a list with nothing to show, testing the query before the item
 * count: a search for "abc" reads "No matches" even when the count is 0.
 */
#include "ClipboardListEmptyState.h"

namespace {
bool hasQuery(const QString& query) { return !query.trimmed().isEmpty(); }
}

QString ClipboardListEmptyState::title(qsizetype itemCount, const QString& searchQuery)
{
    if (hasQuery(searchQuery))
        return QStringLiteral("No matches");
    return itemCount > 0 ? QStringLiteral("No matching clips") : QStringLiteral("Clipboard is empty");
}

QString ClipboardListEmptyState::subtitle(qsizetype itemCount, const QString& searchQuery)
{
    if (hasQuery(searchQuery))
        return QStringLiteral("Try a different search or clear the query");
    return itemCount > 0 ? QStringLiteral("Clear filters to see your clipboard history")
                         : QStringLiteral("Copy text, links, or images to start building history");
}

QString ClipboardListEmptyState::symbolName(const QString& searchQuery)
{
    // Without a query, the symbol is the same for an empty history and a filtered one.
    return hasQuery(searchQuery) ? QStringLiteral("magnifyingglass") : QStringLiteral("doc.on.clipboard");
}
