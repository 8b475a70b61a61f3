#pragma once

#include <QLineF>
#include <QList>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

// The soft surface behind a card's picture, and the whole of a card whose picture is still being
// made: a diagonal gradient (white 0.08, white 0.04, black 0.18) under a fine grid of 10 pt cells
// in white at 0.035. The grid is one path with one stroke; the item is painted again only when its
// size changes. Takes no input.
class ClipboardCardThumbnailBackdrop : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT

public:
    static constexpr double gridSpacing = 10;
    static constexpr double gridLineWidth = 0.5;

    explicit ClipboardCardThumbnailBackdrop(QQuickItem* parent = nullptr);

    // The grid's lines for a size: vertical ones at x = 0, 10, … up to the width, then horizontal
    // ones at y = 0, 10, … up to the height; none of a direction whose length is negative.
    static QList<QLineF> gridLines(const QSizeF& size);
    int paintCount() const { return m_paintCount; }

    void paint(QPainter* painter) override;

private:
    int m_paintCount = 0;
};
