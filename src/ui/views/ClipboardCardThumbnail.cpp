/*
 * Finds the picture for one card and paints it centred, fitted or filling, with rounded corners if
 * asked. Most input changes lead to reload, which takes the card state if there is one and
 * otherwise the store's poster, source icon or thumbnail. If the picture or its media flag
 * differs, reload counts a render, sizes the texture and repaints. The texture size depends on
 * picture, box, fill mode and detail scale, so a change to one of these runs updateTextureSize.
 */
#include "ClipboardCardThumbnail.h"

#include "features/clipboard/store/ClipboardCardPreviewRenderer.h"

#include "features/clipboard/store/ClipboardStore.h"

#include <QBrush>
#include <QPainter>
#include <QQuickWindow>
#include <QTransform>
#include <QtMath>

#include <algorithm>
#include <cmath>

ClipboardCardThumbnail::ClipboardCardThumbnail(QQuickItem* parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void ClipboardCardThumbnail::setStore(ClipboardStore* store)
{
    if (m_store == store)
        return;
    if (m_store)
        disconnect(m_store, nullptr, this, nullptr);
    m_store = store;
    if (store) {
        // The flag is read when the signal comes, not when connecting, so switching the poster on
        // later needs no new connection.
        connect(store, &ClipboardStore::previewPresentationDidChange, this, [this] {
            if (m_showsPreviewPoster)
                reload();
        });
    }
    emit storeChanged();
    reload();
}

void ClipboardCardThumbnail::setItemID(const QUuid& id)
{
    if (m_itemID == id)
        return;
    m_itemID = id;
    emit itemIDChanged();
    reload();
}

void ClipboardCardThumbnail::setShowsPreviewPoster(bool value)
{
    if (m_showsPreviewPoster == value)
        return;
    m_showsPreviewPoster = value;
    emit showsPreviewPosterChanged();
    reload();
}

void ClipboardCardThumbnail::setShowsSourceIcon(bool value)
{
    if (m_showsSourceIcon == value)
        return;
    m_showsSourceIcon = value;
    emit showsSourceIconChanged();
    reload();
}

void ClipboardCardThumbnail::setPreviewSource(ClipboardPanelViewModel* source)
{
    if (m_previewSource == source)
        return;
    if (m_previewSource)
        disconnect(m_previewSource, nullptr, this, nullptr);
    m_previewSource = source;
    if (source) {
        connect(source, &ClipboardPanelViewModel::presentationChanged, this, [this] {
            if (m_showsPreviewPoster)
                reload();
        });
    }
    emit previewSourceChanged();
    // The source matters only to the poster, so other modes need no reload.
    if (m_showsPreviewPoster)
        reload();
}

void ClipboardCardThumbnail::setFills(bool value)
{
    if (m_fills == value)
        return;
    m_fills = value;
    emit fillsChanged();
    // Filling draws the picture larger than fitting does, which changes how much detail it has to
    // spare.
    updateTextureSize();
    update();
}

void ClipboardCardThumbnail::setRefreshToken(int token)
{
    if (m_refreshToken == token)
        return;
    m_refreshToken = token;
    emit refreshTokenChanged();
    // The poster and the card state have change signals of their own; the token serves the icon
    // and thumbnail read from the store.
    if (!m_showsPreviewPoster && !m_cardState)
        reload();
}

void ClipboardCardThumbnail::setCardState(ClipboardItemCardState* state)
{
    if (m_cardState == state)
        return;
    if (m_cardState)
        disconnect(m_cardState, nullptr, this, nullptr);
    m_cardState = state;
    if (state) {
        connect(state, &ClipboardItemCardState::stableThumbnailChanged, this, &ClipboardCardThumbnail::reload);
        connect(state, &ClipboardItemCardState::presentationChanged, this, &ClipboardCardThumbnail::reload);
    }
    emit cardStateChanged();
    reload();
}

void ClipboardCardThumbnail::setCornerRadius(double radius)
{
    if (m_cornerRadius == radius)
        return;
    m_cornerRadius = radius;
    emit cornerRadiusChanged();
    update();
}

void ClipboardCardThumbnail::reload()
{
    QImage next;
    bool isMediaFrame = false;
    // A card state outranks the store, and the poster flag has no effect while it is set. With the
    // icon wanted but no presentation yet, next stays null and the picture is cleared.
    if (m_cardState) {
        if (!m_showsSourceIcon)
            next = m_cardState->stableThumbnail();
        else if (m_cardState->presentation())
            next = m_cardState->presentation()->sourceIcon;
    } else if (m_store && !m_itemID.isNull()) {
        if (m_showsPreviewPoster) {
            // The preview source's own image wins; the store's poster stands in while there is no
            // source or its image is null.
            next = m_previewSource && !m_previewSource->previewImage().isNull() ? m_previewSource->previewImage()
                                                                                : m_store->previewPosterImage();
            const std::optional<ClipboardItem>& previewed = m_store->previewOverlayItem();
            // Needs a picture, a previewed item and a renderer; if one is missing the flag is
            // false. No other branch sets it.
            isMediaFrame = !next.isNull() && previewed && m_store->previewRenderer()
                           && m_store->previewRenderer()->looksLikeMediaContentFrame(next, *previewed);
        } else if (m_showsSourceIcon) {
            // The icon was looked up (through the source icon caches) when the presentation was made.
            if (const std::optional<ClipboardItem> item = m_store->resolvedItem(m_itemID))
                next = m_store->presentation(*item).sourceIcon;
        } else if (const std::optional<ClipboardItem> item = m_store->resolvedItem(m_itemID)) {
            // Asks for the card's image (or a better one than it has, such as a PDF's first page);
            // one worked out later arrives through cardThumbnailDidUpdate.
            m_store->requestCardThumbnail(*item, ClipboardCardMetrics::standard());
            // Takes what the presentation holds now; a picture that comes later needs another
            // reload, for instance through a changed token.
            next = m_store->presentation(*item).thumbnail;
        }
    }
    // Compares identities, not pixels: copies sharing the same data have the same key, and two
    // null images match as well, so going from empty to empty does nothing.
    if (next.cacheKey() == m_image.cacheKey() && isMediaFrame == m_isMediaFrame)
        return;
    m_image = next;
    m_isMediaFrame = isMediaFrame;
    ++m_renderCount;
    emit renderCountChanged();
    emit hasImageChanged();
    updateTextureSize();
    update();
}

void ClipboardCardThumbnail::setDetailScale(double scale)
{
    // NaN, infinity and anything below 1 become 1, so 0.5 gives 1 while 2.5 stays.
    const double usable = std::isfinite(scale) ? std::max(scale, 1.0) : 1.0;
    if (m_detailScale == usable)
        return;
    m_detailScale = usable;
    emit detailScaleChanged();
    updateTextureSize();
}

void ClipboardCardThumbnail::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry)
{
    QQuickPaintedItem::geometryChange(newGeometry, oldGeometry);
    updateTextureSize();
}

