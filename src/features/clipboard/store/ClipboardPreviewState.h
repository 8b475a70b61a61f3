#pragma once

#include "ClipboardTaskSlot.h"
#include "features/clipboard/ClipboardItem.h"
#include "platform/Scheduler.h"

#include <QImage>
#include <QObject>
#include <QUuid>
#include <optional>

// The clip preview of the Clipboard panel: which clip is shown, the clip drawn in the overlay
// (its whole content once loaded), the poster shown until the content is in, the zoom the
// regression channel forces, and the clip kept for a moment after the preview closes so that the
// closing overlay still has something to draw. Plain fields: presentationDidChange announces every
// change that observers redraw for. GUI thread only.
class ClipboardPreviewState final : public QObject {
    Q_OBJECT

public:
    // How long the closed clip is kept, in seconds.
    static constexpr double retentionSeconds = 0.24;

    explicit ClipboardPreviewState(Scheduler& scheduler, QObject* parent = nullptr);

    std::optional<QUuid> previewedItemID() const { return m_previewedItemID; }
    bool isPreviewing() const { return m_previewedItemID.has_value(); }
    bool isPreviewing(const QUuid& id) const { return m_previewedItemID == id; }
    const std::optional<ClipboardItem>& overlayItem() const { return m_overlayItem; }
    const std::optional<ClipboardItem>& retentionItem() const { return m_retentionItem; }
    std::optional<QUuid> retentionItemID() const
    {
        return m_retentionItem ? std::optional(m_retentionItem->id) : std::nullopt;
    }
    QImage posterImage() const { return m_posterImage; }
    void setPosterImage(const QImage& image) { m_posterImage = image; }
    std::optional<double> regressionZoomScale() const { return m_regressionZoomScale; }
    // Announced when it changes, so an open preview follows it.
    void setRegressionZoomScale(std::optional<double> scale)
    {
        if (m_regressionZoomScale == scale)
            return;
        m_regressionZoomScale = scale;
        emit presentationDidChange();
    }

    // Shows `item` with `poster` until its content is drawn; the clip kept from an earlier close
    // goes. Announced.
    void open(const ClipboardItem& item, const QImage& poster);
    // The overlay of the previewed clip now draws `item` (its whole content). Announced when it
    // changed; false when it did not or `item` is not the previewed clip.
    bool replaceOverlayItem(const ClipboardItem& item, const QImage& fallbackPoster);
    // Remembers the previewed clip, resolved by the caller, without announcing it.
    void cacheOverlayItem(const ClipboardItem& item) { m_overlayItem = item; }
    // Closes the preview, keeping `closed` for retentionSeconds; the forced zoom goes. Not
    // announced: the caller announces once its own state follows (announce()).
    void close(const std::optional<ClipboardItem>& closed);
    // Drops the clip kept from the last close and the poster (nothing is previewed).
    void dropRetention();
    // The clip left the history: a preview of it closes at once, with nothing kept.
    void forget(const QUuid& id);
    // No preview, nothing kept, no forced zoom. Announced.
    void reset();
    void announce() { emit presentationDidChange(); }

signals:
    // The preview opened, closed or was cleared; observers re-read the fields.
    void presentationDidChange();

private:
    void scheduleRetentionClear();

    Scheduler& m_scheduler;
    std::optional<QUuid> m_previewedItemID;
    std::optional<ClipboardItem> m_overlayItem;
    std::optional<ClipboardItem> m_retentionItem;
    QImage m_posterImage;
    std::optional<double> m_regressionZoomScale;
    ClipboardTaskSlot m_retentionClearTask;
};
