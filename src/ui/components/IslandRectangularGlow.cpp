#include "IslandRectangularGlow.h"

#include "IslandSoftGlow.h"

#include <QCache>
#include <QDataStream>
#include <QMutex>
#include <QQuickWindow>
#include <QSGImageNode>
#include <QSGTexture>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>

namespace {
// Pictures kept for every window, by cost in KiB.
constexpr int cacheKiB = 4 * 1024;
// Beyond this a glow is no longer a glow; bounds the picture for nonsense values.
constexpr double maximumGlowRadius = 200;

QMutex& cacheMutex()
{
    static QMutex mutex;
    return mutex;
}

QCache<QByteArray, QImage>& cache()
{
    static QCache<QByteArray, QImage> pictures(cacheKiB);
    return pictures;
}

std::atomic<int> paintedCount{0};

double finiteOr(double value, double fallback) { return std::isfinite(value) ? value : fallback; }

QByteArray cacheKey(const IslandRectangularGlow::Look& look, const QSizeF& size, const QSize& pixels, double ratio)
{
    QByteArray key;
    QDataStream out(&key, QIODevice::WriteOnly);
    out << size << pixels << ratio << look.glowRadius << look.spread << look.cornerRadius << quint64(look.color.rgba64());
    return key;
}

// The node: the picture and the texture made of it, which the node owns.
struct GlowNode : QSGNode {
    QSGImageNode* image = nullptr;
    std::unique_ptr<QSGTexture> texture;
};
} // namespace

IslandRectangularGlow::IslandRectangularGlow(QQuickItem* parent)
    : QQuickItem(parent)
{
    setFlag(ItemHasContents, true);
}

bool IslandRectangularGlow::setLookValue(double& field, double value)
{
    if (field == value)
        return false;
    field = value;
    m_dirty = true;
    update();
    return true;
}

void IslandRectangularGlow::setGlowRadius(double radius)
{
    if (setLookValue(m_look.glowRadius, radius))
        emit glowRadiusChanged();
}

void IslandRectangularGlow::setSpread(double spread)
{
    if (setLookValue(m_look.spread, spread))
        emit spreadChanged();
}

void IslandRectangularGlow::setCornerRadius(double radius)
{
    if (setLookValue(m_look.cornerRadius, radius))
        emit cornerRadiusChanged();
}

void IslandRectangularGlow::setColor(const QColor& color)
{
    if (m_look.color == color)
        return;
    m_look.color = color;
    m_dirty = true;
    update();
    emit colorChanged();
}

double IslandRectangularGlow::margin(const Look& look) { return std::clamp(finiteOr(look.glowRadius, 0), 0.0, maximumGlowRadius); }

QImage IslandRectangularGlow::picture(const Look& look, const QSizeF& size, double devicePixelRatio)
{
    const double ratio = std::clamp(finiteOr(devicePixelRatio, 1), 0.25, 8.0);
    const double glow = margin(look);
    const double width = std::max(0.0, finiteOr(size.width(), 0));
    const double height = std::max(0.0, finiteOr(size.height(), 0));
    const QSize pixels(int(std::ceil((width + 2 * glow) * ratio)), int(std::ceil((height + 2 * glow) * ratio)));
    if (pixels.isEmpty())
        return {};
    const QByteArray key = cacheKey(look, QSizeF(width, height), pixels, ratio);
    {
        QMutexLocker lock(&cacheMutex());
        if (const QImage* found = cache().object(key))
            return *found;
    }
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    const double radius = std::max(0.0, finiteOr(look.cornerRadius, 0) - glow);
    if (glow > 0)
        IslandSoftGlow::paint(image, QRectF(glow, glow, width, height), radius, glow, look.color, ratio, finiteOr(look.spread, 0));
    ++paintedCount;
    QMutexLocker lock(&cacheMutex());
    cache().insert(key, new QImage(image), std::max<qsizetype>(1, image.sizeInBytes() / 1024));
    return image;
}

int IslandRectangularGlow::picturesPainted() { return paintedCount.load(); }

QSGNode* IslandRectangularGlow::updatePaintNode(QSGNode* oldNode, UpdatePaintNodeData*)
{
    auto* node = static_cast<GlowNode*>(oldNode);
    QQuickWindow* win = window();
    const double glow = margin(m_look);
    if (!win || !(glow > 0) || !(m_look.color.alphaF() > 0) || width() < 0 || height() < 0) {
        delete node;
        return nullptr;
    }
    if (!node) {
        node = new GlowNode;
        node->image = win->createImageNode();
        node->image->setFiltering(QSGTexture::Linear);
        node->appendChildNode(node->image);
        m_dirty = true;
    }
    if (m_dirty) {
        const QImage image = picture(m_look, size(), win->effectiveDevicePixelRatio());
        if (image.isNull()) {
            delete node;
            return nullptr;
        }
        std::unique_ptr<QSGTexture> texture(win->createTextureFromImage(image));
        node->image->setTexture(texture.get());
        node->texture = std::move(texture); // the previous picture goes only now
        m_dirty = false;
    }
    node->image->setRect(QRectF(-glow, -glow, width() + 2 * glow, height() + 2 * glow));
    node->image->setSourceRect(QRectF(QPointF(0, 0), node->texture->textureSize()));
    return node;
}

void IslandRectangularGlow::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size()) {
        m_dirty = true;
        update();
    }
}

void IslandRectangularGlow::itemChange(ItemChange change, const ItemChangeData& value)
{
    // Another window (or screen) may need other pixels or another kind of texture.
    if (change == ItemSceneChange || change == ItemDevicePixelRatioHasChanged)
        m_dirty = true;
    QQuickItem::itemChange(change, value);
}
