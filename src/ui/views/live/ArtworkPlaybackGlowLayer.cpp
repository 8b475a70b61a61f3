/*
 * Shows a pulsing glow by blending two baked images rather than painting one for each pulse. A
 * change of colour, corner, layout, size, window or pixel ratio sets the dirty flag and asks for a
 * paint; a change of pulse asks for the paint alone. updatePaintNode() keeps one node tree between
 * frames, replaces both images when the flag is set, then sets the opacities from the held weight.
 */
#include "ArtworkPlaybackGlowLayer.h"

#include <QMetaObject>
#include <QQuickWindow>
#include <QSGImageNode>
#include <QSGOpacityNode>
#include <cmath>

namespace {

// The node tree: root → [opacity → image] for the trough, then the same for the crest.
// An opacity node at the root (kept at 1): the software renderer places a plain node's images at
// the window's origin instead of the item's.
class GlowNode : public QSGOpacityNode {
public:
    // Shortcuts into the tree, which owns the nodes; an image pointer is null while its side has
    // no picture.
    QSGOpacityNode* trough = nullptr;
    QSGOpacityNode* crest = nullptr;
    QSGImageNode* troughImage = nullptr;
    QSGImageNode* crestImage = nullptr;
};

}

ArtworkPlaybackGlowLayer::ArtworkPlaybackGlowLayer(QQuickItem* parent)
    : QQuickItem(parent)
{
    setFlag(ItemHasContents);
}

void ArtworkPlaybackGlowLayer::setAccent(const QColor& colour)
{
    if (m_accent == colour)
        return;
    m_accent = colour;
    invalidateTextures();
    emit accentChanged();
}

void ArtworkPlaybackGlowLayer::setGlowColor(const QColor& colour)
{
    if (m_glowColor == colour)
        return;
    m_glowColor = colour;
    invalidateTextures();
    emit glowColorChanged();
}

void ArtworkPlaybackGlowLayer::setCornerRadius(double radius)
{
    // NaN never equals itself, so without the second test setting NaN again would rebuild the
    // textures each time.
    if (m_cornerRadius == radius || (std::isnan(radius) && std::isnan(m_cornerRadius)))
        return;
    m_cornerRadius = radius;
    invalidateTextures();
    emit cornerRadiusChanged();
}

void ArtworkPlaybackGlowLayer::setUsesCompactLayout(bool compact)
{
    if (m_usesCompactLayout == compact)
        return;
    m_usesCompactLayout = compact;
    invalidateTextures();
    emit usesCompactLayoutChanged();
}

void ArtworkPlaybackGlowLayer::setPulse(double pulse)
{
    const double weight = ArtworkPlaybackGlowTexture::crestWeight(pulse);
    if (weight == m_weight)
        return;
    m_weight = weight;
    update();
    emit pulseChanged();
}

void ArtworkPlaybackGlowLayer::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size())
        invalidateTextures();
}

void ArtworkPlaybackGlowLayer::itemChange(ItemChange change, const ItemChangeData& value)
{
    // Textures are created through the window, so a new window needs its own, at its own pixel
    // ratio.
    if (change == ItemDevicePixelRatioHasChanged || change == ItemSceneChange)
        invalidateTextures();
    QQuickItem::itemChange(change, value);
}

void ArtworkPlaybackGlowLayer::releaseResources()
{
    // No update() here: the flag waits for the next paint, whenever that comes.
    m_texturesDirty = true;
}

void ArtworkPlaybackGlowLayer::invalidateTextures()
{
    m_texturesDirty = true;
    update();
}

ArtworkPlaybackGlowTexture::Key ArtworkPlaybackGlowLayer::keyFor(double pulse) const
{
    ArtworkPlaybackGlowTexture::Key key;
    key.size = size();
    key.devicePixelRatio = window() != nullptr ? window()->effectiveDevicePixelRatio() : 1.0;
    key.cornerRadius = m_cornerRadius;
    key.usesCompactLayout = m_usesCompactLayout;
    key.accent = m_accent.rgba();
    key.glow = m_glowColor.rgba();
    key.pulse = pulse;
    return key;
}

QSGNode* ArtworkPlaybackGlowLayer::updatePaintNode(QSGNode* old, UpdatePaintNodeData*)
{
    auto* node = static_cast<GlowNode*>(old);
    if (window() == nullptr || width() <= 0 || height() <= 0) {
        // Deleting the root takes its child nodes and their owned textures with it.
        delete node;
        return nullptr;
    }
    if (node == nullptr) {
        node = new GlowNode;
        node->trough = new QSGOpacityNode;
        node->crest = new QSGOpacityNode;
        node->appendChildNode(node->trough);
        node->appendChildNode(node->crest);
        // A new tree has no images, even if the flag was cleared while painting an earlier one.
        m_texturesDirty = true;
    }
    if (m_texturesDirty) {
        m_texturesDirty = false;
        const double extent = outsideExtent();
        // Grown on each side to hold the glow outside the item: an extent of 10 on a 100 by 100
        // item gives a 120 by 120 rectangle starting at -10, -10.
        const QRectF rect(-extent, -extent, width() + 2 * extent, height() + 2 * extent);
        const auto place = [&](QSGOpacityNode* parent, QSGImageNode*& image, double pulse) {
            const QImage baked = ArtworkPlaybackGlowTexture::cached(keyFor(pulse));
            if (image != nullptr) {
                parent->removeChildNode(image);
                delete image;
                // Reset through the reference, since a null bake returns just below and would
                // leave the node's pointer dangling.
                image = nullptr;
            }
            if (baked.isNull())
                return;
            image = window()->createImageNode();
            image->setTexture(window()->createTextureFromImage(baked));
            // The image node frees its texture when deleted, so replacing an image leaks nothing.
            image->setOwnsTexture(true);
            image->setFiltering(QSGTexture::Linear);
            image->setRect(rect);
            parent->appendChildNode(image);
        };
        place(node->trough, node->troughImage, 0);
        place(node->crest, node->crestImage, 1);
        m_textureBuilds += 2;
        // Queued because painting may run on the render thread; the signal is then emitted on the
        // item's own thread.
        QMetaObject::invokeMethod(this, &ArtworkPlaybackGlowLayer::textureBuildsChanged, Qt::QueuedConnection);
    }
    // The two opacities add up to 1: a weight of 0.25 shows the trough at 0.75 and the crest at
    // 0.25.
    node->trough->setOpacity(1 - m_weight);
    node->crest->setOpacity(m_weight);
    return node;
}
