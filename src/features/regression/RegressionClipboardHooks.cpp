/*
 * Gives the regression fixtures a narrow way into the clipboard store: replacing the history,
 * seeding thumbnails and forcing hover, zoom and viewport states. The object keeps only a pointer
 * to the store, so it can be made for a single call and dropped. Hover and zoom values are set
 * only while the store has regression mode enabled. Nothing here publishes; callers do that.
 */
#include "RegressionClipboardHooks.h"

#include "features/clipboard/store/ClipboardPreviewZoomPolicy.h"
#include "features/clipboard/store/ClipboardScrollPresentationPolicy.h"
#include "features/clipboard/store/ClipboardStore.h"

RegressionClipboardHooks::RegressionClipboardHooks(ClipboardStore& store)
    : m_store(&store)
{
}

void RegressionClipboardHooks::replaceItemsForRegression(const QList<ClipboardItem>& items)
{
    if (!m_store)
        return;
    m_store->replaceHistoryInMemory(items);
    // Runs after the replacement, so it is the new set's selection that counts as on screen.
    prepareRegressionSelectionMove();
}

void RegressionClipboardHooks::seedRegressionThumbnails(const QHash<QUuid, QImage>& thumbnails)
{
    if (!m_store || thumbnails.isEmpty())
        return;
    // Presentations are requested for the filtered cards before any thumbnail is replaced.
    for (const ClipboardItem& item : m_store->filteredItems())
        m_store->presentation(item);
    for (auto it = thumbnails.cbegin(); it != thumbnails.cend(); ++it)
        m_store->replaceCardThumbnail(it.key(), it.value());
}

void RegressionClipboardHooks::prepareRegressionSelectionMove()
{
    if (!m_store)
        return;
    m_store->clearProgrammaticSelectionScroll();
    m_store->countSelectionAsOnScreen();
}

void RegressionClipboardHooks::regressionDesyncViewportFromSelection()
{
    if (!m_store)
        return;
    // The policy may return no viewport, and then the current one stays.
    if (const std::optional<QSet<QUuid>> viewport = ClipboardScrollPresentationPolicy::regressionDesyncViewport(m_store->visibleIDs(), m_store->selectedItemID()))
        m_store->replaceClipboardScrollViewport(*viewport);
}

void RegressionClipboardHooks::setRegressionPointerHover(std::optional<qsizetype> visibleIndex)
{
    if (!m_store || !m_store->isRegressionEnabled())
        return;
    // With five clips, index 7 finds no item and clears the hover.
    const std::optional<ClipboardItem> item = visibleIndex ? m_store->filteredItemAt(*visibleIndex) : std::nullopt;
    m_store->setRegressionPointerHoverItemID(item ? std::optional(item->id) : std::nullopt);
}

void RegressionClipboardHooks::clearRegressionPointerHover()
{
    if (m_store)
        m_store->setRegressionPointerHoverItemID(std::nullopt);
}

void RegressionClipboardHooks::setRegressionPreviewZoomScale(std::optional<double> scale)
{
    if (!m_store || !m_store->isRegressionEnabled())
        return;
    m_store->setRegressionPreviewZoomScale(
        scale ? std::optional(ClipboardPreviewZoomPolicy::clampedScale(*scale)) : std::nullopt);
}
