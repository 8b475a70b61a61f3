#include "CalendarOutlineSegment.h"

#include "features/live/CalendarEventMotionBorderValues.h"

#include <QPainter>
#include <QPainterPath>
#include <QQuickWindow>
#include <QSGRenderNode>
#include <QSGRendererInterface>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <optional>

namespace {
using Piece = CalendarEventMotionBorderValues::OutlinePiece;

std::atomic<int> g_ringFrames{0};

// How far a stroke reaches from the path: the glow's half width and a pixel of antialiasing.
constexpr double reach = CalendarOutlineSegment::glowWidth / 2 + 1;
// The ring picture's margin round the tile, in pixels.
constexpr int ringPad = 6;

QPainterPath polylinePath(const QList<QPointF>& points)
{
    QPainterPath path(points.first());
    for (qsizetype i = 1; i < points.size(); ++i)
        path.lineTo(points[i]);
    return path;
}

// Where a frame cuts the segment: the stretch [c0, c1] (lengths along the outline from its start,
// c1 possibly past one lap) is copied from the picture of the whole outline; the two ends, with
// their round caps, are stroked. Both cuts lie on straight runs at whole device pixels, so the
// copied and the stroked pixels meet without a seam.
struct SegmentPlan {
    QRegion middle;
    QRegion ends[2];
    QList<QPointF> endPoints[2];
};

class OutlineCuts {
public:
    OutlineCuts(const std::array<Piece, 8>& pieces, QPointF offset)
        : m_pieces(pieces)
        , m_offset(offset)
    {
        for (const Piece& piece : pieces) {
            m_starts[m_count] = m_total;
            m_total += piece.length;
            ++m_count;
        }
    }
    double total() const { return m_total; }

    // The first cut at or after `s`, no later than `limit`, on a straight run at a whole device
    // pixel (forward), or the last at or before it (backward).
    std::optional<double> cut(double s, double limit, bool forward) const
    {
        for (int step = 0; step < 10; ++step) {
            const double lap = std::floor(s / m_total) * m_total;
            const double local = s - lap;
            int index = 0;
            while (index < 7 && local >= m_starts[size_t(index) + 1])
                ++index;
            const Piece& piece = m_pieces[size_t(index)];
            const double start = lap + m_starts[size_t(index)];
            if (!piece.arc && piece.length > 0) {
                const QPointF dir = (piece.to - piece.from) / piece.length;
                const bool horizontal = std::abs(dir.x()) > 0.5;
                const double sign = horizontal ? dir.x() : dir.y();
                const double device = (horizontal ? piece.from.x() + m_offset.x() : piece.from.y() + m_offset.y()) + sign * (s - start);
                // Moving along the run's direction when forward, against it when backward.
                const double whole = (forward == (sign > 0)) ? std::ceil(device - 1e-9) : std::floor(device + 1e-9);
                const double at = start + (whole - device) * sign + (s - start);
                if (at >= start - 1e-9 && at <= start + piece.length + 1e-9 && (forward ? at <= limit : at >= limit))
                    return at;
            }
            // On to the next run (forward) or back to the previous one.
            s = forward ? start + piece.length + 1e-6 : start - 1e-6;
            if (forward ? s > limit : s < limit)
                return std::nullopt;
        }
        return std::nullopt;
    }

