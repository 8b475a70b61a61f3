/*
 * Paints a card's backing surface from its size alone: paint fills the item with a
 * corner-to-corner gradient, then strokes over it the lines that gridLines works out for the same
 * bounds.
 */
#include "ClipboardCardThumbnailBackdrop.h"

#include "IslandSystemColor.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

ClipboardCardThumbnailBackdrop::ClipboardCardThumbnailBackdrop(QQuickItem* parent)
    : QQuickPaintedItem(parent)
{
    setAcceptedMouseButtons(Qt::NoButton);
    setAntialiasing(true);
}

QList<QLineF> ClipboardCardThumbnailBackdrop::gridLines(const QSizeF& size)
{
    QList<QLineF> lines;
    const double width = size.width();
    const double height = size.height();
    // The bound is inclusive: widths of 20 and 25 both give x = 0, 10 and 20, and a width of zero
    // still gives the line at x = 0.
    for (double x = 0; x <= width; x += gridSpacing)
        lines.append(QLineF(x, 0, x, height));
    for (double y = 0; y <= height; y += gridSpacing)
        lines.append(QLineF(0, y, width, y));
    return lines;
}

void ClipboardCardThumbnailBackdrop::paint(QPainter* painter)
{
    ++m_paintCount;
    const QRectF bounds(0, 0, width(), height());
    QLinearGradient gradient(bounds.topLeft(), bounds.bottomRight());
    gradient.setColorAt(0, IslandSystemColor::whiteAt(0.08));
    gradient.setColorAt(0.5, IslandSystemColor::whiteAt(0.04));
    gradient.setColorAt(1, IslandSystemColor::blackAt(0.18));
    painter->fillRect(bounds, gradient);
    QPainterPath grid;
    for (const QLineF& line : gridLines(bounds.size())) {
        // moveTo opens a new subpath for each line, so the single stroke never joins one line's
        // end to the next one's start.
        grid.moveTo(line.p1());
        grid.lineTo(line.p2());
    }
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->strokePath(grid, QPen(IslandSystemColor::whiteAt(0.035), gridLineWidth));
}
