#include "ClipboardBasicCardPreviewRenderer.h"

#include <QFileInfo>
#include <QMimeDatabase>
#include <algorithm>
#include <cmath>

const QStringList& ClipboardBasicCardPreviewRenderer::mediaExtensions()
{
    static const QStringList extensions{QStringLiteral("mov"), QStringLiteral("mp4"), QStringLiteral("m4v"),
                                        QStringLiteral("mkv"), QStringLiteral("webm"), QStringLiteral("avi"), QStringLiteral("mpg"), QStringLiteral("mpeg"),
                                        QStringLiteral("ogv"), QStringLiteral("mp3"), QStringLiteral("m4a"), QStringLiteral("aac"), QStringLiteral("wav"),
                                        QStringLiteral("flac"), QStringLiteral("ogg"), QStringLiteral("opus")};
    return extensions;
}

bool ClipboardBasicCardPreviewRenderer::isVisuallyNonSquare(const QImage& image)
{
    if (image.isNull())
        return false;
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
    if (item.contentUTI) {
        const QString type = item.contentUTI->toLower();
        if (type.contains(QStringLiteral("movie")) || type.contains(QStringLiteral("video"))
            || type.contains(QStringLiteral("audio")))
            return true;
    }
    if (!item.fileURL)
        return false;
    return mediaExtensions().contains(QFileInfo(item.fileURL->path()).suffix().toLower());
}

QImage ClipboardBasicCardPreviewRenderer::bestEffortImage(const ClipboardItem& item, const ClipboardCardMetrics& metrics)
{
    Q_UNUSED(metrics);
    return m_previews.thumbnailImage(item);
}

bool ClipboardBasicCardPreviewRenderer::shouldUpgrade(const ClipboardItem& item, const QImage& current) const
{
    Q_UNUSED(item);
    Q_UNUSED(current);
    return false;
}
