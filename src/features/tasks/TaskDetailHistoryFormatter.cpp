/*
 * Builds the history texts of a task detail from the due formatter and the store's reading of the
 * auto-archive setting. The archived text reuses the completed one behind a prefix, so a change of
 * date format reaches both.
 */
#include "TaskDetailHistoryFormatter.h"

#include "QuickTaskDueFormatter.h"
#include "QuickTaskStore.h"

QString TaskDetailHistoryFormatter::completedHistoryTimestamp(const QDateTime& completedAt, const QuickTaskCalendar& calendar)
{
    return QuickTaskDueFormatter::formatDate(completedAt, QuickTaskDueFormatter::DateFormat::Full, calendar);
}

QString TaskDetailHistoryFormatter::archivedHistoryTimestamp(const QDateTime& archivedAt, const QuickTaskCalendar& calendar)
{
    return QStringLiteral("Archived \u00B7 ") + completedHistoryTimestamp(archivedAt, calendar);
}

std::optional<QString> TaskDetailHistoryFormatter::autoArchiveText(double settingDays)
{
    // Asking the store keeps the number shown equal to the one it archives by.
    const std::optional<qint64> days = QuickTaskStore::autoArchiveDaysFromSetting(settingDays);
    if (!days)
        return std::nullopt;
    return QStringLiteral("Auto-archives after %1 days").arg(*days);
}
