/*
 * Supplies card pictures from two sources: the stored thumbnail, returned directly, and an image
 * rendered from a local PDF or video file, returned as a future. shouldUpgrade looks at the
 * current picture's shape and size and at the file's name to tell whether a render is worth asking
 * for; resolveHighQuality repeats the name check and then starts it. A null image in a finished
 * future means there is nothing better to show. Without a file renderer the stored thumbnail is
 * the only source.
 */
#include "ClipboardBasicCardPreviewRenderer.h"

#include "features/clipboard/ClipboardItemContentType.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
#include <cmath>

bool ClipboardBasicCardPreviewRenderer::isVisuallyNonSquare(const QImage& image)
{
    if (image.isNull())
        return false;
    // The ratio is width over height, so the tolerance is not quite symmetric: 1000 by 925 pixels
    // gives 1.081 and counts as non-square, while 925 by 1000 gives 0.925 and does not.
    const double ratio = double(image.width()) / std::max(1, image.height());
    return std::abs(ratio - 1.0) > 0.08;
}

QFuture<QImage> ClipboardBasicCardPreviewRenderer::videoFrameImage(
    const ClipboardItem& item, const QUrl& url, const ClipboardCardMetrics& metrics, RenderPurpose purpose)
{
    Q_UNUSED(item);
    Q_UNUSED(url);
    Q_UNUSED(metrics);
    Q_UNUSED(purpose);
    return QtFuture::makeReadyFuture(QImage());
}

bool ClipboardBasicCardPreviewRenderer::looksLikeMediaContentFrame(const QImage& image, const ClipboardItem& item) const
{
    return prefersInteractivePreview(item) && isVisuallyNonSquare(image);
}

bool ClipboardBasicCardPreviewRenderer::prefersInteractivePreview(const ClipboardItem& item) const
{
    return ClipboardItemContentType::isPlayableMedia(item);
}

QImage ClipboardBasicCardPreviewRenderer::bestEffortImage(const ClipboardItem& item, const ClipboardCardMetrics& metrics)
{
    Q_UNUSED(metrics);
    return m_previews.thumbnailImage(item);
}

bool ClipboardBasicCardPreviewRenderer::shouldUpgrade(const ClipboardItem& item, const QImage& current) const
{
    // The picture is tested before the file's type, so a clip that already has a real picture
    // costs no MIME lookup.
    return m_files && isMissingOrIconLike(current) && fileImageKind(item).has_value();
}

std::optional<FileThumbnailRenderer::Kind> ClipboardBasicCardPreviewRenderer::fileImageKind(const ClipboardItem& item)
{
    const std::optional<QString> path = ClipboardItemContentType::localPath(item);
    if (!path)
        return std::nullopt;
    // By the file's name: this also runs on the GUI thread, where files are never read.
    const QMimeType type = ContentTypes::typeOfFileByName(*path);
    if (ContentTypes::conforms(type, ContentTypes::Category::Pdf))
        return FileThumbnailRenderer::Kind::PdfPage;
    if (ContentTypes::conforms(type, ContentTypes::Category::Movie))
        return FileThumbnailRenderer::Kind::VideoFrame;
    return std::nullopt;
}

bool ClipboardBasicCardPreviewRenderer::isMissingOrIconLike(const QImage& image)
{
    // A 380 by 380 image counts as an icon; 300 by 200 does not because of its shape, nor 600 by
    // 600 because of its size. A genuine square picture of 512 pixels or less is treated as an
    // icon too.
    return image.isNull() || (!isVisuallyNonSquare(image) && std::max(image.width(), image.height()) <= maximumIconPixelSize);
}

QSize ClipboardBasicCardPreviewRenderer::renderPixelBox(const ClipboardCardMetrics& metrics, double backingScale)
{
    // NaN, infinite, zero and negative scales become 2, and larger ones stop at 4. With the side
    // held to 1 to 1024, the box stays within 4096 pixels: a 200 by 260 card at 1.5 gives 390 by
    // 390.
    const double scale = std::isfinite(backingScale) && backingScale > 0 ? std::min(backingScale, 4.0) : 2.0;
    const double side = std::clamp(std::max(metrics.cardWidth, metrics.cardHeight), 1.0, 1024.0);
    const int pixels = int(std::ceil(side * scale));
    return QSize(pixels, pixels);
}

double ClipboardBasicCardPreviewRenderer::primaryScreenScale()
{
    // The cast gives null when there is no application object or only a QCoreApplication, so no
    // screen is asked for without a GUI.
    const QScreen* screen = qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::primaryScreen() : nullptr;
    return screen ? screen->devicePixelRatio() : 2.0;
}

QFuture<QImage> ClipboardBasicCardPreviewRenderer::resolveHighQuality(const ClipboardItem& item, const ClipboardCardMetrics& metrics)
{
    const std::optional<FileThumbnailRenderer::Kind> kind = fileImageKind(item);
    if (!m_files || !kind)
        return QtFuture::makeReadyFuture(QImage());
    // Only regular local files; the helper checks again when it opens one.
    const QFileInfo info(item.fileURL->toLocalFile());
    if (!info.isFile())
        return QtFuture::makeReadyFuture(QImage());
    return m_files->render(info.absoluteFilePath(), *kind, renderPixelBox(metrics, primaryScreenScale()));
}