    // The device pixels that hold the outline's strokes between `from` and `to` (from <= to,
    // both on straight runs): each run's band and each corner's box, whole pixels outwards except
    // at `from` and `to`, which are whole already.
    QRegion band(double from, double to) const
    {
        QRegion region;
        double lap = std::floor(from / m_total) * m_total;
        for (int guard = 0; guard < 20; ++guard) {
            for (size_t i = 0; i < m_pieces.size(); ++i) {
                const double start = lap + m_starts[i], end = start + m_pieces[i].length;
                if (end <= from || start >= to)
                    continue;
                const Piece& piece = m_pieces[i];
                if (piece.arc) {
                    const QRectF box = QRectF(piece.from, piece.to).normalized();
                    // The quarter circle's box, open towards the outside of the tile.
                    const QPointF outward = (piece.from + piece.to) - 2 * piece.centre;
                    QRectF grown = box;
                    grown.setLeft(outward.x() < 0 ? box.left() - reach : box.left());
                    grown.setRight(outward.x() > 0 ? box.right() + reach : box.right());
                    grown.setTop(outward.y() < 0 ? box.top() - reach : box.top());
                    grown.setBottom(outward.y() > 0 ? box.bottom() + reach : box.bottom());
                    region += outwardRect(grown.translated(m_offset));
                    continue;
                }
                const QPointF a = piece.pointAt(std::max(from, start) - start) + m_offset;
                const QPointF b = piece.pointAt(std::min(to, end) - start) + m_offset;
                QRectF run = QRectF(a, b).normalized();
                if (run.width() < run.height())
                    run.adjust(-reach, 0, reach, 0);
                else
                    run.adjust(0, -reach, 0, reach);
                region += outwardRect(run);
            }
            lap += m_total;
            if (lap > to)
                break;
        }
        return region;
    }

private:
    static QRect outwardRect(const QRectF& r)
    {
        const int left = int(std::floor(r.left() + 1e-6)), top = int(std::floor(r.top() + 1e-6));
        const int right = int(std::ceil(r.right() - 1e-6)), bottom = int(std::ceil(r.bottom() - 1e-6));
        return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
    }

    const std::array<Piece, 8>& m_pieces;
    QPointF m_offset;
    std::array<double, 9> m_starts{};
    double m_total = 0;
    int m_count = 0;
};

QRect deviceBounds(const QList<QPointF>& points, QPointF offset)
{
    double left = points.first().x(), right = left, top = points.first().y(), bottom = top;
    for (const QPointF& p : points) {
        left = std::min(left, p.x());
        right = std::max(right, p.x());
        top = std::min(top, p.y());
        bottom = std::max(bottom, p.y());
    }
    const QRectF r = QRectF(QPointF(left, top), QPointF(right, bottom)).adjusted(-reach, -reach, reach, reach).translated(offset);
    return QRect(QPoint(int(std::floor(r.left())), int(std::floor(r.top()))), QPoint(int(std::ceil(r.right())) - 1, int(std::ceil(r.bottom())) - 1));
}

// Paints the segment with the software renderer's own painter, inside the segment's bounds.
class SegmentNode final : public QSGRenderNode {
public:
    explicit SegmentNode(QQuickWindow* window)
        : m_window(window)
    {
    }
    CalendarOutlineSegment::Look look;
    QSizeF size;
    double phase = 0;
    QList<QPointF> points;
    QRectF bounds;

    void render(const RenderState* state) override
    {
        if (points.size() < 2)
            return;
        auto* painter = static_cast<QPainter*>(m_window->rendererInterface()->getResource(m_window, QSGRendererInterface::PainterResource));
        if (!painter)
            return;
        const QRegion* clip = state->clipRegion();
        const QRegion clipRegion = clip && !clip->isEmpty() ? *clip : QRegion();
        if (!clipRegion.isEmpty())
            painter->setClipRegion(clipRegion, Qt::ReplaceClip); // before the transform, in window pixels
        const QTransform transform = matrix()->toTransform();
        painter->setTransform(transform);
        painter->setOpacity(inheritedOpacity());
        painter->setRenderHint(QPainter::Antialiasing);
        if (!renderFromRing(*painter, transform, clipRegion))
            CalendarOutlineSegment::paint(*painter, look, points);
    }
    StateFlags changedStates() const override { return {}; }
    // Nothing is drawn outside rect(), so a frame repaints only the segment's bounds.
    RenderingFlags flags() const override { return BoundedRectRendering; }
    QRectF rect() const override { return bounds; }

private:
    struct RingKey {
        CalendarOutlineSegment::Look look;
        QSizeF size;
        QPointF fraction;
        bool operator==(const RingKey&) const = default;
    };

