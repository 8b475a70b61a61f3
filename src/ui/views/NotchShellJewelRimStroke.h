#pragma once

#include "NotchShellJewelRim.h"

#include <QQuickItem>
#include <QSGGeometry>
#include <QtQml/qqmlregistration.h>

// The jewel rim (see NotchShellJewelRim) as scene graph geometry: a band of triangles along the
// outline with the gradient and the top fade in its vertex colours. While the shell grows it is
// rebuilt at every size; nothing is painted or uploaded. Not drawn by the software renderer,
// which keeps the painted rim.
class NotchShellJewelRimStroke : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double topRadius READ topRadius WRITE setTopRadius NOTIFY changed)
    Q_PROPERTY(double bottomRadius READ bottomRadius WRITE setBottomRadius NOTIFY changed)
    Q_PROPERTY(double strength READ strength WRITE setStrength NOTIFY changed)
    Q_PROPERTY(bool hasHardwareNotch READ hasHardwareNotch WRITE setHasHardwareNotch NOTIFY changed)

public:
    explicit NotchShellJewelRimStroke(QQuickItem* parent = nullptr);

    double topRadius() const { return m_look.topRadius; }
    void setTopRadius(double value);
    double bottomRadius() const { return m_look.bottomRadius; }
    void setBottomRadius(double value);
    double strength() const { return m_look.strength; }
    void setStrength(double value);
    bool hasHardwareNotch() const { return m_look.hasHardwareNotch; }
    void setHasHardwareNotch(bool value);

    // The band's triangles (premultiplied colours) for a rim of `size`: the line runs
    // lineWidth / 2 inside the edge, with a pixel of antialiasing fringe either side of its
    // core. Empty where the painted rim draws nothing.
    static QList<QSGGeometry::ColoredPoint2D> triangles(QSizeF size, double topRadius, double bottomRadius, double strength,
                                                        bool hasHardwareNotch);

signals:
    void changed();

protected:
    QSGNode* updatePaintNode(QSGNode* oldNode, UpdatePaintNodeData* data) override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;

private:
    void lookChanged();

    NotchShellJewelRimLook m_look;
};
