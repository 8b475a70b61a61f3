#pragma once

#include "ClipboardCardPreviewCache.h"
#include "ClipboardCardPreviewRenderer.h"
#include "platform/FileThumbnailRenderer.h"
#include "platform/ThumbnailerService.h"

#include <QMimeType>
#include <QSizeF>
#include <chrono>
#include <memory>
#include <optional>

// Which picture stands for a clip on its card and in the preview, and how it is laid out.
//
// The decisions are static and pure (functions of the clip, the image, the metrics and a backing
// scale), so they can be judged on images a test draws. They tell a real content picture apart
// from the desktop's icon for the file's type or from a blank page a thumbnailer drew for a
// document it could not render.
//
// Renders (`resolveHighQuality`) try, in order: a video's first frame or a PDF's first page
// through the file renderer (outside the process), an image file decoded scaled to the render
// size, a still-current freedesktop thumbnail of any other file, the stored thumbnail, and
// finally the theme icon of the file's type. Every picture that turns out to be the type icon is
// passed over. Work runs off the GUI thread and stops between steps once cancelled.
//
// The type icons (and the verdicts "this picture is the type icon") are kept in process-wide
// caches behind a mutex; icons are loaded through ThemeIconLookup, never QIcon.
class ClipboardCardImageRenderer final : public ClipboardCardPreviewRenderer {
public:
    enum class DisplayMode { Fill,
                             Fit };
    struct CardThumbnailLayout {
        DisplayMode displayMode = DisplayMode::Fill;
        double inset = 0; // points, on all four edges
        bool operator==(const CardThumbnailLayout&) const = default;
    };

    // `files`: where PDF pages and video frames are made (none: no such pictures). `thumbnailer`:
    // the desktop's thumbnailer service, asked for other files the thumbnail cache has nothing for.
    explicit ClipboardCardImageRenderer(ClipboardCardPreviewCache& previews, FileThumbnailRenderer* files = nullptr,
                                        std::shared_ptr<ThumbnailerService> thumbnailer = nullptr);

    QFuture<QImage> videoFrameImage(
        const ClipboardItem& item, const QUrl& url, const ClipboardCardMetrics& metrics, RenderPurpose purpose) override;
    bool looksLikeMediaContentFrame(const QImage& image, const ClipboardItem& item) const override;
    bool prefersInteractivePreview(const ClipboardItem& item) const override { return isPlayable(item); }
    QImage bestEffortImage(const ClipboardItem& item, const ClipboardCardMetrics& metrics) override;
    bool shouldUpgrade(const ClipboardItem& item, const QImage& current) const override;
    QFuture<QImage> resolveHighQuality(const ClipboardItem& item, const ClipboardCardMetrics& metrics) override
    {
        return resolveHighQuality(item, metrics, RenderPurpose::Card);
    }
    QFuture<QImage> resolveHighQuality(const ClipboardItem& item, const ClipboardCardMetrics& metrics, RenderPurpose purpose) override;
    bool shouldUpgradeForPreview(const ClipboardItem& item, const QImage& current) const override
    {
        return shouldUpgradeForPreview(item, current, backingScale());
    }
    QFuture<FileThumbnailRenderer::PdfPage> previewPdfPage(const QString& path, int pageIndex, QSize box) override;

    // The backing scale used for render sizes: the primary screen's device pixel ratio, 2 without
    // a screen. Read on the GUI thread; tests may fix it (0 or less: read the screen again).
    static double backingScale();
    static void setBackingScaleForTesting(double scale);

    // ---- Sizes ----
    // ceil(longer card side x scale x oversample), oversample 1 for cards and 2 for the preview;
    // a scale that is not a positive number counts as 2.
    static int renderPixelSize(const ClipboardCardMetrics& metrics, RenderPurpose purpose, double scale);
    // The image re-encoded down to `maxPixelSize` when its longer side is more than 5 % larger;
    // otherwise (or when re-encoding fails) the image itself.
    static QImage fitToPixelBudget(const QImage& image, int maxPixelSize);

    // ---- Content type and file classes ----
    // The type `contentUTI` names when known, else the file's type by its name; invalid when neither.
    static QMimeType resolvedContentType(const ClipboardItem& item);
    static bool isPlayable(const ClipboardItem& item);
    static bool isImageFileContent(const ClipboardItem& item);
    static bool prefersRichDocumentPreview(const ClipboardItem& item);
    static bool prefersIconOnlyFilePreview(const ClipboardItem& item, const QImage& thumbnail);

