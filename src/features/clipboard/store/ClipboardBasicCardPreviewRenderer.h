#pragma once

#include "ClipboardCardPreviewCache.h"
#include "ClipboardCardPreviewRenderer.h"
#include "platform/FileThumbnailRenderer.h"

#include <optional>

// A clip's stored thumbnail as its best-effort image, whether its file is playable media, and,
// given a file renderer, the first page of a PDF file and the first frame of a video file as the
// card's better image (upgrading a card that has no image or only a type icon). It makes no
// poster frames.
class ClipboardBasicCardPreviewRenderer final : public ClipboardCardPreviewRenderer {
public:
    // `files`: where PDF pages and video frames are made (none: no such images).
    explicit ClipboardBasicCardPreviewRenderer(ClipboardCardPreviewCache& previews, FileThumbnailRenderer* files = nullptr)
        : m_previews(previews)
        , m_files(files)
    {
    }

    QFuture<QImage> videoFrameImage(
        const ClipboardItem& item, const QUrl& url, const ClipboardCardMetrics& metrics, RenderPurpose purpose) override;
    bool looksLikeMediaContentFrame(const QImage& image, const ClipboardItem& item) const override;
    bool prefersInteractivePreview(const ClipboardItem& item) const override;
    QImage bestEffortImage(const ClipboardItem& item, const ClipboardCardMetrics& metrics) override;
    bool shouldUpgrade(const ClipboardItem& item, const QImage& current) const override;
    QFuture<QImage> resolveHighQuality(const ClipboardItem& item, const ClipboardCardMetrics& metrics) override;
    QFuture<FileThumbnailRenderer::PdfPage> previewPdfPage(const QString& path, int pageIndex, QSize box) override
    {
        if (!m_files)
            return ClipboardCardPreviewRenderer::previewPdfPage(path, pageIndex, box);
        return m_files->renderPdfPage(path, pageIndex, box);
    }

    // What the file renderer can picture for the clip: a local PDF or video file, by its name
    // (a movie type of the MIME database; audio has no picture here).
    static std::optional<FileThumbnailRenderer::Kind> fileImageKind(const ClipboardItem& item);
    // Type icons stored at capture are 380 pixels square.
    static constexpr int maximumIconPixelSize = 512;
    // No image, or one that looks like a type icon (square within 8 % and at most
    // maximumIconPixelSize pixels).
    static bool isMissingOrIconLike(const QImage& image);
    // The pixel box a card's better image is made for: the card's longest side at the primary
    // screen's device pixel ratio (2 without a screen).
    static QSize renderPixelBox(const ClipboardCardMetrics& metrics, double backingScale);
    static double primaryScreenScale();

    // Differs from a square by more than 8 %.
    static bool isVisuallyNonSquare(const QImage& image);

private:
    ClipboardCardPreviewCache& m_previews;
    FileThumbnailRenderer* m_files = nullptr;
};
