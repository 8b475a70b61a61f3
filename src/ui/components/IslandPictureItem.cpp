#include "IslandPictureItem.h"

#include <QQuickWindow>
#include <QSGImageNode>
#include <QSGTexture>
#include <algorithm>
#include <memory>

namespace {
// The picture's node and the texture made of it, which the node owns.
class PictureNode final : public QSGNode {
public:
    QSGImageNode* image = nullptr;
    std::unique_ptr<QSGTexture> texture;
};
} // namespace

IslandPictureCache::IslandPictureCache(int kibibytes)
    : m_pictures(kibibytes)
{
}

QImage IslandPictureCache::find(const QByteArray& key)
{
    QMutexLocker lock(&m_mutex);
    const QImage* found = m_pictures.object(key);
    return found ? *found : QImage();
}

void IslandPictureCache::insert(const QByteArray& key, const QImage& image)
{
    QMutexLocker lock(&m_mutex);
    m_pictures.insert(key, new QImage(image), std::max<qsizetype>(1, image.sizeInBytes() / 1024));
}

IslandPictureItem::IslandPictureItem(QQuickItem* parent)
    : QQuickItem(parent)
{
    setFlag(ItemHasContents);
}

void IslandPictureItem::preparePicture(const QSizeF&, double) const { }

QRectF IslandPictureItem::pictureRect(const QSize&, double) const
{
    const double margin = pictureMargin();
    return QRectF(-margin, -margin, width() + 2 * margin, height() + 2 * margin);
}

void IslandPictureItem::invalidatePicture()
{
    m_dirty = true;
    update();
    prepareAhead(window());
}

void IslandPictureItem::prepareAhead(QQuickWindow* win)
{
    // Before the item is complete its look is still being set, one property at a time. An item
    // already on screen gets its picture in the next frame anyway: painted ahead as well, it
    // would be painted twice.
    if (!win || !isComponentComplete() || !(width() > 0) || !(height() > 0) || (isVisible() && win->isVisible()))
        return;
    preparePicture(size(), win->effectiveDevicePixelRatio());
}

void IslandPictureItem::componentComplete()
{
    QQuickItem::componentComplete();
    prepareAhead(window());
}

QSGNode* IslandPictureItem::updatePaintNode(QSGNode* oldNode, UpdatePaintNodeData*)
{
    auto* node = static_cast<PictureNode*>(oldNode);
    QQuickWindow* win = window();
    if (!win || width() < 0 || height() < 0) {
        delete node;
        return nullptr;
    }
    if (m_dirty && !isVisible() && !paintsWhileHidden())
        return node; // made when the item shows again (itemChange)
    if (!node || m_dirty) {
        const QImage picture = pictureFor(size(), win->effectiveDevicePixelRatio());
        m_dirty = false;
        if (picture.isNull()) {
            delete node;
            return nullptr;
        }
        if (!node) {
            node = new PictureNode;
            node->image = win->createImageNode();
            node->image->setFiltering(QSGTexture::Linear);
            node->appendChildNode(node->image);
        }
        std::unique_ptr<QSGTexture> texture(win->createTextureFromImage(
            picture, sharesTextureAtlas() ? QQuickWindow::TextureCanUseAtlas : QQuickWindow::CreateTextureOptions()));
        node->image->setTexture(texture.get());
        node->texture = std::move(texture); // the previous picture goes only now
    }
    node->image->setRect(pictureRect(node->texture->textureSize(), win->effectiveDevicePixelRatio()));
    node->image->setSourceRect(QRectF(QPointF(0, 0), node->texture->textureSize()));
    return node;
}

void IslandPictureItem::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size())
        invalidatePicture();
}

void IslandPictureItem::itemChange(ItemChange change, const ItemChangeData& value)
{
    // Another window (or screen) may need other pixels or another kind of texture.
    if (change == ItemSceneChange || change == ItemDevicePixelRatioHasChanged)
        m_dirty = true;
    QQuickItem::itemChange(change, value);
    if (change == ItemVisibleHasChanged && value.boolValue && m_dirty)
        update();
    if (change == ItemSceneChange)
        prepareAhead(value.window);
    else if (change == ItemDevicePixelRatioHasChanged)
        prepareAhead(window());
}
