#include "CalendarOutlineSegment.h"

#include "features/live/CalendarEventMotionBorderValues.h"

#include <QPainter>
#include <QPainterPath>
#include <QQuickWindow>
#include <QSGRenderNode>
#include <QSGRendererInterface>
#include <algorithm>

namespace {
// Paints the segment with the software renderer's own painter, inside the segment's bounds.
class SegmentNode final : public QSGRenderNode {
public:
    explicit SegmentNode(QQuickWindow* window)
        : m_window(window)
    {
    }
    CalendarOutlineSegment::Look look;
    QList<QPointF> points;
    QRectF bounds;

    void render(const RenderState* state) override
    {
        if (points.size() < 2)
            return;
        auto* painter = static_cast<QPainter*>(m_window->rendererInterface()->getResource(m_window, QSGRendererInterface::PainterResource));
        if (!painter)
            return;
        if (const QRegion* clip = state->clipRegion(); clip && !clip->isEmpty())
            painter->setClipRegion(*clip, Qt::ReplaceClip); // before the transform, in window pixels
        painter->setTransform(matrix()->toTransform());
        painter->setOpacity(inheritedOpacity());
        painter->setRenderHint(QPainter::Antialiasing);
        CalendarOutlineSegment::paint(*painter, look, points);
    }
    StateFlags changedStates() const override { return {}; }
    // Nothing is drawn outside rect(), so a frame repaints only the segment's bounds.
    RenderingFlags flags() const override { return BoundedRectRendering; }
    QRectF rect() const override { return bounds; }

private:
    QQuickWindow* m_window;
};
} // namespace

CalendarOutlineSegment::CalendarOutlineSegment(QQuickItem* parent)
    : QQuickItem(parent)
{
    setFlag(ItemHasContents);
}

void CalendarOutlineSegment::setPhase(double phase)
{
    if (phase == m_phase)
        return;
    m_phase = phase;
    update();
    emit phaseChanged();
}

void CalendarOutlineSegment::setLook(const Look& look)
{
    if (look == m_look)
        return;
    m_look = look;
    update();
    emit lookChanged();
}

void CalendarOutlineSegment::setCornerRadius(double radius)
{
    Look look = m_look;
    look.cornerRadius = radius;
    setLook(look);
}

void CalendarOutlineSegment::setInset(double inset)
{
    Look look = m_look;
    look.inset = inset;
    setLook(look);
}

void CalendarOutlineSegment::setGlowColor(const QColor& colour)
{
    Look look = m_look;
    look.glowColor = colour;
    setLook(look);
}

void CalendarOutlineSegment::setLineColor(const QColor& colour)
{
    Look look = m_look;
    look.lineColor = colour;
    setLook(look);
}

void CalendarOutlineSegment::setCoreColor(const QColor& colour)
{
    Look look = m_look;
    look.coreColor = colour;
    setLook(look);
}

QList<QPointF> CalendarOutlineSegment::points(const Look& look, const QSizeF& size, double phase)
{
    return CalendarEventMotionBorderValues::segmentPolyline(size, look.cornerRadius, look.inset, phase);
}

void CalendarOutlineSegment::paint(QPainter& painter, const Look& look, const QList<QPointF>& points)
{
    if (points.size() < 2)
        return;
    QPainterPath path(points.first());
    for (qsizetype i = 1; i < points.size(); ++i)
        path.lineTo(points[i]);
    painter.setBrush(Qt::NoBrush);
    for (const auto& [colour, width] : {std::pair{look.glowColor, glowWidth}, {look.lineColor, lineWidth}, {look.coreColor, coreWidth}}) {
        painter.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPath(path);
    }
}

QSGNode* CalendarOutlineSegment::updatePaintNode(QSGNode* oldNode, UpdatePaintNodeData*)
{
    QQuickWindow* win = window();
    // Drawn only by the software renderer, whose painter the node paints with.
    if (!win || win->rendererInterface()->graphicsApi() != QSGRendererInterface::Software) {
        delete oldNode;
        return nullptr;
    }
    auto* node = static_cast<SegmentNode*>(oldNode);
    if (!node)
        node = new SegmentNode(win);
    node->look = m_look;
    node->points = points(m_look, size(), m_phase);
    const double reach = glowWidth / 2 + 1;
    // The points' extent (QRectF::united skips the empty rectangles of single points).
    QRectF bounds;
    if (node->points.size() > 1) {
        double left = node->points.first().x(), right = left, top = node->points.first().y(), bottom = top;
        for (const QPointF& p : node->points) {
            left = std::min(left, p.x());
            right = std::max(right, p.x());
            top = std::min(top, p.y());
            bottom = std::max(bottom, p.y());
        }
        bounds = QRectF(QPointF(left, top), QPointF(right, bottom)).adjusted(-reach, -reach, reach, reach);
    }
    node->bounds = bounds;
    node->markDirty(QSGNode::DirtyMaterial);
    return node;
}

void CalendarOutlineSegment::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size())
        update();
}
