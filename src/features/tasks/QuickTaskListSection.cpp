/*
 * Formats a section's header text, counting its tasks at each call.
 */
#include "QuickTaskListSection.h"

QString QuickTaskListSection::displayTitle() const
{
    if (title.isEmpty())
        return QString();
    return QStringLiteral("%1 (%2)").arg(title).arg(tasks.size());
}
