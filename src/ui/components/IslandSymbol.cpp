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

namespace {
// Tinted drawings, shared by every window's symbols: a view made again (the settings window after
// a close) or a symbol repeated down a list is decoded and painted once. Windows render on their
// own threads, hence the lock.
QMutex& drawingsMutex()
{
    static QMutex mutex;
    return mutex;
}

QCache<QString, QImage>& drawings()
{
    static QCache<QString, QImage> cache(4 * 1024); // KiB
    return cache;
}
} // namespace

IslandSymbol::IslandSymbol(QQuickItem* parent)
    : QQuickItem(parent)
{
    setFlag(ItemHasContents);
    updateImplicitSize();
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
    update();
    emit nameChanged();
}

void IslandSymbol::setColor(const QColor& color)
{
    if (m_color == color)
        return;
    m_color = color;
    update();
    emit colorChanged();
}

void IslandSymbol::setGradientEnd(const QColor& color)
{
    if (m_gradientEnd == color)
        return;
    m_gradientEnd = color;
    update();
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
QString drawingKey(const QString& name, QSizeF size, qreal ratio, const QColor& color, const QColor& gradientEnd)
{
    return QStringLiteral("%1|%2x%3|%4|%5|%6")
        .arg(name)
        .arg(size.width())
        .arg(size.height())
        .arg(ratio)
        .arg(color.name(QColor::HexArgb), gradientEnd.isValid() ? gradientEnd.name(QColor::HexArgb) : QString());
}
} // namespace

QImage IslandSymbol::drawing(qreal ratio) const
{
    if (width() <= 0 || height() <= 0)
        return {};
    const QString key = drawingKey(m_name, size(), ratio, m_color, m_gradientEnd);
    {
        QMutexLocker lock(&drawingsMutex());
        if (const QImage* found = drawings().object(key))
            return *found;
    }
    if (!available())
        return {};
    const QSize pixels(qCeil(width() * ratio), qCeil(height() * ratio));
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
    QMutexLocker lock(&drawingsMutex());
    drawings().insert(key, new QImage(image), std::max<qsizetype>(1, image.sizeInBytes() / 1024));
    return image;
}

void IslandSymbol::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size())
        update();
}

void IslandSymbol::itemChange(ItemChange change, const ItemChangeData& data)
{
    QQuickItem::itemChange(change, data);
    // A screen of another pixel density needs the drawing at its own ratio.
    if (change == ItemDevicePixelRatioHasChanged)
        update();
}

QSGNode* IslandSymbol::updatePaintNode(QSGNode* oldNode, UpdatePaintNodeData*)
{
    auto* node = static_cast<QSGImageNode*>(oldNode);
    QQuickWindow* const view = window();
    const qreal ratio = view ? view->effectiveDevicePixelRatio() : 1.0;
    const QString key = drawingKey(m_name, size(), ratio, m_color, m_gradientEnd);
    if (!node || key != m_textureKey) {
        const QImage image = view ? drawing(ratio) : QImage();
        if (image.isNull()) {
            delete node;
            m_textureKey.clear();
            return nullptr;
        }
        if (!node) {
            node = view->createImageNode();
            node->setOwnsTexture(true);
            node->setFiltering(QSGTexture::Linear);
        }
        // The node owns its texture and lets the previous one go.
        node->setTexture(view->createTextureFromImage(image, QQuickWindow::TextureCanUseAtlas));
        m_textureKey = key;
    }
    node->setRect(boundingRect());
    return node;
}
