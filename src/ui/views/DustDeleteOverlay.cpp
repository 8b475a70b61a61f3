/*
 * Turns a progress value into a fading veil with drifting, blurring specks. Two images are painted
 * with QPainter, made into textures and hung under one opacity node; a progress change then only
 * recomputes rectangles, the sprite row and that opacity. A new corner radius, size, window or
 * pixel ratio marks the card picture dirty, and updatePaintNode redraws it and clears the flag.
 * speckSprites paints into the cells that speckSpriteCell computes and updatePaintNode samples
 * those same cells, so the layout lives in one place.
 */
#include "DustDeleteOverlay.h"

#include "IslandSystemColor.h"

#include <QPainter>
#include <QPainterPath>
#include <QQuickWindow>
#include <QRadialGradient>
#include <QSGImageNode>
#include <QSGOpacityNode>
#include <QSGTexture>
#include <algorithm>
#include <cmath>
#include <memory>

namespace {
constexpr int spriteCell = 32;    // pixels per sprite cell
// The largest speck at full blur needs 2 * (2.5 + 1.2) * 4 = 29.6, so 30 of the cell's 32 pixels.
// A larger diameter, blur or scale needs a larger cell, or neighbouring sprites overlap.
constexpr double spriteScale = 4; // sprite pixels per point: a 5 pt speck with its blur fits a cell
constexpr int smallestDiameter = 2;
constexpr int largestDiameter = 5;

// Blur radius in points: step 4 of 8 gives 0.6, step 8 the full 1.2 that speckBlur() reaches at
// progress 1.
double blurOfStep(int step)
{
    return 1.2 * double(step) / DustDeleteOverlay::blurSteps;
}

// The nodes of one overlay: everything under one opacity (1 - progress); the card picture, then a
// node per speck. The two textures belong to this node and go with it.
class DustNode final : public QSGOpacityNode {
public:
    QSGImageNode* card = nullptr;
    QList<QSGImageNode*> specks;
    // Image nodes do not own their textures by default, which lets all the speck nodes share one;
    // both textures must therefore be held here for as long as the nodes use them.
    std::unique_ptr<QSGTexture> cardTexture;
    std::unique_ptr<QSGTexture> speckTexture;
};
} // namespace

DustDeleteOverlay::DustDeleteOverlay(QQuickItem* parent)
    : DustDeleteOverlay(Look{0.3, 0, 0.68, DustParticle::makeParticles()}, 10, parent)
{
}

DustDeleteOverlay::DustDeleteOverlay(Look look, double cornerRadius, QQuickItem* parent)
    : QQuickItem(parent)
    , m_look(std::move(look))
    , m_cornerRadius(cornerRadius)
{
    setFlag(ItemHasContents);
    setAcceptedMouseButtons(Qt::NoButton);
    setAcceptHoverEvents(false);
}

void DustDeleteOverlay::setProgress(double progress)
{
    // A NaN or infinite progress counts as finished, so it hides the effect rather than leaving
    // the veil up. Storing NaN would also defeat the equality test below, since NaN equals
    // nothing.
    const double p = std::isfinite(progress) ? std::clamp(progress, 0.0, 1.0) : 1.0;
    if (m_progress == p)
        return;
    m_progress = p;
    emit progressChanged();
    update();
}

void DustDeleteOverlay::setCornerRadius(double radius)
{
    if (m_cornerRadius == radius)
        return;
    m_cornerRadius = radius;
    m_cardDirty = true;
    emit cornerRadiusChanged();
    update();
}

double DustDeleteOverlay::progressAt(double elapsedSeconds)
{
    // Non-finite time means not started here, unlike in setProgress. 0.17 s gives 0.5, and finite
    // times from 0.34 s on give 1.
    if (!std::isfinite(elapsedSeconds) || elapsedSeconds <= 0)
        return 0;
    return std::min(elapsedSeconds / durationSeconds, 1.0);
}

