#pragma once

#include "ClipboardCardPreviewCache.h"
#include "ClipboardCardPreviewRenderer.h"

// A renderer that only knows what needs no rendering: a clip's stored thumbnail as its
// best-effort image and whether its file is playable media. It makes no poster frames and asks
// for no upgrades; the card views bring the full renderer.
class ClipboardBasicCardPreviewRenderer final : public ClipboardCardPreviewRenderer {
public:
    explicit ClipboardBasicCardPreviewRenderer(ClipboardCardPreviewCache& previews)
        : m_previews(previews)
    {
    }

    QFuture<QImage> videoFrameImage(
        const ClipboardItem& item, const QUrl& url, const ClipboardCardMetrics& metrics, RenderPurpose purpose) override;
    bool looksLikeMediaContentFrame(const QImage& image, const ClipboardItem& item) const override;
    bool prefersInteractivePreview(const ClipboardItem& item) const override;
    QImage bestEffortImage(const ClipboardItem& item, const ClipboardCardMetrics& metrics) override;
    bool shouldUpgrade(const ClipboardItem& item, const QImage& current) const override;

    // Lower-cased file extensions of playable media.
    static const QStringList& mediaExtensions();
    // Differs from a square by more than 8 %.
    static bool isVisuallyNonSquare(const QImage& image);

private:
    ClipboardCardPreviewCache& m_previews;
};