void ClipboardCardThumbnail::updateTextureSize()
{
    const QSizeF box(width(), height());
    double factor = 1;
    if (!m_image.isNull() && !box.isEmpty() && m_detailScale > 1) {
        // The window's pixel ratio already enlarges the texture; only detail beyond it is asked.
        const double ratio = window() ? window()->effectiveDevicePixelRatio() : 1.0;
        // The same scaling as in paint; the two must agree, or the detail would be worked out for
        // a size that is not drawn.
        const QSizeF drawn = QSizeF(m_image.size()).scaled(box, m_fills ? Qt::KeepAspectRatioByExpanding : Qt::KeepAspectRatio);
        // How many picture pixels there are for each screen pixel. A 4000 x 3000 picture fitted
        // into 200 x 150 at ratio 2 holds 4000 / 200 / 2 = 10, so a detail scale of 4 gives a
        // texture of 800 x 600 and one of 16 stops at 10, with 2000 x 1500. A 200 x 150 picture
        // holds 0.5, raised to 1, and gets no larger texture.
        const double held = std::min(m_image.width() / drawn.width(), m_image.height() / drawn.height()) / ratio;
        factor = std::clamp(m_detailScale, 1.0, std::max(held, 1.0));
    }
    // At rest the texture is the item's own size (an empty size: Qt's default).
    const QSize size = factor > 1 ? QSize(qCeil(box.width() * factor), qCeil(box.height() * factor)) : QSize();
    // No repaint for an unchanged size; callers that changed the picture or fill mode ask for
    // their own.
    if (size == textureSize())
        return;
    setTextureSize(size);
    update();
}

void ClipboardCardThumbnail::paint(QPainter* painter)
{
    // Also keeps the divisions by picture and box sizes below away from zero.
    if (m_image.isNull() || width() <= 0 || height() <= 0)
        return;
    const QSizeF box(width(), height());
    QSizeF drawn = QSizeF(m_image.size()).scaled(box, m_fills ? Qt::KeepAspectRatioByExpanding : Qt::KeepAspectRatio);
    // Centres the picture. A 400 x 200 one filling a 100 x 100 box is drawn 200 x 100 from x =
    // -50, so both sides lose the same amount.
    const QRectF target((box.width() - drawn.width()) / 2, (box.height() - drawn.height()) / 2, drawn.width(), drawn.height());
    painter->setRenderHint(QPainter::SmoothPixmapTransform, true);
    if (m_cornerRadius > 0) {
        // The picture as the brush of a rounded rectangle, so the cut corners are antialiased.
        QBrush brush(m_image);
        // A brush texture starts at the item's origin in picture pixels. The scale applies first
        // and the move second, although the calls stand the other way round: 400 pixels drawn 200
        // wide are halved, then shifted to the target.
        QTransform toTarget;
        toTarget.translate(target.x(), target.y());
        toTarget.scale(target.width() / m_image.width(), target.height() / m_image.height());
        brush.setTransform(toTarget);
        painter->setRenderHint(QPainter::Antialiasing, true);
        painter->setPen(Qt::NoPen);
        painter->setBrush(brush);
        // When filling, the target reaches past the box, so cutting it to the box puts the round
        // corners where they show; when fitted, the corners follow the picture itself.
        painter->drawRoundedRect(target.intersected(QRectF(QPointF(0, 0), box)), m_cornerRadius, m_cornerRadius);
        return;
    }
    // Cuts off what a filling picture draws beyond the item.
    painter->setClipRect(QRectF(QPointF(0, 0), box));
    painter->drawImage(target, m_image);
}
