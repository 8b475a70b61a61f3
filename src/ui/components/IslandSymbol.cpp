/*
 * Turns a named SVG resource into a tinted picture. A setter ignores an equal value; otherwise it
 * stores the new one, invalidates the picture and then signals the change. pictureFor looks in the
 * cache shared by all symbols first, and on a miss it renders the drawing, recolours it and stores
 * the result.
 */
#include "IslandSymbol.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QtMath>
#include <algorithm>

namespace {
// Tinted drawings, shared by every window's symbols: a view made again (the settings window after
// a close) or a symbol repeated down a list is decoded and painted once.
IslandPictureCache& drawings()
{
    static IslandPictureCache cache(4 * 1024);
    return cache;
}
} // namespace

IslandSymbol::IslandSymbol(QQuickItem* parent)
    : IslandPictureItem(parent)
{
    // Gives a new symbol a size before any property is set: 13 × 1.2 = 15.6 a side.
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
    invalidatePicture();
    emit nameChanged();
}

void IslandSymbol::setColor(const QColor& color)
{
    if (m_color == color)
        return;
    m_color = color;
    invalidatePicture();
    emit colorChanged();
}

void IslandSymbol::setGradientEnd(const QColor& color)
{
    if (m_gradientEnd == color)
        return;
    m_gradientEnd = color;
    invalidatePicture();
    emit gradientEndChanged();
}

void IslandSymbol::setPointSize(double size)
{
    if (qFuzzyCompare(m_pointSize, size))
        return;
    m_pointSize = size;
    updateImplicitSize();
    invalidatePicture();
    emit pointSizeChanged();
}

void IslandSymbol::updateImplicitSize()
{
    const double side = m_pointSize * 1.2;
    setImplicitSize(side, side);
}

QImage IslandSymbol::pictureFor(const QSizeF& size, double devicePixelRatio) const
{
    if (size.width() <= 0 || size.height() <= 0)
        return {};
    // The key must name everything that affects the pixels. If one were left out, a symbol could
    // be handed a picture made for another colour, size or screen.
    const QByteArray key = QStringLiteral("%1|%2x%3|%4|%5|%6")
                               .arg(m_name)
                               .arg(size.width())
                               .arg(size.height())
                               .arg(devicePixelRatio)
                               .arg(m_color.name(QColor::HexArgb), m_gradientEnd.isValid() ? m_gradientEnd.name(QColor::HexArgb) : QString())
                               .toUtf8();
    if (QImage found = drawings().find(key); !found.isNull())
        return found;
    // A missing drawing returns before the insert, so no empty picture is cached for it.
    if (!available())
        return {};
    // Rounded up so that no edge is cut off: 15.6 points at a ratio of 1.5 is 23.4, which becomes
    // 24 pixels.
    const QSize pixels(qCeil(size.width() * devicePixelRatio), qCeil(size.height() * devicePixelRatio));
    QSvgRenderer renderer(resourcePath(m_name));
    const double side = std::min(size.width(), size.height());
    const QRectF box((size.width() - side) / 2, (size.height() - side) / 2, side, side);
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    // With the ratio set, the painter works in points, so box and size need no scaling.
    image.setDevicePixelRatio(devicePixelRatio);
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        renderer.render(&p, box);
        // SourceIn keeps the drawing's transparency and replaces its colours with the fill, so the
        // SVG acts as a mask.
        p.setCompositionMode(QPainter::CompositionMode_SourceIn);
        if (m_gradientEnd.isValid()) {
            QLinearGradient gradient(box.topLeft(), box.bottomRight());
            gradient.setColorAt(0, m_color);
            gradient.setColorAt(1, m_gradientEnd);
            p.fillRect(QRectF(QPointF(0, 0), size), gradient);
        } else {
            p.fillRect(QRectF(QPointF(0, 0), size), m_color);
        }
    }
    drawings().insert(key, image);
    return image;
}
