#include "IslandSymbol.h"

#include <QCache>
#include <QFile>
#include <QImage>
#include <QMutex>
#include <QPainter>
#include <QQuickWindow>
#include <QSvgRenderer>
#include <QtMath>
#include <algorithm>

IslandSymbol::IslandSymbol(QQuickItem* parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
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
// Drawn symbols by name, size, scale and tint, shared by every symbol of the process: a window made
// again (the settings after a close) or a symbol repainted with the same values draws no SVG. Paints
// run on the GUI thread or, while it waits, on a render thread; the lock keeps them apart.
struct DrawnSymbols {
    QMutex mutex;
    QCache<QString, QImage> images{4 * 1024 * 1024}; // cost: bytes
};

DrawnSymbols& drawnSymbols()
{
    static DrawnSymbols symbols;
    return symbols;
}
} // namespace

void IslandSymbol::paint(QPainter* painter)
{
    if (!available() || width() <= 0 || height() <= 0)
        return;
    const qreal ratio = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    const QSize pixels(qCeil(width() * ratio), qCeil(height() * ratio));
    const QString key = QStringLiteral("%1|%2x%3|%4|%5|%6")
                            .arg(m_name)
                            .arg(width())
                            .arg(height())
                            .arg(ratio)
                            .arg(m_color.rgba64().toArgb32(), 0, 16)
                            .arg(m_gradientEnd.isValid() ? QString::number(m_gradientEnd.rgba64().toArgb32(), 16) : QString());
    DrawnSymbols& drawn = drawnSymbols();
    {
        QMutexLocker lock(&drawn.mutex);
        if (const QImage* image = drawn.images.object(key)) {
            painter->drawImage(QRectF(0, 0, width(), height()), *image);
            return;
        }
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
    painter->drawImage(QRectF(0, 0, width(), height()), image);
    if (image.sizeInBytes() <= 256 * 1024) { // a symbol drawn huge is not kept
        QMutexLocker lock(&drawn.mutex);
        drawn.images.insert(key, new QImage(image), int(image.sizeInBytes()));
    }
}