    // Copies the middle of the segment from a picture of the whole outline's three strokes and
    // strokes only its two ends. Only for a tile at rest, unscaled, fully opaque and at one pixel
    // a point; otherwise (or on a tile too small for two cuts) the caller strokes it all.
    bool renderFromRing(QPainter& painter, const QTransform& transform, const QRegion& clip)
    {
        if (transform.type() > QTransform::TxTranslate || painter.opacity() < 1 || painter.device()->devicePixelRatio() != 1)
            return false;
        const QPointF origin(transform.dx(), transform.dy());
        const QPoint whole(int(std::floor(origin.x())), int(std::floor(origin.y())));
        const RingKey key{look, size, origin - QPointF(whole)};
        // A tile that moves (a reveal, a layout change) is stroked as it moves; the picture is made
        // once it stays where it was in the frame before.
        if (!(key == m_seenKey)) {
            m_seenKey = key;
            return false;
        }
        const auto pieces = CalendarEventMotionBorderValues::outlinePieces(size, look.cornerRadius, look.inset);
        if (!pieces || size.width() < 40 || size.height() < 40 || pieces->at(1).radius < reach + 1)
            return false;
        if (!(key == m_ringKey) || m_ring.isNull())
            makeRing(key);
        OutlineCuts cuts(*pieces, origin);
        const double total = cuts.total();
        double start = std::fmod(phase, 1.0);
        if (start < 0)
            start += 1;
        const double from = start * total, to = from + CalendarEventMotionBorderValues::segmentLength * total;
        const double margin = reach + 1;
        const std::optional<double> c0 = cuts.cut(from + margin, to - margin, true);
        const std::optional<double> c1 = cuts.cut(to - margin, from + margin, false);
        // The two ends are stroked as one path under one clip, so they must lie well apart.
        const double overrun = margin;
        if (!c0 || !c1 || *c1 - *c0 < 4 * (overrun + margin))
            return false;
        const QRegion middle = cuts.band(*c0, *c1);
        // Each end's polyline runs a little past its cut (no cap there) and is clipped at the cut.
        const QList<QPointF> head = CalendarEventMotionBorderValues::outlinePolyline(size, look.cornerRadius, look.inset, start,
                                                                                     (*c0 + overrun - from) / total);
        const QList<QPointF> tail = CalendarEventMotionBorderValues::outlinePolyline(
            size, look.cornerRadius, look.inset, (*c1 - overrun) / total, (to - *c1 + overrun) / total);
        if (head.size() < 2 || tail.size() < 2)
            return false;
        const QRegion ends = (QRegion(deviceBounds(head, origin)) - cuts.band(*c0, *c0 + overrun + margin))
                             + (QRegion(deviceBounds(tail, origin)) - cuts.band(*c1 - overrun - margin, *c1)) - middle;
        const auto within = [&clip](const QRegion& region) { return clip.isEmpty() ? region : region & clip; };

        painter.setTransform(QTransform());
        painter.setClipRegion(within(middle), Qt::ReplaceClip);
        painter.drawImage(whole - QPoint(ringPad, ringPad), m_ring);
        painter.setClipRegion(within(ends), Qt::ReplaceClip);
        painter.setTransform(transform);
        QPainterPath path = polylinePath(head);
        path.addPath(polylinePath(tail));
        CalendarOutlineSegment::strokeLayers(painter, look, path);
        ++g_ringFrames;
        return true;
    }

    void makeRing(const RingKey& key)
    {
        m_ringKey = key;
        const QSize pixels(int(std::ceil(key.size.width())) + 2 * ringPad + 1, int(std::ceil(key.size.height())) + 2 * ringPad + 1);
        m_ring = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        m_ring.fill(Qt::transparent);
        QList<QPointF> ring = CalendarEventMotionBorderValues::outlinePolyline(key.size, key.look.cornerRadius, key.look.inset, 0, 1);
        if (ring.size() < 2)
            return;
        QPainter p(&m_ring);
        p.setRenderHint(QPainter::Antialiasing);
        p.translate(ringPad + key.fraction.x(), ringPad + key.fraction.y());
        QPainterPath path = polylinePath(ring);
        path.closeSubpath();
        CalendarOutlineSegment::strokeLayers(p, key.look, path);
    }

    QQuickWindow* m_window;
    RingKey m_seenKey;
    RingKey m_ringKey;
    QImage m_ring;
};
} // namespace

int CalendarOutlineSegment::framesCopiedFromOutline()
{
    return g_ringFrames.load();
}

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
    strokeLayers(painter, look, polylinePath(points));
}

void CalendarOutlineSegment::strokeLayers(QPainter& painter, const Look& look, const QPainterPath& path)
{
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
    node->size = size();
    node->phase = m_phase;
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