QPointF DustDeleteOverlay::speckCenter(int index) const
{
    if (index < 0 || index >= m_look.particles.size())
        return {};
    const DustParticle& particle = m_look.particles[index];
    // The start scales with the item but the drift is in points. A speck at x 0.37 with drift -18
    // on an item 200 wide is at 74 - 9 = 65 at progress 0.5.
    return {particle.x * width() + m_progress * particle.driftX, particle.y * height() + m_progress * particle.driftY};
}

int DustDeleteOverlay::speckBlurStep() const
{
    // Rounds to the nearest step: progress 0.05 gives 0.4 and stays at step 0, 0.5 gives step 4.
    return std::clamp(int(std::lround(m_progress * blurSteps)), 0, blurSteps);
}

QRectF DustDeleteOverlay::speckRect(int index) const
{
    if (index < 0 || index >= m_look.particles.size())
        return {};
    // Takes the stepped blur, not speckBlur(), so the square matches the sprite cell of that step,
    // apart from the cell's rounding up to whole pixels.
    const double radius = m_look.particles[index].size / 2 + blurOfStep(speckBlurStep());
    const QPointF center = speckCenter(index);
    return {center.x() - radius, center.y() - radius, 2 * radius, 2 * radius};
}

QRect DustDeleteOverlay::speckSpriteCell(int diameter, int blurStep)
{
    // Clamping keeps an out-of-range diameter or step on an edge cell instead of outside the
    // sprite image.
    const int column = std::clamp(diameter, smallestDiameter, largestDiameter) - smallestDiameter;
    const int row = std::clamp(blurStep, 0, blurSteps);
    const double radius = std::clamp(diameter, smallestDiameter, largestDiameter) / 2.0 + blurOfStep(row);
    // Diameter 3 at step 4 has radius 1.5 + 0.6 = 2.1, so the side is 16.8 rounded up to 17.
    // Centred in column 1, row 4, that is the square at (39, 135).
    const int side = int(std::ceil(2 * radius * spriteScale));
    return {column * spriteCell + (spriteCell - side) / 2, row * spriteCell + (spriteCell - side) / 2, side, side};
}

