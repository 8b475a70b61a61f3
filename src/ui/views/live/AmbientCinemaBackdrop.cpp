/*
 * Shows the current artwork as a baked backdrop and crossfades when the cover changes. sync()
 * takes the cover from the store and passes its key to the crossfade, whose callback drops unused
 * covers and requests a repaint; updatePaintNode() then draws the lower and upper layers. The key
 * ties these steps together: m_covers holds the decoded images, m_textures their baked forms, and
 * 0 means no cover. A change of size or shape discards only the baked forms, so the covers need no
 * new decode.
 */
#include "AmbientCinemaBackdrop.h"

#include "IslandEngineServices.h"
#include "features/media/AmbientCinemaPalette.h"
#include "features/media/LiveActivityStore.h"
#include "features/media/NowPlayingArtworkDecodeCache.h"

#include <QQuickWindow>
#include <QSGImageNode>
#include <QSGOpacityNode>
#include <algorithm>
#include <cmath>

namespace {

// An opacity node at the root (kept at 1): the software renderer places a plain node's images at
// the window's origin instead of the item's.
class BackdropNode : public QSGOpacityNode {
public:
    QSGOpacityNode* lower = nullptr;
    QSGOpacityNode* upper = nullptr;
    QSGImageNode* lowerImage = nullptr;
    QSGImageNode* upperImage = nullptr;
    // The key each layer was last placed with; a different key from the crossfade means that the
    // layer's image must be replaced.
    qint64 lowerKey = 0;
    qint64 upperKey = 0;
};

}

AmbientCinemaBackdrop::AmbientCinemaBackdrop(QQuickItem* parent)
    : QQuickItem(parent)
{
    // Without this flag Qt never calls updatePaintNode().
    setFlag(ItemHasContents);
}

AmbientCinemaBackdrop::~AmbientCinemaBackdrop() = default;

AmbientCinemaCrossfade& AmbientCinemaBackdrop::crossfade()
{
    // Built on first use. Until then the other methods see a null pointer and report no layers, no
    // fade and generation 0.
    if (!m_crossfade) {
        m_crossfade = std::make_unique<AmbientCinemaCrossfade>(IslandEngineServices::schedulerFor(this), this, settleSeconds, [this] {
            // Keep only the covers of the layers shown.
            for (auto it = m_covers.begin(); it != m_covers.end();) {
                if (it.key() != m_crossfade->upper() && it.key() != m_crossfade->lower()) {
                    // The texture goes first because the iterator's key is no longer valid once
                    // the cover is erased.
                    m_textures.remove(it.key());
                    it = m_covers.erase(it);
                } else {
                    ++it;
                }
            }
            update();
            emit layersChanged();
        });
    }
    return *m_crossfade;
}

void AmbientCinemaBackdrop::setStore(LiveActivityStore* store)
{
    if (m_store == store)
        return;
    if (m_storeConnection)
        disconnect(m_storeConnection);
    m_store = store;
    if (store != nullptr)
        m_storeConnection = connect(store, &LiveActivityStore::nowPlayingStateChanged, this, &AmbientCinemaBackdrop::sync);
    // Picks up what the new store is already playing instead of waiting for its next signal; with
    // a null store it shows key 0.
    sync();
    emit storeChanged();
}

void AmbientCinemaBackdrop::setIsActive(bool active)
{
    if (m_isActive == active)
        return;
    m_isActive = active;
    sync();
    emit isActiveChanged();
}

void AmbientCinemaBackdrop::setPresentation(const QString& presentation)
{
    if (m_presentation == presentation)
        return;
    m_presentation = presentation;
    rebake();
    emit presentationChanged();
}

void AmbientCinemaBackdrop::setCornerRadius(double radius)
{
    if (m_cornerRadius == radius)
        return;
    m_cornerRadius = radius;
    rebake();
    emit cornerRadiusChanged();
}

void AmbientCinemaBackdrop::setFadeProgress(double progress)
{
    // NaN or infinity counts as a finished fade. A stored NaN would also defeat the equality check
    // below, since it never equals itself.
    const double p = std::isfinite(progress) ? std::clamp(progress, 0.0, 1.0) : 1.0;
    if (p == m_fadeProgress)
        return;
    m_fadeProgress = p;
    // Outside a fade the upper layer is drawn at full opacity whatever the progress, so no repaint
    // is needed.
    if (isFading())
        update();
    emit fadeProgressChanged();
}

int AmbientCinemaBackdrop::fadeGeneration() const
{
    return m_crossfade ? int(m_crossfade->generation()) : 0;
}

bool AmbientCinemaBackdrop::isFading() const
{
    return m_crossfade && m_crossfade->phase() == AmbientCinemaCrossfade::Phase::Fading;
}

bool AmbientCinemaBackdrop::hasArtwork() const
{
    return m_crossfade && m_crossfade->upper() != 0;
}

int AmbientCinemaBackdrop::layerCount() const
{
    if (!m_crossfade)
        return 0;
    return (m_crossfade->upper() != 0 ? 1 : 0) + (m_crossfade->lower() != 0 ? 1 : 0);
}

void AmbientCinemaBackdrop::componentComplete()
{
    QQuickItem::componentComplete();
    // Earlier calls to sync() returned at once, so this is the first that acts on the properties
    // set while QML was creating the item.
    sync();
}

