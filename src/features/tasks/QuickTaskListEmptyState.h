#pragma once

#include "QuickTaskFilter.h"

#include <QString>
#include <optional>

// What an empty Tasks list says, and why it is empty.
struct QuickTaskListEmptyState {
    // The quick-add shortcut as the empty states name it, until the view passes the text of the
    // shortcut the user configured (written by the shared key-name formatter).
    static QString defaultQuickAddShortcutText() { return QStringLiteral("Alt+Super+T"); }

    static QString title(QuickTaskFilter filter, qsizetype totalTaskCount, const QString& searchQuery);
    // `autoArchiveAfterDays`: nothing when completed tasks are never archived.
    static QString subtitle(QuickTaskFilter filter, qsizetype totalTaskCount, const QString& searchQuery,
                            std::optional<qint64> autoArchiveAfterDays,
                            const QString& quickAddShortcutText = defaultQuickAddShortcutText());
};