QImage DustDeleteOverlay::speckSprites(double speckOpacity)
{
    // Four diameters by nine steps, as step 0 has its own row: 128 by 288 pixels.
    QImage image(spriteCell * (largestDiameter - smallestDiameter + 1), spriteCell * (blurSteps + 1), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const QColor white = IslandSystemColor::whiteAt(speckOpacity);
    for (int diameter = smallestDiameter; diameter <= largestDiameter; ++diameter) {
        for (int step = 0; step <= blurSteps; ++step) {
            // Held as QRectF because QRect::center() rounds to whole pixels, which would shift
            // sprites with an even side.
            const QRectF cell = speckSpriteCell(diameter, step);
            const double blur = blurOfStep(step) * spriteScale;
            const double radius = cell.width() / 2;
            // A soft edge as wide as the blur.
            QRadialGradient gradient(cell.center(), radius);
            gradient.setColorAt(0, white);
            // The radius already includes the blur, so white stays full up to radius - blur. At
            // diameter 5, step 8 that is (15 - 4.8) / 15 = 0.68 of the way out, and the rest fades
            // to the rim.
            gradient.setColorAt(std::clamp((radius - blur) / radius, 0.0, 1.0), white);
            gradient.setColorAt(1, IslandSystemColor::whiteAt(0));
            painter.setBrush(gradient);
            painter.drawEllipse(cell.center(), radius, radius);
        }
    }
    return image;
}

QImage DustDeleteOverlay::cardImage(const QSizeF& size, double cornerRadius, double devicePixelRatio, double veilOpacity, double edgeOpacity)
{
    // At least one pixel each way, because an image with a zero side is null and cannot be painted
    // on.
    const QSize pixels = (size * devicePixelRatio).toSize().expandedTo(QSize(1, 1));
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    // With the ratio set, the painter works in points, so the bounds, radii and pen width below
    // need no scaling.
    image.setDevicePixelRatio(devicePixelRatio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds(QPointF(0, 0), size);
    QPainterPath shape;
    shape.addRoundedRect(bounds, cornerRadius, cornerRadius);
    painter.fillPath(shape, IslandSystemColor::blackAt(veilOpacity));
    if (edgeOpacity <= 0)
        return image;
    QPainterPath edge;
    // The 1.2 pen is centred on its path, so an inset of 0.6 keeps the whole stroke inside the
    // veil. The radius shrinks equally (10 becomes 9.4) to keep the corners concentric.
    const double inner = std::max(0.0, cornerRadius - 0.6);
    edge.addRoundedRect(bounds.adjusted(0.6, 0.6, -0.6, -0.6), inner, inner);
    painter.setPen(QPen(IslandSystemColor::withOpacity(IslandSystemColor::red(), edgeOpacity), 1.2));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(edge);
    return image;
}

void DustDeleteOverlay::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    // A pure move keeps the picture, since everything is drawn in the item's own coordinates.
    if (newGeometry.size() != oldGeometry.size()) {
        m_cardDirty = true;
        update();
    }
}

void DustDeleteOverlay::itemChange(ItemChange change, const ItemChangeData& value)
{
    // Another window (or screen) may need other pixels or another kind of texture.
    if (change == ItemSceneChange || change == ItemDevicePixelRatioHasChanged)
        m_cardDirty = true;
    QQuickItem::itemChange(change, value);
}

QSGNode* DustDeleteOverlay::updatePaintNode(QSGNode* oldNode, UpdatePaintNodeData*)
{
    auto* node = static_cast<DustNode*>(oldNode);
    QQuickWindow* win = window();
    if (!win || width() <= 0 || height() <= 0) {
        // Deleting the root also deletes its child nodes; returning null makes a later call build
        // the tree afresh.
        delete node;
        return nullptr;
    }
    if (!node) {
        node = new DustNode;
        node->card = win->createImageNode();
        node->card->setFiltering(QSGTexture::Linear);
        node->appendChildNode(node->card);
        // Depends only on the speck opacity, which has no setter, so it is drawn once per node and
        // ignores the dirty flag.
        node->speckTexture.reset(win->createTextureFromImage(speckSprites(m_look.speckOpacity)));
        for (int i = 0; i < m_look.particles.size(); ++i) {
            QSGImageNode* speck = win->createImageNode();
            speck->setTexture(node->speckTexture.get());
            speck->setFiltering(QSGTexture::Linear);
            node->appendChildNode(speck);
            node->specks.append(speck);
        }
        // A new node has no card texture even if the flag was cleared for an earlier node. Without
        // this, the texture() call below would dereference null.
        m_cardDirty = true;
    }
    if (m_cardDirty) {
        const double ratio = win->effectiveDevicePixelRatio();
        std::unique_ptr<QSGTexture> texture(win->createTextureFromImage(cardImage(size(), m_cornerRadius, ratio, m_look.veilOpacity, m_look.edgeOpacity)));
        node->card->setTexture(texture.get());
        node->cardTexture = std::move(texture); // the previous picture goes only now
        m_cardDirty = false;
    }
    node->card->setRect(QRectF(0, 0, width(), height()));
    node->card->setSourceRect(QRectF(QPointF(0, 0), node->card->texture()->textureSize()));
    const int step = speckBlurStep();
    for (int i = 0; i < node->specks.size(); ++i) {
        node->specks[i]->setRect(speckRect(i));
        // All specks share one blur step; the cast drops any fraction of a size when choosing the
        // column.
        node->specks[i]->setSourceRect(speckSpriteCell(int(m_look.particles[i].size), step));
    }
    // The last frame is fully transparent.
    node->setOpacity(1 - m_progress);
    return node;
}
