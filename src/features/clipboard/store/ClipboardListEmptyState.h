#pragma once

#include <QString>

// The texts and symbol of the empty clipboard strip. A query of only spaces counts as none.
struct ClipboardListEmptyState {
    static QString title(qsizetype itemCount, const QString& searchQuery);
    static QString subtitle(qsizetype itemCount, const QString& searchQuery);
    static QString symbolName(const QString& searchQuery);
};
