/*
 * Derives a row's identity string; the prefix marks headers apart from tasks.
 */
#include "QuickTaskListItem.h"

#include "QuickTaskCoding.h"

QString QuickTaskListItem::id() const
{
    if (const QuickTaskListSection* s = section())
        return QStringLiteral("section-") + s->id;
    return QuickTaskCoding::encodeID(std::get<QuickTask>(value).id);
}
