#pragma once

#include <QColor>
#include <QList>
#include <QPointF>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>
#include <memory>

// The "Now" tile's moving segment under the software renderer: the segment's glow, its accent line
// and its white core, stroked with round caps and joins along the tile's rounded outline from
// `phase`, painted straight into the frame with the software renderer's own painter. A new phase
// asks for exactly one frame, so the outline draws as often as whatever sets the phase.
//
// On a tile at rest (unscaled, where it was at the frame before) the segment is cut on straight
// runs at whole device pixels: its middle is copied from a picture of the three strokes along the
// whole outline, kept per look, size and position within a pixel; only the two ends with their
// caps are stroked. Each end and each rectangle of the middle is a render node of its own bounds,
// so a frame repaints the pieces that changed, not the segment's whole bounding box, and a piece
// of the middle that stays (a corner the segment passes through) is not repainted at all. A tile
// that moves or scales is stroked by one node over the segment's bounds; a faded one strokes each
// piece whole within its bounds (per-stroke opacity differs from a faded copy).
class QPainter;
class QPainterPath;

class CalendarOutlineSegment : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double phase READ phase WRITE setPhase NOTIFY phaseChanged)
    Q_PROPERTY(double cornerRadius READ cornerRadius WRITE setCornerRadius NOTIFY lookChanged)
    // The stroke's inset from the tile's edge.
    Q_PROPERTY(double inset READ inset WRITE setInset NOTIFY lookChanged)
    Q_PROPERTY(QColor glowColor READ glowColor WRITE setGlowColor NOTIFY lookChanged)
    Q_PROPERTY(QColor lineColor READ lineColor WRITE setLineColor NOTIFY lookChanged)
    Q_PROPERTY(QColor coreColor READ coreColor WRITE setCoreColor NOTIFY lookChanged)

public:
    static constexpr double glowWidth = 7;
    static constexpr double lineWidth = 2.35;
    static constexpr double coreWidth = 0.8;

    struct Look {
        double cornerRadius = 12;
        double inset = 1.2;
        QColor glowColor;
        QColor lineColor;
        QColor coreColor;
        bool operator==(const Look&) const = default;
    };

    explicit CalendarOutlineSegment(QQuickItem* parent = nullptr);

    double phase() const { return m_phase; }
    void setPhase(double phase);
    double cornerRadius() const { return m_look.cornerRadius; }
    void setCornerRadius(double radius);
    double inset() const { return m_look.inset; }
    void setInset(double inset);
    QColor glowColor() const { return m_look.glowColor; }
    void setGlowColor(const QColor& colour);
    QColor lineColor() const { return m_look.lineColor; }
    void setLineColor(const QColor& colour);
    QColor coreColor() const { return m_look.coreColor; }
    void setCoreColor(const QColor& colour);

    // Strokes the segment through `points` (tile coordinates) with `painter`.
    static void paint(QPainter& painter, const Look& look, const QList<QPointF>& points);
    // The glow, the accent line and the white core along `path`, with round caps and joins.
    static void strokeLayers(QPainter& painter, const Look& look, const QPainterPath& path);
    static QList<QPointF> points(const Look& look, const QSizeF& size, double phase);
    // Pieces of segments copied from the picture of the whole outline, for tests.
    static int piecesCopiedFromOutline();

signals:
    void phaseChanged();
    void lookChanged();

protected:
    QSGNode* updatePaintNode(QSGNode* oldNode, UpdatePaintNodeData*) override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;

private:
    void setLook(const Look& look);

    Look m_look;
    double m_phase = 0;
    // Where the tile was at the last frame, in the window.
    QPointF m_lastOrigin{qQNaN(), qQNaN()};
    // The picture of the whole outline the nodes copy from (kept across node rebuilds).
    std::shared_ptr<void> m_ring;
};