void AmbientCinemaBackdrop::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    // Moving the item keeps its textures; only a new size makes them stale.
    if (newGeometry.size() != oldGeometry.size())
        rebake();
}

void AmbientCinemaBackdrop::itemChange(ItemChange change, const ItemChangeData& value)
{
    if (change == ItemDevicePixelRatioHasChanged || change == ItemSceneChange)
        rebake();
    QQuickItem::itemChange(change, value);
}

AmbientCinemaArtTexture::Surface AmbientCinemaBackdrop::surface() const
{
    // Any other name, including an empty one, is treated as a strip.
    if (m_presentation == QLatin1String("hero"))
        return AmbientCinemaArtTexture::Surface::Hero;
    if (m_presentation == QLatin1String("duo"))
        return AmbientCinemaArtTexture::Surface::Duo;
    return AmbientCinemaArtTexture::Surface::Strip;
}

void AmbientCinemaBackdrop::sync()
{
    if (!isComponentComplete())
        return;
    QImage cover;
    if (m_isActive && m_store && m_store->nowPlayingState() && m_store->nowPlayingState()->artworkData
        && !m_store->nowPlayingState()->artworkData->isEmpty()) {
        // The palette's decode size, so the palette and the backdrop share one decode.
        cover = NowPlayingArtworkDecodeCache::shared().image(*m_store->nowPlayingState()->artworkData,
                                                             AmbientCinemaPaletteExtractor::decodeEdge);
    }
    // Going inactive resets the crossfade instead of fading to key 0, and does not create one if
    // none exists yet.
    if (!m_isActive) {
        if (m_crossfade)
            m_crossfade->reset();
        return;
    }
    const qint64 key = cover.isNull() ? 0 : cover.cacheKey();
    // The cover has to be stored before show() runs, because painting finds it again by key alone.
    if (key != 0 && !m_covers.contains(key))
        m_covers.insert(key, cover);
    // The same cover at every refresh changes nothing (show() ignores it; no node is rebuilt).
    crossfade().show(key);
}

void AmbientCinemaBackdrop::rebake()
{
    m_textures.clear();
    // Emptying the map is not enough: image nodes already in the scene keep their old texture
    // until this flag forces them to be replaced.
    m_texturesDirty = true;
    update();
}

// Qt may call this on the render thread, but it blocks the GUI thread meanwhile, so the members
// can be read and m_textures filled without a lock.
QSGNode* AmbientCinemaBackdrop::updatePaintNode(QSGNode* old, UpdatePaintNodeData*)
{
    auto* node = static_cast<BackdropNode*>(old);
    if (window() == nullptr || width() <= 0 || height() <= 0 || !m_crossfade || layerCount() == 0) {
        // Deleting the root also deletes its child nodes, and returning null tells Qt that the
        // item has nothing to draw.
        delete node;
        return nullptr;
    }
    if (node == nullptr) {
        node = new BackdropNode;
        node->lower = new QSGOpacityNode;
        node->upper = new QSGOpacityNode;
        node->appendChildNode(node->lower);
        node->appendChildNode(node->upper);
        m_texturesDirty = true;
    }
    const double dpr = window()->effectiveDevicePixelRatio();
    // Brings one layer in line with its key: a stale image is removed, a matching one is kept, and
    // a missing one is created from the baked texture.
    const auto place = [&](QSGOpacityNode* parent, QSGImageNode*& image, qint64& shownKey, qint64 key) {
        if (image != nullptr && (m_texturesDirty || shownKey != key)) {
            parent->removeChildNode(image);
            delete image;
            image = nullptr;
        }
        shownKey = key;
        if (key == 0 || image != nullptr)
            return;
        auto texture = m_textures.constFind(key);
        if (texture == m_textures.constEnd())
            texture = m_textures.insert(key, AmbientCinemaArtTexture::cached(m_covers.value(key), size(), dpr, surface(), m_cornerRadius));
        // A null result stays in m_textures, so baking is not tried again for this key until the
        // map is cleared or the cover dropped.
        if (texture->isNull())
            return;
        image = window()->createImageNode();
        image->setTexture(window()->createTextureFromImage(*texture));
        // The node now deletes the texture along with itself; otherwise each replaced image would
        // leak one.
        image->setOwnsTexture(true);
        image->setFiltering(QSGTexture::Linear);
        image->setRect(boundingRect());
        parent->appendChildNode(image);
    };
    place(node->lower, node->lowerImage, node->lowerKey, m_crossfade->lower());
    place(node->upper, node->upperImage, node->upperKey, m_crossfade->upper());
    // Cleared only after both layers are placed, since each of them has to see the flag.
    m_texturesDirty = false;
    if (node->lowerImage != nullptr)
        node->lowerImage->setRect(boundingRect());
    if (node->upperImage != nullptr)
        node->upperImage->setRect(boundingRect());
    node->lower->setOpacity(1);
    // The lower layer stays at full opacity while the upper fades in over it: at progress 0.5 the
    // new cover is drawn at half strength over the whole old one, instead of both turning
    // translucent.
    node->upper->setOpacity(isFading() ? m_fadeProgress : 1);
    return node;
}