    // ---- Icon and blank-page heuristics ----
    static bool isVisuallySquare(QSize pixels);
    static bool looksLikeSystemIconGeometry(QSize pixels);
    // Mean luminance of the image redrawn at 24 x 24 (premultiplied: transparency counts as
    // black); 1 for an image that cannot be drawn.
    static double estimatedAverageLuminance(const QImage& image);
    static bool looksLikeGenericDocumentThumbnail(const QImage& image);
    // The two images redrawn at 64 x 64 are the same picture, byte for byte.
    static bool imagesMatchAtIconSize(const QImage& a, const QImage& b);
    // The whole image redrawn into `size` pixels of premultiplied RGBA8888.
    static QImage resampledBitmap(const QImage& image, QSize size);
    static bool looksLikeSystemIcon(const ClipboardItem& item, const QImage& image);
    static bool isIconLikeThumbnail(const QImage& image, const ClipboardItem& item);
    static bool shouldPreferWorkspaceFileIcon(const QImage& image, const ClipboardItem& item);
    static bool isContentThumbnail(const QImage& image, const ClipboardItem& item) { return !isIconLikeThumbnail(image, item); }
    static bool looksLikeMediaContent(const QImage& image, const ClipboardItem& item);

    // ---- Type icons ----
    // The icon names tried for a type, best first.
    static QStringList iconNamesFor(const QMimeType& type);
    // "<path, type or kind>#<rounded size>".
    static QString workspaceIconCacheKey(const ClipboardItem& item, double renderSize);
    // The icon redrawn sharp at max(renderSize, 256) pixels.
    static QImage sharpenedIcon(const QImage& icon, int renderSize);
    // The sharpened theme icon of the clip's file or type; null when the clip names neither.
    // `cachedOnly`: answer from the cache alone (the GUI thread loads no icons for cards).
    static QImage systemContentIcon(const ClipboardItem& item, int renderSize, bool cachedOnly = false);
    static QImage genericDocumentFallbackIcon(int renderSize);
    QImage resolvedFileIcon(const ClipboardItem& item, const ClipboardCardMetrics& metrics) const;
    static constexpr int workspaceIconCountLimit = 96;
    static constexpr qsizetype workspaceIconByteLimit = qsizetype(48) << 20;
    static qsizetype workspaceIconCacheCount();
    static void clearWorkspaceIconsForTesting();

    // ---- Upgrade decisions ----
    static bool hasAdequateThumbnail(const ClipboardItem& item, const QImage& image, const ClipboardCardMetrics& metrics,
                                     RenderPurpose purpose, double scale);
    static bool shouldUpgradeCard(const ClipboardItem& item, const QImage& current, double scale);
    static bool shouldUpgradeForPreview(const ClipboardItem& item, const QImage& current, double scale);
    static bool shouldAttemptBlankThumbnailRecovery(const ClipboardItem& item);

    // ---- Layout of the card's media preview ----
    static bool prefersInsetFileIconLayout(const QImage& image, const ClipboardItem& item);
    static DisplayMode displayMode(QSize pixels, QSizeF targetSize, const ClipboardItem* item, const QImage& image = {});
    static bool prefersFitPresentationCheap(QSize pixels);
    static CardThumbnailLayout cardThumbnailLayout(const QImage& image, QSizeF targetSize, const ClipboardItem& item);

    // The steps after a file picture (or none) was tried: the picture when it is content, else
    // the stored thumbnail, else the type icon. Other file sources are the thumbnail cache, then
    // the thumbnailer service when there is one (waited for at most thumbnailerWait), asked under
    // `typeNames`, the file type's canonical name and aliases. Any thread.
    static QImage finishResolve(const ClipboardItem& item, const QImage& filePicture, const QImage& stored, int pixelSize,
                                bool tryOtherFileSources, const std::function<bool()>& cancelled,
                                ThumbnailerService* thumbnailer = nullptr, const QStringList& typeNames = {});
    static constexpr std::chrono::milliseconds thumbnailerWait{4000};

private:
    ClipboardCardPreviewCache& m_previews;
    FileThumbnailRenderer* m_files = nullptr;
    std::shared_ptr<ThumbnailerService> m_thumbnailer;
};
