/*
 * Paints one picture of the current track, its cover or the provider's icon, as a rounded tile. A
 * change of store, source, identity or size runs reload, which reads the encoded bytes and passes
 * them to syncRenderedImage to be decoded for the drawn size. For a stale cover a blurred,
 * darkened copy is baked as well. All this happens ahead of paint, which only chooses between the
 * two images and crops the chosen one.
 */
#include "NowPlayingArtworkTile.h"

#include "features/live/AmbientCinemaArtTexture.h"
#include "features/media/LiveActivityStore.h"
#include "features/media/NowPlayingArtworkDecodeCache.h"

#include <QPainter>
#include <QPainterPath>
#include <QQuickWindow>
#include <cmath>

NowPlayingArtworkTile::NowPlayingArtworkTile(QQuickItem* parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void NowPlayingArtworkTile::setStore(LiveActivityStore* store)
{
    if (m_store == store)
        return;
    m_store = store;
    emit storeChanged();
    reload();
}

void NowPlayingArtworkTile::setSource(const QString& source)
{
    if (m_source == source)
        return;
    m_source = source;
    emit sourceChanged();
    reload();
}

void NowPlayingArtworkTile::setIdentity(const QString& identity)
{
    if (m_identity == identity)
        return;
    m_identity = identity;
    emit identityChanged();
    // The identity takes no part in the lookup; its change is the cue to read the store's bytes
    // again, as setStore connects to no store signal.
    reload();
}

void NowPlayingArtworkTile::setCornerRadius(double radius)
{
    // NaN must not get through: it never equals itself, so the check below would report a change
    // on every call.
    radius = std::isfinite(radius) ? std::max(radius, 0.0) : 0.0;
    if (m_cornerRadius == radius)
        return;
    m_cornerRadius = radius;
    emit cornerRadiusChanged();
    update();
}

void NowPlayingArtworkTile::setIsStale(bool value)
{
    if (m_isStale == value)
        return;
    m_isStale = value;
    emit isStaleChanged();
    bakeStaleIfNeeded();
    update();
}

void NowPlayingArtworkTile::bakeStaleIfNeeded()
{
    // On the GUI thread, once per decoded image (paint only reads the result).
    if (!m_isStale || m_renderedImage.isNull() || !m_staleImage.isNull())
        return;
    m_staleImage = bakeStale(m_renderedImage, std::min(width(), height()));
    ++m_staleBakeCount;
    emit staleBakeCountChanged();
}

QImage NowPlayingArtworkTile::bakeStale(const QImage& image, double drawnEdgePoints)
{
    if (image.isNull())
        return {};
    QImage baked = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const double edge = std::isfinite(drawnEdgePoints) && drawnEdgePoints > 0 ? drawnEdgePoints : baked.width();
    // The image is aspect-filled, so its shorter side spans the drawn edge.
    const double pixelsPerPoint = std::min(baked.width(), baked.height()) / edge;
    // The blur is sized in drawn points: a 128-pixel image on a 64-point edge has 2 pixels per
    // point, which gives 8.
    AmbientCinemaArtTexture::blur(baked, std::max(1, int(std::lround(4 * pixelsPerPoint))));
    QPainter painter(&baked);
    // SourceAtop keeps the image's own alpha, so transparent parts are not filled with black.
    painter.setCompositionMode(QPainter::CompositionMode_SourceAtop);
    painter.fillRect(baked.rect(), QColor::fromRgbF(0, 0, 0, 0.18f));
    return baked;
}

void NowPlayingArtworkTile::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry)
{
    QQuickPaintedItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size())
        reload();
}

int NowPlayingArtworkTile::drawnEdgePixels() const
{
    const double ratio = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    // The longer side counts because the picture fills the tile. 50 points at ratio 2 make 100
    // pixels, rounded up to 112.
    const double edge = std::max(width(), height()) * (std::isfinite(ratio) && ratio > 0 ? ratio : 1.0);
    // Rounded up to a few pixels, so a size animation does not decode at every step.
    return std::clamp(int(std::ceil(edge / 16.0)) * 16, 16, 1024);
}

void NowPlayingArtworkTile::reload()
{
    std::optional<QByteArray> data;
    if (m_store && m_store->nowPlayingState()) {
        const NowPlayingState& state = *m_store->nowPlayingState();
        data = m_source == QLatin1String("providerIcon") ? state.providerIconData : state.artworkData;
    }
    syncRenderedImage(data);
}

void NowPlayingArtworkTile::syncRenderedImage(const std::optional<QByteArray>& data)
{
    // Read before the images change, so that hasImageChanged is emitted only on a real switch.
    const bool hadImage = hasImage();
    if (!data || data->isEmpty()) {
        m_renderedData.reset();
        m_renderedImage = QImage();
        m_staleImage = QImage();
    } else {
        const int edge = drawnEdgePixels();
        // Compares the bytes themselves, so a repeated reload or a resize within the same 16-pixel
        // step costs no new decode.
        if (m_renderedData == data && m_renderedEdge == edge)
            return;
        m_renderedData = data;
        m_renderedEdge = edge;
        m_renderedImage = NowPlayingArtworkDecodeCache::shared().image(*data, edge);
        // The old copy must go, since bakeStaleIfNeeded skips baking while one exists.
        m_staleImage = QImage();
        ++m_renderCount;
        emit renderCountChanged();
    }
    bakeStaleIfNeeded();
    if (hadImage != hasImage())
        emit hasImageChanged();
    update();
}

void NowPlayingArtworkTile::paint(QPainter* painter)
{
    if (m_renderedImage.isNull() || width() <= 0 || height() <= 0)
        return;
    const QImage& shownImage = m_isStale && !m_staleImage.isNull() ? m_staleImage : m_renderedImage;
    const QRectF target(0, 0, width(), height());
    QPainterPath clip;
    clip.addRoundedRect(target, m_cornerRadius, m_cornerRadius);
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->setClipPath(clip);
    // Aspect fill: the image's centre part that has the tile's shape.
    const QSizeF imageSize = shownImage.size();
    // The larger ratio leaves no gap: a 200x100 image in a 100x100 tile gets scale 1, and its
    // middle 100 columns, from x = 50, are drawn.
    const double scale = std::max(target.width() / imageSize.width(), target.height() / imageSize.height());
    const QSizeF shown(target.width() / scale, target.height() / scale);
    const QRectF sourceRect((imageSize.width() - shown.width()) / 2, (imageSize.height() - shown.height()) / 2, shown.width(),
                            shown.height());
    painter->drawImage(target, shownImage, sourceRect);
}
