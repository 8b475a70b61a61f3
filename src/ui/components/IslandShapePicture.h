#pragma once

#include "IslandPictureItem.h"

#include <QColor>
#include <QPainterPath>
#include <QPointer>
#include <QtQml/qqmlregistration.h>
#include <QtQuickShapes/private/qquickshape_p.h>

// A continuous-corner rounded rectangle (top and bottom radii may differ, `inset` shrinks it on
// every side) filled with a colour or a Qt Quick Shapes gradient, or only a band of `ringWidth`
// inside its edge; `overlayGradient` is painted over the fill inside the same outline. It draws
// what the same outline in a `Shape` draws, as one picture: painted again only when its size,
// outline or colours change, and shown as an image node, so under the software renderer a small
// change over it redraws only the changed rectangle instead of the whole shape.
class IslandShapePicture : public IslandPictureItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double topRadius READ topRadius WRITE setTopRadius NOTIFY outlineChanged)
    Q_PROPERTY(double bottomRadius READ bottomRadius WRITE setBottomRadius NOTIFY outlineChanged)
    Q_PROPERTY(double inset READ inset WRITE setInset NOTIFY outlineChanged)
    Q_PROPERTY(double ringWidth READ ringWidth WRITE setRingWidth NOTIFY outlineChanged)
    Q_PROPERTY(QColor fillColor READ fillColor WRITE setFillColor NOTIFY fillChanged)
    Q_PROPERTY(QQuickShapeGradient* fillGradient READ fillGradient WRITE setFillGradient NOTIFY fillChanged)
    Q_PROPERTY(QQuickShapeGradient* overlayGradient READ overlayGradient WRITE setOverlayGradient NOTIFY fillChanged)

public:
    explicit IslandShapePicture(QQuickItem* parent = nullptr);

    double topRadius() const { return m_topRadius; }
    void setTopRadius(double radius);
    double bottomRadius() const { return m_bottomRadius; }
    void setBottomRadius(double radius);
    double inset() const { return m_inset; }
    void setInset(double inset);
    double ringWidth() const { return m_ringWidth; }
    void setRingWidth(double width);
    QColor fillColor() const { return m_fillColor; }
    void setFillColor(const QColor& color);
    QQuickShapeGradient* fillGradient() const { return m_fillGradient; }
    void setFillGradient(QQuickShapeGradient* gradient);
    QQuickShapeGradient* overlayGradient() const { return m_overlayGradient; }
    void setOverlayGradient(QQuickShapeGradient* gradient);

    // The filled outline of an item of `size` points, in its own coordinates.
    QPainterPath outline(const QSizeF& size) const;
    bool contains(const QPointF& point) const override;

    // Pictures painted since the process started, for tests.
    static int picturesPainted();

signals:
    void outlineChanged();
    void fillChanged();

protected:
    QImage pictureFor(const QSizeF& size, double devicePixelRatio) const override;
    double pictureMargin() const override { return 0; }
    // The picture's whole pixels at their own size: a fractional edge is antialiased inside the
    // last pixel, as the Shape draws it, instead of the picture being stretched over the item.
    QRectF pictureRect(const QSize& pixels, double devicePixelRatio) const override;
    // Hidden while its shape is being resized (the Shape draws those frames): painting each
    // size there would cost what hiding it saves.
    bool paintsWhileHidden() const override { return false; }

private:
    void setGradient(QPointer<QQuickShapeGradient>& slot, QQuickShapeGradient* gradient);
    // Sets one of the outline's numbers; a new value is a new picture.
    void setOutlineValue(double& field, double value);

    double m_topRadius = 0;
    double m_bottomRadius = 0;
    double m_inset = 0;
    double m_ringWidth = 0;
    QColor m_fillColor = Qt::transparent;
    QPointer<QQuickShapeGradient> m_fillGradient;
    QPointer<QQuickShapeGradient> m_overlayGradient;
};
