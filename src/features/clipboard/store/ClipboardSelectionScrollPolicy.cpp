/*
 * Answers from the reported card ids alone. With nothing reported the two methods part ways: no
 * reveal is asked for, since no card is known to be off screen, yet a scroll is.
 */
#include "ClipboardSelectionScrollPolicy.h"

bool ClipboardSelectionScrollPolicy::shouldRevealSelectionBeforeMove(
    const std::optional<QUuid>& currentItemID, const QSet<QUuid>& viewportItemIDs)
{
    if (!currentItemID || viewportItemIDs.isEmpty())
        return false;
    return !viewportItemIDs.contains(*currentItemID);
}

bool ClipboardSelectionScrollPolicy::shouldScrollToItem(
    const QUuid& itemID, const QSet<QUuid>& viewportItemIDs, const std::optional<QUuid>& currentItemID)
{
    if (viewportItemIDs.isEmpty())
        return true;
    if (currentItemID && !viewportItemIDs.contains(*currentItemID))
        return true;
    return !viewportItemIDs.contains(itemID);
}
