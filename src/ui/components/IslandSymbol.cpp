#include "IslandSymbol.h"

#include <QCache>
#include <QFile>
#include <QImage>
#include <QMutex>
#include <QPainter>
#include <QQuickWindow>
#include <QSGImageNode>
#include <QSvgRenderer>
#include <QtMath>
#include <algorithm>

IslandSymbol::IslandSymbol(QQuickItem* parent)
    : QQuickItem(parent)
{
    setFlag(ItemHasContents);
    updateImplicitSize();
}

void IslandSymbol::redraw()
{
    m_needsDrawing = true;
    update();
}

void IslandSymbol::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size())
        redraw();
}

void IslandSymbol::itemChange(ItemChange change, const ItemChangeData& value)
{
    // Another window (or screen) may need other pixels or another kind of texture.
    if (change == ItemSceneChange || change == ItemDevicePixelRatioHasChanged)
        m_needsDrawing = true;
    QQuickItem::itemChange(change, value);
}

QString IslandSymbol::resourcePath(const QString& name)
{
    return QStringLiteral(":/qt-project.org/imports/Kalvor/icons/%1.svg").arg(name);
}

bool IslandSymbol::available() const
{
    return !m_name.isEmpty() && QFile::exists(resourcePath(m_name));
}

void IslandSymbol::setName(const QString& name)
{
    if (m_name == name)
        return;
    m_name = name;
    redraw();
    emit nameChanged();
}

void IslandSymbol::setColor(const QColor& color)
{
    if (m_color == color)
        return;
    m_color = color;
    redraw();
    emit colorChanged();
}

void IslandSymbol::setGradientEnd(const QColor& color)
{
    if (m_gradientEnd == color)
        return;
    m_gradientEnd = color;
    redraw();
    emit gradientEndChanged();
}

void IslandSymbol::setPointSize(double size)
{
    if (qFuzzyCompare(m_pointSize, size))
        return;
    m_pointSize = size;
    updateImplicitSize();
    update();
    emit pointSizeChanged();
}

void IslandSymbol::updateImplicitSize()
{
    const double side = m_pointSize * 1.2;
    setImplicitSize(side, side);
}

namespace {
// Drawn symbols by name, size, scale and colours. A list shows the same few symbols in every row,
// and a row scrolled in or reused paints again: it then draws a kept image instead of reading
// and rendering the drawing once more. Windows render on their own threads, hence the lock.
struct SymbolImages {
    QMutex lock;
    QCache<QString, QImage> images{4 * 1024 * 1024};
};

SymbolImages& symbolImages()
{
    static SymbolImages images;
    return images;
}
} // namespace

QImage IslandSymbol::image(qreal ratio) const
{
    if (!available() || width() <= 0 || height() <= 0)
        return {};
    const QSize pixels(qCeil(width() * ratio), qCeil(height() * ratio));
    const QString key = QStringLiteral("%1|%2x%3|%4|%5|%6|%7|%8")
                            .arg(m_name)
                            .arg(pixels.width())
                            .arg(pixels.height())
                            .arg(ratio)
                            .arg(width())
                            .arg(height())
                            .arg(quint64(m_color.rgba64()))
                            .arg(m_gradientEnd.isValid() ? QString::number(quint64(m_gradientEnd.rgba64())) : QString());
    SymbolImages& cache = symbolImages();
    {
        const QMutexLocker locker(&cache.lock);
        if (const QImage* image = cache.images.object(key))
            return *image;
    }
    QSvgRenderer renderer(resourcePath(m_name));
    const double side = std::min(width(), height());
    const QRectF box((width() - side) / 2, (height() - side) / 2, side, side);
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        renderer.render(&p, box);
        p.setCompositionMode(QPainter::CompositionMode_SourceIn);
        if (m_gradientEnd.isValid()) {
            QLinearGradient gradient(box.topLeft(), box.bottomRight());
            gradient.setColorAt(0, m_color);
            gradient.setColorAt(1, m_gradientEnd);
            p.fillRect(QRectF(0, 0, width(), height()), gradient);
        } else {
            p.fillRect(QRectF(0, 0, width(), height()), m_color);
        }
    }
    const QMutexLocker locker(&cache.lock);
    cache.images.insert(key, new QImage(image), int(std::min<qsizetype>(image.sizeInBytes(), 1024 * 1024)));
    return image;
}

QSGNode* IslandSymbol::updatePaintNode(QSGNode* oldNode, UpdatePaintNodeData*)
{
    auto* node = static_cast<QSGImageNode*>(oldNode);
    QQuickWindow* win = window();
    if (!win || width() <= 0 || height() <= 0) {
        delete node;
        return nullptr;
    }
    if (m_needsDrawing || !node) {
        m_needsDrawing = false;
        const QImage drawn = image(win->effectiveDevicePixelRatio());
        if (drawn.isNull()) {
            delete node;
            return nullptr;
        }
        if (!node) {
            node = win->createImageNode();
            node->setOwnsTexture(true);
            node->setFiltering(QSGTexture::Linear);
        }
        // Small drawings share the scene graph's atlas, so neighbouring symbols batch together.
        node->setTexture(win->createTextureFromImage(drawn, QQuickWindow::TextureCanUseAtlas));
    }
    node->setRect(boundingRect());
    return node;
}
