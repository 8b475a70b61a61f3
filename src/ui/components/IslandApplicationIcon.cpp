/*
 * Paints the application's window icon into the largest whole-pixel square that fits the item,
 * centred.
 */
#include "IslandApplicationIcon.h"

#include <QGuiApplication>
#include <QIcon>
#include <QPainter>
#include <QQuickWindow>
#include <cmath>

IslandApplicationIcon::IslandApplicationIcon(QQuickItem* parent)
    : QQuickPaintedItem(parent)
{
    setImplicitSize(56, 56);
    setAntialiasing(true);
}

bool IslandApplicationIcon::available() const
{
    return !QGuiApplication::windowIcon().isNull();
}

void IslandApplicationIcon::paint(QPainter* painter)
{
    const QIcon icon = QGuiApplication::windowIcon();
    if (icon.isNull())
        return;
    const int side = int(std::floor(std::min(width(), height())));
    if (side <= 0)
        return;
    // The integer halving keeps the square on whole pixels: a 57 × 40 item gives side 40 at x 8, y
    // 0.
    const QRect square((int(width()) - side) / 2, (int(height()) - side) / 2, side, side);
    icon.paint(painter, square);
}
