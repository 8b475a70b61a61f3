#pragma once

#include "ClipboardCardMetrics.h"
#include "features/clipboard/ClipboardItem.h"
#include "platform/FileThumbnailRenderer.h"

#include <QFuture>
#include <QImage>
#include <QUrl>

// The card images that take more than a lookup: immediate best-effort images, the judgement
// whether a card's image deserves a better rendering, and video poster frames. GUI thread only;
// heavy work runs elsewhere and comes back through futures.
class ClipboardCardPreviewRenderer {
public:
    enum class RenderPurpose { Card,
                               Preview };

    virtual ~ClipboardCardPreviewRenderer() = default;

    // The video's first frame, bounded for the card; a null image when none can be made.
    virtual QFuture<QImage> videoFrameImage(
        const ClipboardItem& item, const QUrl& url, const ClipboardCardMetrics& metrics, RenderPurpose purpose) = 0;
    // A playable media clip whose image is a real, non-square frame rather than an icon.
    virtual bool looksLikeMediaContentFrame(const QImage& image, const ClipboardItem& item) const = 0;
    // The clip's file is playable audio or video.
    virtual bool prefersInteractivePreview(const ClipboardItem& item) const = 0;
    // An image for the card without waiting (stored thumbnail, file or type icon); null when none.
    virtual QImage bestEffortImage(const ClipboardItem& item, const ClipboardCardMetrics& metrics) = 0;
    // The card's current image (null: none) should be replaced by a better rendering.
    virtual bool shouldUpgrade(const ClipboardItem& item, const QImage& current) const = 0;
    // That better rendering (a PDF's first page, a video's first frame), made away from the GUI
    // thread; a null image when none can be made. The default makes none.
    virtual QFuture<QImage> resolveHighQuality(const ClipboardItem& item, const ClipboardCardMetrics& metrics)
    {
        Q_UNUSED(item);
        Q_UNUSED(metrics);
        return QtFuture::makeReadyFuture(QImage());
    }
    // The open preview's still picture (null: none) should be replaced by a sharper rendering,
    // judged as a card's picture; never for playable media, which the preview plays.
    virtual bool shouldUpgradeForPreview(const ClipboardItem& item, const QImage& current) const
    {
        return !prefersInteractivePreview(item) && shouldUpgrade(item, current);
    }
    // The better rendering for the given purpose; the default makes the card's.
    virtual QFuture<QImage> resolveHighQuality(const ClipboardItem& item, const ClipboardCardMetrics& metrics, RenderPurpose purpose)
    {
        Q_UNUSED(purpose);
        return resolveHighQuality(item, metrics);
    }
    // A page of a local PDF file for the preview, fitted into `box` pixels, with the document's
    // page count, made outside the island's process; nothing when it cannot be made. The
    // default makes none.
    virtual QFuture<FileThumbnailRenderer::PdfPage> previewPdfPage(const QString& path, int pageIndex, QSize box)
    {
        Q_UNUSED(path);
        Q_UNUSED(pageIndex);
        Q_UNUSED(box);
        return QtFuture::makeReadyFuture(FileThumbnailRenderer::PdfPage{});
    }
};
