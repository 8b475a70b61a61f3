/*
 * Moves the preview between shown, closed but retained, and empty by setting its fields together.
 * open() fills the previewed id, overlay clip and poster; close() empties them and leaves the
 * closed clip to a timer. The retention task slot links the two: opening, forgetting, resetting or
 * dropping cancels it, so an old timer does not clear newer state.
 */
#include "ClipboardPreviewState.h"

ClipboardPreviewState::ClipboardPreviewState(Scheduler& scheduler, QObject* parent)
    : QObject(parent)
    , m_scheduler(scheduler)
{
}

void ClipboardPreviewState::open(const ClipboardItem& item, const QImage& poster)
{
    m_retentionClearTask.cancel();
    m_retentionItem.reset();
    m_posterImage = poster;
    m_overlayItem = item;
    m_previewedItemID = item.id;
    emit presentationDidChange();
}

bool ClipboardPreviewState::replaceOverlayItem(const ClipboardItem& item, const QImage& fallbackPoster)
{
    // An equal clip returns here too, so delivering the same content twice causes no second
    // redraw.
    if (m_previewedItemID != item.id || m_overlayItem == item)
        return false;
    m_overlayItem = item;
    // A poster that is already set stays; the fallback only fills a gap.
    if (m_posterImage.isNull())
        m_posterImage = fallbackPoster;
    emit presentationDidChange();
    return true;
}

void ClipboardPreviewState::close(const std::optional<ClipboardItem>& closed)
{
    // Copied before the resets below: `closed` may refer to m_overlayItem itself, which
    // overlayItem() returns by reference, and would then be empty.
    m_retentionItem = closed;
    m_previewedItemID.reset();
    m_overlayItem.reset();
    m_posterImage = QImage();
    m_regressionZoomScale.reset();
    scheduleRetentionClear();
}

void ClipboardPreviewState::dropRetention()
{
    m_retentionClearTask.cancel();
    m_retentionItem.reset();
    m_posterImage = QImage();
}

void ClipboardPreviewState::forget(const QUuid& id)
{
    if (m_previewedItemID != id)
        return;
    m_retentionClearTask.cancel();
    m_previewedItemID.reset();
    m_overlayItem.reset();
    m_retentionItem.reset();
    m_posterImage = QImage();
    emit presentationDidChange();
}

void ClipboardPreviewState::reset()
{
    // Nothing shown, held or zoomed: nothing for the observers to re-read (the island's focus
    // claim and the preview's views answer every announcement).
    const bool held = m_previewedItemID || m_overlayItem || m_retentionItem || !m_posterImage.isNull() || m_regressionZoomScale;
    m_retentionClearTask.cancel();
    if (!held)
        return;
    m_previewedItemID.reset();
    m_overlayItem.reset();
    m_retentionItem.reset();
    m_posterImage = QImage();
    m_regressionZoomScale.reset();
    emit presentationDidChange();
}

void ClipboardPreviewState::scheduleRetentionClear()
{
    const ClipboardTaskSlot::Token token = m_retentionClearTask.begin();
    m_retentionClearTask.setTimer(m_scheduler.after(retentionSeconds, this, [this, token] {
        // A preview opened in the meantime keeps the fields as they are. The clip is dropped
        // without an announcement.
        if (!token.isCancelled() && !m_previewedItemID)
            m_retentionItem.reset();
    }));
}
